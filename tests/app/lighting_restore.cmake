# When the lighting is sent again after sleep and re-plugging.
orvane_test(test_app_lighting_restore LABEL unit SOURCES lighting_restore_test.cpp LIBS orvane_app)
