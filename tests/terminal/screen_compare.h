// Comparing what the terminal shows with the memory device's screen of the same run.
#pragma once

#include <termios.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "../palette_index.h"
#include "console/console.h"
#include "console/devices/memory_device.h"
#include "driver.h"
#include "pty_terminal.h"

// The screen of the same run on the memory device.
inline ScreenModel memoryScreen(const std::vector<std::string>& arguments,
                                const std::string& input = {}) {
  MemoryDevice device(input);
  ConsoleDevice* saved = hConsole;
  hConsole = &device;
  runEquation(parseCommandLine(arguments).options);
  hConsole = saved;
  return device.screen();
}

// Every cell inside the terminal that differs from the model, described; empty when none does.
// `Terminal` is anything that shows cells as PtyTerminal does (rows(), columns(), cell()).
template <typename Terminal>
std::string differences(const Terminal& terminal, const ScreenModel& model) {
  std::ostringstream found;
  int count = 0;
  for (int y = 0; y < terminal.rows(); ++y) {
    for (int x = 0; x < terminal.columns(); ++x) {
      const Cell& expected = model.cell(x, y);
      const PtyTerminal::Shown shown = terminal.cell(y, x);
      const char ch = expected.written ? displayByte(expected.ch) : ' ';
      const int fg = expected.written ? paletteIndex(expected.attribute & 15) : -1;
      const int bg = expected.written ? paletteIndex((expected.attribute >> 4) & 15) : -1;
      if (shown.ch == ch && shown.foreground == fg && shown.background == bg) continue;
      if (++count <= 8) {
        found << "(" << x << "," << y << ") shows '" << shown.ch << "' " << shown.foreground << "/"
              << shown.background << ", model '" << ch << "' " << fg << "/" << bg << "\n";
      }
    }
  }
  if (count > 8) found << count - 8 << " more\n";
  return found.str();
}

inline bool sameModes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::equal(a.c_cc, a.c_cc + NCCS, b.c_cc);
}
