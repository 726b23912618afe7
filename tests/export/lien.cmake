# The link to Mesurion and this program's server. Without a bus: the commands received,
# Mesurion's path, the sequence of one order on the program's clock.
find_package(Qt6 REQUIRED COMPONENTS Test)
lumetra_test(test_lien
  SOURCES MacroTest.cpp CheminMesurionTest.cpp ExecuteTest.cpp LienFactice.h
  LIBS lumetra_export)
target_include_directories(test_lien PRIVATE ${PROJECT_SOURCE_DIR})

# lumetra_test_bus(NAME MODE SOURCES...): a test program whose own main keeps it off the
# desktop's bus. MODE BUS_PRIVE: every case runs again inside bus-prive.sh, on a session bus and an
# Xvfb display of its own, so the stand-in reads the clipboard across processes. MODE SANS_BUS:
# every way to a session bus is forgotten first.
function(lumetra_test_bus name mode)
  add_executable(${name} MainBus.cpp ${ARGN})
  target_link_libraries(${name} PRIVATE lumetra_export Qt6::Test GTest::gtest)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_definitions(${name} PRIVATE LUMETRA_${mode}
    BUS_PRIVE_SH="${CMAKE_CURRENT_SOURCE_DIR}/bus-prive.sh"
    SUBSTITUT_EXE="$<TARGET_FILE:mesurion-substitut>")
  add_dependencies(${name} mesurion-substitut)
  gtest_discover_tests(${name}
    DISCOVERY_MODE POST_BUILD
    PROPERTIES TIMEOUT 120
    DISCOVERY_TIMEOUT 60)
endfunction()

# The link and the server against the stand-in and dbus-send; the program itself started twice.
# rafale-bus: another program on the bus that sends a burst of calls and says what came back.
add_executable(rafale-bus rafale-bus.cpp)
target_link_libraries(rafale-bus PRIVATE Qt6::DBus)
lumetra_test_bus(test_bus BUS_PRIVE LienDBusTest.cpp ServeurTest.cpp BancBus.h)
target_compile_definitions(test_bus PRIVATE LUMETRA_EXE="$<TARGET_FILE:lumetra>" RAFALE_EXE="$<TARGET_FILE:rafale-bus>")
add_dependencies(test_bus lumetra rafale-bus)
lumetra_test_bus(test_sansbus SANS_BUS SansBusTest.cpp BancBus.h)

# The windows that send to Mesurion (main, kinetics, Beer-Lambert), each over its own bench on
# the virtual clock, through the program's link to the stand-in on the private bus.
lumetra_test_bus(test_bus_fenetres BUS_PRIVE SpectreBusTest.cpp CinetiqueBusTest.cpp BeerBusTest.cpp
                 BancFenetresBus.h BancBus.h)
target_link_libraries(test_bus_fenetres PRIVATE lumetra_app lumetra_simulator)

# The fuzzer of the commands received, with the other fuzz targets (LUMETRA_FUZZ, clang only):
#   scripts/fuzz.sh macro [SECONDS]
if(LUMETRA_FUZZ)
  add_executable(fuzz_macro MacroFuzz.cpp ${PROJECT_SOURCE_DIR}/export/Macro.cpp)
  target_include_directories(fuzz_macro PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_options(fuzz_macro PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_options(fuzz_macro PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(fuzz_macro PRIVATE Qt6::Core)
endif()
