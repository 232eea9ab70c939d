#include "text/shown_text.h"
#include "text/utf8.h"

std::string shownLine(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    // Below U+00A0 are the C1 controls, which a terminal may act on.
    const Utf8Character character = utf8CharacterAt(text, i);
    const std::size_t length = character.code >= 0xA0 ? character.length : 0;
    if (length > 0) {
      shown.append(text.substr(i, length));
      i += length;
    } else {
      shown += displayByte(text[i]);
      ++i;
    }
  }
  return shown;
}

std::string shownName(std::string_view name) {
  // A name is shown as a message's line is: only the letters it spells are kept.
  return shownLine(name);
}
