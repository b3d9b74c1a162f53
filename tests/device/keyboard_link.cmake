orvane_test(test_device_keyboard_link LABEL unit
  SOURCES keyboard_link_test.cpp keyboard_link_hidapi_test.cpp
  LIBS orvane_sim orvane_device orvane_platform)
