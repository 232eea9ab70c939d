# Writes OUTPUT, the C++ source of embeddedCatalog() and embeddedLanguages(): the text of each
# catalog PO_DIR/<lang>.po that PO_DIR/LINGUAS lists, as a raw string, its comments left out. Run by the build: cmake -DPO_DIR=po -DOUTPUT=... -P this.

cmake_minimum_required(VERSION 3.20)
# The languages are those PO_DIR/LINGUAS lists, one a line (# begins a comment), as gettext's.
file(STRINGS "${PO_DIR}/LINGUAS" lines)
set(cases "")
set(names "")
foreach(line IN LISTS lines)
  string(REGEX REPLACE "#.*" "" line "${line}")
  string(STRIP "${line}" language)
  if(language STREQUAL "")
    continue()
  endif()
  # A language ("pl"), or a language with its region ("pt_BR"), as a locale's name begins.
  if(NOT language MATCHES "^[a-z][a-z][a-z]?(_[A-Z][A-Z])?$")
    message(FATAL_ERROR "${PO_DIR}/LINGUAS: '${language}' is no language such as pl or pt_BR")
  endif()
  set(catalog "${PO_DIR}/${language}.po")
  if(NOT EXISTS "${catalog}")
    message(FATAL_ERROR "${PO_DIR}/LINGUAS lists ${language}, and ${catalog} is missing")
  endif()
  string(APPEND names "\"${language}\", ")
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
  "}\n\n"
  "std::span<const std::string_view> embeddedLanguages() {\n"
  "  static constexpr std::string_view kLanguages[] = {${names}\"en\"};\n"
  "  return kLanguages;\n"
  "}\n")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
