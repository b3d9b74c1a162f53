# The SDK server in the main window on the headless window system, against the
# simulated keyboard, with a client on a loopback socket.
orvane_test(test_e2e_sdk_server LABEL e2e TIMEOUT 120
  SOURCES sdk_server_test.cpp main_window_fixture.cpp
  LIBS orvane_app orvane_core orvane_sim)
