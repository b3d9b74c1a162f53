# The simulated keyboard window's picture and log line without a window: key
# colours from decoded firmware states, and what a press produced in words.
orvane_test(test_app_sim_keyboard LABEL unit
  SOURCES sim_key_lights_test.cpp
  LIBS orvane_app orvane_sim)
