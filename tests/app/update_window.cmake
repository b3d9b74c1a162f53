# The update service's window side (wait dialog progress, messages, badges)
# and the two update buttons, on the headless window system.
orvane_test(test_app_update_window LABEL ui
  SOURCES dialogs_support.cpp update_window_test.cpp
  LIBS orvane_app orvane_update orvane_sim orvane_shell orvane_files velum)
