# The configuration file reader and writer, and where it lives.
target_sources(lumetra_platform_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/IniFile.cpp ${CMAKE_CURRENT_LIST_DIR}/IniFile.h
  ${CMAKE_CURRENT_LIST_DIR}/Paths.cpp ${CMAKE_CURRENT_LIST_DIR}/Paths.h
)
