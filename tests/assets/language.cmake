# The shipped language files, read with the program's own INI reader.
orvane_test(assets_language LABEL unit SOURCES language_test.cpp asset_scan.cpp LIBS orvane_files)
