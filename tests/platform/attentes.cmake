# The link's waits: what a serviced sleep lets run and what it holds, on the virtual clock under
# the offscreen platform; the real clock's slices; which accessibility requests act.
lumetra_test(test_attentes
  SOURCES AttentesTest.cpp SerialFakeProvider.h
  LIBS lumetra_platform)
