# Profile and macro exchange files: the format and hostile files.
orvane_test(test_files_exchange LABEL unit
  SOURCES exchange_file_test.cpp
  LIBS orvane_files)
