# The main window's pages on the headless window system with a fake host.
orvane_test(test_app_pages LABEL ui
  SOURCES page_set_test.cpp fake_page_host.cpp
  LIBS velum_ui_test_support orvane_app orvane_core velum)

# The light page's music controls, hosted as the light page hosts them.
orvane_test(test_app_music_panel LABEL ui
  SOURCES music_panel_test.cpp fake_page_host.cpp
  LIBS velum_ui_test_support orvane_app orvane_core velum)

# The settings page on a fake host.
orvane_test(test_app_config_page LABEL ui
  SOURCES config_page_test.cpp fake_page_host.cpp
  LIBS velum_ui_test_support orvane_app orvane_core velum)
