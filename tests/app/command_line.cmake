orvane_test(test_app_command_line LABEL unit SOURCES command_line_test.cpp LIBS orvane_app)
