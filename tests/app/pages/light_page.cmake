# The light page on the headless window system with a fake host; what an
# effect row means and how the page's sends are coalesced.
orvane_test(test_app_light_page LABEL ui
  SOURCES light_page_test.cpp fake_page_host.cpp
  LIBS velum_ui_test_support orvane_app orvane_core velum)
orvane_test(test_app_light_effect LABEL unit
  SOURCES light_effect_test.cpp fake_page_host.cpp
  LIBS orvane_app orvane_core velum)
