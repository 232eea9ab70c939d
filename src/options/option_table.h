// Every option of the command line, stated once: its name, its value, what it sets, and the
// texts of the help, the manual page and the guide that are made from it (option_docs.h).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct CommandLine;

// What an option's reading did: taken, or failed with the error in the command line.
enum class OptionRead { Taken, Failed };

// Whether an option takes a value: none (`--practice`), one (`--seed=7` or `--seed 7`), or one
// that may be left out, given only after `=` (`--explain`, `--explain=json`).
enum class OptionValue { None, Required, Optional };

struct OptionSpec {
  std::string_view name;       // "--seed"
  std::string_view shortName;  // "-h", or empty
  OptionValue value = OptionValue::None;
  const char* argument = "";  // the value's name: "S", "FILE" (translated in the help)
  // Sets what the option asks in `line`; `value` is none where the option was given without one.
  OptionRead (*apply)(CommandLine& line, const std::optional<std::string>& value) = nullptr;
  const char* help = nullptr;    // the help's line: one sentence, translated where shown
  const char* manual = nullptr;  // the manual page's paragraph; `x` is bold, {X} italic
  const char* guide = nullptr;   // the guide's table: what it does, in a few words
};

// The options, in the order the help lists them.
const std::vector<OptionSpec>& optionTable();

// The option named `name` ("--seed" or "-h"); none when there is no such option.
const OptionSpec* findOption(std::string_view name);

// Makes `line` the error `message`; always Failed.
OptionRead failOption(CommandLine& line, std::string message);
