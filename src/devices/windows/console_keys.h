// A key pressed at the Windows console turned into the bytes a VT terminal sends for it, as the
// page turns the browser's keys (devices/web/browser_keys.h), so that input/keys.h reads every
// device's keys alike. Free of <windows.h>, so that the tests check it on every system.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The virtual key codes of the keys the console names rather than types, as Windows numbers
// them (winuser.h's VK_*; windows_device.cpp holds them to the system's).
namespace console_key {
inline constexpr std::uint16_t kBackspace = 0x08;
inline constexpr std::uint16_t kEnter = 0x0D;
inline constexpr std::uint16_t kEscape = 0x1B;
inline constexpr std::uint16_t kSpace = 0x20;
inline constexpr std::uint16_t kPageUp = 0x21;
inline constexpr std::uint16_t kPageDown = 0x22;
inline constexpr std::uint16_t kEnd = 0x23;
inline constexpr std::uint16_t kHome = 0x24;
inline constexpr std::uint16_t kLeft = 0x25;
inline constexpr std::uint16_t kUp = 0x26;
inline constexpr std::uint16_t kRight = 0x27;
inline constexpr std::uint16_t kDown = 0x28;
inline constexpr std::uint16_t kInsert = 0x2D;
inline constexpr std::uint16_t kDelete = 0x2E;
}  // namespace console_key

// The terminal's bytes for a key event's virtual key and character (KEY_EVENT_RECORD's
// wVirtualKeyCode and uChar.AsciiChar): a named key as its sequence, Ctrl-Z (Windows' end of
// input) as Ctrl-D (the terminal's), any other character as itself. Empty for a key with no
// character (a function key), which asks for nothing.
inline std::string consoleKeyBytes(std::uint16_t virtualKey, char character) {
  struct Named {
    std::uint16_t virtualKey;
    std::string_view bytes;
  };
  static constexpr Named kNamed[] = {
      {console_key::kEnter, "\r"},       {console_key::kEscape, "\x1b"},
      {console_key::kBackspace, "\x7f"}, {console_key::kSpace, " "},
      {console_key::kUp, "\x1b[A"},      {console_key::kDown, "\x1b[B"},
      {console_key::kRight, "\x1b[C"},   {console_key::kLeft, "\x1b[D"},
      {console_key::kHome, "\x1b[H"},    {console_key::kEnd, "\x1b[F"},
      {console_key::kInsert, "\x1b[2~"}, {console_key::kDelete, "\x1b[3~"},
      {console_key::kPageUp, "\x1b[5~"}, {console_key::kPageDown, "\x1b[6~"},
  };
  for (const Named& named : kNamed) {
    if (virtualKey == named.virtualKey) return std::string(named.bytes);
  }
  if (character == '\x1a') return "\x04";
  if (character == '\0') return {};
  return std::string(1, character);
}
