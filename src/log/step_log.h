// The steps of a run as it played them live, kept so that any of them can be shown again
// without running the run again: each step's name and delay, and the cells it changed with
// their looks before and after it. A step is undone by giving its cells their looks before it,
// redone by giving them their looks after it, so that showing another step costs what changes
// between the two, not the length of the run.
//
// The steps are kept in blocks of a few thousand cell changes. The newest block is kept as it
// is; a full one is encoded against itself (each number as the difference from the one before
// it in the same place, each stack as what changed since the step before, each explanation as
// a reference to the same one earlier in the block where there is one, so that steps that
// repeat each other give the same bytes) and compressed: a long run's steps take a few bytes
// each, and any step is one block's decompression away. What can be worked out again from the
// cells (where a small window looks at a step) is not kept.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "log/step_focus.h"
#include "screen/screen_model.h"
#include "screen/view_window.h"
#include "steps/step_label.h"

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

  StepLabel label() const { return {stage.c_str(), position, character, explanation}; }
};

class StepLog {
 public:
  // Appends the step that has just ended: its label and delay, and the cells it changed as the
  // model listed them (their looks before it), their looks after it read from `screen`. `end`:
  // the step ends the run. Its focus is worked out from its cells when asked, unless `focus`
  // gives it (the first step, whose cells are not listed).
  void append(const StepLabel& label, int delay, const std::vector<ScreenModel::Change>& changes,
              const ScreenModel& screen, bool end = false,
              const std::optional<StepFocus>& focus = std::nullopt);
  // The stack entries kept of each step, from the top.
  static constexpr std::size_t kStackTop = 12;
  // The steps kept, numbered from 1.
  int count() const { return count_; }
  LoggedStep step(int k);
  // Step k's delay alone (0 for none), without copying its texts: asked at every pause.
  int delay(int k);
  // Where a window smaller than the drawing looks at step k (step_focus.h).
  StepFocus focus(int k);
  // Gives the cells step k changed their looks before it, or after it.
  void undo(int k, ScreenModel& screen);
  void redo(int k, ScreenModel& screen);
  // About how many cells steps from + 1 to `to` changed, counted by whole blocks.
  std::size_t changesBetween(int from, int to) const;
  // The memory the log takes, in bytes.
  std::size_t memoryBytes() const;

  // A block's steps as they are used: for the newest block, and a closed one unpacked.
  using CellChange = ChangedCell;
  struct Head {
    std::uint8_t stage;  // an index in the stage names
    char character;
    int position;
    int delay;
    std::uint32_t end;  // where its changes end in `changes`
    // Its explanation, at `textAt` in the block's `texts`: one buffer for the block's steps,
    // not a string of each.
    std::uint32_t textAt;
    std::uint32_t textLength;
    // Its stack: the depth, and its top entries at `stackAt` in the block's `stacks`.
    std::uint32_t depth;
    std::uint32_t stackAt;
    std::uint8_t stackCount;
    bool valueStack;
    bool endsRun;
    bool focusGiven;  // `focus` holds its focus (given, or worked out already); else its cells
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
  // The index of the stage named `stage` among those met, which it joins when new.
  std::uint8_t stageIndex(std::string_view stage);
  // The focus of the step at `i` in `steps`, worked out from its cells.
  static StepFocus focusOf(const Steps& steps, std::size_t i);
  // The steps of the block that holds step k, with their cells or their heads alone.
  const Steps& stepsOf(int k, bool withCells);
  void apply(int k, ScreenModel& screen, bool after);

  std::vector<std::string> stages_;  // the stage names met, in order
  std::uint8_t lastStage_ = 0;       // the index of the last step's
  std::string encoded_;              // room for a block's encoding, kept from block to block
  std::vector<Block> blocks_;
  Steps open_;  // the newest block, still filling
  // The closed blocks unpacked last, the newer one first: stepping back and forth across the
  // border of two blocks unpacks neither again.
  Steps unpacked_[2];
  int unpackedBlock_[2] = {-1, -1};
  int count_ = 0;
};
