# The in-process Linux driver: report translation, the filter's decisions and
# safety against fake event sources and sinks, its node handling on nodes made
# of pipes, and the driver link itself.
orvane_test(test_linux_driver LABEL unit
  SOURCES linux_driver_translation_test.cpp linux_driver_filter_test.cpp linux_driver_nodes_test.cpp
          linux_driver_link_test.cpp
  LIBS orvane_device orvane_platform)
