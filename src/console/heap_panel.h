// The memory heap panel: the framed column at the left edge in which the converter's operator
// stack and the evaluator's value stack are shown. Entry k of a stack stands at column 2 of row
// k + 3; the stack pointer bar marks the row of the next free slot.
#pragma once

// The character tests of the panel. Class 0: a symbol or a digit; 1: one of the seven symbols
// + - * / ( ) =; 2: a digit; 3: a blank (space or code 0); any other class: never.
bool checkChar(char c, int characterClass);

// Prints the stack depth d at (0, 0), blanking the digits of a longer number shown before,
// repaints the rows next to the bar from what they hold (the row below the bar at row 28 gets
// the frame's bottom edge back) and draws the bar on row d + 4. Leaves colour 6 on 13 in force
// and the cursor at (13, d + 4).
void heapPointer(int d);
