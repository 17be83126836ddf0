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
    z9_unity_groups(z9core core ${core_sources})
  endif()
  if(ui_sources)
    target_sources(z9ui PRIVATE ${ui_sources})
    z9_unity_groups(z9ui ui ${ui_sources})
  endif()
endfunction()

# Splits a folder's files into unity batches of at most Z9_UNITY_BATCH_SIZE,
# evenly sized. A batch never mixes folders, so a file-local name only has to
# be unique within its own folder, and adding a file reshuffles one folder.
function(z9_unity_groups target kind)
  if(NOT Z9_UNITY_BUILD)
    return()
  endif()
  set(sources ${ARGN})
  list(FILTER sources INCLUDE REGEX "\\.cpp$")
  list(LENGTH sources count)
  if(count EQUAL 0)
    return()
  endif()
  math(EXPR batches "(${count} + ${Z9_UNITY_BATCH_SIZE} - 1) / ${Z9_UNITY_BATCH_SIZE}")
  get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  set(index 0)
  foreach(source IN LISTS sources)
    math(EXPR batch "${index} * ${batches} / ${count}")
    set_property(SOURCE ${source} TARGET_DIRECTORY ${target}
                 PROPERTY UNITY_GROUP ${folder}_${kind}_${batch})
    math(EXPR index "${index} + 1")
  endforeach()
endfunction()

