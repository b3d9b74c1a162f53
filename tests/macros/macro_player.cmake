# Macro playback through the virtual device.
orvane_test(test_macro_player LABEL unit
  SOURCES macro_player_test.cpp
  LIBS orvane_macros orvane_sim orvane_store)
