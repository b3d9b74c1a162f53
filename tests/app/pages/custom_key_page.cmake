# The custom key page and its profiles on the headless window system with a
# fake host and a scratch database; the shortcut and macro dialog.
orvane_test(test_app_custom_key_page LABEL ui
  SOURCES custom_key_page_test.cpp fake_page_host.cpp
  LIBS velum_ui_test_support orvane_app orvane_core velum)
