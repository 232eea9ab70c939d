/*
 * Keeps the language in use and finds messages in it, falling back to the caller's English text.
 * useLanguage sets the shared catalog that tr and trn read at each call. fill works apart from it,
 * on text already translated.
 */
#include "language/messages.h"

#include <optional>
#include <string>

#include "language/embedded_catalogs.h"
#include "language/plural_rule.h"
#include "language/po_catalog.h"

namespace {
// The language in use: none while it is English.
struct Language {
  std::string name;
  PoCatalog catalog;
};
std::optional<Language>& inUse() {
  static std::optional<Language> language;
  return language;
}
}  // namespace

bool useLanguage(std::string_view language) {
  const std::string_view po = language == "en" ? std::string_view() : embeddedCatalog(language);
  // English and a name without a catalog both end here, dropping the catalog used before; the
  // result tells them apart.
  if (po.empty()) {
    inUse().reset();
    return language == "en";
  }
  inUse() = Language{std::string(language), readPoCatalog(po)};
  return true;
}

std::string_view languageInUse() {
  return inUse() ? std::string_view(inUse()->name) : std::string_view("en");
}

std::string tr(const char* message) {
  if (!inUse()) return message;
  const auto found = inUse()->catalog.messages.find(std::string_view(message));
  // Takes the first form, so each entry found must hold at least one.
  return found == inUse()->catalog.messages.end() ? message : found->second[0];
}

std::string trn(const char* singular, const char* plural, unsigned long n) {
  if (!inUse()) return n == 1 ? singular : plural;
  const auto found = inUse()->catalog.messages.find(std::string_view(singular));
  const std::optional<unsigned long> index = pluralIndex(inUse()->catalog.pluralRule, n);
  // An entry is keyed by its singular. When it, the index or the form is lacking, the English
  // choice stands: 1 takes singular, 0 takes plural.
  if (found == inUse()->catalog.messages.end() || !index || *index >= found->second.size())
    return n == 1 ? singular : plural;
  return found->second[*index];
}

std::string fill(std::string_view text, std::initializer_list<std::string_view> values) {
  std::string filled;
  filled.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool placeholder = text[i] == '{' && i + 2 < text.size() && text[i + 1] >= '1' &&
                             text[i + 1] <= '9' && text[i + 2] == '}';
    const auto index = placeholder ? static_cast<std::size_t>(text[i + 1] - '1') : values.size();
    // With two values "{3}" has index 2 and stays as written.
    if (index >= values.size()) {
      filled += text[i];
      continue;
    }
    filled += *(values.begin() + index);
    // The loop's own step passes the third character. Inserted text is not scanned again, so
    // braces in a value stay.
    i += 2;
  }
  return filled;
}
