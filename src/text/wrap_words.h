// Text broken into lines of a given width at its blanks, as a person reads a paragraph: a word
// is cut only when it alone is wider than a line. Shared by the status area and the table of
// --explain.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The columns `text` takes on a terminal: its characters, read as UTF-8.
std::size_t textColumns(std::string_view text);
// The first `columns` characters of `text`, each whole (all of it when it is shorter).
std::string_view firstColumns(std::string_view text, std::size_t columns);

// The lines of `text` at most `width` characters long (at least one, empty for an empty
// text); the blanks where a line breaks are dropped.
std::vector<std::string> wrapWords(std::string_view text, std::size_t width);

// The same in at most `lines` lines: when the text needs more, the last line ends with
// `ellipsis` and is cut to leave room for it. True in `cut` when that happened.
std::vector<std::string> wrapWords(std::string_view text, std::size_t width, std::size_t lines,
                                   std::string_view ellipsis, std::size_t ellipsisWidth,
                                   bool* cut = nullptr);
