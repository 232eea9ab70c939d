// A recording read back from its file: the header, the events, and whatever is not whole.
#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "json_value.h"

// readRecording fills this by position, so the order of the fields counts.
struct RecordedEvent {
  std::string time;  // as written
  double seconds = 0;
  std::string type;
  std::string data;
};

struct RecordingFile {
  std::string bytes;
  // Stays empty when the file has no lines or its first line is not a JSON object.
  std::optional<JsonValue> header;
  std::vector<RecordedEvent> events;
  std::vector<std::string> badLines;  // lines that are not valid JSON events
  bool endsWithLineFeed = false;

  // The data of every "o" event, in order: the bytes the terminal was sent.
  std::string output() const {
    std::string all;
    for (const auto& event : events) {
      if (event.type == "o") all += event.data;
    }
    return all;
  }
  std::vector<RecordedEvent> markers() const {
    std::vector<RecordedEvent> found;
    for (const auto& event : events) {
      if (event.type == "m") found.push_back(event);
    }
    return found;
  }
  // True when no event's time is earlier than the one before.
  bool timesNeverGoBack() const {
    // Starts at the second event, so a recording with none or one passes, and equal times pass
    // too.
    for (std::size_t i = 1; i < events.size(); ++i) {
      if (events[i].seconds < events[i - 1].seconds) return false;
    }
    return true;
  }
  // Gives -1 when the header or the member is missing or the member is not a number; a fraction is
  // cut off, so 80.9 gives 80.
  long long headerNumber(const char* name) const {
    const JsonValue* value = header ? header->member(name) : nullptr;
    return value && value->type == JsonValue::Type::Number ? static_cast<long long>(value->number)
                                                           : -1;
  }
  std::string headerString(const char* name) const {
    const JsonValue* value = header ? header->member(name) : nullptr;
    return value && value->type == JsonValue::Type::String ? value->text : "(none)";
  }
};

// Sorts each line into the header, the events or badLines and reports no failure of its own: a
// file that cannot be opened gives an empty recording. The bytes are kept whole as well, for
// checks on the exact text.
inline RecordingFile readRecording(const std::string& path) {
  RecordingFile file;
  std::ifstream in(path, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  file.bytes = all.str();
  file.endsWithLineFeed = !file.bytes.empty() && file.bytes.back() == '\n';
  std::istringstream lines(file.bytes);
  std::string line;
  bool first = true;
  // getline drops the line feed and also returns a last line that has none, so only
  // endsWithLineFeed tells the two apart.
  while (std::getline(lines, line)) {
    std::optional<JsonValue> value = parseJson(line);
    if (first) {
      first = false;
      if (value && value->type == JsonValue::Type::Object) {
        file.header = std::move(value);
      } else {
        file.badLines.push_back(line);
      }
      continue;
    }
    // The count is tested before the items, which may be read by index only when all three are
    // there.
    const bool event = value && value->type == JsonValue::Type::Array && value->items.size() == 3 &&
                       value->items[0].type == JsonValue::Type::Number &&
                       value->items[1].type == JsonValue::Type::String &&
                       value->items[2].type == JsonValue::Type::String;
    if (!event) {
      file.badLines.push_back(line);
      continue;
    }
    file.events.push_back(
        {value->items[0].text, value->items[0].number, value->items[1].text, value->items[2].text});
  }
  return file;
}
