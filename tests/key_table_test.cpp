// The key table against what reads keys on each device (the terminal's bytes, the browser's
// names, the Windows console's key events, all read by input/keys.h) and against every list of
// keys a person reads: the guide's, the manual page's and the page's buttons.
#include "input/key_table.h"

#include <gtest/gtest.h>

#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "devices/web/browser_keys.h"
#include "devices/windows/console_keys.h"
#include "input/keys.h"

namespace {
std::string fileText(const std::string& path) {
  std::ifstream in(std::string(ONP_SOURCE_DIR) + "/" + path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The bytes a terminal sends for a key named in the table, and the browser's name of it.
std::string terminalBytes(const std::string& name) {
  if (name == "Space") return " ";
  if (name == "Right") return "\x1b[C";
  if (name == "Left") return "\x1b[D";
  if (name == "Home") return "\x1b[H";
  if (name == "Esc") return "\x1b";
  return name;
}
std::string browserName(const std::string& name) {
  if (name == "Space") return " ";
  if (name == "Right") return "ArrowRight";
  if (name == "Left") return "ArrowLeft";
  if (name == "Esc") return "Escape";
  return name;
}

// The Windows console's event for a key named in the table: its virtual key code (a letter's
// or a digit's is its capital's code; the punctuation's are the US layout's VK_OEM_*) and its
// character.
struct ConsoleKey {
  std::uint16_t virtualKey;
  char character;
};
ConsoleKey consoleKey(const std::string& name) {
  if (name == "Space") return {console_key::kSpace, ' '};
  if (name == "Right") return {console_key::kRight, '\0'};
  if (name == "Left") return {console_key::kLeft, '\0'};
  if (name == "Home") return {console_key::kHome, '\0'};
  if (name == "Esc") return {console_key::kEscape, '\x1b'};
  const char c = name.at(0);
  if (c == '+') return {0xBB, c};
  if (c == ',') return {0xBC, c};
  if (c == '-') return {0xBD, c};
  if (c == '.') return {0xBE, c};
  if (c == '?') return {0xBF, c};
  const auto capital = static_cast<std::uint16_t>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  return {capital, c};
}
std::string consoleBytes(const ConsoleKey& key) {
  return consoleKeyBytes(key.virtualKey, key.character);
}

// The keys of an entry, by name.
std::vector<std::string> keysOf(const KeyOfControl& entry) {
  std::vector<std::string> keys;
  for (const char* key : entry.keys) {
    if (key) keys.emplace_back(key);
  }
  return keys;
}

TEST(KeyTable, EveryKeyAsksForItsControlOnEveryDevice) {
  for (const KeyOfControl& entry : kKeyTable) {
    for (const std::string& key : keysOf(entry)) {
      EXPECT_EQ(controlFor(terminalBytes(key)), entry.control) << key;
      EXPECT_EQ(controlFor(browserKey(browserName(key))), entry.control) << key;
      EXPECT_EQ(controlFor(consoleBytes(consoleKey(key))), entry.control) << key;
    }
  }
}

// A key that edits a typed line, as each device sends it: the same bytes, the same edit.
struct EditCase {
  const char* name;
  std::string_view terminal;
  const char* browser;
  ConsoleKey console;
  EditKey edit;
};

// A case is printed by its name (its bytes would show the padding between its fields).
void PrintTo(const EditCase& key, std::ostream* out) {
  *out << key.name;
}

class EditKeyOnEveryDevice : public testing::TestWithParam<EditCase> {};

TEST_P(EditKeyOnEveryDevice, EditsTheLineAlike) {
  const EditCase& key = GetParam();
  EXPECT_EQ(browserKey(key.browser), key.terminal);
  EXPECT_EQ(consoleBytes(key.console), key.terminal);
  EXPECT_EQ(editKeyFor(key.terminal), key.edit);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, EditKeyOnEveryDevice,
    testing::Values(
        EditCase{"Left", "\x1b[D", "ArrowLeft", {console_key::kLeft, 0}, EditKey::Left},
        EditCase{"Right", "\x1b[C", "ArrowRight", {console_key::kRight, 0}, EditKey::Right},
        EditCase{"Home", "\x1b[H", "Home", {console_key::kHome, 0}, EditKey::Home},
        EditCase{"End", "\x1b[F", "End", {console_key::kEnd, 0}, EditKey::End},
        EditCase{"Delete", "\x1b[3~", "Delete", {console_key::kDelete, 0}, EditKey::Delete},
        EditCase{
            "Backspace", "\x7f", "Backspace", {console_key::kBackspace, '\b'}, EditKey::Backspace},
        EditCase{"Enter", "\r", "Enter", {console_key::kEnter, '\r'}, EditKey::Enter},
        EditCase{"Esc", "\x1b", "Escape", {console_key::kEscape, '\x1b'}, EditKey::Quit},
        EditCase{"Up", "\x1b[A", "ArrowUp", {console_key::kUp, 0}, EditKey::None},
        EditCase{"Digit", "7", "7", {'7', '7'}, EditKey::Insert}),
    [](const testing::TestParamInfo<EditCase>& info) { return std::string(info.param.name); });

// What only the console sends: Windows' end of input, a function key, a character of its code
// page.
TEST(ConsoleKeys, AreReadAsTheTerminalsKeys) {
  EXPECT_EQ(editKeyFor(consoleBytes({'Z', '\x1a'})), EditKey::EndOfInput);  // Ctrl-Z
  EXPECT_EQ(editKeyFor(consoleBytes({'D', '\x04'})), EditKey::EndOfInput);  // Ctrl-D
  EXPECT_EQ(editKeyFor(consoleBytes({'U', '\x15'})), EditKey::EraseToStart);
  EXPECT_EQ(consoleBytes({0x70, '\0'}), "");  // F1
  EXPECT_EQ(editKeyFor(consoleBytes({0x70, '\0'})), EditKey::None);
  EXPECT_EQ(controlFor(consoleBytes({0x70, '\0'})), Control::Other);  // any key, to start or end
  EXPECT_EQ(consoleBytes({0xDE, '\xb9'}), "\xb9");  // a letter of code page 1250, kept
}

TEST(KeyTable, HoldsEveryControlAPersonPresses) {
  for (Control control :
       {Control::PlayPause, Control::Forward, Control::Back, Control::Faster, Control::Slower,
        Control::NormalSpeed, Control::Restart, Control::Quit, Control::Help}) {
    int found = 0;
    for (const KeyOfControl& entry : kKeyTable) found += entry.control == control ? 1 : 0;
    EXPECT_EQ(found, 1) << static_cast<int>(control);
  }
}

TEST(KeyTable, TheGuideNamesEveryKeyInItsTable) {
  // The first cells of the guide's table of keys, as they are written.
  std::vector<std::string> cells;
  for (const std::string& line : linesOf(fileText("doc/guide.md"))) {
    if (line.rfind("  | ", 0) != 0) continue;
    cells.push_back(line.substr(4, line.find(" |", 4) - 4));
  }
  for (const KeyOfControl& entry : kKeyTable) {
    bool named = false;
    for (const std::string& cell : cells) {
      bool all = true;
      for (const std::string& key : keysOf(entry)) {
        const std::string written = key.size() == 1 ? "`" + key + "`" : key;
        all = all && cell.find(written) != std::string::npos;
      }
      named = named || all;
    }
    EXPECT_TRUE(named) << "the guide's table of keys lacks " << entry.usage;
  }
}

TEST(KeyTable, TheManualPageNamesEveryKeyInItsKeysSection) {
  // The headers of the items of the KEYS section: the line after each .TP.
  std::vector<std::string> headers;
  bool inKeys = false;
  const std::vector<std::string> lines = linesOf(fileText("doc/onp.1.in"));
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
    if (lines[i].rfind(".SH", 0) == 0) inKeys = lines[i] == ".SH KEYS";
    if (inKeys && lines[i] == ".PP") break;
    if (inKeys && lines[i] == ".TP") headers.push_back(lines[i + 1]);
  }
  for (const KeyOfControl& entry : kKeyTable) {
    bool named = false;
    for (const std::string& header : headers) {
      bool all = true;
      for (const std::string& key : keysOf(entry)) {
        const std::string written = key == "-" ? "\\-" : key;
        all = all && header.find(written) != std::string::npos;
      }
      named = named || all;
    }
    EXPECT_TRUE(named) << "the manual page's keys lack " << entry.usage;
  }
}

TEST(KeyTable, ThePageHasAButtonForEveryControl) {
  const std::string page = fileText("web/shell.html");
  for (const KeyOfControl& entry : kKeyTable) {
    std::string shortcuts;
    for (const std::string& key : keysOf(entry)) {
      if (!shortcuts.empty()) shortcuts += ' ';
      const std::string name = browserName(key);
      shortcuts += name == " " ? "Space" : name;
    }
    EXPECT_NE(page.find("aria-keyshortcuts=\"" + shortcuts + "\""), std::string::npos) << shortcuts;
  }
}
}  // namespace
