// Prints the memory device's screen of a run as JSON, for the check of the web page:
// {"rows": [[[character, attribute], ...], ...], "waited": milliseconds}: each character as
// shown (displayByte), or a blank for a cell never written, whose attribute is -1; and the sum
// of the pauses the run asked for.
// With --step K, the screen shown during the run's pause K instead of the final one.
//   memory_screen_dump [--step K] ARGUMENT...
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "../step_screens.h"

int main(int argc, char** argv) {
  const std::optional<RunScreen> run = screenOfRun({argv + 1, argv + argc});
  if (!run) return 1;
  const ScreenModel& screen = run->screen;
  std::string json = "{\"rows\":[";
  for (int y = 0; y <= screen.lowestWrittenRow(); ++y) {
    if (y > 0) json += ',';
    json += '[';
    for (int x = 0; x < screen.rowWidth(y); ++x) {
      const Cell& cell = screen.cell(x, y);
      if (x > 0) json += ',';
      json += '[' + std::to_string(cell.written ? displayByte(cell.ch) : ' ') + ',' +
              std::to_string(cell.written ? cell.attribute : -1) + ']';
    }
    json += ']';
  }
  json += "],\"waited\":" + std::to_string(run->waited) + "}\n";
  std::fputs(json.c_str(), stdout);
  return std::ferror(stdout) ? 1 : 0;
}
