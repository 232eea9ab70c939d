// The documents made from the option table: the help's lines, the manual page's OPTIONS and the
// guide's table. The manual and the guide hold the last two between markers, and a test holds
// them to what these make (scripts/update-docs.sh writes them anew).
#pragma once

#include <string>

#include "options/option_table.h"

// How the documents write the option: "-h, --help", "--seed=S", "--explain[=FORMAT]".
std::string optionSynopsis(const OptionSpec& option, bool translated = false);

// The help's options, one a paragraph, each wrapped within 80 columns, in the language in use.
std::string optionsHelp();

// The manual page's paragraphs of the options, in roff (.TP, a tag, the paragraph).
std::string optionsManual();

// The guide's table of the options, in Markdown.
std::string optionsGuide();
