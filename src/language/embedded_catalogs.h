// The catalogs of po/, built into the program (embedded_catalogs.cpp is made from those that
// po/LINGUAS lists by cmake/embed_catalogs.cmake): each language's .po text, read when the
// language is chosen.
#pragma once

#include <span>
#include <string_view>

// The .po text of `language` ("pl", "pt_BR"), empty when there is none.
std::string_view embeddedCatalog(std::string_view language);

// The languages built in, as po/LINGUAS lists them, English last.
std::span<const std::string_view> embeddedLanguages();
