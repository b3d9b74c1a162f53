orvane_test(test_ui_text LABEL unit SOURCES text_test.cpp LIBS velum_host)
