// Prints the manual page's or the guide's part made from the option table, for
// scripts/update-docs.sh: `onp_option_docs manual` or `onp_option_docs guide`.
#include <cstdio>
#include <string>

#include "options/option_docs.h"

int main(int argc, char** argv) {
  const std::string which = argc == 2 ? argv[1] : "";
  if (which != "manual" && which != "guide") {
    std::fputs("usage: onp_option_docs manual|guide\n", stderr);
    return 2;
  }
  const std::string text = which == "manual" ? optionsManual() : optionsGuide();
  std::fwrite(text.data(), 1, text.size(), stdout);
  return std::fflush(stdout) == 0 ? 0 : 1;
}
