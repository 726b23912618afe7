# The one way the program writes a file (a temporary beside it, flushed, renamed over it), and
# the system's reasons in French.
target_sources(lumetra_platform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/Ecriture.cpp ${CMAKE_CURRENT_LIST_DIR}/Ecriture.h
)
