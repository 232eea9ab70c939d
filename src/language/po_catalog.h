// A message catalog in gettext's .po format, read by our own code so that every build (Linux,
// Windows, the page) reads the same files: the messages' translations and the plural rule.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

struct PoCatalog {
  // By msgid (msgctxt, a \x04 and the msgid, when it has a context): the msgstr, or the
  // msgstr[i] of a message with plural forms. Untranslated and fuzzy messages are left out.
  std::map<std::string, std::vector<std::string>, std::less<>> messages;
  // By the same key: the msgid_plural of a message with plural forms.
  std::map<std::string, std::string, std::less<>> plurals;
  std::string pluralRule = "n != 1";  // the header's Plural-Forms `plural=`
  unsigned long pluralCount = 2;      // its `nplurals=`
};

// The catalog in `po`; what it cannot read is left out.
PoCatalog readPoCatalog(std::string_view po);
