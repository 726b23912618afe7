# The link's waits: the hold on the events the program reacts to (Qt Core, with the core), the
# service that keeps the windows painting and the accessibility interface answering during the
# sleeps, and its relay on the accessibility bus.
target_sources(lumetra_platform_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/Retenue.cpp ${CMAKE_CURRENT_LIST_DIR}/Retenue.h
)
add_library(lumetra_platform_waits STATIC
  ${CMAKE_CURRENT_LIST_DIR}/ServiceAttentes.cpp ${CMAKE_CURRENT_LIST_DIR}/ServiceAttentes.h
  ${CMAKE_CURRENT_LIST_DIR}/RelaisAccessible.cpp ${CMAKE_CURRENT_LIST_DIR}/RelaisAccessible.h
)
target_link_libraries(lumetra_platform_waits PUBLIC lumetra_platform_core Qt6::Gui Qt6::Widgets Qt6::DBus)
