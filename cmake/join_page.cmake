# Joins the page's parts into the one page emscripten takes as its shell: each line
# "@@part@@" of the template becomes the file of that name beside it (its CSS, its scripts);
# the CSS without its comments and indentation, the page's script (the first <script>, made of
# the .js parts) bundled with the modules it imports (web/*.js beside the template) and minified
# by esbuild into one script, so that the page loads nothing else.
#   cmake -DTEMPLATE=web/shell.html -DOUTPUT=shell.html -DESBUILD=esbuild -P join_page.cmake
file(READ ${TEMPLATE} page)
# The notes for translators stay in the template: no reader needs them.
string(REGEX REPLACE "<!-- TRANSLATORS:[^>]*-->\n?" "" page "${page}")
get_filename_component(folder ${TEMPLATE} DIRECTORY)
string(REGEX MATCHALL "@@[a-z_.]+@@" markers "${page}")
foreach(marker IN LISTS markers)
  string(REGEX REPLACE "^@@(.*)@@$" "\\1" name "${marker}")
  file(READ ${folder}/${name} part)
  string(REGEX REPLACE "\n$" "" part "${part}")
  if(name MATCHES "[.]css$")
    string(REGEX REPLACE "/[*]([^*]|[*]+[^*/])*[*]+/" "" part "${part}")
    string(REGEX REPLACE "(^|\n)[ \t]+" "\\1" part "${part}")
    string(REGEX REPLACE "\n\n+" "\n" part "${part}")
  endif()
  string(REPLACE "${marker}" "${part}" page "${page}")
endforeach()
# The page's own script: from its first "<script>" line to the "</script>" before emscripten's.
string(FIND "${page}" "\n<script>\n" start)
string(FIND "${page}" "\n</script>\n{{{ SCRIPT }}}" end)
if(start LESS 0 OR end LESS start)
  message(FATAL_ERROR "${TEMPLATE}: no <script> before {{{ SCRIPT }}}")
endif()
math(EXPR from "${start} + 10")
math(EXPR length "${end} - ${from}")
string(SUBSTRING "${page}" ${from} ${length} script)
file(WRITE ${OUTPUT}.js "${script}")
execute_process(COMMAND ${ESBUILD} --bundle --format=iife --minify --log-level=warning
                INPUT_FILE ${OUTPUT}.js WORKING_DIRECTORY ${folder}
                OUTPUT_VARIABLE minified RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "esbuild could not bundle the page's script")
endif()
string(SUBSTRING "${page}" 0 ${from} before)
string(SUBSTRING "${page}" ${end} -1 after)
string(REGEX REPLACE "\n$" "" minified "${minified}")
file(WRITE ${OUTPUT}.new "${before}${minified}${after}")
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.new ${OUTPUT}.js)
