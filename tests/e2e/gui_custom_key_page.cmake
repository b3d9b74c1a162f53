# The custom key page on the gtk backend under its own Xvfb: real pointer
# clicks assign a key; a screenshot is kept in build/tests/artifacts.
orvane_test(test_gui_custom_key_page LABEL gui TIMEOUT 120
  SOURCES gui_custom_key_page_test.cpp gui_main_window.cpp main_window_fixture.cpp program_process.cpp ../ui/host/xvfb_server.cpp
  LIBS orvane_app orvane_core orvane_sim PkgConfig::X11)
