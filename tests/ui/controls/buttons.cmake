# Buttons, areas, static text, the edit field and its edit window, and the menu
# items on the headless window system. VELUM_UPDATE_GOLDEN=1 rewrites the
# golden pictures under data/buttons/golden (review them before committing);
# data/buttons/make_fixtures.py writes the small fixture pictures.
orvane_test(velum_buttons_test LABEL ui
  SOURCES buttons_support.cpp buttons_test.cpp buttons_edit_test.cpp buttons_picture_test.cpp
  LIBS velum_ui_test_support velum)
