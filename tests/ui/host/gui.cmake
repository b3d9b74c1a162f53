# The gtk backend under its own Xvfb.
orvane_test(velum_host_gui_test LABEL gui
  SOURCES gtk_window_test.cpp xvfb_server.cpp
  LIBS velum_host PkgConfig::X11)

# The tray icon as a StatusNotifierItem and its fallback, under Xvfb with a
# private session bus (a watcher of the test's own, trayer as the X11 tray).
orvane_test(velum_tray_gui_test LABEL gui
  SOURCES gtk_tray_test.cpp xvfb_server.cpp ../../support/private_bus.cpp
  LIBS velum_host PkgConfig::X11 PkgConfig::GIO)
