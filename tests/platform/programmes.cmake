# Other programs: the named semaphore probe and the detached start.
find_package(Qt6 REQUIRED COMPONENTS Test)
lumetra_test(test_programmes
  SOURCES ProgrammesTest.cpp
  LIBS lumetra_platform Qt6::Test)
