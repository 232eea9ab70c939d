/*
 * Builds the lines of a recording by appending to a string the caller owns, so many events can
 * share one buffer. Both kinds of event go through one helper, which writes the time, the type and
 * the escaped data; numbers are formatted without streams.
 */
#include "devices/recording/asciicast.h"

#include <charconv>

#include "console/device.h"

namespace {
void appendNumber(std::string& out, long long number) {
  // The longest 64-bit value takes 20 characters with its sign, so to_chars cannot run out of room
  // and its error is not checked.
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
  out.append(digits, end);
}

// `type` is copied unescaped, so it must need no JSON escaping. 1500000 with "o" and "hi" gives
// [1.500000, "o", "hi"].
void appendEvent(std::string& out, long long microseconds, std::string_view type,
                 std::string_view data) {
  out += '[';
  appendSeconds(out, microseconds);
  out += ", \"";
  out += type;
  out += "\", ";
  appendJsonString(out, data);
  out += "]\n";
}
}  // namespace

// The time must not be negative, or the remainder would yield characters that are not digits.
void appendSeconds(std::string& out, long long microseconds) {
  appendNumber(out, microseconds / 1000000);
  char fraction[7];
  long long rest = microseconds % 1000000;
  // Filled from the last digit back, which keeps leading zeros: 2000050 gives "2.000050".
  for (int i = 6; i >= 1; --i, rest /= 10) fraction[i] = static_cast<char>('0' + rest % 10);
  fraction[0] = '.';
  out.append(fraction, sizeof fraction);
}

std::string headerLine(const AsciicastHeader& header) {
  std::string out = "{\"version\": 2, \"width\": ";
  appendNumber(out, header.width);
  out += ", \"height\": ";
  appendNumber(out, header.height);
  out += ", \"timestamp\": ";
  appendNumber(out, header.timestamp);
  out += ", \"title\": ";
  appendJsonString(out, header.title);
  out += ", \"env\": {\"TERM\": ";
  appendJsonString(out, header.term);
  out += "}}\n";
  return out;
}

void appendOutputLine(std::string& out, long long microseconds, std::string_view bytes) {
  appendEvent(out, microseconds, "o", bytes);
}

void appendMarkerLine(std::string& out, long long microseconds, std::string_view label) {
  appendEvent(out, microseconds, "m", label);
}

std::string markerLabel(const StepLabel& label) {
  std::string text = describeStep(label);
  if (label.explanation.empty()) return text;
  // A step without a name gets its explanation alone, with no separator before it.
  if (!text.empty()) text += " | ";
  return text + label.explanation;
}

std::string recordingTitle(const std::optional<std::string>& equation) {
  std::string title = "onp";
  if (!equation) return title;
  title += ' ';
  for (char c : *equation) title += displayByte(c);
  return title;
}
