// The asciicast v2 format of asciinema: line 1 a JSON object describing the recording, then
// one JSON array per event, [seconds, type, data]. Each function gives one whole line.
#pragma once

#include <string>
#include <string_view>

struct AsciicastHeader {
  int width = 0;
  int height = 0;
  long long timestamp = 0;  // unix seconds
  std::string title;
  std::string term;
};

// `text` as a JSON string, quotes included: `"` and `\` escaped, control bytes and bytes beyond
// ASCII as \u00XX, so that the line is valid JSON whatever it holds.
std::string jsonString(std::string_view text);
// Microseconds as seconds with six decimals: 1234567 gives "1.234567".
std::string formatSeconds(long long microseconds);

std::string headerLine(const AsciicastHeader& header);
// Bytes written to the terminal at `microseconds` from the start.
std::string outputLine(long long microseconds, std::string_view bytes);
// A marker (a point to jump to, or pause at) named `label`.
std::string markerLine(long long microseconds, std::string_view label);
