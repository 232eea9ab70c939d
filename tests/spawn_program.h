// Starting the built program as a child process with chosen standard streams, for the terminal
// tests, the hostile runs and the process benchmark.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

// How the child is set up before it runs the program.
struct ChildSetup {
  static constexpr int kInherit = -1;  // the stream stays as the parent's
  static constexpr int kClosed = -2;   // the stream is closed

  // The descriptors that become standard input, output and error.
  int input = kInherit;
  int output = kInherit;
  int error = kInherit;
  // A session of its own, without a controlling terminal unless one is given here.
  bool newSession = true;
  int controllingTerminal = -1;
  // When not negative, the largest file the child may write (beyond it, writes fail).
  long fileSizeLimit = -1;
  // Variables set in the child; one without a value is removed.
  std::vector<std::pair<std::string, std::optional<std::string>>> environment;
};

// What a program printed on its standard output and error, and how it ended.
struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
};

// All that `fd` gives until its end.
std::string readAll(int fd);

// Runs argv[0] with the arguments after it; every other descriptor is closed in the child.
pid_t spawnProgram(const std::vector<std::string>& argv, const ChildSetup& setup);

// Waits for the child; its exit status, or 128 + the signal that ended it. `usage`, when given,
// gets the child's resource use.
int waitForProgram(pid_t child, rusage* usage = nullptr);

// What a child's status says: its exit status, or 128 + the signal that ended it.
int exitStatus(int waitStatus);

// True while the process is blocked in poll() or ppoll() with no time limit: waiting for a key
// or for input, not in a pause. Read from /proc by this system's call numbers.
bool waitsWithoutDeadline(pid_t pid);
