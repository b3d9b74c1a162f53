# The main window's music and screen lighting start and stop with what the user sees.
orvane_test(test_e2e_music_window LABEL e2e TIMEOUT 120
  SOURCES music_window_test.cpp main_window_fixture.cpp
  LIBS orvane_app orvane_core orvane_sim)
