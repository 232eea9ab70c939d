// Prints the memory device's screen of a run as JSON, for the check of the web page:
// {"rows": [[[character, attribute], ...], ...], "waited": milliseconds}: each character as
// shown (displayByte), or a blank for a cell never written, whose attribute is -1; and the sum
// of the pauses the run asked for.
//   memory_screen_dump ARGUMENT...
#include <cstdio>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/devices/memory_device.h"
#include "driver.h"

int main(int argc, char** argv) {
  MemoryDevice device;
  hConsole = &device;
  runEquation(parseCommandLine(std::vector<std::string>(argv + 1, argv + argc)).options);
  hConsole = nullptr;
  const ScreenModel& screen = device.screen();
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
  json += "],\"waited\":" + std::to_string(device.waitedMilliseconds()) + "}\n";
  std::fputs(json.c_str(), stdout);
  return std::ferror(stdout) ? 1 : 0;
}
