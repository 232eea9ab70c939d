// The program's own text, UTF-8 inside, written in the character set of the reader's locale
// where it leaves the program (a terminal, standard output or error), so that layout, which
// counts UTF-8 characters, is never measured on converted bytes.
#pragma once

#include <string>
#include <string_view>

// `utf8` in `charset` (an iconv name: "ISO-8859-2", "UTF-8"). A character with no byte there,
// a malformed byte, and all of it when iconv has no such set, is written as plainLetters does.
std::string inCharset(std::string_view utf8, std::string_view charset);

// The locale's character set: LC_CTYPE's codeset (nl_langinfo) where setlocale takes the
// environment's locale, else the one its name gives ("pl_PL.ISO-8859-2"), else ASCII. UTF-8 on
// Windows and the web, whose consoles take the text as UTF-8.
const std::string& localeCharset();

// Whether `charset` names UTF-8 ("UTF-8", "utf8").
bool isUtf8Charset(std::string_view charset);

// `utf8` as the locale's character set writes it: unchanged where that is UTF-8.
std::string forLocale(std::string_view utf8);
