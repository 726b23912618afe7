# The configuration file reader and writer.
target_sources(lumetra_platform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/IniFile.cpp ${CMAKE_CURRENT_LIST_DIR}/IniFile.h
)
