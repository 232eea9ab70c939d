// onp: shows how an arithmetic equation is validated, converted to ONP and computed.
#include <iostream>
#include <string>
#include <vector>

#include "console/console.h"
#include "device_choice.h"
#include "driver.h"
#include "explain/explain_table.h"
#include "explain/explained_run.h"

namespace {
// Prints the table of the run of `line` (--explain); the equation may come from standard input.
int printExplanation(CommandLine& line) {
  // The input word is read only when the command line gave no equation, and it goes into the
  // options because explainRun takes its equation from there.
  if (!line.options.equation) line.options.equation = standardInputWord();
  // Flushed here so that a failed write shows in the stream's state before the test below, which
  // turns it into exit code 1.
  std::cout << explanationTable(explainRun(line.options), *line.explain) << std::flush;
  if (!std::cout) {
    std::cerr << "onp: cannot write to standard output\n";
    return 1;
  }
  return 0;
}
}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
  CommandLine line = parseCommandLine(arguments);
  switch (line.command) {
    case Command::Help:
    case Command::Version:
      std::cout << (line.command == Command::Help ? usageText() : versionText()) << std::flush;
      if (!std::cout) {
        std::cerr << "onp: cannot write to standard output\n";
        return 1;
      }
      return 0;
    case Command::Error:
      std::cerr << "onp: " << line.error << "\nTry 'onp --help' for more information.\n";
      return 2;
    case Command::Run:
      break;
  }
  // The table is printed before a device is chosen, so --explain works without one.
  if (line.explain) return printExplanation(line);
  const DeviceChoice choice = chooseDevice(line, standardStreams());
  if (!choice.device) {
    std::cerr << "onp: " << choice.error << "\n";
    return 2;
  }
  if (!choice.note.empty()) std::cerr << "onp: " << choice.note << std::endl;
  // The device is dereferenced only after the null test above. The object keeps a name so that it
  // lives until runEquation has returned, and being declared after `choice` it is destroyed first.
  UseDevice use(*choice.device);
  return runEquation(line.options);
}
