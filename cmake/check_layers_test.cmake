# The layer check (check_layers.cmake) on small trees of its own, one case each: a sound tree
# passes, and each kind of fault fails the check with its line. Run by ctest:
#   cmake -DCHECK=cmake/check_layers.cmake -DWORK=<a scratch folder> -P this

cmake_minimum_required(VERSION 3.20)
file(REMOVE_RECURSE ${WORK})

# The graph of every case: top links middle, middle links the nested layer low/deep.
set(graph [=[
set(layers low/deep middle top)
set(below_low/deep )
set(below_middle low/deep)
set(below_top middle)
]=])
set(circle "${graph}set(below_low/deep top)\n")

# check_case NAME GRAPH EXPECTED FILE=INCLUDE...: a tree of the files, each including the one
# header named after its `=`, checked against GRAPH; EXPECTED is the line the check must say,
# or empty when it must pass.
function(check_case name graph expected)
  set(root ${WORK}/${name})
  foreach(pair IN LISTS ARGN)
    string(REPLACE "=" ";" parts "${pair}")
    list(GET parts 0 file)
    list(GET parts 1 header)
    file(WRITE ${root}/src/${file} "#include \"${header}\"\n")
  endforeach()
  file(WRITE ${root}/graph.cmake "${graph}")
  execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${root}/src
                          -DLAYER_GRAPH=${root}/graph.cmake -P ${CHECK}
                  RESULT_VARIABLE status ERROR_VARIABLE said)
  if(expected STREQUAL "" AND NOT status EQUAL 0)
    message(SEND_ERROR "${name}: the check failed a sound tree:\n${said}")
  elseif(NOT expected STREQUAL "")
    string(REGEX REPLACE "[ \n]+" " " said_flat "${said}")
    string(FIND "${said_flat}" "${expected}" at)
    if(status EQUAL 0 OR at EQUAL -1)
      message(SEND_ERROR "${name}: the check did not say '${expected}':\n${said}")
    endif()
  endif()
endfunction()

check_case(sound "${graph}" ""
           top/a.cpp=low/deep/x.h middle/b.cpp=low/deep/x.h low/deep/x.h=low/deep/y.h)
check_case(upward "${graph}" "middle/b.cpp includes top/a.h: top is not below middle"
           top/a.h=middle/b.h middle/b.cpp=top/a.h)
check_case(sideways_in_nested "${graph}" "low/deep/x.cpp includes middle/b.h"
           middle/b.h=low/deep/x.h low/deep/x.cpp=middle/b.h)
check_case(no_layer "${graph}" "low/stray.h: its folder is no layer" low/stray.h=low/deep/x.h)
check_case(unknown_header "${graph}" "top/a.cpp includes gtest/gtest.h: no layer holds it"
           top/a.cpp=gtest/gtest.h)
check_case(circle "${circle}" "the layer top links itself" top/a.cpp=middle/b.h)
