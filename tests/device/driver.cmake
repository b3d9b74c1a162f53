# The driver link: the virtual device client, the filter monitor, the key-event
# handler end to end on the simulated drivers, and the set-up.
orvane_test(test_driver LABEL unit
  SOURCES driver_link_test.cpp driver_dispatch_test.cpp driver_setup_test.cpp
  LIBS orvane_device orvane_sim orvane_store)
