# Lists, combo boxes and tabs on the headless window system.
# VELUM_UPDATE_GOLDEN=1 rewrites the golden pictures under data/lists/golden
# (review them before committing).
orvane_test(velum_lists_test LABEL ui
  SOURCES lists_support.cpp lists_list_test.cpp lists_combo_test.cpp lists_tab_test.cpp lists_picture_test.cpp
  LIBS velum_ui_test_support velum)
