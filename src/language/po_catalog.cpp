/*
 * Reads .po text line by line into a catalog of translations and its plural rule. readPoCatalog()
 * gathers keyword lines and their continuations in one Entry, and hands it to keep() when the next
 * entry begins or the text ends. keep() decides whether the entry is the header, a usable
 * translation or nothing to store. Lines that cannot be read are passed over without stopping the
 * rest.
 */
#include "language/po_catalog.h"

#include <charconv>
#include <optional>

namespace {
// The text of a quoted .po string at the start of `line`, its C escapes undone.
std::optional<std::string> quoted(std::string_view line) {
  if (line.size() < 2 || line.front() != '"') return std::nullopt;
  std::string text;
  for (std::size_t i = 1; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '"') return text;
    if (c != '\\' || i + 1 == line.size()) {
      text += c;
      continue;
    }
    const char e = line[++i];
    // Any other escaped character stands for itself, which covers \" and \\.
    text += e == 'n' ? '\n' : e == 't' ? '\t' : e == 'r' ? '\r' : e;
  }
  return std::nullopt;  // no closing quote
}

// The carriage return is cut at the end only, so files with CRLF line ends read the same.
std::string_view trimmed(std::string_view line) {
  while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
  while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r'))
    line.remove_suffix(1);
  return line;
}

// One entry as it is read: its keyword's strings, the last keyword the continuations go to.
struct Entry {
  std::optional<std::string> context, id, plural;
  std::map<unsigned long, std::string> strings;
  bool fuzzy = false;
  // Points into this same entry, so it must be reset along with it; assigning {} does both. Null
  // until a keyword is read.
  std::string* last = nullptr;
};

// The header's Plural-Forms: "nplurals=3; plural=(...);".
void readPluralForms(const std::string& header, PoCatalog& catalog) {
  const std::size_t line = header.find("Plural-Forms:");
  if (line == std::string::npos) return;
  // Without a newline after it, the length is still huge and substr() stops at the header's end.
  const std::string forms = header.substr(line, header.find('\n', line) - line);
  const std::size_t count = forms.find("nplurals=");
  // 9 is the length of "nplurals=", 7 below that of "plural="; the rule is looked for only after
  // the count.
  const std::size_t rule = forms.find("plural=", count == std::string::npos ? 0 : count + 9);
  if (count == std::string::npos || rule == std::string::npos) return;
  unsigned long n = 0;
  const char* begin = forms.data() + count + 9;
  // A count that is zero or no number leaves both defaults of the catalog in place.
  if (std::from_chars(begin, forms.data() + forms.size(), n).ec != std::errc() || n == 0) return;
  std::string expression = forms.substr(rule + 7);
  expression = expression.substr(0, expression.find(';'));
  catalog.pluralCount = n;
  catalog.pluralRule = std::string(trimmed(expression));
}

void keep(Entry& entry, PoCatalog& catalog) {
  if (!entry.id || entry.strings.empty()) return;
  // The empty msgid is the header. It is handled before the fuzzy test, so a header marked fuzzy
  // still gives its plural rule.
  if (entry.id->empty()) {
    readPluralForms(entry.strings.begin()->second, catalog);
    return;
  }
  if (entry.fuzzy) return;
  std::vector<std::string> strings;
  for (const auto& [index, text] : entry.strings) {
    // The map runs in ascending order, so indexes 0 and 2 fail at 2, when only one string is
    // stored, and the whole message is dropped.
    if (index != strings.size() || text.empty()) return;  // a form missing: untranslated
    strings.push_back(text);
  }
  const std::string key = entry.context ? *entry.context + '\x04' + *entry.id : *entry.id;
  // A later entry with the same key replaces the earlier translation.
  catalog.messages[key] = std::move(strings);
  if (entry.plural) catalog.plurals[key] = *entry.plural;
}

// The string a keyword line starts, in `entry`; false when the line is none.
bool readKeyword(std::string_view line, Entry& entry) {
  const std::size_t blank = line.find_first_of(" \t");
  if (blank == std::string_view::npos) return false;
  const std::string_view keyword = line.substr(0, blank);
  std::optional<std::string> text = quoted(trimmed(line.substr(blank)));
  if (!text) return false;
  if (keyword == "msgctxt") {
    entry.last = &entry.context.emplace(std::move(*text));
  } else if (keyword == "msgid") {
    entry.last = &entry.id.emplace(std::move(*text));
  } else if (keyword == "msgid_plural") {
    entry.last = &entry.plural.emplace(std::move(*text));
  } else if (keyword == "msgstr") {
    // A plain msgstr is stored as form 0, so messages with and without plurals have the same
    // shape.
    entry.last = &(entry.strings[0] = std::move(*text));
  } else if (keyword.rfind("msgstr[", 0) == 0 && keyword.back() == ']') {
    unsigned long index = 0;
    const char* begin = keyword.data() + 7;
    const char* end = keyword.data() + keyword.size() - 1;
    // The number must reach the closing bracket: "msgstr[1x]" is refused.
    if (std::from_chars(begin, end, index).ptr != end) return false;
    entry.last = &(entry.strings[index] = std::move(*text));
  } else {
    return false;
  }
  return true;
}
}  // namespace

PoCatalog readPoCatalog(std::string_view po) {
  PoCatalog catalog;
  Entry entry;
  bool inStrings = false;  // msgstr seen: the next msgctxt or msgid starts a new entry
  while (!po.empty()) {
    const std::size_t end = po.find('\n');
    const std::string_view line = trimmed(po.substr(0, end));
    po.remove_prefix(end == std::string_view::npos ? po.size() : end + 1);
    if (line.empty()) continue;
    if (line.front() == '#') {
      // An obsolete entry (#~) is left out; a flag line may mark the next entry fuzzy.
      if (line.rfind("#,", 0) == 0 && line.find("fuzzy") != std::string_view::npos) {
        // A flag after the strings belongs to the next entry, so the finished one is stored first;
        // otherwise it would be taken for fuzzy and lost.
        if (inStrings) {
          keep(entry, catalog);
          entry = {};
          inStrings = false;
        }
        entry.fuzzy = true;
      }
      continue;
    }
    if (line.front() == '"') {
      // A continuation before any keyword has nowhere to go and is dropped.
      if (entry.last) *entry.last += quoted(line).value_or("");
      continue;
    }
    // The blank after "msgid" keeps msgid_plural from counting as a start, as it belongs to the
    // entry being read.
    const bool starts = line.rfind("msgid ", 0) == 0 || line.rfind("msgctxt", 0) == 0;
    if (starts && inStrings) {
      keep(entry, catalog);
      entry = {};
      inStrings = false;
    }
    if (readKeyword(line, entry) && line.rfind("msgstr", 0) == 0) inStrings = true;
  }
  // The last entry has no successor to trigger its storing.
  keep(entry, catalog);
  return catalog;
}
