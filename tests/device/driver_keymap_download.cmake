# The key map and macro download against the simulated keyboard.
orvane_test(test_driver_keymap_download LABEL unit
  SOURCES driver_keymap_download_test.cpp
  LIBS orvane_device orvane_sim orvane_store)
