# Device and status controls, the balloon and the macro record list on the
# headless window system. VELUM_UPDATE_GOLDEN=1 rewrites the golden pictures
# under data/status/golden (review them before committing).
orvane_test(velum_status_test LABEL ui
  SOURCES status_support.cpp status_devices_test.cpp status_popups_test.cpp status_record_test.cpp
  LIBS velum_ui_test_support velum)
