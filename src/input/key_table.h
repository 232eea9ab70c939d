// The one table of the viewer's keys: which keys ask for each control and how the help and the
// usage text name them. The `?` page of keys and the usage text are made from it, and the
// tests hold the keyboard, the guide and the manual page to it.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "input/controls.h"

struct KeyOfControl {
  Control control;
  std::array<const char*, 2> keys;  // by name: a character, or Space, Right, Left, Home, Esc
  const char* help;                 // on the `?` page of keys; empty: said with the one before
  const char* usage;                // in the usage text; empty: said with the one before
};

inline constexpr KeyOfControl kKeyTable[] = {
    {Control::PlayPause, {"Space", nullptr}, "Space pause", "Space pause/go on"},
    {Control::Forward, {"Right", "."}, "Right . step", "Right or . step"},
    {Control::Back, {"Left", ","}, "Left , back", "Left or , step back"},
    {Control::Faster, {"+", nullptr}, "+ - 1 speed", "+ - speed"},
    {Control::Slower, {"-", nullptr}, "", ""},
    {Control::NormalSpeed, {"1", nullptr}, "", "1 speed x1"},
    {Control::Restart, {"Home", "r"}, "r restart", "Home or r restart"},
    {Control::Quit, {"q", "Esc"}, "q end", "q or Esc end"},
    {Control::Help, {"?", nullptr}, "? more", "? the keys"},
};

// "Space pause  Right . step  ...  ? more": the keys as the first `?` page names them.
inline std::string keysHelpLine() {
  std::string line;
  for (const KeyOfControl& key : kKeyTable) {
    if (*key.help == '\0') continue;
    if (!line.empty()) line += "  ";
    line += key.help;
  }
  return line;
}

// "Space pause/go on, Right or . step, ..., ? the keys": the keys as the usage text names them.
inline std::string keysUsageList() {
  std::string list;
  for (const KeyOfControl& key : kKeyTable) {
    if (*key.usage == '\0') continue;
    if (!list.empty()) list += ", ";
    list += key.usage;
  }
  return list;
}
