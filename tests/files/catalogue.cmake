orvane_test(test_files_catalogue LABEL unit
  SOURCES catalogue_loading_test.cpp catalogue_shipped_test.cpp
  LIBS orvane_files orvane_store orvane_shell)
