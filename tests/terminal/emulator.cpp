/*
 * Drives a libvterm terminal in memory so that tests can read what a screen would show. Fed bytes
 * update the cells, and property changes come back through onTermProp into two flags. Keys go the
 * opposite way: libvterm turns them into bytes, which output drains. The readers ask libvterm
 * afresh at each call, so they follow the latest feed or resize.
 */
#include "emulator.h"

namespace {
int colourIndex(const VTermColor& colour, bool foreground) {
  // Tested first because a default colour also carries an RGB or indexed value, which the tests
  // below would report instead.
  if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&colour) : VTERM_COLOR_IS_DEFAULT_BG(&colour))
    return -1;
  if (!VTERM_COLOR_IS_INDEXED(&colour)) return 1000;  // an RGB colour: never sent by onp
  return colour.indexed.idx;
}
}  // namespace

Emulator::Emulator(int rows, int columns) : rows_(rows), columns_(columns) {
  vt_ = vterm_new(rows, columns);
  vterm_set_utf8(vt_, 1);
  screen_ = vterm_obtain_screen(vt_);
  // Allowed, so that a program that switched to it would be caught.
  vterm_screen_enable_altscreen(screen_, 1);
  callbacks_.settermprop = &Emulator::onTermProp;
  // libvterm keeps both pointers, so the callbacks are a member and the object must stay where it
  // is. Set before the reset, they also hear the properties it reports.
  vterm_screen_set_callbacks(screen_, &callbacks_, this);
  vterm_screen_reset(screen_, 1);
}

Emulator::~Emulator() {
  vterm_free(vt_);
}

int Emulator::onTermProp(VTermProp prop, VTermValue* value, void* user) {
  auto* self = static_cast<Emulator*>(user);
  if (prop == VTERM_PROP_CURSORVISIBLE) self->cursorVisible_ = value->boolean;
  // Set once and kept: leaving the alternate screen again does not hide that it was used.
  if (prop == VTERM_PROP_ALTSCREEN && value->boolean) self->alternateScreenUsed_ = true;
  return 1;
}

void Emulator::feed(std::string_view bytes) {
  vterm_input_write(vt_, bytes.data(), bytes.size());
  vterm_screen_flush_damage(screen_);
}

void Emulator::resize(int rows, int columns) {
  rows_ = rows;
  columns_ = columns;
  vterm_set_size(vt_, rows, columns);
}

// Empties libvterm's output buffer, so replies queued by an earlier feed come out ahead of the
// key's own bytes.
std::string Emulator::output() {
  char bytes[256];
  std::string out;
  while (const std::size_t n = vterm_output_read(vt_, bytes, sizeof bytes)) out.append(bytes, n);
  return out;
}

std::string Emulator::keyBytes(VTermKey key) {
  vterm_keyboard_key(vt_, key, VTERM_MOD_NONE);
  return output();
}

std::string Emulator::typedBytes(unsigned char c) {
  vterm_keyboard_unichar(vt_, c, VTERM_MOD_NONE);
  return output();
}

Emulator::Shown Emulator::cell(int row, int column) const {
  VTermScreenCell cell{};
  vterm_screen_get_cell(screen_, VTermPos{row, column}, &cell);
  const char ch = cell.chars[0] == 0    ? ' '
                  : cell.chars[0] < 128 ? static_cast<char>(cell.chars[0])
                                        : '\x7f';
  return {ch,
          colourIndex(cell.fg, true),
          colourIndex(cell.bg, false),
          cell.attrs.bold != 0,
          cell.attrs.underline != 0,
          cell.attrs.reverse != 0};
}

std::string Emulator::text(int row) const {
  std::string s;
  for (int column = 0; column < columns_; ++column) s += cell(row, column).ch;
  // On a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, an empty string.
  return s.substr(0, s.find_last_not_of(' ') + 1);
}

std::string Emulator::utf8Text(int row) const {
  std::string s;
  for (int column = 0; column < columns_; ++column) {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{row, column}, &cell);
    const uint32_t c = cell.chars[0] == 0 ? ' ' : cell.chars[0];
    if (cell.width == 0) continue;  // the second column of a wide character
    if (c < 0x80) {
      s += static_cast<char>(c);
    } else if (c < 0x800) {
      s += static_cast<char>(0xC0 | (c >> 6));
      s += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      // The ellipsis U+2026, for example, becomes E2 80 A6.
      s += static_cast<char>(0xE0 | (c >> 12));
      s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      s += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return s.substr(0, s.find_last_not_of(' ') + 1);
}

VTermPos Emulator::cursor() const {
  VTermPos position{};
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &position);
  return position;
}
