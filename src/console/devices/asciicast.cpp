/*
 * Builds asciicast lines as strings: the header and both event kinds pass their text through
 * jsonString, so quotes and control bytes cannot break the line.
 */
#include "console/devices/asciicast.h"

#include <cstdio>

std::string jsonString(std::string_view text) {
  static const char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size() + 8);
  out += '"';
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (u < 32 || u >= 127) {
      out += "\\u00";
      out += kHex[u >> 4];
      out += kHex[u & 15];
    } else {
      out += c;
    }
  }
  out += '"';
  return out;
}

std::string formatSeconds(long long microseconds) {
  char text[32];
  // The zero padding keeps the fraction's place value: 1000005 splits into 1 and 5 and must read
  // 1.000005, not 1.5.
  std::snprintf(text, sizeof text, "%lld.%06lld", microseconds / 1000000, microseconds % 1000000);
  return text;
}

std::string headerLine(const AsciicastHeader& header) {
  return "{\"version\": 2, \"width\": " + std::to_string(header.width) +
         ", \"height\": " + std::to_string(header.height) +
         ", \"timestamp\": " + std::to_string(header.timestamp) +
         ", \"title\": " + jsonString(header.title) +
         ", \"env\": {\"TERM\": " + jsonString(header.term) + "}}\n";
}

namespace {
std::string eventLine(long long microseconds, const char* type, std::string_view data) {
  return '[' + formatSeconds(microseconds) + ", \"" + type + "\", " + jsonString(data) + "]\n";
}
}  // namespace

std::string outputLine(long long microseconds, std::string_view bytes) {
  return eventLine(microseconds, "o", bytes);
}

std::string markerLine(long long microseconds, std::string_view label) {
  return eventLine(microseconds, "m", label);
}
