# The light page on the gtk backend under its own Xvfb, dragged with real pointer events.
orvane_test(test_gui_light_page LABEL gui TIMEOUT 120
  SOURCES gui_light_page_test.cpp gui_main_window.cpp main_window_fixture.cpp program_process.cpp ../ui/host/xvfb_server.cpp
  LIBS orvane_app orvane_core orvane_sim PkgConfig::X11)
