# The subsystem folders under src/, in building order.
set(Z9_SUBSYSTEMS
  platform model parts partsdb document app editor behaviors analysis engine
  results graphdoc graphview digital digitalmodels symbols modeldialogs
  interchange grid)

# Adds a subsystem folder's sources: the files at its top to the core library,
# the files of its ui/ folder to the Qt library. Each folder's CMakeLists.txt
# calls this, so adding a file never means editing a shared list.
function(z9_subsystem_sources)
  file(GLOB core_sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  file(GLOB ui_sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/ui/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/ui/*.h)
  # The program's entry point belongs to z9workbench, not to the core.
  list(FILTER core_sources EXCLUDE REGEX "/src/app/main\\.cpp$")
  if(core_sources)
    target_sources(z9core PRIVATE ${core_sources})
  endif()
  if(ui_sources)
    target_sources(z9ui PRIVATE ${ui_sources})
  endif()
endfunction()

# One test executable per subsystem folder (z9_<name>_tests from its
# *_test.cpp files) and one for its ui/ folder (z9_<name>_ui_tests).
function(z9_subsystem_tests name)
  file(GLOB core_tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  file(GLOB core_support CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_support.cpp)
  if(core_tests)
    z9_test_executable(z9_${name}_tests z9core ${core_tests} ${core_support})
  endif()
  file(GLOB ui_tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/ui/*_test.cpp)
  if(ui_tests)
    z9_test_executable(z9_${name}_ui_tests z9ui ${ui_tests})
  endif()
endfunction()

function(z9_test_executable target lib)
  add_executable(${target} ${ARGN})
  target_link_libraries(${target} PRIVATE ${lib} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_compile_definitions(${target} PRIVATE
    Z9_FIXTURES_DIR="${CMAKE_SOURCE_DIR}/tests/fixtures"
    Z9_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    Z9_BINARY_DIR="${CMAKE_BINARY_DIR}")
  if(TARGET xrezer)
    target_compile_definitions(${target} PRIVATE Z9_XREZER_PATH="$<TARGET_FILE:xrezer>")
    add_dependencies(${target} xrezer)
  endif()
  if(TARGET z9workbench)
    target_compile_definitions(${target} PRIVATE Z9_WORKBENCH_PATH="$<TARGET_FILE:z9workbench>")
    add_dependencies(${target} z9workbench)
  endif()
  target_precompile_headers(${target} PRIVATE <gtest/gtest.h> <string> <vector>)
  gtest_discover_tests(${target}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300)
endfunction()
