# The layer check itself (see Layers.cmake), run by the build as
#   cmake -DKL_ROOT=<source root> -DKL_DATA=<targets.cmake> -DKL_STAMP=<file> -P CheckLayers.cmake
# It reads each checked file's includes and fails, naming every include that
# reaches a library its target does not link; on success it touches the stamp.
cmake_minimum_required(VERSION 3.25)
include(${KL_DATA})

# The libraries that own the header at path (from the source root); empty
# when no product library does.
function(owners_of path out)
  if(DEFINED "KL_HEADER_${path}")
    set(${out} "${KL_HEADER_${path}}" PARENT_SCOPE)
    return()
  endif()
  get_filename_component(folder ${path} DIRECTORY)
  set(${out} "${KL_FOLDER_${folder}}" PARENT_SCOPE)
endfunction()

# Appends to the list named by out a line for every include of file that none
# of the libraries in closure may reach, naming who as the includer.
function(check_file file closure who out)
  set(found ${${out}})
  file(STRINGS ${KL_ROOT}/${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line ${lines})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" path "${line}")
    if(NOT EXISTS ${KL_ROOT}/${path} OR IS_DIRECTORY ${KL_ROOT}/${path})
      continue()  # not from the source root: a system header or a neighbour of its own folder
    endif()
    owners_of(${path} owners)
    set(allowed FALSE)
    foreach(o ${owners})
      if(o IN_LIST closure)
        set(allowed TRUE)
        break()
      endif()
    endforeach()
    if(NOT allowed)
      if(owners)
        string(REPLACE ";" " or " named "${owners}")
        list(APPEND found "${file} (${who}) includes ${path} of ${named}, which ${who} does not link")
      else()
        list(APPEND found "${file} (${who}) includes ${path}, which no library of the product holds")
      endif()
    endif()
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

set(refused)
foreach(t ${KL_TARGETS})
  foreach(f ${KL_FILES_${t}})
    check_file(${f} "${KL_CLOSURE_${t}}" ${t} refused)
  endforeach()
endforeach()

# A header of no .cpp of its own may include what any library of its folder
# may: checked with the union of their closures.
foreach(h ${KL_SHARED_HEADERS})
  get_filename_component(folder ${h} DIRECTORY)
  set(closure)
  foreach(o ${KL_FOLDER_${folder}})
    list(APPEND closure ${KL_CLOSURE_${o}})
  endforeach()
  string(REPLACE ";" " or " who "${KL_FOLDER_${folder}}")
  check_file(${h} "${closure}" "${who}" refused)
endforeach()

if(refused)
  list(LENGTH refused count)
  string(REPLACE ";" "\n  " text "${refused}")
  message(FATAL_ERROR "${count} include(s) cross the layers:\n  ${text}\n"
                      "Link the library that holds the header (if the layers allow it), or move "
                      "the code to the layer that may use it. See docs/layers.md.")
endif()
file(TOUCH ${KL_STAMP})
