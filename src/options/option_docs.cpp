/*
 * Turns the option table into three texts: the help for a terminal, the manual page's roff and the
 * guide's Markdown table. Each walks optionTable() in its order and takes its own description
 * field, so a new entry shows up in all three. Only the help goes through tr(); the manual and the
 * guide stay as the table writes them, their `x` and {X} marks turned into fonts or code.
 */
#include "options/option_docs.h"

#include "language/messages.h"
#include "text/wrap_words.h"

std::string optionSynopsis(const OptionSpec& option, bool translated) {
  std::string text = option.shortName.empty() ? "" : std::string(option.shortName) + ", ";
  text += option.name;
  const std::string argument = translated ? tr(option.argument) : option.argument;
  if (option.value == OptionValue::Required) text += "=" + argument;
  if (option.value == OptionValue::Optional) text += "[=" + argument + "]";
  return text;
}

namespace {
// The characters of UTF-8 `text`: the bytes that begin one.
std::size_t charactersOf(std::string_view text) {
  std::size_t count = 0;
  // A byte of the form 10xxxxxx continues a character, so "é" (C3 A9) counts once; padding by
  // bytes would misalign translated names.
  for (char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
  return count;
}
}  // namespace

std::string optionsHelp() {
  constexpr std::size_t kColumn = 19;  // where the descriptions begin, when the name leaves room
  std::string text;
  for (const OptionSpec& option : optionTable()) {
    std::string head = (option.shortName.empty() ? "      " : "  ") + optionSynopsis(option, true);
    const std::size_t width = charactersOf(head);
    // "  -h, --help" is 12 wide and gets 7 blanks, up to 19. An untranslated --explain[=FORMAT] is
    // 24 wide with its margin, so its description begins after two blanks, at 26, and wraps within
    // 54 columns.
    head += width + 2 <= kColumn ? std::string(kColumn - width, ' ') : "  ";
    const std::size_t indent = charactersOf(head);
    bool first = true;
    for (const std::string& line : wrapWords(tr(option.help), 80 - indent)) {
      text += (first ? head : std::string(indent, ' ')) + line + "\n";
      first = false;
    }
  }
  return text;
}

namespace {
// `text` for roff: `x` bold, {X} italic, every - a minus and a leading . or ' kept as text.
std::string roff(std::string_view text) {
  std::string out;
  bool bold = false;
  for (char c : text) {
    if (c == '`') {
      out += bold ? "\\fR" : "\\fB";
      bold = !bold;
    } else if (c == '{') {
      out += "\\fI";
    } else if (c == '}') {
      out += "\\fR";
    } else if (c == '-') {
      out += "\\-";
    } else if (c == '\\') {
      out += "\\e";
    } else {
      out += c;
    }
  }
  return out;
}

// `text` for the guide: `x` stays code, {X} becomes code too.
std::string markdown(std::string_view text) {
  std::string out;
  for (char c : text) out += c == '{' || c == '}' ? '`' : c;
  return out;
}
}  // namespace

std::string optionsManual() {
  std::string text;
  for (const OptionSpec& option : optionTable()) {
    text += ".TP\n";
    std::string tag =
        "\\fB" + roff(option.shortName.empty() ? "" : std::string(option.shortName) + ", ");
    tag += roff(option.name);
    if (option.value == OptionValue::Required) tag += "=\\fI" + roff(option.argument);
    if (option.value == OptionValue::Optional)
      tag += "\\fR[=\\fI" + roff(option.argument) + "\\fR]";
    // The line break after the tag matters: .TP takes the next line as the tag and what follows as
    // the paragraph.
    text += tag + "\\fR\n" + roff(option.manual) + "\n";
  }
  return text;
}

std::string optionsGuide() {
  std::string text = "| option | what it does |\n|---|---|\n";
  for (const OptionSpec& option : optionTable())
    text += "| `" + optionSynopsis(option) + "` | " + markdown(option.guide) + " |\n";
  return text;
}
