/*
 * Forwards each console operation to the device in hConsole, and does nothing or returns an empty
 * default when there is none. Reported actions go into that device's runNotes; nameStep turns them
 * into a label with an explanation and a stack, hands it over, then empties the list for the next
 * step.
 */
#include "console/console.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

ConsoleDevice* hConsole = nullptr;

void beginRun(const RunReplay& replay) {
  if (!hConsole) return;
  // Reset before the device starts, so a second run on the same device does not inherit actions or
  // a stack.
  hConsole->runNotes = {};
  hConsole->beginRun(replay);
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
  // The longest 32-bit value, -2147483648, takes 11 characters, so to_chars cannot run out of
  // room.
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

namespace {
// The step's sentence and the stack it leaves, from the actions reported since the last step.
void explainNamedStep(RunNotes& notes, Stage stage, StepLabel& label) {
  label.explanation = explainStep(notes.actions, notes.onp);
  // Each stage has a stack of its own.
  if (notes.stage != stage) notes.stack = {};
  notes.stage = stage;
  // Starts at the full depth and falls to the lowest value followStack returns: with 3 entries and
  // returns of 1, then 2, it ends at 1.
  label.stackKept = notes.stack.entries.size();
  for (const StepAction& action : notes.actions)
    label.stackKept = std::min(label.stackKept, followStack(notes.stack, action));
  label.stack = notes.stack.entries;
  label.valueStack = notes.stack.values;
}
}  // namespace

void nameStep(Stage stage, int position, char character) {
  if (!hConsole) return;
  StepLabel label{stageName(stage), position, character, {}};
  if (hConsole->readsExplanations()) explainNamedStep(hConsole->runNotes, stage, label);
  hConsole->nameStep(label);
  // Cleared only after the device's nameStep returns, since the device may call reportedActions
  // inside it.
  hConsole->runNotes.actions.clear();
}

void report(const StepAction& action) {
  if (hConsole) noteAction(hConsole->runNotes, action);
}

std::span<const StepAction> reportedActions() {
  if (!hConsole) return {};
  return hConsole->runNotes.actions;
}

std::string readEquation() {
  return hConsole ? hConsole->readEquation() : std::string();
}

bool endRun() {
  return hConsole ? hConsole->endRun() : true;
}
