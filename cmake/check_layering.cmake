# Fails when a source file of a subsystem includes a header of a subsystem built on it,
# when a subsystem library links one built on it, or when the tree holds a folder that
# is neither a subsystem nor one of the known folders beside them.
#
#   cmake -DSOURCE_DIR=<project root> [-DLINKS=<library>=<its links, comma-separated>|...]
#         -P check_layering.cmake
#
# The subsystems build on each other in this order, which follows what calls what; each
# may include its own headers and those of the subsystems before it, and none of a
# subsystem after it:
#   include < resources < foundation < ctlframe < plotara < values < model < formula
#   < fileio < api < view < dialogs < control
# A call against the order goes through an interface declared below and implemented
# above (as ModelView is), which start-up installs. The README explains each place.
cmake_minimum_required(VERSION 3.25)

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "check_layering: SOURCE_DIR is not set")
endif()

set(_layers include resources foundation ctlframe plotara values model formula fileio api view
  dialogs control)
# The folders beside the subsystems: the tests, the sample host and the benchmarks use
# every subsystem; the others hold no product code.
set(_beside tests examples bench cmake scripts)

set(_violations "")

# Every folder of the tree is a subsystem or one of those beside them: a new folder
# gets its place in the order before its code counts. Build folders (they hold a
# CMakeCache.txt) and hidden folders are no part of the tree.
file(GLOB _entries RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*")
foreach(_entry IN LISTS _entries)
  if(NOT IS_DIRECTORY "${SOURCE_DIR}/${_entry}" OR _entry MATCHES "^\\."
     OR EXISTS "${SOURCE_DIR}/${_entry}/CMakeCache.txt")
    continue()
  endif()
  if(NOT _entry IN_LIST _layers AND NOT _entry IN_LIST _beside)
    list(APPEND _violations "${_entry}/ is a folder of no known subsystem")
  endif()
endforeach()

# The layer of a path relative to the root ("values/formula_value.h"); empty for a
# path outside the subsystem folders.
function(zt_layer_of path out)
  string(REGEX MATCH "^[^/]+" _folder "${path}")
  set(_layer "")
  if(_folder IN_LIST _layers)
    set(_layer ${_folder})
  endif()
  set(${out} "${_layer}" PARENT_SCOPE)
endfunction()

set(_checked 0)
foreach(_folder IN LISTS _layers)
  if(NOT IS_DIRECTORY "${SOURCE_DIR}/${_folder}")
    continue()
  endif()
  file(GLOB_RECURSE _files RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/${_folder}/*.h"
    "${SOURCE_DIR}/${_folder}/*.c" "${SOURCE_DIR}/${_folder}/*.cpp" "${SOURCE_DIR}/${_folder}/*.rc")
  list(FIND _layers "${_folder}" _own_rank)
  foreach(_file IN LISTS _files)
    file(STRINGS "${SOURCE_DIR}/${_file}" _includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(_line IN LISTS _includes)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*$" "\\1" _header "${_line}")
      zt_layer_of("${_header}" _theirs)
      if(_theirs STREQUAL "")
        continue() # a header of the folder itself or of the system
      endif()
      math(EXPR _checked "${_checked} + 1")
      list(FIND _layers "${_theirs}" _their_rank)
      if(_their_rank GREATER _own_rank)
        list(APPEND _violations "${_file} (${_folder}) includes ${_header} (${_theirs})")
      endif()
    endforeach()
  endforeach()
endforeach()

# The library of each layer that builds one into zentab.dll (include/ is the hosts'
# header only; plotara/ builds a DLL of its own, which the view reaches through the
# chart control's interface and never links).
set(_library_resources zt_resources)
set(_library_foundation zt_foundation)
set(_library_ctlframe zt_ctlframe)
set(_library_values zt_values)
set(_library_model zt_model)
set(_library_formula zt_formula)
set(_library_fileio zt_fileio)
set(_library_api zt_api)
set(_library_view zt_view)
set(_library_dialogs zt_dialogs)
set(_library_control zt_control)
function(zt_layer_of_library library out)
  set(_found "")
  foreach(_layer IN LISTS _layers)
    if("${_library_${_layer}}" STREQUAL "${library}")
      set(_found ${_layer})
    endif()
  endforeach()
  set(${out} "${_found}" PARENT_SCOPE)
endfunction()

if(LINKS)
  string(REPLACE "|" ";" _entries "${LINKS}")
  foreach(_entry IN LISTS _entries)
    string(REGEX REPLACE "=.*$" "" _library "${_entry}")
    string(REGEX REPLACE "^[^=]*=" "" _linked "${_entry}")
    string(REPLACE "," ";" _linked "${_linked}")
    zt_layer_of_library(${_library} _own)
    if(_own STREQUAL "")
      list(APPEND _violations "${_library} is no subsystem library")
      continue()
    endif()
    list(FIND _layers "${_own}" _own_rank)
    foreach(_other IN LISTS _linked)
      zt_layer_of_library("${_other}" _theirs)
      if(_theirs STREQUAL "")
        continue() # system libraries and the shared options
      endif()
      list(FIND _layers "${_theirs}" _their_rank)
      if(NOT _their_rank LESS _own_rank)
        list(APPEND _violations "${_library} (${_own}) links ${_other} (${_theirs})")
      endif()
    endforeach()
  endforeach()
endif()

if(_checked EQUAL 0)
  message(FATAL_ERROR "check_layering: no inclusion found under ${SOURCE_DIR}")
endif()
if(_violations)
  list(JOIN _violations "\n  " _text)
  message(FATAL_ERROR "A subsystem reaches one built on it:\n  ${_text}")
endif()
message(STATUS "check_layering: ${_checked} inclusions follow the subsystems' order")
