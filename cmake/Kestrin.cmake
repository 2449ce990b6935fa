# Small helpers shared by the sub-projects.

# Folders named in KESTRIN_SKIP_DIRS (e.g. "tests/foo") are left out: a
# developer's way past a folder that is being written.
set(KESTRIN_SKIP_DIRS "" CACHE STRING "Source folders to leave out of the build")

# Adds every immediate sub-folder of the current source folder that has a
# CMakeLists.txt, so parallel work on separate folders never edits a shared list.
function(kestrin_add_subdirs)
  file(GLOB children RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child ${children})
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/${child})
    if(rel IN_LIST KESTRIN_SKIP_DIRS)
      continue()
    endif()
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# A library whose symbols stay hidden except what it marks for export
# (module libraries, plug-in packages, the statistics library).
function(kestrin_hidden_visibility target)
  set_target_properties(${target} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
endfunction()

# A GoogleTest executable in build/tests, registered with CTest.
function(kestrin_test name)
  cmake_parse_arguments(KT "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${KT_SOURCES})
  find_package(GTest REQUIRED)
  target_link_libraries(${name} PRIVATE ${KT_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_compile_definitions(${name} PRIVATE KESTRIN_BIN_DIR="${KESTRIN_BIN_DIR}"
                                             KESTRIN_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  include(GoogleTest)
  gtest_discover_tests(${name} WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "KESTRIN_BIN=${KESTRIN_BIN_DIR}")
endfunction()
