// A real terminal for the tests: the built program runs on a pseudo-terminal, everything it
// writes is fed into libvterm, a terminal emulator written elsewhere, and the test reads back
// what a person would see: every cell's character and colours, the cursor, the terminal modes.
#pragma once

#include <sys/types.h>
#include <termios.h>
#include <vterm.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class PtyTerminal {
 public:
  struct Options {
    std::vector<std::string> arguments;
    int rows = 35;
    int columns = 100;
    // Standard input from a pipe holding this text; none: standard input is the terminal.
    std::optional<std::string> standardInput;
  };

  // What one cell shows. A colour is its palette index 0-15, or -1 for the terminal's default.
  struct Shown {
    char ch;
    int foreground;
    int background;
  };

  explicit PtyTerminal(const Options& options);
  ~PtyTerminal();
  PtyTerminal(const PtyTerminal&) = delete;
  PtyTerminal& operator=(const PtyTerminal&) = delete;

  // Feeds what the program wrote into the emulator, waiting at most `timeout` for it.
  void pump(std::chrono::milliseconds timeout = std::chrono::milliseconds(0));
  // Pumps until the program blocks reading the terminal with no deadline (a key wait, typing).
  bool waitForInputWait(std::chrono::milliseconds timeout = std::chrono::seconds(30));
  // Pumps until `done` holds.
  bool waitUntil(const std::function<bool()>& done,
                 std::chrono::milliseconds timeout = std::chrono::seconds(30));
  // Pumps until the program has ended; its exit status, or 128 + the signal that killed it, or
  // -1 when it did not end in time.
  int waitForExit(std::chrono::milliseconds timeout = std::chrono::seconds(30));

  // Keys as libvterm's keyboard encodes them, written to the terminal.
  void pressKey(VTermKey key);
  void type(const std::string& text);
  void sendBytes(const std::string& bytes);
  // Feeds bytes into the emulator as if a program had written them (the shell's prompt).
  void emulate(const std::string& bytes);
  void resize(int rows, int columns);
  void sendSignal(int signal);

  Shown cell(int row, int column) const;
  std::string text(int row) const;  // the row's characters without trailing blanks
  VTermPos cursor() const;
  bool cursorVisible() const { return cursorVisible_; }
  bool alternateScreenUsed() const { return alternateScreenUsed_; }
  int rows() const { return rows_; }
  int columns() const { return columns_; }
  // Every byte the program has written.
  const std::string& received() const { return received_; }
  termios modesAtStart() const { return modesAtStart_; }
  termios modesNow() const;
  bool exited() const { return exited_; }

 private:
  static int onTermProp(VTermProp prop, VTermValue* value, void* user);
  bool blockedOnTerminal() const;
  void flushKeyboard();

  VTerm* vt_ = nullptr;
  VTermScreen* screen_ = nullptr;
  VTermScreenCallbacks callbacks_{};
  int master_ = -1;
  int slave_ = -1;
  pid_t child_ = -1;
  int rows_;
  int columns_;
  bool cursorVisible_ = true;
  bool alternateScreenUsed_ = false;
  bool exited_ = false;
  int status_ = -1;
  std::string received_;
  termios modesAtStart_{};
};

// What a libvterm screen shows in one cell.
PtyTerminal::Shown shownCell(VTermScreen* screen, int row, int column);
