orvane_test(test_files_ini LABEL unit SOURCES ini_file_test.cpp LIBS orvane_files)
