# The canvas the graphs draw on, and the printer behind paper graphs.
add_library(lumetra_platform_canvas STATIC
  ${CMAKE_CURRENT_LIST_DIR}/Canvas.cpp ${CMAKE_CURRENT_LIST_DIR}/Canvas.h
  ${CMAKE_CURRENT_LIST_DIR}/Printer.cpp ${CMAKE_CURRENT_LIST_DIR}/Printer.h
)
target_link_libraries(lumetra_platform_canvas PUBLIC lumetra_platform_core Qt6::Gui Qt6::PrintSupport)
