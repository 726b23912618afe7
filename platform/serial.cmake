# The serial port component, the port map and the providers of serial devices.
target_sources(lumetra_platform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/Serial.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QtSerial.cpp ${CMAKE_CURRENT_LIST_DIR}/QtSerial.h
  ${CMAKE_CURRENT_LIST_DIR}/PortSerie.cpp ${CMAKE_CURRENT_LIST_DIR}/PortSerie.h
  ${CMAKE_CURRENT_LIST_DIR}/PortMap.cpp ${CMAKE_CURRENT_LIST_DIR}/PortMap.h
)
