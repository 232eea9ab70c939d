// The memory heap panel: the framed column at the left edge in which the converter's operator
// stack and the evaluator's value stack are shown. The entry in slot i of a stack stands at
// column 2 of row i + 4; the stack pointer bar marks the row of the next free slot.
#pragma once

#include <string_view>

// The character class of checkChar that the row repaint uses.
enum CharacterClass : int {
  kBlank = 3,  // a space, or code 0 (what a failed read gives)
};

// True when c belongs to the class; never for a number that names no class.
bool checkChar(char c, int characterClass);

// The frame (solid green) and its two titles, "MEMORY HEAP" and "NUM BUILDER".
void drawFrame();

// Draws a stack entry (or blanks over one) in the cell of `slot`, from column 2, in the
// entries' colour, yellow on light purple; that colour stays in force.
void drawEntry(int slot, std::string_view text);

// Prints the stack depth d at (0, 0), blanking the digits of a longer number shown before,
// repaints the rows next to the bar from what they hold (the row below the bar at row 28 gets
// the frame's bottom edge back) and draws the bar on row d + 4. Leaves colour 6 on 13 in force
// and the cursor at (13, d + 4).
void heapPointer(int d);
