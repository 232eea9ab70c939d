// A terminal emulator written elsewhere (libvterm) as the tests' eyes: bytes go in as a program
// would write them, and what a person would see comes out, cell by cell.
#pragma once

#include <vterm.h>

#include <string>
#include <string_view>

class Emulator {
 public:
  // What one cell shows. A colour is its palette index 0-15, or -1 for the terminal's default.
  struct Shown {
    char ch;  // '\x7f' for any character beyond ASCII
    int foreground;
    int background;
    bool bold = false;
    bool underline = false;
    bool reverse = false;
  };

  Emulator(int rows, int columns);
  ~Emulator();
  Emulator(const Emulator&) = delete;
  Emulator& operator=(const Emulator&) = delete;

  void feed(std::string_view bytes);
  void resize(int rows, int columns);
  // The bytes the terminal sends for a key, or for a character typed.
  std::string keyBytes(VTermKey key);
  std::string typedBytes(unsigned char c);

  Shown cell(int row, int column) const;
  std::string text(int row) const;      // the row's characters without trailing blanks
  std::string utf8Text(int row) const;  // the same, each character as UTF-8
  VTermPos cursor() const;
  bool cursorVisible() const { return cursorVisible_; }
  bool alternateScreenUsed() const { return alternateScreenUsed_; }
  int rows() const { return rows_; }
  int columns() const { return columns_; }

 private:
  static int onTermProp(VTermProp prop, VTermValue* value, void* user);
  std::string output();

  VTerm* vt_;
  VTermScreen* screen_;
  VTermScreenCallbacks callbacks_{};
  int rows_;
  int columns_;
  bool cursorVisible_ = true;
  bool alternateScreenUsed_ = false;
};
