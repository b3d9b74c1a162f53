# Default profile and macro names in the interface language.
orvane_test(test_files_default_names LABEL unit
  SOURCES default_name_prefix_test.cpp
  LIBS orvane_files)
