# Pictures, value controls, scroll bars and pickers on the headless window
# system. VELUM_UPDATE_GOLDEN=1 rewrites the golden pictures under
# data/values/golden (review them before committing).
orvane_test(velum_values_test LABEL ui
  SOURCES values_support.cpp values_scroll_test.cpp values_picture_test.cpp values_value_test.cpp values_picker_test.cpp values_gallery_test.cpp values_edit_test.cpp
  LIBS velum_ui_test_support velum)
