// The steps of a run as it played them live, kept so that any of them can be shown again
// without running the run again: each step's name and delay, and the cells it changed with
// their looks before and after it. A step is undone by giving its cells their looks before it,
// redone by giving them their looks after it, so that showing another step costs what changes
// between the two, not the length of the run.
//
// The steps are kept in blocks of a few thousand cell changes. The newest block is kept as it
// is; a full one is encoded against itself (each number as the difference from the one before
// it in the same place, so that steps that repeat each other give the same bytes) and
// compressed: a long run's steps take a few bytes each, and any step is one block's
// decompression away.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "console/device.h"
#include "screen/screen_model.h"
#include "screen/view_window.h"

// One step as the log gives it back.
struct LoggedStep {
  std::string stage;  // empty for an end of the run that was not named
  int position = 0;
  char character = 0;
  std::string explanation;
  int delay = 0;
  // The stack after it: its depth and its top entries, bottom first (values, or operators
  // as their characters).
  std::size_t depth = 0;
  std::vector<int> stackTop;
  bool valueStack = false;
  StepFocus focus;

  StepLabel label() const { return {stage.c_str(), position, character, explanation}; }
};

class StepLog {
 public:
  // Appends the step that has just ended: its label and delay, and the cells it changed as the
  // model listed them (their looks before it), their looks after it read from `screen`.
  void append(const StepLabel& label, int delay, const std::vector<ScreenModel::Change>& changes,
              const ScreenModel& screen, const StepFocus& focus = {});
  // The stack entries kept of each step, from the top.
  static constexpr std::size_t kStackTop = 12;
  // The steps kept, numbered from 1.
  int count() const { return count_; }
  LoggedStep step(int k);
  // Step k's delay alone (0 for none), without copying its texts: asked at every pause.
  int delay(int k);
  StepFocus focus(int k);
  // Gives the cells step k changed their looks before it, or after it.
  void undo(int k, ScreenModel& screen);
  void redo(int k, ScreenModel& screen);
  // About how many cells steps from + 1 to `to` changed, counted by whole blocks.
  std::size_t changesBetween(int from, int to) const;
  // The memory the log takes, in bytes.
  std::size_t memoryBytes() const;

  // A block's steps as they are used: for the newest block, and a closed one unpacked.
  struct CellChange {
    int x;
    int y;
    Cell before;
    Cell after;
  };
  struct Head {
    std::uint8_t stage;  // an index in the stage names
    char character;
    int position;
    int delay;
    std::size_t end;  // where its changes end in `changes`
    // Its explanation, at `textAt` in the block's `texts`: one buffer for the block's steps,
    // not a string of each.
    std::uint32_t textAt;
    std::uint32_t textLength;
    // Its stack: the depth, and its top entries at `stackAt` in the block's `stacks`.
    std::uint32_t depth;
    std::uint32_t stackAt;
    std::uint8_t stackCount;
    bool valueStack;
    StepFocus focus;
  };
  struct Steps {
    int first = 0;  // the number of its first step
    std::vector<Head> heads;
    std::string texts;
    std::vector<int> stacks;
    std::vector<CellChange> changes;
    bool withCells = true;  // false: the heads alone were unpacked
  };

 private:
  struct Block {
    int first;
    int count;
    std::size_t changes;
    std::size_t rawSize;  // the bytes of its encoding
    bool packed;          // compressed, or its encoding as it is
    std::string data;
  };

  void closeBlock();
  // The steps of the block that holds step k, with their cells or their heads alone.
  const Steps& stepsOf(int k, bool withCells);
  void apply(int k, ScreenModel& screen, bool after);

  std::vector<std::string> stages_;  // the stage names met, in order
  std::vector<Block> blocks_;
  Steps open_;  // the newest block, still filling
  // The closed blocks unpacked last, the newer one first: stepping back and forth across the
  // border of two blocks unpacks neither again.
  Steps unpacked_[2];
  int unpackedBlock_[2] = {-1, -1};
  int count_ = 0;
};
