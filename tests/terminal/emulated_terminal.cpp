/*
 * Sets up a UTF-8 libvterm terminal, writes fed bytes straight into it and frees it, screen
 * included, in the destructor.
 */
#include "emulated_terminal.h"

EmulatedTerminal::EmulatedTerminal(int rows, int columns)
    : vt_(vterm_new(rows, columns)), rows_(rows), columns_(columns) {
  vterm_set_utf8(vt_, 1);
  screen_ = vterm_obtain_screen(vt_);
  vterm_screen_reset(screen_, 1);
}

EmulatedTerminal::~EmulatedTerminal() {
  vterm_free(vt_);
}

void EmulatedTerminal::feed(std::string_view bytes) {
  vterm_input_write(vt_, bytes.data(), bytes.size());
  vterm_screen_flush_damage(screen_);
}
