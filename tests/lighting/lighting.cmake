# The lighting that follows the music and the screen: its pure cores, and the
# screen sampler's thread with a fake capture. Pattern pictures are golden
# PNGs in data/ (VELUM_UPDATE_GOLDEN=1 writes them).
orvane_test(test_lighting_music LABEL unit
  SOURCES music_patterns_test.cpp music_analyser_test.cpp music_engine_test.cpp
          key_sampler_test.cpp screen_light_test.cpp lighting_test_support.cpp
          ${PROJECT_SOURCE_DIR}/tests/support/thread_activity.cpp
  LIBS velum_ui_test_support orvane_lighting orvane_device orvane_files velum)
