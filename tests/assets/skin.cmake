# The shipped skin against its manifest, the layouts and the images the code loads.
orvane_test(assets_skin LABEL unit SOURCES skin_test.cpp asset_scan.cpp)
