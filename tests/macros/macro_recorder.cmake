# The recorder's decisions and the macro names, without a window.
orvane_test(test_macro_recorder LABEL unit
  SOURCES macro_recorder_test.cpp macro_names_test.cpp
  LIBS orvane_macros)
