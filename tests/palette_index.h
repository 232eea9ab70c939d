// The palette index a terminal shows for a console colour index, as the comparisons of what a
// terminal shows with the memory screen expect it: the console's bit 0 is blue and bit 2 red,
// ANSI's the other way round; the intensity bit stays.
#pragma once

inline int paletteIndex(int consoleIndex) {
  return (consoleIndex & 0b1010) | ((consoleIndex & 1) << 2) | ((consoleIndex >> 2) & 1);
}
