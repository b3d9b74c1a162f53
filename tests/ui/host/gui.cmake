# The gtk backend under its own Xvfb.
orvane_test(velum_host_gui_test LABEL gui
  SOURCES gtk_window_test.cpp xvfb_server.cpp
  LIBS velum_host PkgConfig::X11)
