# The keyboard view and the key function picker (headless window system).
orvane_test(velum_keyview_test LABEL ui
  SOURCES keyview_support.cpp keyview_ctrl_test.cpp keyview_picker_test.cpp keyview_picture_test.cpp
          keyview_thread_test.cpp
  LIBS velum_ui_test_support velum)
