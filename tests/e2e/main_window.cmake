# The main window in the test's process on the headless window system, with the
# simulated keyboard and drivers.
orvane_test(test_e2e_main_window LABEL e2e TIMEOUT 180
  SOURCES main_window_test.cpp main_window_fixture.cpp
  LIBS orvane_app orvane_core orvane_sim)
# The settings page in the whole window: reset, restore, profiles through
# files, and every text of every page in each shipped language.
orvane_test(test_e2e_settings LABEL e2e TIMEOUT 300
  SOURCES settings_test.cpp main_window_fixture.cpp
  LIBS orvane_app orvane_core orvane_sim)

# The lighting sent again after sleep (a login manager on a private bus) and re-plugging.
orvane_test(test_e2e_lighting_restore LABEL e2e TIMEOUT 120
  SOURCES lighting_restore_test.cpp main_window_fixture.cpp ../support/private_bus.cpp
  LIBS orvane_app orvane_core orvane_sim PkgConfig::GIO)
