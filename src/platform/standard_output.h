// Writing the program's own text (the usage, the version, the table of --explain) to standard
// output, with the cause named when it cannot be written.
#pragma once

#include <string_view>

// Writes `bytes` to standard output. After a failure nothing more is written, and the first
// failure is reported once on standard error: "onp: cannot write to standard output: <cause>".
void writeStandardOutput(std::string_view bytes);
// True when everything given to writeStandardOutput reached standard output.
bool standardOutputWritten();
// The width of the terminal that standard output is; 0 when it is none.
int standardOutputColumns();
