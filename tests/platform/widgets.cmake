find_package(Qt6 REQUIRED COMPONENTS Test)
lumetra_test(test_platform_widgets
  SOURCES SpinEditTest.cpp PaintBoxTest.cpp PathsTest.cpp RadioGroupTest.cpp
  LIBS lumetra_platform Qt6::Test)
