// A small strict JSON reader for the tests: enough to tell whether a line is valid JSON and to
// read a recording's header and events back.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Parses one JSON text by recursive descent into a tree of values that own their strings, so the
// tree can outlive the text it came from. parseJson makes a short-lived Reader, whose document()
// starts parseValue, which calls itself for the contents of arrays and objects. The helpers share
// one position in the text, which only moves forward. A failure at any depth is an empty optional
// handed straight up, so callers never get half a tree. Only the fields that belong to a value's
// type are filled; the others keep their defaults.
struct JsonValue {
  enum class Type { Null, Boolean, Number, String, Array, Object };
  Type type = Type::Null;
  bool boolean = false;
  double number = 0;
  std::string text;  // a string's characters (UTF-8), or a number as written
  std::vector<JsonValue> items;
  std::vector<std::pair<std::string, JsonValue>> members;

  // Searches in written order, and members keeps repeated keys, so for {"a":1,"a":2} the first, 1,
  // is found. A value that is no object has no members and gives nullptr. The pointer is good only
  // while this value lives unchanged.
  const JsonValue* member(std::string_view name) const {
    for (const auto& [key, value] : members) {
      if (key == name) return &value;
    }
    return nullptr;
  }
};

namespace json_detail {
class Reader {
 public:
  explicit Reader(std::string_view text) : s_(text) {}

  std::optional<JsonValue> document() {
    std::optional<JsonValue> value = parseValue(0);
    skipSpace();
    // Text left over is a failure too: in "1 2" the value ends before the 2, so the position is
    // not at the end.
    if (!value || i_ != s_.size()) return std::nullopt;
    return value;
  }

 private:
  void skipSpace() {
    while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t' || s_[i_] == '\n' || s_[i_] == '\r'))
      ++i_;
  }
  bool take(char c) {
    if (i_ < s_.size() && s_[i_] == c) {
      ++i_;
      return true;
    }
    return false;
  }
  bool takeWord(std::string_view word) {
    // substr shortens the piece at the end of the text, so a cut-off word just compares unequal.
    if (s_.substr(i_, word.size()) != word) return false;
    i_ += word.size();
    return true;
  }
  bool digit() const { return i_ < s_.size() && s_[i_] >= '0' && s_[i_] <= '9'; }

  std::optional<JsonValue> parseValue(int depth) {
    // Bounds the recursion, and with it the call stack: the outermost value has depth 0, so 65
    // nested arrays pass if the innermost is empty.
    if (depth > 64) return std::nullopt;
    skipSpace();
    if (i_ >= s_.size()) return std::nullopt;
    JsonValue value;
    const char c = s_[i_];
    if (c == '{') {
      value.type = JsonValue::Type::Object;
      ++i_;
      skipSpace();
      if (take('}')) return value;
      // After a comma the loop insists on another key, which is why {"a":1,} is refused.
      do {
        skipSpace();
        std::optional<std::string> key = parseString();
        skipSpace();
        if (!key || !take(':')) return std::nullopt;
        std::optional<JsonValue> member = parseValue(depth + 1);
        if (!member) return std::nullopt;
        value.members.emplace_back(std::move(*key), std::move(*member));
        skipSpace();
      } while (take(','));
      if (!take('}')) return std::nullopt;
    } else if (c == '[') {
      value.type = JsonValue::Type::Array;
      ++i_;
      skipSpace();
      if (take(']')) return value;
      do {
        std::optional<JsonValue> item = parseValue(depth + 1);
        if (!item) return std::nullopt;
        value.items.push_back(std::move(*item));
        skipSpace();
      } while (take(','));
      if (!take(']')) return std::nullopt;
    } else if (c == '"') {
      std::optional<std::string> text = parseString();
      if (!text) return std::nullopt;
      value.type = JsonValue::Type::String;
      value.text = std::move(*text);
    } else if (takeWord("true") || takeWord("false")) {
      value.type = JsonValue::Type::Boolean;
      // c was read before takeWord moved the position, so it still tells the two words apart.
      value.boolean = c == 't';
    } else if (takeWord("null")) {
      value.type = JsonValue::Type::Null;
    } else {
      const std::size_t begin = i_;
      take('-');
      // A leading zero stands alone: in "01" the number ends after the 0, and the caller then
      // fails on the 1.
      if (take('0')) {
      } else if (digit()) {
        while (digit()) ++i_;
      } else {
        return std::nullopt;
      }
      if (take('.')) {
        if (!digit()) return std::nullopt;
        while (digit()) ++i_;
      }
      if (take('e') || take('E')) {
        if (!take('+')) take('-');
        if (!digit()) return std::nullopt;
        while (digit()) ++i_;
      }
      value.type = JsonValue::Type::Number;
      // strtod needs a terminating zero, which a view into the text does not have, hence the copy.
      value.text = std::string(s_.substr(begin, i_ - begin));
      value.number = std::strtod(value.text.c_str(), nullptr);
    }
    return value;
  }

  static int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }

  // Four hex digits give at most 0xFFFF, so three bytes are enough. For 0x142 (ł) the two-byte
  // branch gives 0xC0|5 and 0x80|2, that is C5 82.
  static void appendUtf8(std::string& out, unsigned code) {
    if (code < 0x80) {
      out += static_cast<char>(code);
    } else if (code < 0x800) {
      out += static_cast<char>(0xC0 | (code >> 6));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (code >> 12));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    }
  }

  std::optional<std::string> parseString() {
    if (!take('"')) return std::nullopt;
    std::string out;
    while (i_ < s_.size()) {
      const char c = s_[i_++];
      if (c == '"') return out;
      // The cast matters where char is signed: UTF-8 bytes from 0x80 up would be negative and be
      // refused as control characters.
      if (static_cast<unsigned char>(c) < 32) return std::nullopt;  // must be escaped
      if (c != '\\') {
        out += c;
        continue;
      }
      if (i_ >= s_.size()) return std::nullopt;
      const char e = s_[i_++];
      switch (e) {
        case '"':
          out += '"';
          break;
        case '\\':
          out += '\\';
          break;
        case '/':
          out += '/';
          break;
        case 'b':
          out += '\b';
          break;
        case 'f':
          out += '\f';
          break;
        case 'n':
          out += '\n';
          break;
        case 'r':
          out += '\r';
          break;
        case 't':
          out += '\t';
          break;
        case 'u': {
          // Checked once here, so the four reads below cannot run past the end.
          if (i_ + 4 > s_.size()) return std::nullopt;
          unsigned code = 0;
          for (int k = 0; k < 4; ++k) {
            const int h = hexDigit(s_[i_++]);
            if (h < 0) return std::nullopt;
            code = code * 16 + static_cast<unsigned>(h);
          }
          appendUtf8(out, code);
          break;
        }
        default:
          return std::nullopt;
      }
    }
    // The text ended before the closing quote.
    return std::nullopt;
  }

  std::string_view s_;
  std::size_t i_ = 0;
};
}  // namespace json_detail

// `text` as one JSON value with nothing but blanks around it; nothing when it is not valid JSON.
inline std::optional<JsonValue> parseJson(std::string_view text) {
  return json_detail::Reader(text).document();
}
