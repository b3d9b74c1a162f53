orvane_test(test_sim LABEL unit
  SOURCES sim_test.cpp
  LIBS orvane_sim)
