# The command line against the Orvane binary with --simulate on the headless window system.
orvane_test(test_e2e_command_line LABEL e2e TIMEOUT 120
  SOURCES command_line_test.cpp program_process.cpp
  LIBS orvane_platform)
add_dependencies(test_e2e_command_line Orvane)
