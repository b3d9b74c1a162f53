# The simulated keyboard window beside the main window on the headless window
# system: lighting chosen on the light page lands on its keys, its keys press
# through the simulated filter, its plug button unplugs the keyboard.
orvane_test(test_e2e_sim_keyboard_window LABEL e2e TIMEOUT 120
  SOURCES sim_keyboard_window_test.cpp main_window_fixture.cpp
  LIBS orvane_app orvane_core orvane_sim)
