# The key function catalogue's tables and the payload actions.
orvane_test(test_keys LABEL unit
  SOURCES key_tables_test.cpp payload_actions_test.cpp
  LIBS orvane_keys orvane_store orvane_platform)
