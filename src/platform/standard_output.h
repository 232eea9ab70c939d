// Writing the program's own text (the usage, the version, the table of --explain) to standard
// output and its messages to standard error, in the reader's character set (the locale's; a
// Windows console's wide characters), with the cause named when output cannot be written.
#pragma once

#include <string_view>

// Writes `bytes` to standard output. After a failure nothing more is written, and the first
// failure is reported once on standard error: "onp: cannot write to standard output: <cause>".
void writeStandardOutput(std::string_view text);
// Writes `bytes` to standard output as they are, UTF-8 whatever the locale: data for programs
// (JSON). Fails as writeStandardOutput does.
void writeStandardOutputData(std::string_view bytes);
// Writes `text` to standard error, converted as writeStandardOutput converts it.
void writeStandardError(std::string_view text);
// True when everything given to writeStandardOutput reached standard output.
bool standardOutputWritten();
// The width of the terminal that standard output is; 0 when it is none.
int standardOutputColumns();
