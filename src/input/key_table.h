// The one table of the viewer's keys: which keys ask for each control and how the help and the
// usage text name them. The `?` page of keys and the usage text are made from it, and the
// tests hold the keyboard, the guide and the manual page to it.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "input/controls.h"
#include "language/messages.h"

struct KeyOfControl {
  Control control;
  std::array<const char*, 2> keys;  // by name: a character, or Space, Right, Left, Home, Esc
  const char* help;                 // on the `?` page of keys; empty: said with the one before
  const char* usage;                // in the usage text; empty: said with the one before
};

inline constexpr KeyOfControl kKeyTable[] = {
    {Control::PlayPause,
     {"Space", nullptr},
     toTranslate("Space pause"),
     toTranslate("Space pause/go on")},
    {Control::Forward, {"Right", "."}, toTranslate("Right . step"), toTranslate("Right or . step")},
    {Control::Back, {"Left", ","}, toTranslate("Left , back"), toTranslate("Left or , step back")},
    {Control::Faster, {"+", nullptr}, toTranslate("+ - 1 speed"), toTranslate("+ - speed")},
    {Control::Slower, {"-", nullptr}, "", ""},
    {Control::NormalSpeed, {"1", nullptr}, "", toTranslate("1 speed x1")},
    {Control::Restart, {"Home", "r"}, toTranslate("r restart"), toTranslate("Home or r restart")},
    {Control::Quit, {"q", "Esc"}, toTranslate("q end"), toTranslate("q or Esc end")},
    {Control::Help, {"?", nullptr}, toTranslate("? more"), toTranslate("? the keys")},
};

// "Space pause  Right . step  ...  ? more": the keys as the first `?` page names them, in the
// language in use.
inline std::string keysHelpLine() {
  std::string line;
  for (const KeyOfControl& key : kKeyTable) {
    if (*key.help == '\0') continue;
    if (!line.empty()) line += "  ";
    line += tr(key.help);
  }
  return line;
}

// "Space pause/go on, Right or . step, ..., ? the keys": the keys as the usage text names them.
inline std::string keysUsageList() {
  std::string list;
  for (const KeyOfControl& key : kKeyTable) {
    if (*key.usage == '\0') continue;
    if (!list.empty()) list += ", ";
    list += tr(key.usage);
  }
  return list;
}
