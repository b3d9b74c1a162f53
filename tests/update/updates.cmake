# The update rules, and unpacking archives built by the tests.
orvane_test(test_update_rules LABEL unit
  SOURCES version_rules_test.cpp archive_unpacker_test.cpp
  LIBS orvane_update PkgConfig::MINIZIP PkgConfig::ZLIB)
# The HTTP client and the update service against local servers (Python's file
# server and the test's own), with the simulated keyboard.
orvane_test(test_update_net LABEL net TIMEOUT 120
  SOURCES http_client_test.cpp update_net_test.cpp local_http_server.cpp python_http_server.cpp
  LIBS orvane_update orvane_sim orvane_device orvane_platform PkgConfig::MINIZIP PkgConfig::ZLIB)
