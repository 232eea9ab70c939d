// What a key asks of the run shown: the viewer's controls, which every device's keys map to.
#pragma once

// What a key asks of the viewer.
enum class Control {
  Other,        // no control key
  PlayPause,    // Space
  Forward,      // Right arrow or '.'
  Back,         // Left arrow or ','
  Faster,       // '+'
  Slower,       // '-'
  NormalSpeed,  // '1'
  Restart,      // Home or 'r'
  Quit,         // 'q' or Esc
  Help,         // '?'
  Next,         // 'n': at the end of practice, the next equation; elsewhere as Other
  GoTo,         // a step chosen by its number (a row of the page's table): requestedStep()
  NoKeyboard,   // nothing can be pressed: whatever waits for a key goes on
};
