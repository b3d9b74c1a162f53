# The screen lighting end to end under its own Xvfb, against the simulated keyboard.
orvane_test(test_app_music_lighting_screen LABEL gui TIMEOUT 120
  SOURCES music_lighting_screen_test.cpp screen_painter.cpp ${PROJECT_SOURCE_DIR}/tests/ui/host/xvfb_server.cpp
  LIBS orvane_app orvane_core orvane_sim PkgConfig::X11)
