// The asciicast v2 format of asciinema: line 1 a JSON object describing the recording, then
// one JSON array per event, [seconds, type, data]. Each function gives one whole line; the
// append forms add it to `out`, for writers of many lines.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "text/json_string.h"

struct StepLabel;

// The label of a step's marker: its name ("conversion 6: -"), then " | " and its explanation
// when it has one, so that the player's list of markers reads as the run's lesson.
std::string markerLabel(const StepLabel& label);

// The recording's title: "onp" and the equation, its bytes that are not printable ASCII as '?';
// "onp" alone for an equation still to be typed.
std::string recordingTitle(const std::optional<std::string>& equation);

struct AsciicastHeader {
  int width = 0;
  int height = 0;
  long long timestamp = 0;  // unix seconds
  std::string title;
  std::string term;
};

// Microseconds as seconds with six decimals: 1234567 gives "1.234567".
void appendSeconds(std::string& out, long long microseconds);

std::string headerLine(const AsciicastHeader& header);
// Bytes written to the terminal at `microseconds` from the start.
void appendOutputLine(std::string& out, long long microseconds, std::string_view bytes);
// A marker (a point to jump to, or pause at) named `label`.
void appendMarkerLine(std::string& out, long long microseconds, std::string_view label);

inline std::string jsonString(std::string_view text) {
  std::string out;
  appendJsonString(out, text);
  return out;
}
inline std::string outputLine(long long microseconds, std::string_view bytes) {
  std::string out;
  appendOutputLine(out, microseconds, bytes);
  return out;
}
inline std::string markerLine(long long microseconds, std::string_view label) {
  std::string out;
  appendMarkerLine(out, microseconds, label);
  return out;
}
