lumetra_test(test_platform_canvas
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/CanvasTest.cpp
  LIBS lumetra_platform)
