orvane_test(test_device_protocol LABEL unit
  SOURCES protocol_reports_test.cpp protocol_sim_test.cpp
  LIBS orvane_sim orvane_device)
