// How the terminal device turns changes of its screen model into ANSI/VT sequences: cursor
// positioning, SGR colours (sent only when they change) and the bytes themselves. The terminal
// shows a window of the model, from its origin and as large as the terminal; cells outside it
// are not sent, so nothing wraps or scrolls.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "screen/screen_model.h"

// What the terminal shows beyond its cells: its size, the window of the model it shows, where
// its cursor is, which colours are in force there, whether its cursor is shown.
struct TerminalView {
  int columns = 80;
  int rows = 24;
  // The window of the model shown (view_window.h): terminal column i shows model column i
  // below fixedColumns, originX + i from there on; rows alike.
  int originX = 0;
  int originY = 0;
  int fixedColumns = 0;
  int fixedRows = 0;
  // Rows at the bottom that show no model cell (a notice stands there), and the rows the status
  // area covers (from coveredRow, -1: none): the model's changes are not sent there.
  int reservedRows = 0;
  int coveredRow = -1;
  int coveredRows = 0;
  int cursorX = -1;  // -1: not known, the next cell sent is positioned first
  int cursorY = -1;
  int attribute = -1;  // -1: the terminal's own colours
  bool cursorShown = true;
  bool colour = true;  // false: attributes alone (reverse video, bold, underline)
};

// Synchronized output: a terminal that knows the mode shows what lies between the two as one
// frame; others ignore them.
inline constexpr char kBeginFrame[] = "\x1b[?2026h";
inline constexpr char kEndFrame[] = "\x1b[?2026l";

// Wraps `bytes` in the two when they change more than one row; the bytes that adds.
inline int encodeFrame(std::string& bytes, int rows) {
  if (rows <= 1) return 0;
  bytes = kBeginFrame + bytes + kEndFrame;
  return static_cast<int>(sizeof kBeginFrame + sizeof kEndFrame - 2);
}

// The SGR sequence for a console attribute. Console colour bit 0 is blue and bit 2 red, ANSI
// has them the other way round; indices 8-15 are the bright colours 90-97 and 100-107.
std::string sgrFor(std::uint16_t attribute);
// The SGR sequence that shows what colour tells, without colour: a background that is not black
// as reverse video, a light foreground on black as bold, red or light red on black also
// underlined; everything else in the terminal's own colours.
std::string sgrWithoutColour(std::uint16_t attribute);

// Appends to `out` what brings the terminal from the cells' earlier look to the model's; the
// number of rows it changes.
int encodeChanges(const ScreenModel& screen, std::vector<ScreenModel::Change> changes,
                  TerminalView& view, std::string& out);
// The same for the changes as the model listed them, in their own room: those that are sent
// are left in it, in the order sent.
int encodeListedChanges(const ScreenModel& screen, std::vector<ScreenModel::Change>& changes,
                        TerminalView& view, std::string& out);
// Appends what brings the terminal from showing `from` to showing `to`, cell by cell, within
// the window; the number of rows it changes.
int encodeDifference(const ScreenModel& from, const ScreenModel& to, TerminalView& view,
                     std::string& out);
// Appends the status line `text` on terminal row `row`, in reverse video, cut at the terminal's
// width, the rest of the row blank. A trailing `ellipsis` (of one column) is sent as it is.
void encodeStatus(const std::string& text, int row, TerminalView& view, std::string& out,
                  const std::string& ellipsis = {});
// Appends what gives terminal row `row` back the model's cells, as if no status line had been
// there (a reserved row is left blank).
void encodeRow(const ScreenModel& screen, int row, TerminalView& view, std::string& out);
// Appends a clear of the terminal and every written cell of the model that the window shows.
void encodeRedraw(const ScreenModel& screen, TerminalView& view, std::string& out);
// Appends what puts the terminal's cursor where the model's is in the window (at its edge when
// outside), shown or hidden as the model's.
void encodeCursor(const ScreenModel& screen, TerminalView& view, std::string& out);
// Appends what gives the terminal back at the end: colours reset, cursor shown, on the row
// below the lowest row drawn.
void encodeRestore(const ScreenModel& screen, TerminalView& view, std::string& out);
