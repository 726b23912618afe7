# The link's waits: the hold on the events the program reacts to, the service that keeps the
# windows painting and the accessibility interface answering during the sleeps, and its relay
# on the accessibility bus.
target_sources(lumetra_platform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/Retenue.cpp ${CMAKE_CURRENT_LIST_DIR}/Retenue.h
  ${CMAKE_CURRENT_LIST_DIR}/ServiceAttentes.cpp ${CMAKE_CURRENT_LIST_DIR}/ServiceAttentes.h
  ${CMAKE_CURRENT_LIST_DIR}/RelaisAccessible.cpp ${CMAKE_CURRENT_LIST_DIR}/RelaisAccessible.h
)
