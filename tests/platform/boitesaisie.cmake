lumetra_test(test_platform_saisie
  SOURCES BoiteSaisieTest.cpp
  LIBS lumetra_platform)
