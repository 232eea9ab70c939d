// Reading the equation from standard input on POSIX systems, as one whitespace-delimited word,
// in a way that no signal cuts short.
#pragma once

#include <functional>
#include <string>

#include "text/word_space.h"

// The first word of `fd`, empty at the end of input. Signals that arrive meanwhile are handed
// to `onSignal` (which either ends the program or returns), and the read goes on where it was.
// What was read past the word is given back where the file can seek.
std::string readWord(int fd, const std::function<void()>& onSignal);
