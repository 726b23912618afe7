lumetra_test(test_platform_ini
  SOURCES IniFileTest.cpp
  LIBS lumetra_platform)
