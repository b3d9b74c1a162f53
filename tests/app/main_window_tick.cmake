# The multimedia tick the main window pauses while it is hidden.
orvane_test(test_main_window_tick LABEL ui
  SOURCES main_window_tick_test.cpp
  LIBS velum)
