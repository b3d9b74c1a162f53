# Text input on the gtk backend under a private Xvfb (the test starts and
# stops it): keys typed with xdotool reach an edit field's native text field.
orvane_test(velum_buttons_gui_test LABEL gui TIMEOUT 120
  SOURCES buttons_gui_test.cpp ../host/xvfb_server.cpp
  LIBS velum PkgConfig::X11)
