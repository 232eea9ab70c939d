// With standard output no terminal the screen comes at the end of the run: whoever watches
// standard error on a terminal is told once when, and standard output gets the screen alone.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

#include "../spawn_program.h"
#include "../temp_file.h"
#include "devices/text/text_device.h"
#include "screen_compare.h"

namespace {
using Clock = std::chrono::steady_clock;

struct PipedRun {
  Outcome outcome;
  Clock::duration took;
};

// Runs the program with standard input from a file holding `input`, standard output on a pipe
// and standard error on a pseudo-terminal (or, without `errorOnTerminal`, on a pipe).
PipedRun runWithOutputPiped(const std::vector<std::string>& arguments, const std::string& input,
                            bool errorOnTerminal = true) {
  const TempFile inputFile(input);
  int master = -1;
  int slave = -1;
  int out[2];
  int err[2];
  if (::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0 || ::pipe(out) != 0 ||
      ::pipe(err) != 0)
    return {};
  std::vector<std::string> argv = {ONP_BINARY};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  ChildSetup setup;  // a session of its own: no controlling terminal
  setup.input = ::open(inputFile.str().c_str(), O_RDONLY);
  setup.output = out[1];
  setup.error = errorOnTerminal ? slave : err[1];
  const auto start = Clock::now();
  const pid_t child = spawnProgram(argv, setup);
  ::close(setup.input);
  ::close(out[1]);
  ::close(err[1]);
  PipedRun run;
  run.outcome.out = readAll(out[0]);
  run.outcome.status = waitForProgram(child);
  run.took = Clock::now() - start;
  run.outcome.err = readAll(err[0]);
  // What reached the terminal stays there for the master to read.
  ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
  char bytes[4096];
  for (ssize_t n; (n = ::read(master, bytes, sizeof bytes)) > 0;)
    run.outcome.err.append(bytes, static_cast<std::size_t>(n));
  for (int fd : {out[0], err[0], master, slave}) ::close(fd);
  return run;
}

struct NoteCase {
  const char* name;
  std::vector<std::string> arguments;
  std::string input;
  std::string note;  // what standard error says, a line on the terminal; empty: nothing
  int waits = 0;     // the milliseconds the run takes at least
  int within = 0;    // and less than these, when not 0
};

class WaitNote : public ::testing::TestWithParam<NoteCase> {};

void PrintTo(const NoteCase& test, std::ostream* out) {
  *out << test.name;
}
}  // namespace

TEST_P(WaitNote, SaysOnceWhenTheScreenWillBeWritten) {
  const NoteCase& test = GetParam();
  const PipedRun run = runWithOutputPiped(test.arguments, test.input);
  EXPECT_EQ(run.outcome.status, 0);
  EXPECT_EQ(run.outcome.err, test.note.empty() ? "" : "onp: " + test.note + "\r\n");
  // Nothing is added to standard output: the screen alone, the same equation drawn.
  EXPECT_EQ(run.outcome.out, screenAsText(memoryScreen(test.arguments, test.input)));
  EXPECT_GE(run.took, std::chrono::milliseconds(test.waits));
  if (test.within > 0) {
    EXPECT_LT(run.took, std::chrono::milliseconds(test.within));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Runs, WaitNote,
    ::testing::Values(NoteCase{"Timed",
                               {"(2+3)*4=", "100", "100", "100"},
                               "",
                               "the screen will be written in 4.5 s; delays of 0 write it in 2.5 s",
                               4500},
                      NoteCase{"TheDefaultDelays",
                               {"(2+3)*4="},
                               "",
                               "the screen will be written in 7.5 s; delays of 0 write it in 2.5 s",
                               7500},
                      NoteCase{"TheFixedWaitsAlone",
                               {"2+3=", "0", "0", "0"},
                               "",
                               "the screen will be written in 2.5 s",
                               2500},
                      NoteCase{"AFaultBeforeTheFixedWaits",
                               {"2++3=", "100", "0", "0"},
                               "",
                               "the screen will be written in 0.2 s; delays of 0 write it at once",
                               200},
                      // At x8 the text device waits 1/8 of every pause, the fixed ones too.
                      NoteCase{"AtASpeed",
                               {"--speed=8", "(2+3)*4=", "100", "100", "100"},
                               "",
                               "the screen will be written in 0.6 s; delays of 0 write it in 0.3 s",
                               562,
                               4500},
                      NoteCase{"NothingToWaitFor", {"2++3=", "0", "0", "0"}, "", ""},
                      NoteCase{"StepModeWaitsForNothingHere", {"2++3=", "-1", "0", "0"}, "", ""},
                      NoteCase{"AnEquationFromStandardInputIsReadFirst",
                               {"-", "100", "100", "100"},
                               "  (2+3)*4= 9\n",
                               "the screen will be written in 4.5 s; delays of 0 write it in 2.5 s",
                               4500}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WaitNote, NothingIsSaidWhenStandardErrorIsNoTerminal) {
  const std::vector<std::string> arguments = {"2++3=", "100", "0", "0"};
  const PipedRun run = runWithOutputPiped(arguments, "", false);
  EXPECT_EQ(run.outcome.status, 0);
  EXPECT_EQ(run.outcome.err, "");
  EXPECT_EQ(run.outcome.out, screenAsText(memoryScreen(arguments)));
}
