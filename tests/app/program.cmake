orvane_test(test_app_program LABEL unit SOURCES program_test.cpp LIBS)
add_dependencies(test_app_program Orvane)
