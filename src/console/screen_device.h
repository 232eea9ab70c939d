// The base of the devices that draw into a screen model: the console calls become the model's
// operations; each device adds its clock, its keyboard and what it shows of the model.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "console/device.h"
#include "screen/screen_model.h"

// A device whose screen is a ScreenModel; the devices differ in their clock, keyboard and in
// what they show of the model.
class ScreenDevice : public ConsoleDevice {
 public:
  void setTextAttribute(std::uint16_t attribute) override { screen_.setAttribute(attribute); }
  void setCursorPosition(int x, int y) override { screen_.moveCursor(x, y); }
  void write(std::string_view text) override { screen_.write(text); }
  std::optional<char> readCharacterAtCursor() override { return screen_.charAtCursor(); }
  void hideCursor() override { screen_.setCursorVisible(false); }
  void clearScreen() override { screen_.clear(); }

  const ScreenModel& screen() const { return screen_; }

 protected:
  ScreenModel screen_;
};
