#include "devices/text/text_device.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <thread>

#include "language/error_reason.h"
#include "language/messages.h"
#include "platform/standard_output.h"

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>

#include "platform/posix_signals.h"
#include "platform/standard_input.h"
#endif

namespace {
#ifdef _WIN32
// Ctrl-C keeps the system's own handling here: nothing of the console needs restoring.
void watchForSignals() {}
void handleSignals() {}
void waitUntil(Clock::time_point deadline) {
  std::this_thread::sleep_until(deadline);
}
std::string readStandardInput() {
  std::string word;
  std::cin >> word;
  return word;
}
long writeOut(const char* bytes, std::size_t length) {
  return _write(1, bytes, static_cast<unsigned>(length));
}
#else
void watchForSignals() {
  watchSignals();
}

// Nothing to restore here: an ending signal ends at once, a suspend suspends.
void handleSignals() {
  if (const int signal = endingSignal()) endBySignal(signal);
  takeResize();  // no terminal, nothing to redraw
  if (takeSuspend()) suspendNow();
}

void waitUntil(Clock::time_point deadline) {
  while (waitFor(-1, deadline) == WaitResult::Signal) handleSignals();
}

std::string readStandardInput() {
  return readWord(STDIN_FILENO, handleSignals);
}

long writeOut(const char* bytes, std::size_t length) {
  return static_cast<long>(::write(STDOUT_FILENO, bytes, length));
}
#endif
}  // namespace

char shownGlyph(const Cell& cell) {
  const int foreground = cell.attribute & 0xF;
  const int background = (cell.attribute >> 4) & 0xF;
  // Same colour on same colour shows no glyph: a solid block, or nothing on black.
  if (foreground == background) return background == 0 ? ' ' : '#';
  return displayByte(cell.ch);
}

std::string screenAsText(const ScreenModel& screen) {
  std::string text;
  std::size_t lastLine = 0;  // the length of text up to the last row that is not blank
  for (int y = 0; y < screen.rowCount(); ++y) {
    int width = screen.rowWidth(y);
    while (width > 0 && shownGlyph(screen.cell(width - 1, y)) == ' ') --width;
    for (int x = 0; x < width; ++x) text += shownGlyph(screen.cell(x, y));
    text += '\n';
    if (width > 0) lastLine = text.size();
  }
  text.resize(lastLine);
  return text;
}

void TextDevice::beginRun(const RunReplay&) {
  watchForSignals();
  pace_.restart(Clock::now());
}

void TextDevice::clearScreen() {
  ScreenDevice::clearScreen();
  pace_.restart(Clock::now());
}

void TextDevice::sleep(int milliseconds) {
  if (milliseconds < 0) return;  // step mode: nobody can press a key
  waitUntil(pace_.next(paused(milliseconds), Clock::now()));
}

std::string TextDevice::readEquation() {
  const std::string word = readStandardInput();
  write(word);
  pace_.restart(Clock::now());
  return word;
}

bool TextDevice::endRun() {
  const bool written = writeScreen();
  handleSignals();  // a signal that came meanwhile (a file grown past its limit) ends it
  return written;
}

bool TextDevice::writeScreen() {
  const std::string text = screenAsText(screen_);
  std::size_t sent = 0;
  while (sent < text.size()) {
    const long n = writeOut(text.data() + sent, text.size() - sent);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n < 0 && errno != EPIPE) {
        // TRANSLATORS: the drawing written to standard output as text could not be; {1} is the
        // system's reason.
        const std::string message = fill(tr("cannot write the screen: {1}"), {errorReason(errno)});
        writeStandardError("onp: " + message + "\n");
      }
      return false;
    }
    sent += static_cast<std::size_t>(n);
  }
  return true;
}
