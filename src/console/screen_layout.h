// Where everything stands on the screen, and the sixteen console colours: the one place that
// names the cells the driver, the stages and the panel draw at. Cells are (column, row),
// zero-based from the top-left cell.
#pragma once

// The console's colour indices: bit 0 blue, bit 1 green, bit 2 red, bit 3 intensity.
enum Colour : int {
  kBlack = 0,
  kBlue = 1,
  kGreen = 2,
  kAqua = 3,
  kRed = 4,
  kPurple = 5,
  kYellow = 6,
  kWhite = 7,
  kGrey = 8,
  kLightBlue = 9,
  kLightGreen = 10,
  kLightAqua = 11,
  kLightRed = 12,
  kLightPurple = 13,
  kLightYellow = 14,
  kBrightWhite = 15,
};

// The label column: "EQUATION PROVIDED ...", the validator's messages, "EQUATION CONVERTED ...",
// "RESULT: ".
inline constexpr int kLabelColumn = 15;

// Row 1: the label, the equation (character i at kEquationColumn + i) and the status label.
inline constexpr int kEquationRow = 1;
inline constexpr int kEquationColumn = 51;
// The status label of an equation of `length` characters, one blank column after it.
inline constexpr int statusColumn(int length) {
  return kEquationColumn + length + 1;
}

// Row 2: the caret " ^" of the validator and the converter, its '^' under the character.
inline constexpr int kCaretRow = 2;

// Row 3: the validator's message, or the ONP line (character j at kOnpColumn + j).
inline constexpr int kMessageRow = 3;
inline constexpr int kOnpRow = 3;
inline constexpr int kOnpColumn = 42;

// Row 4: the evaluator's caret under the ONP line; row 5: its result or its message.
inline constexpr int kEvaluatorCaretRow = 4;
inline constexpr int kResultRow = 5;

// The memory heap panel: the stack depth number in the corner, the frame's sides at columns 1
// and 13 from row 1 to its bottom edge, the two titles, and the stack area between the sides.
inline constexpr int kDepthColumn = 0;
inline constexpr int kDepthRow = 0;
inline constexpr int kFrameLeft = 1;
inline constexpr int kFrameRight = 13;
inline constexpr int kFrameTopRow = 1;
inline constexpr int kBuilderTitleRow = 1;
inline constexpr int kHeapTitleRow = 3;
inline constexpr int kBottomEdgeRow = 28;
inline constexpr int kStackColumn = 2;
// Stack entry k (counted from 1 at the bottom) stands on row k + 3; the entry in slot i on
// row i + 4, which is also the row of the stack pointer bar at depth i.
inline constexpr int slotRow(int slot) {
  return slot + kHeapTitleRow + 1;
}
