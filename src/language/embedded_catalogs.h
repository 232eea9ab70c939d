// The catalogs of po/, built into the program (embedded_catalogs.cpp is made from them by
// cmake/embed_catalogs.cmake): each language's .po text, read when the language is chosen.
#pragma once

#include <string_view>

// The .po text of `language` ("pl"), empty when there is none.
std::string_view embeddedCatalog(std::string_view language);
