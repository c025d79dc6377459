# Fails when a source file of a subsystem includes a header of a subsystem built on it.
#
#   cmake -DSOURCE_DIR=<project root> -DVALUE_FILES=<formula value files, comma-separated>
#         [-DLINKS=<library>=<its links, comma-separated>|...] -P check_layering.cmake
#
# The subsystems build on each other in this order; each may include its own headers
# and those of the subsystems before it:
#   resources < foundation < formula values < model < formula < api < fileio < view
#   < control < dialogs
# The formula values (the files of formula/ given in VALUE_FILES) sit below the model,
# which holds them as data; the rest of formula/ is the engine, built on the model.
#
# With LINKS the libraries are checked too: each subsystem library links only the
# libraries of the subsystems below it, so the link graph has no cycle.
#
# Two inclusions go upward on purpose: the control's module entry is the DLL's own
# start-up, which registers the designer's window class of the dialogs subsystem and
# its service list installs the dialogs' launcher that the API opens the view's dialogs
# through.
cmake_minimum_required(VERSION 3.25)

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "check_layering: SOURCE_DIR is not set")
endif()

string(REPLACE "," ";" VALUE_FILES "${VALUE_FILES}")
set(_layers resources foundation formula_values model formula api fileio view control dialogs)
set(_allowed_upward "control/module_entry.cpp -> dialogs/designer_frame.h"
  "control/module_services.cpp -> dialogs/view_dialog_launcher.h")

# The layer of a path relative to the root ("formula/formula_value.h"); empty for a
# path outside the subsystem folders.
function(zt_layer_of path out)
  string(REGEX MATCH "^[^/]+" _folder "${path}")
  set(_layer "")
  if(_folder STREQUAL "formula")
    string(REGEX REPLACE "^formula/" "" _name "${path}")
    if(_name IN_LIST VALUE_FILES)
      set(_layer formula_values)
    else()
      set(_layer formula)
    endif()
  elseif(_folder IN_LIST _layers)
    set(_layer ${_folder})
  endif()
  set(${out} "${_layer}" PARENT_SCOPE)
endfunction()

set(_violations "")
set(_checked 0)
foreach(_folder IN ITEMS resources foundation formula model api fileio view control dialogs)
  if(NOT IS_DIRECTORY "${SOURCE_DIR}/${_folder}")
    continue()
  endif()
  file(GLOB_RECURSE _files RELATIVE "${SOURCE_DIR}"
    "${SOURCE_DIR}/${_folder}/*.h" "${SOURCE_DIR}/${_folder}/*.cpp" "${SOURCE_DIR}/${_folder}/*.rc")
  foreach(_file IN LISTS _files)
    zt_layer_of("${_file}" _own)
    list(FIND _layers "${_own}" _own_rank)
    file(STRINGS "${SOURCE_DIR}/${_file}" _includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(_line IN LISTS _includes)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*$" "\\1" _header "${_line}")
      zt_layer_of("${_header}" _theirs)
      if(_theirs STREQUAL "")
        continue() # a header of the folder itself or of the system
      endif()
      math(EXPR _checked "${_checked} + 1")
      list(FIND _layers "${_theirs}" _their_rank)
      if(_their_rank GREATER _own_rank AND NOT "${_file} -> ${_header}" IN_LIST _allowed_upward)
        list(APPEND _violations "${_file} (${_own}) includes ${_header} (${_theirs})")
      endif()
    endforeach()
  endforeach()
endforeach()

# The library of each layer.
set(_library_resources zt_resources)
set(_library_foundation zt_foundation)
set(_library_formula_values zt_formula_values)
set(_library_model zt_model)
set(_library_formula zt_formula)
set(_library_api zt_api)
set(_library_fileio zt_fileio)
set(_library_view zt_view)
set(_library_dialogs zt_dialogs)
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
