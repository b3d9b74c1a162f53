# The shell service: starting programs and opening files and addresses.
orvane_test(test_platform_shell LABEL unit
  SOURCES shell_test.cpp
  LIBS orvane_platform)
