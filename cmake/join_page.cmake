# Joins the page's parts into the one page emscripten takes as its shell: each line
# "@@part@@" of the template becomes the file of that name beside it (its CSS, its scripts),
# without its comments and indentation, which the page would otherwise carry to every reader.
#   cmake -DTEMPLATE=web/shell.html -DOUTPUT=shell.html -P join_page.cmake
file(READ ${TEMPLATE} page)
get_filename_component(folder ${TEMPLATE} DIRECTORY)
string(REGEX MATCHALL "@@[a-z_.]+@@" markers "${page}")
foreach(marker IN LISTS markers)
  string(REGEX REPLACE "^@@(.*)@@$" "\\1" name "${marker}")
  file(READ ${folder}/${name} part)
  string(REGEX REPLACE "\n$" "" part "${part}")
  if(name MATCHES "[.]js$")
    # A comment is a line of its own or follows its code after two blanks.
    string(REGEX REPLACE "(^|\n)[ \t]*//[^\n]*" "" part "${part}")
    string(REGEX REPLACE "  +//[^\n]*" "" part "${part}")
  elseif(name MATCHES "[.]css$")
    string(REGEX REPLACE "/[*]([^*]|[*]+[^*/])*[*]+/" "" part "${part}")
  endif()
  string(REGEX REPLACE "(^|\n)[ \t]+" "\\1" part "${part}")
  string(REGEX REPLACE "\n\n+" "\n" part "${part}")
  string(REPLACE "${marker}" "${part}" page "${page}")
endforeach()
file(WRITE ${OUTPUT}.new "${page}")
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.new)
