orvane_test(test_device_presence LABEL unit
  SOURCES presence_test.cpp
  LIBS orvane_device orvane_platform)
