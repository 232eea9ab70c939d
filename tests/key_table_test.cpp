// The key table against what reads keys (the terminal's bytes, the browser's names) and against
// every list of keys a person reads: the guide's, the manual page's and the page's buttons.
#include "input/key_table.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "devices/web/browser_keys.h"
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

// The keys of an entry, by name.
std::vector<std::string> keysOf(const KeyOfControl& entry) {
  std::vector<std::string> keys;
  for (const char* key : entry.keys) {
    if (key) keys.emplace_back(key);
  }
  return keys;
}

TEST(KeyTable, EveryKeyAsksForItsControlOnTheTerminalAndInTheBrowser) {
  for (const KeyOfControl& entry : kKeyTable) {
    for (const std::string& key : keysOf(entry)) {
      EXPECT_EQ(controlFor(terminalBytes(key)), entry.control) << key;
      EXPECT_EQ(controlFor(browserKey(browserName(key))), entry.control) << key;
    }
  }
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
