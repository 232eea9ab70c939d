// The terminal device, for standard output that is a terminal (POSIX). The screen model is the
// truth; whenever time can pass (a pause, a key wait, reading the equation, the end) the cells
// that changed reach the terminal in one write. A terminal smaller than the drawing shows a
// window of the model that follows where the run writes, and says on its last row how much
// room the drawing needs. Keys are read from the controlling terminal, which is put into a
// mode without echo for the run and given back as it was at the end; at the pauses and key
// waits the viewer's controls work, and a typed equation is edited as in a shell.
#pragma once

#include <termios.h>

#include <chrono>
#include <deque>
#include <memory>
#include <optional>
#include <string>

#include "devices/recording/recorder.h"
#include "devices/terminal/byte_sink.h"
#include "devices/view/followed_view.h"
#include "input/keys.h"
#include "input/typed_line.h"
#include "screen/ansi_encoding.h"
#include "viewer/viewed_device.h"

class TerminalDevice : public ViewedDevice {
 public:
  // The drawing goes to `outputFd`, a terminal; in colour, or with attributes alone. With a
  // `recorder`, every write to the terminal and every pause's step go into it too, on the real
  // clock; its header gets the terminal's size. The bytes go to `outputFd` itself, or through
  // `sink` where one is given.
  explicit TerminalDevice(int outputFd, bool colour = true,
                          std::unique_ptr<Recorder> recorder = nullptr, ByteSink* sink = nullptr);
  ~TerminalDevice() override;

  void nameStep(const StepLabel& label) override;
  void sleep(int milliseconds) override;
  bool endRun() override;
  bool readsAnswers() const override { return true; }

 private:
  // What the viewer asks of the device.
  Clock::time_point now() override;
  std::vector<Control> waitControls(std::optional<Clock::time_point> deadline) override;
  void showStatus(const StatusArea& area) override;
  [[noreturn]] void quit() override;
  void stayResponsive() override;
  std::optional<std::string> readAnswer(const StatusArea& question) override;
  void holdKeys(bool hold) override;

  // What the viewed device leaves to the terminal.
  void takeConsole() override;
  void showBlank() override;
  void showChangedCells() override;
  void pauseBegins(int milliseconds) override;
  void showScreenInstead(const ScreenModel& from, const ScreenModel& to) override;
  void markStepShown(int k, const LoggedStep& step) override;
  void prepareKeyWait(KeyWait which) override;
  std::string readWord() override;
  // Puts the terminal into the mode of the run: no echo, no line editing.
  void enterRunModes();
  void redraw();
  void flush();
  // The window and the notice are set for the step shown (or the line typed). True when the
  // window moved: the terminal must be drawn again.
  bool follow();
  // Appends the whole window and the status lines; the number of rows it changes.
  int encodeWindow(std::string& bytes);
  // Appends what puts the status text and the notice where they belong now, restoring the
  // rows they leave.
  void encodeStatusLines(std::string& bytes);
  // Sends `bytes`, as one frame of synchronized output when it changes several rows.
  void sendFrame(std::string bytes, int rows);
  void send(const std::string& bytes);
  void readTerminalSize();
  // Reacts to the signals noted since the last look: a resize redraws, an ending signal gives
  // the terminal back and ends the program.
  void handleSignals();
  void restoreTerminal();
  // One whole key from the terminal; empty when the terminal has gone or at the deadline.
  std::string readKey(std::optional<Clock::time_point> deadline = std::nullopt);
  // The bytes the terminal has sent that are not read yet, taken without waiting.
  void readWaitingBytes();
  // The next whole key among the bytes read; empty when there is none yet.
  std::string takeKey();
  std::string readTypedEquation();
  // The keys of an answer: those held first, then up to an Enter; none when the terminal has
  // gone.
  std::vector<EditKeyPress> answerKeys();
  // A wait while practice plays: keys are held for the next answer, Esc alone quits.
  std::vector<Control> waitHolding(Clock::time_point deadline);
  // Puts the typed line into the model: the part of it that its field shows, at row 1 from
  // the column where the typing began, with the cursor at its place.
  void drawTypedLine();

  int outputFd_;
  int ttyFd_ = -1;
  termios savedModes_{};
  bool modesSaved_ = false;
  bool begun_ = false;
  bool ended_ = false;
  TerminalView view_;
  // The status lines and the cell the view follows.
  FollowedView followed_;
  // The changes of the frame being sent, their room kept from frame to frame.
  std::vector<ScreenModel::Change> frameChanges_;
  // The line being typed, while it is.
  std::optional<TypedLine> prompt_;
  KeyBuffer keyBytes_;
  // Keys typed while practice played, or after an answer's Enter: the next answers' own.
  KeyBuffer heldKeys_;
  bool holding_ = false;
  // Whole keys taken out early (while the run's steps were counted), in the order they came.
  std::deque<std::string> keysRead_;
  Clock::time_point lastFlush_{};
  Clock::time_point lastKeyLook_{};
  // The clock as the device read it when the pause going on began, while the device has done
  // nothing since that takes time (written to the terminal, waited for a key): a zero-delay
  // pause asks for the time several times over, in a moment.
  std::optional<Clock::time_point> pauseClock_;
  DescriptorSink descriptor_;
  ByteSink& sink_;
  std::unique_ptr<Recorder> recorder_;
};
