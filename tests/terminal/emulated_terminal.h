// libvterm without a program or a pseudo-terminal: bytes are fed in and the cells read back
// as a person would see them, as PtyTerminal reads them.
#pragma once

#include <vterm.h>

#include <string_view>

#include "pty_terminal.h"

class EmulatedTerminal {
 public:
  EmulatedTerminal(int rows, int columns);
  ~EmulatedTerminal();
  EmulatedTerminal(const EmulatedTerminal&) = delete;
  EmulatedTerminal& operator=(const EmulatedTerminal&) = delete;

  void feed(std::string_view bytes);
  PtyTerminal::Shown cell(int row, int column) const { return shownCell(screen_, row, column); }
  int rows() const { return rows_; }
  int columns() const { return columns_; }

 private:
  VTerm* vt_;
  VTermScreen* screen_;
  int rows_;
  int columns_;
};
