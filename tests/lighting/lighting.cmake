# The lighting that follows the music and the screen: its pure cores, and the
# screen sampler's thread with a fake capture. Pattern pictures are golden
# PNGs in data/ (VELUM_UPDATE_GOLDEN=1 writes them).
orvane_test(test_lighting_music LABEL unit
  SOURCES music_patterns_test.cpp music_analyser_test.cpp music_engine_test.cpp
          key_sampler_test.cpp screen_light_test.cpp lighting_test_support.cpp
          ${PROJECT_SOURCE_DIR}/tests/support/thread_activity.cpp
  LIBS velum_ui_test_support orvane_lighting orvane_device orvane_files velum)

# The SDK server's protocol and one client's session, against a test client
# written from the protocol documentation.
orvane_test(test_lighting_sdk LABEL unit SOURCES sdk_session_test.cpp LIBS orvane_lighting)
orvane_test(test_lighting_sdk_server LABEL net SOURCES sdk_server_test.cpp LIBS orvane_lighting orvane_platform)
