orvane_test(test_app_shell LABEL unit
  SOURCES settings_test.cpp startup_test.cpp outside_message_test.cpp
  LIBS orvane_app orvane_shell orvane_platform)
