# The light page in the main window on the headless window system, against the
# simulated keyboard (family B over cable and receiver, a family A test model).
orvane_test(test_e2e_light_page LABEL e2e TIMEOUT 240
  SOURCES light_page_test.cpp main_window_fixture.cpp
  LIBS orvane_app orvane_core orvane_sim)
