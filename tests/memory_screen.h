// Test helpers: a fixture that runs the program's code on a memory device that keeps the
// screen of every pause, and ways to read its screen back as text and as a picture of colours.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "console/console.h"
#include "console/heap_panel.h"
#include "devices/memory/memory_device.h"
#include "run/driver.h"
#include "step_screens.h"
#include "steps/characters.h"

class OnMemoryDevice : public ::testing::Test {
 protected:
  void SetUp() override { use_.emplace(device); }
  void TearDown() override { use_.reset(); }

  // Columns x0 to x1 of row y as they read back.
  std::string cells(int y, int x0, int x1) const {
    std::string s;
    for (int x = x0; x <= x1; ++x) s += device.screen().cell(x, y).ch;
    return s;
  }
  // Row y from column x0 to its last non-blank cell.
  std::string row(int y, int x0 = 0) const {
    std::string s = cells(y, x0, x0 + 400);
    return s.substr(0, s.find_last_not_of(' ') + 1);
  }
  std::uint16_t attr(int x, int y) const { return device.screen().cell(x, y).attribute; }

  // One letter per cell for the colour pairs the program uses; ' ' for a cell never written.
  std::string colours(int y, int x0, int x1) const {
    static const std::map<std::uint16_t, char> kLetters = {{0x07, '.'}, {0x0A, 'G'}, {0x0C, 'R'},
                                                           {0x04, 'r'}, {0x02, 'g'}, {0x22, '#'},
                                                           {0x24, 't'}, {0x54, 'b'}, {0xD6, 'y'}};
    std::string s;
    for (int x = x0; x <= x1; ++x) {
      const Cell& cell = device.screen().cell(x, y);
      if (!cell.written) {
        s += ' ';
        continue;
      }
      const auto it = kLetters.find(cell.attribute);
      s += it == kLetters.end() ? '?' : it->second;
    }
    return s;
  }

  // The colour letter of the next text drawn: what the drawing before left in force, shown
  // on the screen by a text drawn at (x, y) with no colour of its own.
  std::string colourLeftInForce(int x = 90, int y = 20) {
    gotoxy(x, y);
    print("x");
    return colours(y, x, x);
  }

  StepScreens device;

 private:
  std::optional<UseDevice> use_;
};

// The memory device with the panel's frame and titles drawn, as the stages find it.
class OnPanel : public OnMemoryDevice {
 protected:
  void SetUp() override {
    OnMemoryDevice::SetUp();
    drawFrame();
    color(7, 0);
  }
  // Columns 1 to 13 of row y: the frame's sides and the stack area between them.
  std::string panel(int y) const { return cells(y, 1, 13); }
  // The stack depth number shown at (0, 0) during each pause, each with its colour letter.
  std::string depthsAtPauses() const {
    std::string numbers;
    for (const StepScreens::Step& step : device.steps) {
      for (int x = 0; isDigit(step.screen.cell(x, 0).ch); ++x) numbers += step.screen.cell(x, 0).ch;
      numbers += step.screen.cell(0, 0).attribute == 0xD6 ? "y " : ". ";
    }
    return numbers;
  }
};
