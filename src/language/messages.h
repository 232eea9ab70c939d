// The messages a person reads outside the drawing, in the language chosen for the run: each a
// whole sentence from the catalogs of po/ (English, the msgid, where none has it), its values
// filled into numbered placeholders {1}, {2}... so that a translation may reorder them.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

// The language of the messages from now on: one with a catalog ("pl"), else English. Its text
// is UTF-8; where it is written, it is put in the reader's character set. True when the
// language has a catalog (English always has).
bool useLanguage(std::string_view language);
// The language in use: "en", or the name of its catalog.
std::string_view languageInUse();

// The sentence `message`, translated. The catalog check finds every call by these names.
std::string tr(const char* message);
// The sentence for `n`: `singular` or `plural` in English, the catalog's form for `n` else.
std::string trn(const char* singular, const char* plural, unsigned long n);

// Marks a message kept in a table, to be translated where it is shown with tr(): the catalog
// check finds it by this name.
constexpr const char* toTranslate(const char* message) {
  return message;
}

// `text` with {1} to {9} replaced by `values`; any other brace stays as it is.
std::string fill(std::string_view text, std::initializer_list<std::string_view> values);
