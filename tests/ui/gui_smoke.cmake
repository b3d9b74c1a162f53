# A dialog on the gtk backend under a private Xvfb (the test starts and stops it).
orvane_test(velum_gui_smoke LABEL gui TIMEOUT 120
  SOURCES gui_smoke_test.cpp host/xvfb_server.cpp
  LIBS velum PkgConfig::X11)
