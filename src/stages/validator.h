// The first stage: decides whether the equation may be converted, redrawing each character of
// row 1 as it is scanned with the caret under it, and naming the first fault with its position.
#pragma once

#include <string_view>

// True when the equation is valid: at least two characters, all of 0-9 ( ) + - * / =, no
// operator right after another, no ')' that closes more brackets than were opened, '=' last.
// On true the last caret is blanked and the success label drawn; on false the failure label and
// the message on row 3.
bool validate(std::string_view equation, int validationDelay);
