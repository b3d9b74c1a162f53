# Replacing a macro's events as one transaction.
orvane_test(test_store_macro_events LABEL unit
  SOURCES macro_events_test.cpp
  LIBS orvane_store orvane_shell)
