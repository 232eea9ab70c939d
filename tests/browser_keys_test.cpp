/*
 * Checks that a key name from the browser becomes the bytes a terminal sends for that key, or
 * nothing when the key is the browser's to handle.
 */
#include "devices/web/browser_keys.h"

#include <gtest/gtest.h>

#include "input/keys.h"

TEST(BrowserKey, IsTheTerminalsBytesForTheKey) {
  const struct {
    const char* name;
    const char* bytes;
  } kKeys[] = {
      {" ", " "},
      {"+", "+"},
      {".", "."},
      {"q", "q"},
      {"\xc3\xa9", "\xc3\xa9"},
      {"\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80"},
      {"Enter", "\r"},
      {"Escape", "\x1b"},
      {"Backspace", "\x7f"},
      {"ArrowRight", "\x1b[C"},
      {"ArrowLeft", "\x1b[D"},
      {"Home", "\x1b[H"},
      {"Delete", "\x1b[3~"},
  };
  for (const auto& key : kKeys) {
    const std::string bytes = browserKey(key.name);
    EXPECT_EQ(bytes, key.bytes) << key.name;
    // Read back as a terminal's input, it is one whole key (a lone Esc is told by time).
    if (bytes != "\x1b") {
      EXPECT_EQ(keyLength(bytes), bytes.size()) << key.name;
    }
  }
}

TEST(BrowserKey, KeysLeftToTheBrowserAreEmpty) {
  // One character passes whatever its length in bytes, but "ab" is two characters and no known
  // name, and a raw tab is a control character.
  for (const char* name : {"", "Tab", "Shift", "Control", "F5", "Unidentified", "ab", "\t"}) {
    EXPECT_EQ(browserKey(name), "") << name;
  }
}
