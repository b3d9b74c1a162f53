# The simulated keyboard window beside the main window on the gtk backend under
# its own Xvfb; a screenshot of both is kept in build/artefacts/sim_keyboard_windows.png.
orvane_test(test_gui_sim_keyboard_window LABEL gui TIMEOUT 120
  SOURCES gui_sim_keyboard_window_test.cpp gui_main_window.cpp main_window_fixture.cpp program_process.cpp ../ui/host/xvfb_server.cpp
  LIBS orvane_app orvane_core orvane_sim PkgConfig::X11)
