// The one JSON string writer of the program: the recording's events and --explain=json.
#pragma once

#include <string>
#include <string_view>

// `text` as a JSON string, quotes included: `"` and `\` escaped; a well-formed UTF-8 character
// (a translation's letters) as the escapes of its code point; control bytes and any other byte
// beyond ASCII as \u00XX, so that the output is valid ASCII JSON whatever it holds.
void appendJsonString(std::string& out, std::string_view text);
