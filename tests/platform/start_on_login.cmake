# The start-on-login entry in the user's autostart folder.
orvane_test(test_platform_start_on_login LABEL unit
  SOURCES start_on_login_test.cpp
  LIBS orvane_platform)
