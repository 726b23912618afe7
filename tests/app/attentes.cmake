# The windows and the accessibility interface during the link's waits, on the real clock, on a
# display and a session bus of the program's own: affichage-et-bus.sh starts a fresh Xvfb and a
# session bus (the accessibility bus comes up on it when Qt asks for it). One CTest test for the
# whole program, run alone, so that one X server and one bus serve all its cases and no other
# test eats into its real-time waits.
find_package(PkgConfig REQUIRED)
pkg_check_modules(XCB_TEST REQUIRED IMPORTED_TARGET xcb xcb-xtest)
add_executable(test_attentes_x11 AttentesX11Test.cpp ObservateurX.h ClientAtSpi.h HorlogeEspion.h Fenetres.h)
target_link_libraries(test_attentes_x11 PRIVATE lumetra_app lumetra_simulator lumetra_testsupport GTest::gtest Qt6::DBus PkgConfig::XCB_TEST)
target_include_directories(test_attentes_x11 PRIVATE ${PROJECT_SOURCE_DIR})
add_test(NAME AttentesX11 COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/affichage-et-bus.sh $<TARGET_FILE:test_attentes_x11>)
set_tests_properties(AttentesX11 PROPERTIES
  ENVIRONMENT "QT_QPA_PLATFORM=xcb;QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1"
  RUN_SERIAL TRUE
  TIMEOUT 300)
