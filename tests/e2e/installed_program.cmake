# The program installed into a scratch prefix: it starts from there, and its
# desktop entry, icons and udev rules are what the desktop and udev expect.
orvane_test(test_e2e_installed_program LABEL e2e TIMEOUT 180
  SOURCES installed_program_test.cpp program_process.cpp
  LIBS orvane_app orvane_core)
target_compile_definitions(test_e2e_installed_program PRIVATE ORVANE_CMAKE_COMMAND="${CMAKE_COMMAND}")
add_dependencies(test_e2e_installed_program Orvane orvane_desktop)
