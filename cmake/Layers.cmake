# The layers, checked by the build: a product source file may include a
# header of its own library, or of a library its library links (directly or
# through the libraries that one links), and nothing else. Every include is
# written from the source root ("services/datastore/DataStore.h"), so the
# compiler alone would accept any header; this check refuses an include that
# runs up a layer or into a library the target does not link, and fails the
# build (the target "layers", part of every build) naming the file, the line
# and the library it reached into.
#
# Who owns a header: the libraries that compile the .cpp of the same name
# beside it, and a library that claims it in its property KESTRIN_HEADERS (a
# header-only library: the module form's face to the hosts); any other header
# belongs to every library with sources in its folder (a header-only library
# without a list: the folder it is declared in), and any of them will do. A
# library's own sources are its .cpp files and their headers, and the headers
# it claims; a header of no library's own is checked for each library of its
# folder.
#
# kestrin_check_layers(FOLDERS a b …): checks the targets made in those
# top-level folders (the product; not the tests or the benchmarks).
function(kestrin_check_layers)
  cmake_parse_arguments(KL "" "" "FOLDERS" ${ARGN})
  set(targets)
  foreach(folder ${KL_FOLDERS})
    if(IS_DIRECTORY ${CMAKE_SOURCE_DIR}/${folder})
      kestrin_targets_below(${CMAKE_SOURCE_DIR}/${folder}
        "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|EXECUTABLE|INTERFACE_LIBRARY)$" below)
      list(APPEND targets ${below})
    endif()
  endforeach()

  # Each target's folders and files, and which targets own which headers.
  set(data "")
  set(scanned)
  foreach(t ${targets})
    get_target_property(sources ${t} SOURCES)
    get_target_property(dir ${t} SOURCE_DIR)
    set(files)
    foreach(s ${sources})
      if(s MATCHES "^\\$<")
        continue()
      endif()
      get_filename_component(path ${s} ABSOLUTE BASE_DIR ${dir})
      file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${path})
      if(rel MATCHES "^\\.\\./" OR NOT EXISTS ${path} OR NOT rel MATCHES "\\.(cpp|c|h)$")
        continue()  # generated, or outside the source root
      endif()
      list(APPEND files ${rel})
      get_filename_component(folder ${rel} DIRECTORY)
      get_filename_component(stem ${rel} NAME_WE)
      set_property(GLOBAL APPEND PROPERTY KL_FOLDER_${folder} ${t})
      if(EXISTS ${CMAKE_SOURCE_DIR}/${folder}/${stem}.h)
        list(APPEND files ${folder}/${stem}.h)
        set_property(GLOBAL APPEND PROPERTY KL_HEADER_${folder}/${stem}.h ${t})
      endif()
    endforeach()
    get_target_property(claimed ${t} KESTRIN_HEADERS)
    get_target_property(type ${t} TYPE)
    file(RELATIVE_PATH dirrel ${CMAKE_SOURCE_DIR} ${dir})
    if(claimed)
      foreach(h ${claimed})
        list(APPEND files ${dirrel}/${h})
        set_property(GLOBAL APPEND PROPERTY KL_HEADER_${dirrel}/${h} ${t})
      endforeach()
    elseif(type STREQUAL "INTERFACE_LIBRARY")
      set_property(GLOBAL APPEND PROPERTY KL_FOLDER_${dirrel} ${t})
    endif()
    list(REMOVE_DUPLICATES files)
    set_property(GLOBAL PROPERTY KL_FILES_${t} ${files})
  endforeach()

  foreach(t ${targets})
    set(closure ${t})
    _kestrin_link_closure(${t} closure)
    get_property(files GLOBAL PROPERTY KL_FILES_${t})
    string(APPEND data "set(KL_CLOSURE_${t} \"${closure}\")\n")
    string(APPEND data "set(KL_FILES_${t} \"${files}\")\n")
    list(APPEND scanned ${files})
  endforeach()

  # Headers of no library's own: checked for each library of their folder.
  set(folders)
  foreach(t ${targets})
    get_property(files GLOBAL PROPERTY KL_FILES_${t})
    get_target_property(dir ${t} SOURCE_DIR)
    file(RELATIVE_PATH dirrel ${CMAKE_SOURCE_DIR} ${dir})
    get_property(owned GLOBAL PROPERTY KL_FOLDER_${dirrel})
    if(owned)
      list(APPEND folders ${dirrel})
    endif()
    foreach(f ${files})
      get_filename_component(folder ${f} DIRECTORY)
      list(APPEND folders ${folder})
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES folders)
  foreach(folder ${folders})
    get_property(owners GLOBAL PROPERTY KL_FOLDER_${folder})
    list(REMOVE_DUPLICATES owners)
    string(APPEND data "set(\"KL_FOLDER_${folder}\" \"${owners}\")\n")
    file(GLOB headers RELATIVE ${CMAKE_SOURCE_DIR} CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.h)
    foreach(h ${headers})
      get_property(owners_of_h GLOBAL PROPERTY KL_HEADER_${h})
      if(owners_of_h)
        list(REMOVE_DUPLICATES owners_of_h)
        string(APPEND data "set(\"KL_HEADER_${h}\" \"${owners_of_h}\")\n")
      else()
        string(APPEND data "list(APPEND KL_SHARED_HEADERS \"${h}\")\n")
        list(APPEND scanned ${h})
      endif()
    endforeach()
  endforeach()
  string(APPEND data "set(KL_TARGETS \"${targets}\")\n")
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/layers/targets.cmake CONTENT "${data}")

  list(REMOVE_DUPLICATES scanned)
  list(TRANSFORM scanned PREPEND ${CMAKE_SOURCE_DIR}/)
  add_custom_command(
    OUTPUT ${CMAKE_BINARY_DIR}/layers/checked
    COMMAND ${CMAKE_COMMAND} -DKL_ROOT=${CMAKE_SOURCE_DIR} -DKL_DATA=${CMAKE_BINARY_DIR}/layers/targets.cmake
            -DKL_STAMP=${CMAKE_BINARY_DIR}/layers/checked -P ${CMAKE_SOURCE_DIR}/cmake/CheckLayers.cmake
    DEPENDS ${scanned} ${CMAKE_BINARY_DIR}/layers/targets.cmake ${CMAKE_SOURCE_DIR}/cmake/CheckLayers.cmake
    COMMENT "Checking that every include stays within the libraries its target links"
    VERBATIM)
  add_custom_target(layers ALL DEPENDS ${CMAKE_BINARY_DIR}/layers/checked)
endfunction()

# Adds to out every project target that t links, directly or further down.
function(_kestrin_link_closure t out)
  set(seen ${${out}})
  get_target_property(type ${t} TYPE)
  set(links)
  if(NOT type STREQUAL "INTERFACE_LIBRARY")
    get_target_property(direct ${t} LINK_LIBRARIES)
    if(direct)
      list(APPEND links ${direct})
    endif()
  endif()
  get_target_property(iface ${t} INTERFACE_LINK_LIBRARIES)
  if(iface)
    list(APPEND links ${iface})
  endif()
  foreach(l ${links})
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" l "${l}")
    if(l MATCHES "^\\$<" OR NOT TARGET ${l} OR l IN_LIST seen)
      continue()
    endif()
    get_target_property(imported ${l} IMPORTED)
    if(imported)
      continue()
    endif()
    list(APPEND seen ${l})
    _kestrin_link_closure(${l} seen)
  endforeach()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()
