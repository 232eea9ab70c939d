# Joins the page's parts into the one page emscripten takes as its shell: each line
# "@@part@@" of the template becomes the file of that name beside it (its CSS, its scripts).
#   cmake -DTEMPLATE=web/shell.html -DOUTPUT=shell.html -P join_page.cmake
file(READ ${TEMPLATE} page)
get_filename_component(folder ${TEMPLATE} DIRECTORY)
string(REGEX MATCHALL "@@[a-z_.]+@@" markers "${page}")
foreach(marker IN LISTS markers)
  string(REGEX REPLACE "^@@(.*)@@$" "\\1" name "${marker}")
  file(READ ${folder}/${name} part)
  string(REGEX REPLACE "\n$" "" part "${part}")
  string(REPLACE "${marker}" "${part}" page "${page}")
endforeach()
file(WRITE ${OUTPUT}.new "${page}")
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.new)
