# Loopback capture against a private PulseAudio daemon the tests start and stop.
# The daemon and tone player support is shared with bench/music.
pkg_check_modules(PULSE_SIMPLE REQUIRED IMPORTED_TARGET GLOBAL libpulse-simple)
add_library(orvane_pulse_test_support STATIC ${PROJECT_SOURCE_DIR}/tests/support/pulse_daemon.cpp
  ${PROJECT_SOURCE_DIR}/tests/support/thread_activity.cpp)
target_include_directories(orvane_pulse_test_support PUBLIC ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(orvane_pulse_test_support PUBLIC PkgConfig::PULSE_SIMPLE PkgConfig::PULSE Threads::Threads)
orvane_test(test_platform_audio_capture LABEL audio TIMEOUT 120
  SOURCES audio_capture_test.cpp
  LIBS orvane_pulse_test_support orvane_lighting orvane_platform)
