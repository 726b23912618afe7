# The serial port component, the port map and the providers of serial devices.
add_library(lumetra_platform_serial STATIC
  ${CMAKE_CURRENT_LIST_DIR}/Serial.cpp ${CMAKE_CURRENT_LIST_DIR}/Serial.h
  ${CMAKE_CURRENT_LIST_DIR}/QtSerial.cpp ${CMAKE_CURRENT_LIST_DIR}/QtSerial.h
  ${CMAKE_CURRENT_LIST_DIR}/PortSerie.cpp ${CMAKE_CURRENT_LIST_DIR}/PortSerie.h
  ${CMAKE_CURRENT_LIST_DIR}/PortMap.cpp ${CMAKE_CURRENT_LIST_DIR}/PortMap.h
)
target_link_libraries(lumetra_platform_serial PUBLIC lumetra_platform_core Qt6::SerialPort)
