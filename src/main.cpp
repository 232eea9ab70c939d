// onp: shows how an arithmetic equation is validated, converted to ONP and computed.
#include <iostream>
#include <string>
#include <vector>

#include "driver.h"

int main(int argc, char** argv) {
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
  const CommandLine line = parseCommandLine(arguments);
  switch (line.command) {
    case Command::Help:
      std::cout << usageText();
      return 0;
    case Command::Version:
      std::cout << versionText();
      return 0;
    case Command::Run:
      break;
  }
  return runEquation(line.options);
}
