# The message box and the wait dialog on the headless window system, and the
# language texts they show. VELUM_UPDATE_GOLDEN=1 rewrites the golden picture
# under data/dialogs/golden (review it before committing).
orvane_test(test_app_dialogs LABEL ui
  SOURCES dialogs_support.cpp dialogs_texts_test.cpp dialogs_box_test.cpp
  LIBS orvane_app orvane_shell orvane_files velum)
# The message box on the gtk backend under its own Xvfb, clicked with xdotool.
orvane_test(test_app_dialogs_gui LABEL gui TIMEOUT 120
  SOURCES dialogs_support.cpp dialogs_gui_test.cpp ../ui/host/xvfb_server.cpp
  LIBS orvane_app orvane_shell orvane_files velum PkgConfig::X11)
