// What the validation draws of a character and of its end, for both syntaxes' validators.
#pragma once

#include <string_view>

#include "steps/step_actions.h"

// Character c at index i of row 1 in light green, the caret under it.
void drawAccepted(char c, int i);
// The equation is shorter than two characters: it is drawn in light red with the message.
bool reportTooShort(std::string_view equation);
// The fault at the character at index i, which follows `previous` (the character before it
// when not given): "(failure)", the character and its caret in light red, the message on
// row 3. False.
bool reportFailure(std::string_view equation, int i, Fault fault);
bool reportFailure(std::string_view equation, int i, Fault fault, char previous);
// The last caret is blanked and the label says "(success)", in green, which stays in force.
bool reportSuccess(std::string_view equation);
