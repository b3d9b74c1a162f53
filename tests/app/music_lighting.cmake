# The main window's music and screen lighting with captures the test drives,
# against the simulated keyboard.
orvane_test(test_app_music_lighting LABEL unit
  SOURCES music_lighting_test.cpp
  LIBS orvane_app orvane_core orvane_sim)
