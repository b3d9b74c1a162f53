# Orvane --simulate on the gtk backend under its own Xvfb.
orvane_test(test_gui_main_window LABEL gui TIMEOUT 180
  SOURCES gui_main_window_test.cpp program_process.cpp ../ui/host/xvfb_server.cpp
  LIBS orvane_platform PkgConfig::X11)
add_dependencies(test_gui_main_window Orvane)
