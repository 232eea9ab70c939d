// What the system says of its user's language apart from the locale's variables, and whether
// the program's messages may be written as UTF-8 where they go.
#pragma once

#include <string>

// On Windows the user's UI language ("pl"); elsewhere none ("").
std::string systemLanguage();

// Whether letters with marks reach the reader as written: the locale is UTF-8 (LC_ALL,
// LC_CTYPE, LANG), or on Windows the console's output code page is.
bool messagesWriteUtf8();
