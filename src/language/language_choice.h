// Which language a run speaks, by gettext's rules: --lang, else the environment as gettext reads
// it, else the system's own (the Windows user's UI language); English where no catalog matches.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

// The language for `option` (--lang; empty, unset or without a catalog: none), the environment
// `variable` (LANGUAGE, LC_ALL, LC_MESSAGES, LANG; null when unset) and `system` ("" when the
// system says nothing): a language with a catalog ("pl", "pt_BR"), else "en". As gettext does,
// LANGUAGE (a list such as "pl:en") comes first unless the locale is C or POSIX, which it is when
// none of LC_ALL, LC_MESSAGES and LANG is set and the system says nothing; each name is tried with
// its region, then without ("pt_BR.UTF-8" as pt_BR, then pt).
std::string chooseLanguage(const std::optional<std::string>& option,
                           const std::function<const char*(const char*)>& variable,
                           std::string_view system);

// The catalog's language for a name such as --lang takes ("pl", "pl_PL.UTF-8", "en"); none when
// no catalog has it.
std::optional<std::string> catalogLanguage(std::string_view name);

// The languages that have messages, as a list for a person: "en, pl".
std::string knownLanguages();
