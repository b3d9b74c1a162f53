# The program folder of an installation, the desktop and autostart entries, and
# the modes of the user's private files.
orvane_test(test_platform_desktop LABEL unit SOURCES desktop_test.cpp LIBS orvane_platform)
