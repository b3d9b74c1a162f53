# Moving profiles and macros between databases through exchange files.
orvane_test(test_files_exchange_transfer LABEL unit
  SOURCES exchange_transfer_test.cpp
  LIBS orvane_app orvane_core)
