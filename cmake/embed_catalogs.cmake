# Writes OUTPUT, the C++ source of embeddedCatalog(): the text of each catalog PO_DIR/<lang>.po
# as a raw string, its comments left out. Run by the build: cmake -DPO_DIR=po -DOUTPUT=... -P this.

cmake_minimum_required(VERSION 3.20)
file(GLOB catalogs "${PO_DIR}/*.po")
list(SORT catalogs)
set(cases "")
foreach(catalog IN LISTS catalogs)
  get_filename_component(language "${catalog}" NAME_WE)
  # The program chooses by language alone ("pl" of pl_PL.UTF-8): a catalog is named so.
  if(NOT language MATCHES "^[a-z][a-z][a-z]?$")
    message(FATAL_ERROR "${catalog}: a catalog is named by its language alone, such as pl.po")
  endif()
  file(READ "${catalog}" text)
  # Comments (translators', references, flags but fuzzy) are of no use to the program.
  string(REGEX REPLACE "(^|\n)#[^,\n][^\n]*" "" text "${text}")
  string(REGEX REPLACE "(^|\n)#\n" "\n" text "${text}")
  if(text MATCHES "\\)onp_po\"")
    message(FATAL_ERROR "${catalog} holds the raw string's end, )onp_po\"")
  endif()
  string(APPEND cases "  if (language == \"${language}\") return R\"onp_po(${text})onp_po\";\n")
endforeach()
file(WRITE "${OUTPUT}.new"
  "// Made by cmake/embed_catalogs.cmake from po/*.po; not to be edited.\n"
  "#include \"language/embedded_catalogs.h\"\n\n"
  "std::string_view embeddedCatalog(std::string_view language) {\n"
  "${cases}"
  "  return {};\n"
  "}\n")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