# One test executable per subsystem folder (z9_<name>_tests from its
# *_test.cpp files) and one for its ui/ folder (z9_<name>_ui_tests).
function(z9_subsystem_tests name)
  file(GLOB core_tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  file(GLOB core_support CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_support.cpp)
  if(core_tests)
    z9_test_executable(z9_${name}_tests z9core ${core_tests} ${core_support})
    list(LENGTH core_tests file_count)
    z9_register_tests(z9_${name}_tests ${file_count})
  endif()
  file(GLOB ui_tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/ui/*_test.cpp)
  if(ui_tests)
    z9_test_executable(z9_${name}_ui_tests z9ui ${ui_tests})
    z9_register_file_tests(z9_${name}_ui_tests ${ui_tests})
  endif()
endfunction()

# Settings every test translation unit shares, so one precompiled header per
# library serves all the test programs. Test code builds without
# optimisation: it compiles twice as fast and the code under test keeps its
# own flags.
# In test code the undefined-behaviour checks on pointers (null, alignment,
# object size, pointer overflow) took a third of GCC's compile time; the address
# sanitizer already stops a null or out-of-bounds access there, and the code
# under test keeps every check.
set(z9_pointer_checks null,alignment,object-size,pointer-overflow)
set(Z9_TEST_LIGHT_UBSAN -fno-sanitize=${z9_pointer_checks})
# Program sources a test program compiles in keep every check.
function(z9_full_checks)
  if(Z9_SANITIZE)
    set(checks ${z9_pointer_checks})
    # clang checks object sizes only in optimised code, and says so.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
      string(REPLACE "object-size," "" checks ${checks})
    endif()
    set_property(SOURCE ${ARGN} APPEND PROPERTY COMPILE_OPTIONS -fsanitize=${checks})
  endif()
endfunction()
function(z9_test_settings target lib)
  target_link_libraries(${target} PRIVATE ${lib} GTest::gtest GTest::gmock)
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_compile_options(${target} PRIVATE -O0)
  if(Z9_SANITIZE)
    target_compile_options(${target} PRIVATE ${Z9_TEST_LIGHT_UBSAN})
  endif()
  target_compile_definitions(${target} PRIVATE
    Z9_FIXTURES_DIR="${CMAKE_SOURCE_DIR}/tests/fixtures"
    Z9_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    Z9_BINARY_DIR="${CMAKE_BINARY_DIR}")
  if(TARGET xrezer)
    target_compile_definitions(${target} PRIVATE Z9_XREZER_PATH="$<TARGET_FILE:xrezer>")
  endif()
  if(TARGET z9workbench)
    target_compile_definitions(${target} PRIVATE Z9_WORKBENCH_PATH="$<TARGET_FILE:z9workbench>")
  endif()
endfunction()

# The two precompiled-header donors (core tests and Qt tests).
function(z9_test_pch_donors)
  set(donor_source ${CMAKE_BINARY_DIR}/z9_test_pch_donor.cpp)
  file(WRITE ${donor_source} "// Carries the precompiled header the test programs share.\n")
  foreach(lib IN ITEMS z9core z9ui)
    add_library(${lib}_test_pch OBJECT ${donor_source})
    z9_test_settings(${lib}_test_pch ${lib})
    target_precompile_headers(${lib}_test_pch PRIVATE
      <gtest/gtest.h> <gmock/gmock.h> <algorithm> <cstdint> <cstring> <functional>
      <map> <memory> <string> <string_view> <vector>)
  endforeach()
  target_precompile_headers(z9ui_test_pch PRIVATE ${Z9_QT_PCH_HEADERS})
endfunction()

# Most of a test file's compile time goes to the headers and the templates
# it shares with its neighbours, so each test program is built from combined
# sources of up to sixteen test files (a third less processor time than
# eight; thirty-two saved nothing more).
option(Z9_UNITY_TESTS "Compile the test programs from combined sources" ON)
set(Z9_UNITY_TESTS_BATCH 16 CACHE STRING "Test files combined into one source")

function(z9_test_executable target lib)
  add_executable(${target} ${ARGN})
  z9_test_settings(${target} ${lib})
  if(Z9_UNITY_TESTS)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON
                                               UNITY_BUILD_BATCH_SIZE ${Z9_UNITY_TESTS_BATCH})
  endif()
  target_link_libraries(${target} PRIVATE GTest::gtest_main)
  target_precompile_headers(${target} REUSE_FROM ${lib}_test_pch)
  if(TARGET xrezer)
    add_dependencies(${target} xrezer)
  endif()
  if(TARGET z9workbench)
    add_dependencies(${target} z9workbench)
  endif()
endfunction()

# Starting a sanitizer test program costs most of a second of processor time,
# more than most test cases take, so the core programs run as a few shards
# (one a test file, at most Z9_TEST_SHARDS) instead of one process a case.
# The engine program's cases, each tens of seconds of a running engine, stay
# one process a case so that they spread over the cores.
set(Z9_TEST_SHARDS 8 CACHE STRING "Most CTest shards one core test program is split into")
function(z9_register_tests target file_count)
  if(file_count GREATER 0 AND NOT target STREQUAL "z9_xrezer_tests")
    set(shards ${file_count})
    if(shards GREATER Z9_TEST_SHARDS)
      set(shards ${Z9_TEST_SHARDS})
    endif()
    math(EXPR last "${shards} - 1")
    foreach(index RANGE ${last})
      add_test(NAME ${target}.shard${index} COMMAND ${target})
      set_tests_properties(${target}.shard${index} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${index}"
        TIMEOUT 900)
    endforeach()
  else()
    gtest_discover_tests(${target}
      DISCOVERY_MODE PRE_TEST
      DISCOVERY_TIMEOUT 60
      PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300)
  endif()
endfunction()

# The Qt programs run one process per test file: the files make their
# application objects in different ways (one per case, one kept for the
# process), which one process cannot mix. A file's process runs the suites
# the file defines; the last file's runs everything no other file's filter
# names, so a case the scan below misses still runs.
function(z9_register_file_tests target)
  set(other_filters)
  set(last_stem)
  foreach(file IN LISTS ARGN)
    file(STRINGS ${file} lines REGEX "^TEST(_F|_P)?\\(")
    set(suites)
    foreach(line IN LISTS lines)
      if(line MATCHES "^TEST(_F|_P)?\\( *([A-Za-z0-9_]+)")
        list(APPEND suites ${CMAKE_MATCH_2})
      endif()
    endforeach()
    list(REMOVE_DUPLICATES suites)
    if(NOT suites)
      continue()
    endif()
    set(filter)
    foreach(suite IN LISTS suites)
      list(APPEND filter "${suite}.*" "*/${suite}.*")
    endforeach()
    list(JOIN filter ":" filter)
    get_filename_component(stem ${file} NAME_WE)
    if(last_stem)
      z9_add_file_test(${target} ${last_stem} ${last_filter})
      list(APPEND other_filters ${last_filter})
    endif()
    set(last_stem ${stem})
    set(last_filter ${filter})
  endforeach()
  if(last_stem)
    list(JOIN other_filters ":" other_filters)
    z9_add_file_test(${target} ${last_stem} "-${other_filters}")
  endif()
endfunction()

function(z9_add_file_test target stem filter)
  add_test(NAME ${target}.${stem} COMMAND ${target} --gtest_filter=${filter})
  set_tests_properties(${target}.${stem} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 900)
endfunction()
