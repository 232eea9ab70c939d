// The Plural-Forms rule of a catalog, `plural=EXPRESSION`: a C expression of `n` (numbers,
// `n`, ! * / % + - < <= > >= == != && || ?: and brackets), as gettext reads it.
#pragma once

#include <optional>
#include <string_view>

// The index of the plural form for `n`; nullopt when `rule` is no such expression (or divides
// by zero).
std::optional<unsigned long> pluralIndex(std::string_view rule, unsigned long n);
