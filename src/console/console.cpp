#include "console/console.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

ConsoleDevice* hConsole = nullptr;

namespace {
RunNotes notesWithoutDevice;  // the notes while no UseDevice is in force
}  // namespace

RunNotes* runNotes = &notesWithoutDevice;

void beginRun(const RunReplay& replay) {
  *runNotes = {};
  if (hConsole) hConsole->beginRun(replay);
}

void color(int foreground, int background) {
  if (hConsole)
    hConsole->setTextAttribute(static_cast<std::uint16_t>(foreground + 16 * background));
}

void gotoxy(int x, int y) {
  if (hConsole) hConsole->setCursorPosition(x, y);
}

char getCursorChar() {
  if (!hConsole) return 0;
  return hConsole->readCharacterAtCursor().value_or(0);
}

char readChar(int x, int y) {
  gotoxy(x, y);
  return getCursorChar();
}

void vanishCursor() {
  if (hConsole) hConsole->hideCursor();
}

void print(std::string_view text) {
  if (hConsole) hConsole->write(text);
}

void print(char c) {
  print(std::string_view(&c, 1));
}

void print(int number) {
  char digits[16];
  const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
  print(std::string_view(digits, static_cast<std::size_t>(end - digits)));
}

void clearScreen() {
  if (hConsole) hConsole->clearScreen();
}

void waitForFirstKey() {
  if (hConsole) hConsole->firstKeyWait();
}

void waitForFinalKey() {
  if (hConsole) hConsole->finalKeyWait();
}

void delay(int milliseconds) {
  if (hConsole) hConsole->sleep(milliseconds);
}

void nameStep(Stage stage, int position, char character) {
  if (hConsole) {
    StepLabel label{stageName(stage), position, character, {}};
    if (hConsole->readsExplanations()) {
      label.explanation = explainStep(runNotes->actions, runNotes->onp);
      // Each stage has a stack of its own.
      if (runNotes->stage != stage) runNotes->stack = {};
      runNotes->stage = stage;
      std::vector<int>& entries = runNotes->stack.entries;
      label.stackKept = entries.size();
      for (const StepAction& action : runNotes->actions)
        label.stackKept = std::min(label.stackKept, followStack(runNotes->stack, action));
      label.stack = entries;
      label.valueStack = runNotes->stack.values;
    }
    hConsole->nameStep(label);
  }
  runNotes->actions.clear();
}

void report(const StepAction& action) {
  noteAction(*runNotes, action);
}

std::span<const StepAction> reportedActions() {
  return runNotes->actions;
}

std::string readEquation() {
  return hConsole ? hConsole->readEquation() : std::string();
}

bool endRun() {
  return hConsole ? hConsole->endRun() : true;
}
