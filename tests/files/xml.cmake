orvane_test(test_files_xml LABEL unit
  SOURCES xml_parse_test.cpp xml_navigation_test.cpp xml_encoding_test.cpp xml_fuzz_test.cpp xml_damaged_test.cpp
  LIBS orvane_files)
