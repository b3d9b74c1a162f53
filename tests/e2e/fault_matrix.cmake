# The main window on the simulator while the keyboard goes in the middle of
# its work (updates against a local server), refuses reports or leaves reads
# unanswered.
orvane_test(test_e2e_fault_matrix LABEL e2e TIMEOUT 120
  SOURCES fault_matrix_test.cpp main_window_fixture.cpp ../update/local_http_server.cpp
  LIBS orvane_app orvane_core orvane_sim)
