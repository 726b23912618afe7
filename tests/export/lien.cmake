# The link to Mesurion and this program's server. Without a bus: the commands received,
# Mesurion's path, the sequence of one order on the program's clock.
find_package(Qt6 REQUIRED COMPONENTS Test)
lumetra_test(test_lien
  SOURCES MacroTest.cpp CheminMesurionTest.cpp ExecuteTest.cpp LienFactice.h
  LIBS lumetra_export)
target_include_directories(test_lien PRIVATE ${PROJECT_SOURCE_DIR})
