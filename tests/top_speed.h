// The tests that run the built program and wait for it, but measure none of its pauses, run it
// at the top speed: its pauses, the fixed waits among them, last 1/64 of their time.
#pragma once

#include <string>
#include <vector>

inline const std::string kTopSpeed = "--speed=64";

// The command line `arguments` at the top speed (options come first).
inline std::vector<std::string> atTopSpeed(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), kTopSpeed);
  return arguments;
}
