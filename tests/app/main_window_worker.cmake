# The main window's worker without a window: its step, queues, thread and the
# connection rules.
orvane_test(test_main_window_worker LABEL unit
  SOURCES main_window_worker_test.cpp main_window_thread_test.cpp main_window_rules_test.cpp
  LIBS orvane_app orvane_sim)
