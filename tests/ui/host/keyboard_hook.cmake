# The low-level keyboard hook and raw keyboard input: on the headless backend,
# and on the gtk backend under its own Xvfb (the keyboard grab behind the hook).
orvane_test(velum_keyboard_hook_test LABEL ui
  SOURCES keyboard_hook_test.cpp
  LIBS velum_host)
orvane_test(velum_keyboard_hook_gui_test LABEL gui
  SOURCES keyboard_hook_gui_test.cpp xvfb_server.cpp x_client_window.cpp
  LIBS velum_host PkgConfig::X11)
