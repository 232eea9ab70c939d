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
     // TRANSLATORS: the short forms of the keys are joined, two blanks apart, into the `?` line of
     // the status area, which must fit 80 columns: keep them short. Each names the key first
     // (Space, the arrows, a character), then what it does.
     toTranslate("Space pause"),
     // TRANSLATORS: the long forms of the keys are listed, comma apart, in a sentence of the usage
     // text (--help): the key first, then what it does.
     toTranslate("Space pause/go on")},
    {Control::Forward,
     {"Right", "."},
     // TRANSLATORS: short form: the right arrow key or "." makes one step; the arrow may be written
     // as →.
     toTranslate("Right . step"),
     // TRANSLATORS: long form, for the usage text: the right arrow key or ".".
     toTranslate("Right or . step")},
    {Control::Back,
     {"Left", ","},
     // TRANSLATORS: short form: the left arrow key or "," goes one step back; the arrow may be
     // written as ←.
     toTranslate("Left , back"),
     // TRANSLATORS: long form, for the usage text: the left arrow key or ",".
     toTranslate("Left or , step back")},
    {Control::Faster,
     {"+", nullptr},
     // TRANSLATORS: short form: + faster, - slower, 1 the normal speed.
     toTranslate("+ - 1 speed"),
     // TRANSLATORS: long form: + faster, - slower.
     toTranslate("+ - speed")},
    {Control::Slower, {"-", nullptr}, "", ""},
    // TRANSLATORS: long form: 1 gives the normal speed, x1.
    {Control::NormalSpeed, {"1", nullptr}, "", toTranslate("1 speed x1")},
    {Control::Restart,
     {"Home", "r"},
     // TRANSLATORS: short form: r plays the run again from its start; the word the usage text uses.
     toTranslate("r restart"),
     // TRANSLATORS: long form: Home or r plays the run again from its start.
     toTranslate("Home or r restart")},
    {Control::Quit,
     {"q", "Esc"},
     // TRANSLATORS: short form: q ends the program; the word the usage text uses.
     toTranslate("q end"),
     // TRANSLATORS: long form: q or Esc ends the program.
     toTranslate("q or Esc end")},
    {Control::Help,
     {"?", nullptr},
     // TRANSLATORS: short form, last on the `?` line: ? shows the next page of keys and colours.
     toTranslate("? more"),
     // TRANSLATORS: long form: ? shows the keys on the status line.
     toTranslate("? the keys")},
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
