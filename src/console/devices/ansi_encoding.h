// How the terminal device turns changes of its screen model into ANSI/VT sequences: cursor
// positioning, SGR colours (sent only when they change) and the bytes themselves. Cells beyond
// the terminal's size are not sent, so nothing wraps or scrolls.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "console/devices/screen_model.h"

// What the terminal shows beyond its cells: its size, where its cursor is, which colours are in
// force there, whether its cursor is shown.
struct TerminalView {
  int columns = 80;
  int rows = 24;
  int cursorX = -1;  // -1: not known, the next cell sent is positioned first
  int cursorY = -1;
  int attribute = -1;  // -1: the terminal's own colours
  bool cursorShown = true;
};

// The SGR sequence for a console attribute. Console colour bit 0 is blue and bit 2 red, ANSI
// has them the other way round; indices 8-15 are the bright colours 90-97 and 100-107.
std::string sgrFor(std::uint16_t attribute);

// Appends to `out` what brings the terminal from the cells' earlier look to the model's.
void encodeChanges(const ScreenModel& screen, std::vector<ScreenModel::Change> changes,
                   TerminalView& view, std::string& out);
// Appends a clear of the terminal and every written cell of the model that the terminal shows.
void encodeRedraw(const ScreenModel& screen, TerminalView& view, std::string& out);
// Appends what puts the terminal's cursor where the model's is, shown or hidden as the model's.
void encodeCursor(const ScreenModel& screen, TerminalView& view, std::string& out);
// Appends what gives the terminal back at the end: colours reset, cursor shown, on the row
// below the lowest row drawn.
void encodeRestore(const ScreenModel& screen, TerminalView& view, std::string& out);
