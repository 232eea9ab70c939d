// Compares a pane captured with `tmux capture-pane -p -e` (characters and SGR colours), read
// through a terminal emulator, with the memory device's screen of the same run, cell by cell. Used
// to check onp.exe on wine's console. Prints every difference and exits 1 when there is one.
// With --rows N only the first N rows are compared (a console smaller than the drawing keeps
// its last rows for the status lines). With --window X Y COLUMNS the pane is a window of the
// model COLUMNS wide that keeps the panel's 15 columns and the 6 text rows and shows the rest
// from X and Y on (view_window.h), as a console smaller than the drawing does.
//   pane_compare CAPTURE_FILE [--rows N] [--window X Y COLUMNS] [--step K] ARGUMENT...
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../palette_index.h"
#include "../step_screens.h"
#include "../terminal/emulator.h"
#include "console/console.h"
#include "devices/memory/memory_device.h"
#include "run/driver.h"
#include "screen/view_window.h"

namespace {
using Shown = Emulator::Shown;

// The capture's lines, as the terminal showed them: fed through a terminal emulator.
struct Capture {
  int rows = 0;
  std::unique_ptr<Emulator> screen;
};

Capture readCapture(std::istream& in) {
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  Capture capture{static_cast<int>(lines.size()),
                  std::make_unique<Emulator>(static_cast<int>(lines.size()) + 1, 400)};
  for (const std::string& line : lines) capture.screen->feed(line + "\r\n");
  return capture;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: pane_compare CAPTURE_FILE [--rows N] [--window X Y COLUMNS] [--step K]"
                 " ARGUMENT...\n";
    return 2;
  }
  std::ifstream file(argv[1]);
  const Capture capture = readCapture(file);
  std::vector<std::string> words(argv + 2, argv + argc);
  std::optional<int> rows;
  if (words.size() >= 2 && words[0] == "--rows") {
    rows = std::atoi(words[1].c_str());
    words.erase(words.begin(), words.begin() + 2);
  }
  ViewWindow window;
  int columns = 0;  // 0: the whole row, the model from its corner
  if (words.size() >= 4 && words[0] == "--window") {
    window = {std::atoi(words[1].c_str()), std::atoi(words[2].c_str()), 0, 15, 6};
    columns = std::atoi(words[3].c_str());
    words.erase(words.begin(), words.begin() + 4);
  }
  const std::optional<RunScreen> run = screenOfRun(words);
  if (!run) {
    std::printf("the run has no such step\n");
    return 1;
  }
  const ScreenModel& model = run->screen;
  int differences = 0;
  const int lastRow = rows ? *rows - 1 : std::max(model.lowestWrittenRow(), 0);
  for (int y = 0; y <= lastRow && y < capture.rows; ++y) {
    const int modelY = modelPlace(y, window.y, window.fixedRows);
    const int width =
        columns > 0 ? columns
                    : std::max(model.rowWidth(y), static_cast<int>(capture.screen->text(y).size()));
    for (int x = 0; x < width; ++x) {
      const Shown shown = capture.screen->cell(y, x);
      const Cell& cell = model.cell(modelPlace(x, window.x, window.fixedColumns), modelY);
      const char ch = cell.written ? displayByte(cell.ch) : ' ';
      const int foreground = paletteIndex(cell.attribute & 15);
      const int background = paletteIndex((cell.attribute >> 4) & 15);
      // The console's own colours, light grey on black, may show as the terminal's defaults;
      // a blank shows no foreground at all.
      const bool foregroundOk = shown.foreground == foreground || ch == ' ' ||
                                (foreground == 7 && shown.foreground == -1);
      const bool backgroundOk =
          shown.background == background || (background == 0 && shown.background == -1);
      const bool colourOk = !cell.written ? (shown.background == -1 || shown.background == 0)
                                          : foregroundOk && backgroundOk;
      if (shown.ch == ch && colourOk) continue;
      if (++differences <= 10) {
        std::printf("(%d,%d) shows '%c' %d/%d, model '%c' %d/%d\n", x, y, shown.ch,
                    shown.foreground, shown.background, ch, cell.written ? foreground : -1,
                    cell.written ? background : -1);
      }
    }
  }
  if (capture.rows <= lastRow) {
    std::printf("the capture has %d rows, the model %d\n", capture.rows, lastRow + 1);
    ++differences;
  }
  std::printf("%d differences\n", differences);
  return differences == 0 ? 0 : 1;
}
