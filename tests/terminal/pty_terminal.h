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

#include "emulator.h"

class PtyTerminal {
 public:
  struct Options {
    // Without standard input's text the optional is left alone: GCC 12 takes an empty one moved
    // in for uninitialized.
    Options(std::vector<std::string> arguments = {}, int rows = 35, int columns = 100)
        : arguments(std::move(arguments)), rows(rows), columns(columns) {}
    Options(std::vector<std::string> arguments, int rows, int columns,
            std::optional<std::string> standardInput)
        : Options(std::move(arguments), rows, columns) {
      this->standardInput = std::move(standardInput);
    }

    std::vector<std::string> arguments;
    int rows;
    int columns;
    // Standard input from a pipe holding this text; none: standard input is the terminal.
    std::optional<std::string> standardInput;
    // The pipe stays open after that text, for feedStandardInput, until closeStandardInput.
    bool slowStandardInput = false;
    // Variables set for the program (TERM is xterm-256color unless given); nullopt removes one.
    std::vector<std::pair<std::string, std::optional<std::string>>> environment;
    // When not empty, bash runs this script on the terminal instead of the program; the
    // program's path is in $ONP.
    std::string shellScript;
  };

  using Shown = Emulator::Shown;

  explicit PtyTerminal(const Options& options);
  ~PtyTerminal();
  PtyTerminal(const PtyTerminal&) = delete;
  PtyTerminal& operator=(const PtyTerminal&) = delete;

  // Feeds what the program wrote into the emulator, waiting at most `timeout` for it.
  void pump(std::chrono::milliseconds timeout = std::chrono::milliseconds(0));
  // Pumps until the program blocks reading the terminal with no deadline (a key wait, typing),
  // in its own modes (not canonical), with every key sent read.
  bool waitForInputWait(std::chrono::milliseconds timeout = std::chrono::seconds(30));
  // Pumps until the program waits for input with no deadline, whatever the terminal's modes.
  bool waitForBlockedRead(std::chrono::milliseconds timeout = std::chrono::seconds(30));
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
  void feedStandardInput(const std::string& bytes);
  void closeStandardInput();

  const Emulator& emulator() const { return emulator_; }
  Shown cell(int row, int column) const { return emulator_.cell(row, column); }
  std::string text(int row) const { return emulator_.text(row); }
  std::string utf8Text(int row) const { return emulator_.utf8Text(row); }
  VTermPos cursor() const { return emulator_.cursor(); }
  bool cursorVisible() const { return emulator_.cursorVisible(); }
  bool alternateScreenUsed() const { return emulator_.alternateScreenUsed(); }
  int rows() const { return emulator_.rows(); }
  int columns() const { return emulator_.columns(); }
  // Every byte the program has written.
  const std::string& received() const { return received_; }
  termios modesAtStart() const { return modesAtStart_; }
  termios modesNow() const;
  bool exited() const { return exited_; }

 private:
  bool blockedOnTerminal(bool inOwnModes) const;
  bool waitForBlocked(bool inOwnModes, std::chrono::milliseconds timeout);
  // The program's process: the child itself, or the one the shell script started; -1 if none.
  pid_t programPid() const;

  Emulator emulator_;
  int master_ = -1;
  int slave_ = -1;
  pid_t child_ = -1;
  int inputPipe_ = -1;
  bool exited_ = false;
  int status_ = -1;
  std::string received_;
  termios modesAtStart_{};
};
