# The Orvane binary itself with --simulate on the headless window system.
orvane_test(test_e2e_program_run LABEL e2e TIMEOUT 120
  SOURCES program_run_test.cpp program_process.cpp
  LIBS orvane_app orvane_core orvane_sim)
add_dependencies(test_e2e_program_run Orvane)
