# The settings page's language switch in Orvane --simulate on the gtk backend
# under its own Xvfb; screenshots in build/artefacts.
orvane_test(test_gui_settings LABEL gui TIMEOUT 180
  SOURCES gui_settings_test.cpp program_process.cpp ../ui/host/xvfb_server.cpp
  LIBS orvane_platform PkgConfig::X11)
add_dependencies(test_gui_settings Orvane)
