// The built program run through the shell with its standard output on a pipe: what it printed.
#pragma once

#include <array>
#include <cstdio>
#include <memory>
#include <string>

// What the shell command printed on standard output.
inline std::string runCommand(const std::string& command) {
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  std::string output;
  std::array<char, 4096> buffer;
  while (std::size_t n = fread(buffer.data(), 1, buffer.size(), pipe.get()))
    output.append(buffer.data(), n);
  return output;
}

// What onp printed with these arguments (shell words), standard input empty unless they say.
inline std::string runProgram(const std::string& arguments) {
  return runCommand(std::string(ONP_BINARY) + " " + arguments +
                    (arguments.find('<') == std::string::npos ? " </dev/null" : ""));
}
