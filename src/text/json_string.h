// The one JSON string writer of the program: the recording's events and --explain=json.
#pragma once

#include <string>
#include <string_view>

// `text` as a JSON string, quotes included: `"` and `\` escaped, control bytes and bytes beyond
// ASCII as \u00XX, so that the output is valid JSON whatever it holds.
void appendJsonString(std::string& out, std::string_view text);
