# Velum's window system on the headless backend, and the multimedia timers.
orvane_test(velum_host_test LABEL ui
  SOURCES queue_test.cpp input_test.cpp windows_test.cpp services_test.cpp mm_timer_test.cpp
  LIBS velum_host)
