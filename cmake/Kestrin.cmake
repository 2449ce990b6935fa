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

# A GoogleTest program in build/tests (not registered with CTest): its cases
# and KTestMain, GoogleTest's main that names the case a program dies in. A
# program whose sources include a header of the shared sample environment
# (SharedSample.h, SampleEnv.h, SampleDesktop.h) is marked as reading it, so
# that its runs wait for the fixture that writes it; one that reads it
# unmarked still waits, on the sample's file lock, only later in the run.
#   kestrin_test_program(NAME SOURCES … [LIBS …])
function(kestrin_test_program name)
  cmake_parse_arguments(KT "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${KT_SOURCES})
  find_package(GTest REQUIRED)
  target_link_libraries(${name} PRIVATE ${KT_LIBS} KTestMain GTest::gtest GTest::gmock)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_compile_definitions(${name} PRIVATE KESTRIN_BIN_DIR="${KESTRIN_BIN_DIR}"
                                             KESTRIN_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  if(KESTRIN_SANITIZE)
    # The tests' own code, compiled to run once: without the optimiser it
    # compiles in a third of the time. The product code it calls keeps the
    # build's optimisation.
    target_compile_options(${name} PRIVATE -O0)
  endif()
  foreach(source ${KT_SOURCES})
    get_filename_component(source ${source} ABSOLUTE)
    if(EXISTS ${source})
      file(STRINGS ${source} includes REGEX "#include \"[^\"]*(SharedSample|SampleEnv|SampleDesktop)\\.h\"")
      if(includes)
        set_target_properties(${name} PROPERTIES KESTRIN_READS_SAMPLE ON)
      endif()
    endif()
  endforeach()
endfunction()

# Registers a run of a test program with CTest: all its cases in one process,
# the output brief (the failed cases with their messages, then the summary).
# A run of a program that reads the shared sample environment waits for the
# fixture "sample" that writes it; FIXTURES names further fixtures.
#   kestrin_add_test_run(TEST_NAME PROGRAM [ARGS …] [ENVIRONMENT …] [FIXTURES …])
function(kestrin_add_test_run test program)
  cmake_parse_arguments(KR "" "" "ARGS;ENVIRONMENT;FIXTURES" ${ARGN})
  add_test(NAME ${test} COMMAND ${program} --gtest_brief=1 ${KR_ARGS})
  set(environment KESTRIN_BIN=${KESTRIN_BIN_DIR} ${KR_ENVIRONMENT})
  set(fixtures ${KR_FIXTURES})
  get_target_property(reads_sample ${program} KESTRIN_READS_SAMPLE)
  if(reads_sample)
    list(APPEND fixtures sample)
  endif()
  set_tests_properties(${test} PROPERTIES
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests
    ENVIRONMENT "${environment}"
    TIMEOUT 600)
  if(fixtures)
    set_tests_properties(${test} PROPERTIES FIXTURES_REQUIRED "${fixtures}")
  endif()
endfunction()

# A GoogleTest program in build/tests, registered with CTest as one test.
#   kestrin_test(NAME SOURCES … [LIBS …])
function(kestrin_test name)
  kestrin_test_program(${name} ${ARGN})
  kestrin_add_test_run(${name} ${name})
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
    kestrin_targets_below(${CMAKE_CURRENT_SOURCE_DIR}/${folder} "^(SHARED|MODULE)_LIBRARY$" libraries)
    foreach(target ${libraries})
      set_target_properties(${target} PROPERTIES BUILD_WITH_INSTALL_RPATH ON)
      install(TARGETS ${target} LIBRARY DESTINATION ${KESTRIN_INSTALL_LIBDIR})
    endforeach()
  endforeach()
endfunction()

# The targets defined in dir and below whose TYPE matches the regular
# expression types, into out_var.
function(kestrin_targets_below dir types out_var)
  set(found "")
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(type MATCHES "${types}")
      list(APPEND found ${target})
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir ${subdirs})
    kestrin_targets_below(${subdir} "${types}" below)
    list(APPEND found ${below})
  endforeach()
  set(${out_var} ${found} PARENT_SCOPE)
endfunction()
