# The configuration store: SQLite wrappers, the database file, every store
# operation, and the store under several threads.
orvane_test(test_store LABEL unit
  SOURCES sqlite_wrappers_test.cpp config_database_test.cpp store_operations_test.cpp
          store_concurrency_test.cpp store_crash_test.cpp
  LIBS orvane_store orvane_shell)
