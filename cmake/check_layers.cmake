# Fails when a file of src/ includes a header of a layer that is not below its own: every
# include runs down. Run by the build (target onp_layer_check):
#   cmake -DSOURCE_DIR=src -DLAYER_GRAPH=<build>/generated/layers.cmake -P this
# The graph is CMakeLists.txt's: its onp_layer calls, written out by onp_write_layer_graph as
# `layers` (every folder that is a layer) and `below_<layer>` (the layers it links).

cmake_minimum_required(VERSION 3.20)
get_filename_component(SOURCE_DIR "${SOURCE_DIR}" ABSOLUTE)
include(${LAYER_GRAPH})

# Every layer below `layer`, in `out`.
function(layers_below layer out)
  set(found "")
  set(todo ${below_${layer}})
  while(todo)
    list(POP_FRONT todo next)
    if(NOT next IN_LIST found)
      list(APPEND found ${next})
      list(APPEND todo ${below_${next}})
    endif()
  endwhile()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# The layer of a path relative to src/: the deepest folder of it that is a layer; empty for none.
function(layer_of path out)
  get_filename_component(folder "${path}" DIRECTORY)
  while(folder AND NOT folder IN_LIST layers)
    get_filename_component(folder "${folder}" DIRECTORY)
  endwhile()
  set(${out} "${folder}" PARENT_SCOPE)
endfunction()

set(faults "")
# A layer that links itself, however far down, is a circle: no order of layers has it.
foreach(layer IN LISTS layers)
  layers_below(${layer} below)
  if(layer IN_LIST below)
    list(APPEND faults "the layer ${layer} links itself through the layers below it")
  endif()
endforeach()

file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*.h ${SOURCE_DIR}/*.cpp)
foreach(file IN LISTS files)
  layer_of(${file} own)
  get_filename_component(folder "${file}" DIRECTORY)
  if(NOT folder STREQUAL own)
    list(APPEND faults "${file}: its folder is no layer (an onp_layer call of CMakeLists.txt)")
    continue()
  endif()
  layers_below(${own} allowed)
  file(STRINGS ${SOURCE_DIR}/${file} includes REGEX "^#include \"[^\"]+/[^\"]+\"")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^#include \"([^\"]+)\".*" "\\1" header "${line}")
    layer_of(${header} theirs)
    if(NOT theirs)
      list(APPEND faults "${file} includes ${header}: no layer holds it")
    elseif(NOT theirs STREQUAL own AND NOT theirs IN_LIST allowed)
      list(APPEND faults "${file} includes ${header}: ${theirs} is not below ${own}")
    endif()
  endforeach()
endforeach()
if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "Faults of the layers (an include runs up, or a layer links itself):\n  ${text}")
endif()
