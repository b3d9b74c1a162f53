# The sleep monitor: logind's announcements over a private D-Bus daemon.
orvane_test(test_platform_sleep_monitor LABEL unit
  SOURCES sleep_monitor_test.cpp ../support/private_bus.cpp
  LIBS orvane_platform PkgConfig::GIO)
