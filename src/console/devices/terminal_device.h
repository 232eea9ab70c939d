// The terminal device, for standard output that is a terminal (POSIX). The screen model is the
// truth; whenever time can pass (a pause, a key wait, reading the equation, the end) the cells
// that changed reach the terminal in one write. Keys are read from the controlling terminal,
// which is put into a mode without echo for the run and given back as it was at the end.
#pragma once

#include <termios.h>

#include <chrono>
#include <string>

#include "console/devices/ansi_encoding.h"
#include "console/devices/pace.h"
#include "console/devices/screen_model.h"

class Recorder;

class TerminalDevice : public ScreenDevice {
 public:
  // The drawing goes to `outputFd`, a terminal.
  explicit TerminalDevice(int outputFd);
  ~TerminalDevice() override;
  // From now on every write to the terminal and every pause's step go into `recorder` too,
  // on the real clock; its header gets the terminal's size.
  void record(Recorder& recorder);
  void markStep(std::string_view label) override;

  void clearScreen() override;
  void waitKey() override;
  void sleep(int milliseconds) override;
  std::string readEquation() override;
  bool endRun() override;

  // What has been sent to the terminal so far: bytes, and the writes they took.
  long long bytesSent() const { return bytesSent_; }
  long long writesSent() const { return writesSent_; }

 private:
  void start();
  // Puts the terminal into the mode of the run: no echo, no line editing.
  void enterRunModes();
  void redraw();
  void flush();
  void send(const std::string& bytes);
  void readTerminalSize();
  // Reacts to the signals noted since the last look: a resize redraws, an ending signal gives
  // the terminal back and ends the program.
  void handleSignals();
  void restoreTerminal();
  // One whole key from the terminal; empty when the terminal has gone.
  std::string readKey();
  std::string readTypedEquation();

  int outputFd_;
  int ttyFd_ = -1;
  termios savedModes_{};
  bool modesSaved_ = false;
  bool started_ = false;
  bool ended_ = false;
  TerminalView view_;
  Pace pace_;
  std::string keyBytes_;
  std::chrono::steady_clock::time_point lastFlush_{};
  long long bytesSent_ = 0;
  long long writesSent_ = 0;
  Recorder* recorder_ = nullptr;
};
