#include "language/language_choice.h"

#include <cctype>

#include "language/embedded_catalogs.h"

namespace {
// The language of a locale name or of one entry of LANGUAGE: "pl_PL.UTF-8@euro" is "pl".
std::string languageOf(std::string_view name) {
  std::string language;
  for (const char c : name) {
    if (!std::isalpha(static_cast<unsigned char>(c))) break;
    language += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return language;
}

bool known(const std::string& language) {
  return language == "en" || !embeddedCatalog(language).empty();
}

// The first set and non-empty of the variables, as setlocale reads LC_MESSAGES.
std::string_view firstSet(const std::function<const char*(const char*)>& variable,
                          std::initializer_list<const char*> names) {
  for (const char* name : names) {
    const char* value = variable(name);
    if (value && *value) return value;
  }
  return {};
}
}  // namespace

std::string chooseLanguage(const std::optional<std::string>& option,
                           const std::function<const char*(const char*)>& variable,
                           std::string_view system) {
  if (option) return known(languageOf(*option)) ? languageOf(*option) : "en";
  const std::string_view locale = firstSet(variable, {"LC_ALL", "LC_MESSAGES", "LANG"});
  // gettext reads LANGUAGE, a list such as "pl:en", first, unless the locale is C or POSIX.
  const char* list = variable("LANGUAGE");
  if (list && *list && locale != "C" && locale != "POSIX") {
    std::string_view rest = list;
    while (!rest.empty()) {
      const std::size_t colon = rest.find(':');
      const std::string language = languageOf(rest.substr(0, colon));
      if (!language.empty() && known(language)) return language;
      rest.remove_prefix(colon == std::string_view::npos ? rest.size() : colon + 1);
    }
  }
  if (!locale.empty()) return known(languageOf(locale)) ? languageOf(locale) : "en";
  return known(languageOf(system)) ? languageOf(system) : "en";
}

bool localeWritesUtf8(const std::function<const char*(const char*)>& variable) {
  std::string locale(firstSet(variable, {"LC_ALL", "LC_CTYPE", "LANG"}));
  for (char& c : locale) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return locale.find("utf-8") != std::string::npos || locale.find("utf8") != std::string::npos;
}
