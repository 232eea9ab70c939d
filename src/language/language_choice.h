// Which language a run speaks: --lang, else the environment as gettext reads it, else the
// system's own (the Windows user's UI language); English where no catalog matches.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

// The language for `option` (--lang), the environment `variable` (LANGUAGE, LC_ALL,
// LC_MESSAGES, LANG; null when unset) and `system` ("" when the system says nothing): "pl"
// or another language with a catalog, else "en".
std::string chooseLanguage(const std::optional<std::string>& option,
                           const std::function<const char*(const char*)>& variable,
                           std::string_view system);

// Whether the environment's locale (LC_ALL, LC_CTYPE, LANG) writes UTF-8, as a terminal's
// letters with marks need.
bool localeWritesUtf8(const std::function<const char*(const char*)>& variable);
