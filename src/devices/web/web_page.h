// What the web device asks of the page around it (web/shell.html). On the page these are
// JavaScript (web_page.cpp); a test may give them a body of its own.
#pragma once

#include <cstdint>

extern "C" {
// Draws changed cells at the page's next frame: `count` cells of four numbers each (column,
// row, character, attribute or -1 for a cell never written). `clear`: the screen was cleared
// first. `followX` is the column the view should hold, the one a terminal too small for the
// drawing follows (-1: wherever the view is).
void pageShow(const std::int32_t* cells, int count, int clear, int followX);
// The run's state: "start", "wait", "running" or "ended".
void pageStatus(const char* state);
// The viewer's status line (the key waits, a pause's state, the keys); empty: none.
void pageStatusLine(const char* text);
// Practice: shows the field for an answer with `question` and `note` (a word on the last try,
// or a hint), in the live region too, the field holding `typed` (what was typed ahead); an
// empty question puts the field away.
void pageAsk(const char* question, const char* note, const char* typed);
// The step shown is step `step` of the run (one more than its steps: the end), paused or not.
void pageStep(int step, int paused);
// Gives the browser its turn: returns after `milliseconds`, or sooner when pageWake() is called;
// below 0 only pageWake() ends it, 0 is a turn of the browser's event loop and no more.
void pageWait(double milliseconds);
// Ends the pageWait going on, if any.
void pageWake();
}
