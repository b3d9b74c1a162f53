# The macro page in the whole main window on the headless window system, with
# the simulated keyboard and drivers.
orvane_test(test_e2e_macro_page LABEL e2e TIMEOUT 120
  SOURCES macro_page_test.cpp main_window_fixture.cpp
  LIBS orvane_app orvane_core orvane_sim)
