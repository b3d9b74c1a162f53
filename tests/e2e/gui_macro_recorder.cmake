# Recording a macro in Orvane --simulate on the gtk backend under its own Xvfb,
# with xdotool and another X client.
orvane_test(test_gui_macro_recorder LABEL gui TIMEOUT 180
  SOURCES gui_macro_recorder_test.cpp program_process.cpp ../ui/host/xvfb_server.cpp ../ui/host/x_client_window.cpp
  LIBS orvane_platform orvane_store PkgConfig::X11)
add_dependencies(test_gui_macro_recorder Orvane)
