# The macro page on the headless window system with a fake host and a real store.
orvane_test(test_app_macro_page LABEL ui
  SOURCES macro_page_test.cpp fake_page_host.cpp
  LIBS velum_ui_test_support orvane_app orvane_core velum)
