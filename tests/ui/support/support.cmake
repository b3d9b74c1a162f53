# The headless support the toolkit's UI suites share: the headless window
# system as a global test environment, a dialog that logs its notes, golden
# pictures and program folders. An object library rather than a static one,
# so that every suite linking it gets all of its objects, the environment's
# registration included, which nothing references.
add_library(velum_ui_test_support OBJECT
  ${CMAKE_CURRENT_LIST_DIR}/headless_environment.cpp
  ${CMAKE_CURRENT_LIST_DIR}/headless_dialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/golden.cpp
  ${CMAKE_CURRENT_LIST_DIR}/fixture_program.cpp)
target_compile_options(velum_ui_test_support PRIVATE ${ORVANE_WARNINGS})
target_compile_definitions(velum_ui_test_support PRIVATE ORVANE_PROGRAM_DIR="${ORVANE_PROGRAM_DIR}")
target_include_directories(velum_ui_test_support PUBLIC ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(velum_ui_test_support PUBLIC velum GTest::gtest)
