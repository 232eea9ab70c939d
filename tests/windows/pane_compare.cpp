// Compares a pane captured with `tmux capture-pane -p -e` (characters and SGR colours) with the
// memory device's screen of the same run, cell by cell. Used to check onp.exe on wine's
// console. Prints every difference and exits 1 when there is one.
//   pane_compare CAPTURE_FILE ARGUMENT...
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "../palette_index.h"
#include "console/console.h"
#include "console/devices/memory_device.h"
#include "driver.h"

namespace {
struct Shown {
  char ch = ' ';
  int foreground = -1;  // -1: the terminal's default
  int background = -1;
};

void applySgr(const std::string& parameters, int& foreground, int& background) {
  std::vector<int> codes;
  std::stringstream stream(parameters);
  std::string code;
  while (std::getline(stream, code, ';')) codes.push_back(code.empty() ? 0 : std::stoi(code));
  if (codes.empty()) codes.push_back(0);
  for (std::size_t i = 0; i < codes.size(); ++i) {
    const int c = codes[i];
    if (c == 0) foreground = background = -1;
    if (c >= 30 && c <= 37) foreground = c - 30;
    if (c >= 90 && c <= 97) foreground = c - 90 + 8;
    if (c == 39) foreground = -1;
    if (c >= 40 && c <= 47) background = c - 40;
    if (c >= 100 && c <= 107) background = c - 100 + 8;
    if (c == 49) background = -1;
    if ((c == 38 || c == 48) && i + 2 < codes.size() && codes[i + 1] == 5) {
      (c == 38 ? foreground : background) = codes[i + 2];
      i += 2;
    }
  }
}

std::vector<std::vector<Shown>> parseCapture(std::istream& in) {
  std::vector<std::vector<Shown>> rows;
  int foreground = -1;
  int background = -1;
  std::string line;
  while (std::getline(in, line)) {
    std::vector<Shown> row;
    for (std::size_t i = 0; i < line.size(); ++i) {
      if (line[i] == '\x1b' && i + 1 < line.size() && line[i + 1] == '[') {
        std::size_t j = i + 2;
        while (j < line.size() && !(line[j] >= 0x40 && line[j] <= 0x7e)) ++j;
        if (j < line.size() && line[j] == 'm')
          applySgr(line.substr(i + 2, j - i - 2), foreground, background);
        i = j;
        continue;
      }
      row.push_back({line[i], foreground, background});
    }
    rows.push_back(row);
  }
  return rows;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: pane_compare CAPTURE_FILE ARGUMENT...\n";
    return 2;
  }
  std::ifstream capture(argv[1]);
  const auto rows = parseCapture(capture);
  MemoryDevice device;
  hConsole = &device;
  runEquation(parseCommandLine(std::vector<std::string>(argv + 2, argv + argc)).options);
  const ScreenModel& model = device.screen();
  int differences = 0;
  const int lastRow = std::max(model.lowestWrittenRow(), 0);
  for (int y = 0; y <= lastRow && y < static_cast<int>(rows.size()); ++y) {
    const int width = std::max(model.rowWidth(y), static_cast<int>(rows[y].size()));
    for (int x = 0; x < width; ++x) {
      const Shown shown = x < static_cast<int>(rows[y].size()) ? rows[y][x] : Shown{};
      const Cell& cell = model.cell(x, y);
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
  if (static_cast<int>(rows.size()) <= lastRow) {
    std::printf("the capture has %zu rows, the model %d\n", rows.size(), lastRow + 1);
    ++differences;
  }
  std::printf("%d differences\n", differences);
  return differences == 0 ? 0 : 1;
}
