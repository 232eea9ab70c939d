// What the system says of its user's language apart from the locale's variables, and whether
// the program's messages may be written as UTF-8 where they go.
#pragma once

#include <string>

// On Windows the user's UI language ("pl"); elsewhere none ("").
std::string systemLanguage();

// Whether every character of the program's text reaches the reader as written: the locale's
// character set is UTF-8; always on Windows, whose console is written in wide characters.
bool messagesWriteUtf8();
