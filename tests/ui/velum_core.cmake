# The toolkit's core: control model and dispatch (no window), drawing helpers,
# images and fonts, windows and the paint manager (headless window system).
orvane_test(velum_model_test LABEL ui
  SOURCES control_model_test.cpp control_dispatch_test.cpp
  LIBS velum)
orvane_test(velum_render_test LABEL ui
  SOURCES render_test.cpp
  LIBS velum)
orvane_test(velum_window_test LABEL ui
  SOURCES window_test.cpp
  LIBS velum)
orvane_test(velum_paint_test LABEL ui
  SOURCES paint_test.cpp
  LIBS velum_ui_test_support velum)
orvane_test(velum_popup_test LABEL ui
  SOURCES popup_test.cpp
  LIBS velum)
