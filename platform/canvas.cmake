# The canvas the graphs draw on, and the printer behind paper graphs.
target_sources(lumetra_platform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/Canvas.cpp ${CMAKE_CURRENT_LIST_DIR}/Canvas.h
  ${CMAKE_CURRENT_LIST_DIR}/Printer.cpp ${CMAKE_CURRENT_LIST_DIR}/Printer.h
)
