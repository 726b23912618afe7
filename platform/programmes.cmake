# Other programs: the named semaphore that tells one runs, the detached start.
target_sources(lumetra_platform_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/Programmes.cpp ${CMAKE_CURRENT_LIST_DIR}/Programmes.h
)
