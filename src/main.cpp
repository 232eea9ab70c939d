// onp: shows how an arithmetic equation is validated, converted to ONP and computed.
#include <iostream>
#include <string>
#include <vector>

#include "driver.h"
#include "recorded_run.h"

int main(int argc, char** argv) {
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
  const CommandLine line = parseCommandLine(arguments);
  switch (line.command) {
    case Command::Help:
    case Command::Version:
      std::cout << (line.command == Command::Help ? usageText() : versionText()) << std::flush;
      if (!std::cout) {
        std::cerr << "onp: cannot write to standard output\n";
        return 1;
      }
      return 0;
    case Command::Run:
      break;
  }
  return line.options.recordFile ? runRecordedEquation(line.options) : runEquation(line.options);
}
