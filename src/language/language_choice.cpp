#include "language/language_choice.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "language/embedded_catalogs.h"

namespace {
// The names gettext tries for a locale's name or an entry of LANGUAGE, the most particular
// first: "pt_BR.UTF-8@euro" gives pt_BR, then pt.
std::vector<std::string> candidates(std::string_view name) {
  std::string language;
  std::size_t i = 0;
  for (; i < name.size() && std::isalpha(static_cast<unsigned char>(name[i])); ++i)
    language += static_cast<char>(std::tolower(static_cast<unsigned char>(name[i])));
  if (language.empty()) return {};
  std::vector<std::string> names;
  if (i + 3 <= name.size() && name[i] == '_' &&
      std::isalpha(static_cast<unsigned char>(name[i + 1])) &&
      std::isalpha(static_cast<unsigned char>(name[i + 2]))) {
    std::string region(name.substr(i + 1, 2));
    for (char& c : region) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    names.push_back(language + "_" + region);
  }
  names.push_back(language);
  return names;
}

bool isC(std::string_view locale) {
  return locale == "C" || locale == "POSIX" || locale.rfind("C.", 0) == 0;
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

// The first of the colon-separated `list` that has a catalog.
std::optional<std::string> firstKnown(std::string_view list) {
  while (!list.empty()) {
    const std::size_t colon = list.find(':');
    if (auto language = catalogLanguage(list.substr(0, colon))) return language;
    list.remove_prefix(colon == std::string_view::npos ? list.size() : colon + 1);
  }
  return std::nullopt;
}
}  // namespace

std::optional<std::string> catalogLanguage(std::string_view name) {
  for (const std::string& candidate : candidates(name)) {
    const auto languages = embeddedLanguages();
    if (std::find(languages.begin(), languages.end(), candidate) != languages.end())
      return candidate;
  }
  return std::nullopt;
}

std::string knownLanguages() {
  std::vector<std::string_view> languages(embeddedLanguages().begin(), embeddedLanguages().end());
  std::sort(languages.begin(), languages.end());
  std::string list;
  for (const std::string_view language : languages)
    list += (list.empty() ? "" : ", ") + std::string(language);
  return list;
}

std::string chooseLanguage(const std::optional<std::string>& option,
                           const std::function<const char*(const char*)>& variable,
                           std::string_view system) {
  // An --lang without a catalog is a wrong command line, told in the environment's language.
  if (option && !option->empty()) {
    if (auto language = catalogLanguage(*option)) return *language;
  }
  std::string_view locale = firstSet(variable, {"LC_ALL", "LC_MESSAGES", "LANG"});
  if (locale.empty()) locale = system.empty() ? std::string_view("C") : system;
  const char* list = variable("LANGUAGE");
  if (list && *list && !isC(locale)) {
    if (auto language = firstKnown(list)) return *language;
  }
  return isC(locale) ? "en" : catalogLanguage(locale).value_or("en");
}
