# Small helpers shared by the sub-projects.
include(GNUInstallDirs)

# Adds the named sub-folders of the current source folder, in order. A named
# folder without a CMakeLists.txt is a configuration error, and so is a
# sub-folder with one that is named neither in FOLDERS nor in OPTIONAL (folders
# an option may leave out, added by the caller): no part of the build is
# dropped or skipped quietly.
#   kestrin_add_folders(FOLDERS a b … [OPTIONAL c …])
function(kestrin_add_folders)
  cmake_parse_arguments(KF "" "" "FOLDERS;OPTIONAL" ${ARGN})
  foreach(folder ${KF_FOLDERS})
    if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/CMakeLists.txt)
      message(FATAL_ERROR "${CMAKE_CURRENT_SOURCE_DIR}/${folder} is listed but has no CMakeLists.txt")
    endif()
    add_subdirectory(${folder})
  endforeach()
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  foreach(child ${children})
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt
       AND NOT child IN_LIST KF_FOLDERS AND NOT child IN_LIST KF_OPTIONAL)
      message(FATAL_ERROR "${CMAKE_CURRENT_SOURCE_DIR}/${child} has a CMakeLists.txt but is not "
                          "listed in ${CMAKE_CURRENT_LIST_FILE}")
    endif()
  endforeach()
endfunction()

# Adds an optional folder that kestrin_add_folders named in OPTIONAL: it must
# exist when the option asks for it.
function(kestrin_add_optional_folder folder)
  if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/CMakeLists.txt)
    message(FATAL_ERROR "${CMAKE_CURRENT_SOURCE_DIR}/${folder} has no CMakeLists.txt")
  endif()
  add_subdirectory(${folder})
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

# A program a user runs: built into build/bin, installed into bin/, where it
# finds the libraries through RUNPATH $ORIGIN/../lib/kestrin.
function(kestrin_program target)
  set_target_properties(${target} PROPERTIES INSTALL_RPATH "\$ORIGIN/../${KESTRIN_INSTALL_LIBDIR}"
    BUILD_WITH_INSTALL_RPATH ON)
  install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endfunction()

# Installs every shared library and loadable package defined in the named
# folders (and their sub-folders) into lib/kestrin, so that no library of the
# product is left out of the installed tree when one is added.
function(kestrin_install_libraries)
  foreach(folder ${ARGN})
    kestrin_collect_libraries(${CMAKE_CURRENT_SOURCE_DIR}/${folder} libraries)
    foreach(target ${libraries})
      set_target_properties(${target} PROPERTIES BUILD_WITH_INSTALL_RPATH ON)
      install(TARGETS ${target} LIBRARY DESTINATION ${KESTRIN_INSTALL_LIBDIR})
    endforeach()
  endforeach()
endfunction()

# The shared and module libraries defined in dir and below, into out_var.
function(kestrin_collect_libraries dir out_var)
  set(found "")
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "SHARED_LIBRARY" OR type STREQUAL "MODULE_LIBRARY")
      list(APPEND found ${target})
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir ${subdirs})
    kestrin_collect_libraries(${subdir} below)
    list(APPEND found ${below})
  endforeach()
  set(${out_var} ${found} PARENT_SCOPE)
endfunction()
