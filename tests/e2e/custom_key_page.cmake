# The custom key page and the profiles in the whole main window on the headless
# window system, with the simulated keyboard and drivers and the real store.
orvane_test(test_e2e_custom_key_page LABEL e2e TIMEOUT 180
  SOURCES custom_key_page_test.cpp main_window_fixture.cpp
  LIBS orvane_app orvane_core orvane_sim)
