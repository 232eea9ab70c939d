// The program's recordings (--record FILE): read back, played into a terminal emulator and
// through asciinema, they must show what the memory device shows of the same run, at the
// times the run asked for; a file that cannot be written must never leave a line cut short.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <thread>

#include "../recording_file.h"
#include "../spawn_program.h"
#include "../temp_file.h"
#include "../top_speed.h"
#include "devices/recording/asciicast.h"
#include "devices/recording/recording_device.h"
#include "devices/text/text_device.h"
#include "emulator.h"
#include "explain/explained_run.h"
#include "options/command_line.h"
#include "pty_terminal.h"
#include "run_cases.h"
#include "screen_compare.h"

namespace {
using namespace std::chrono_literals;

constexpr const char* kTerm = "onp-\"test\"-term";

// Runs the program without a terminal: no controlling terminal, standard input `input` (from
// a file), standard output and error on pipes, TERM=kTerm; files no larger than `fileLimit`
// when given.
Outcome runWithoutTerminal(const std::vector<std::string>& arguments, long fileLimit = -1,
                           const std::string& input = {}) {
  TempFile inputFile;
  std::FILE* file = std::fopen(inputFile.str().c_str(), "w");
  std::fwrite(input.data(), 1, input.size(), file);
  std::fclose(file);
  int out[2];
  int err[2];
  if (::pipe(out) != 0 || ::pipe(err) != 0) return {};
  std::vector<std::string> argv = {ONP_BINARY};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  const int in = ::open(inputFile.str().c_str(), O_RDONLY);
  ChildSetup setup;  // a session of its own: no controlling terminal
  setup.input = in;
  setup.output = out[1];
  setup.error = err[1];
  setup.fileSizeLimit = fileLimit;
  setup.environment = {{"TERM", kTerm}, {"NO_COLOR", std::nullopt}};
  const pid_t child = spawnProgram(argv, setup);
  ::close(in);
  ::close(out[1]);
  ::close(err[1]);
  Outcome outcome;
  outcome.out = readAll(out[0]);
  outcome.err = readAll(err[0]);
  ::close(out[0]);
  ::close(err[0]);
  outcome.status = waitForProgram(child);
  return outcome;
}

std::vector<std::string> recorded(const std::string& path, std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), {"--record", path});
  return arguments;
}

// Every step of the run (its screen, its name, its explanation and the waits asked for before
// it), then the end of the run that the final key wait shows, and the waits of the whole run.
struct Steps {
  std::vector<StepScreens::Step> steps;
  long long waited;
};
Steps stepsOf(const std::vector<std::string>& arguments) {
  StepScreens device(0, true);
  runCommandLine(device, arguments);
  device.steps.erase(device.steps.begin());  // the first key wait names no step
  return {device.steps, device.waitedMilliseconds()};
}

// Every line a whole JSON value: the header object, then [time, type, data] events.
void expectWholeLines(const RecordingFile& file) {
  EXPECT_TRUE(file.header) << file.bytes.substr(0, 200);
  EXPECT_TRUE(file.badLines.empty()) << file.badLines.front();
  EXPECT_TRUE(file.bytes.empty() || file.endsWithLineFeed);
  EXPECT_TRUE(file.timesNeverGoBack());
}

class RecordingWithoutTerminal : public ::testing::TestWithParam<RunCase> {};
}  // namespace

TEST_P(RecordingWithoutTerminal, PlaysBackAsTheMemoryScreenOfTheSameRun) {
  const RunCase& run = GetParam();
  if (!run.environment.empty() || run.standardInput) GTEST_SKIP() << "run by the terminal tests";
  const ScreenModel model = memoryScreen(run.arguments);
  TempFile path;
  const Outcome outcome = runWithoutTerminal(recorded(path.str(), run.arguments));
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(outcome.err, "");
  EXPECT_EQ(outcome.out, screenAsText(model));  // standard output as without a recording

  const RecordingFile file = readRecording(path.str());
  expectWholeLines(file);
  const TerminalView view = recordingView(model);
  EXPECT_EQ(file.headerNumber("version"), 2);
  EXPECT_EQ(file.headerNumber("width"), view.columns);
  EXPECT_EQ(file.headerNumber("height"), view.rows);
  EXPECT_NEAR(static_cast<double>(file.headerNumber("timestamp")),
              static_cast<double>(std::time(nullptr)), 60);
  EXPECT_EQ(file.headerString("title"),
            recordingTitle(parseCommandLine(run.arguments).options.equation));
  const JsonValue* env = file.header ? file.header->member("env") : nullptr;
  ASSERT_TRUE(env && env->member("TERM"));
  EXPECT_EQ(env->member("TERM")->text, kTerm);

  Emulator terminal(view.rows, view.columns);
  terminal.feed(file.output());
  EXPECT_EQ(differences(terminal, model, run.look), "");
}

INSTANTIATE_TEST_SUITE_P(Outcomes, RecordingWithoutTerminal, ::testing::ValuesIn(kRuns),
                         [](const auto& info) { return info.param.name; });

TEST(RecordingWithoutTerminal, EachMarkerFollowsItsStepAtTheSumOfTheWaitsBeforeIt) {
  // Step mode in the conversion: on the counting clock no key is awaited and no time passes.
  const std::vector<std::string> arguments = {"(2+3)*4=", "7", "-1", "13"};
  const auto [steps, waited] = stepsOf(arguments);
  TempFile path;
  const Outcome outcome = runWithoutTerminal(recorded(path.str(), arguments));
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  const RecordingFile file = readRecording(path.str());
  expectWholeLines(file);
  ASSERT_EQ(file.markers().size(), steps.size());
  // Played up to each marker, the recording shows that step's screen.
  Emulator terminal(static_cast<int>(file.headerNumber("height")),
                    static_cast<int>(file.headerNumber("width")));
  std::size_t step = 0;
  for (const RecordedEvent& event : file.events) {
    if (event.type == "o") {
      terminal.feed(event.data);
      continue;
    }
    std::string expected;
    appendSeconds(expected, steps[step].waitedBefore * 1000);
    EXPECT_EQ(event.time, expected) << step;
    // The marker is named by the step, then its explanation.
    EXPECT_FALSE(steps[step].explanation.empty()) << step;
    EXPECT_EQ(event.data, steps[step].name + " | " + steps[step].explanation);
    EXPECT_EQ(differences(terminal, steps[step].screen), "") << "step " << step + 1;
    ++step;
  }
  const std::vector<RecordedEvent> markers = file.markers();
  EXPECT_EQ(markers[4].data,
            "validation 5: ) | ) may come after 3: it closes an open bracket, now "
            "0 open");
  EXPECT_EQ(markers[13].data, "conversion 5: ) | pop + to ONP: above the (; remove (");
  EXPECT_EQ(markers[20].data, "evaluation 3: + | pop 3 and 2; 2 + 3 = 5; push 5");
  // The end, at the final key wait, after the frame of the result.
  EXPECT_EQ(markers.back().data, "evaluation | result 20: the one value on the stack");
  // The last frame, after every wait: the drawing given back.
  ASSERT_FALSE(file.events.empty());
  std::string total;
  appendSeconds(total, waited * 1000);
  EXPECT_EQ(file.events.back().time, total);
  EXPECT_EQ(file.events.back().type, "o");
}

// At a speed the recording's clock counts each wait at that speed, as a terminal's would pass.
TEST(RecordingWithoutTerminal, AtASpeedItsTimesAreTheWaitsAtThatSpeed) {
  const std::vector<std::string> arguments = {"--speed=4", "(2+3)*4=", "7", "-1", "13"};
  const auto [steps, waited] = stepsOf(arguments);  // the waits asked for, at x1
  TempFile path;
  ASSERT_EQ(runWithoutTerminal(recorded(path.str(), arguments)).status, 0);
  const std::vector<RecordedEvent> markers = readRecording(path.str()).markers();
  ASSERT_EQ(markers.size(), steps.size());
  for (std::size_t step = 0; step < steps.size(); ++step) {
    std::string expected;
    appendSeconds(expected, steps[step].waitedBefore * 1000 / 4);
    EXPECT_EQ(markers[step].time, expected) << step;
  }
  std::string total;
  appendSeconds(total, waited * 1000 / 4);
  EXPECT_EQ(readRecording(path.str()).events.back().time, total);
}

TEST(RecordingWithoutTerminal, AnEquationFromStandardInputIsReadBeforeTheRun) {
  const ScreenModel model = memoryScreen({}, "  (1+2)*3= 4");
  TempFile path;
  const Outcome outcome = runWithoutTerminal(recorded(path.str(), {}), -1, "  (1+2)*3= 4");
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(outcome.out, screenAsText(model));
  const RecordingFile file = readRecording(path.str());
  expectWholeLines(file);
  EXPECT_EQ(file.headerString("title"), "onp (1+2)*3=");
  Emulator terminal(static_cast<int>(file.headerNumber("height")),
                    static_cast<int>(file.headerNumber("width")));
  terminal.feed(file.output());
  EXPECT_EQ(differences(terminal, model), "");
}

#ifdef ONP_ASCIINEMA
namespace {
// `asciinema cat FILE`: its standard output, with a pseudo-terminal of its own as the
// controlling terminal it insists on.
std::string asciinemaCat(const std::string& path) {
  int master = -1;
  int slave = -1;
  if (::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) return "openpty failed";
  int out[2];
  if (::pipe(out) != 0) return "pipe failed";
  ChildSetup setup;
  setup.input = slave;
  setup.output = out[1];
  setup.error = slave;
  setup.controllingTerminal = slave;
  const pid_t child = spawnProgram({ONP_ASCIINEMA, "cat", path}, setup);
  ::close(out[1]);
  const std::string printed = readAll(out[0]);
  ::close(out[0]);
  const int status = waitForProgram(child);
  ::close(slave);
  ::close(master);
  if (status != 0) return "asciinema cat failed";
  return printed;
}
}  // namespace

TEST(RecordingWithoutTerminal, AsciinemaCatPrintsExactlyTheOutputEvents) {
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"(2+3)*4=", "100", "200", "300"},
        std::vector<std::string>{"8/(2-2)=", "0", "-1", "0"}}) {
    TempFile path;
    ASSERT_EQ(runWithoutTerminal(recorded(path.str(), arguments)).status, 0);
    const RecordingFile file = readRecording(path.str());
    ASSERT_FALSE(file.output().empty());
    EXPECT_EQ(asciinemaCat(path.str()), file.output()) << arguments[0];
  }
}
#endif

TEST(RecordingOnTerminal, HoldsEveryByteTheTerminalReceivedWhenItReceivedIt) {
  const std::vector<std::string> arguments = {"(2+3)*4=", "20", "-1", "10"};
  const auto [steps, waited] = stepsOf(arguments);
  TempFile path;
  PtyTerminal terminal({recorded(path.str(), arguments), 33, 90, std::nullopt});
  // Every key wait: the first, the conversion's steps, the last.
  for (;;) {
    if (!terminal.waitForInputWait()) break;
    terminal.pressKey(VTERM_KEY_ENTER);
  }
  ASSERT_EQ(terminal.waitForExit(), 0) << terminal.received();

  const RecordingFile file = readRecording(path.str());
  expectWholeLines(file);
  EXPECT_EQ(file.headerNumber("width"), 90);
  EXPECT_EQ(file.headerNumber("height"), 33);
  EXPECT_EQ(file.headerString("title"), "onp (2+3)*4=");
  EXPECT_EQ(file.output(), terminal.received());
  const std::vector<RecordedEvent> markers = file.markers();
  ASSERT_EQ(markers.size(), steps.size());
  // Real time: from the first step to the last at least the waits asked for between them.
  const double asked =
      static_cast<double>(steps.back().waitedBefore - steps.front().waitedBefore) / 1000.0;
  EXPECT_GE(markers.back().seconds - markers.front().seconds, asked - 0.05);
}

TEST(RecordingOnTerminal, StepsShownAgainKeepTheirExplanations) {
  const std::vector<std::string> arguments = {"2+3*4=", "0", "0", "0"};
  TempFile path;
  PtyTerminal terminal({recorded(path.str(), atTopSpeed(arguments)), 35, 100, std::nullopt});
  const auto finalWaits = [&] {
    int count = 0;
    for (std::size_t at = terminal.received().find("press any key to end"); at != std::string::npos;
         at = terminal.received().find("press any key to end", at + 1))
      ++count;
    return count;
  };
  ASSERT_TRUE(terminal.waitForInputWait());
  terminal.pressKey(VTERM_KEY_ENTER);
  ASSERT_TRUE(terminal.waitUntil([&] { return finalWaits() >= 1; }, 60s));
  // A step back and on to the end, then the whole run again from the log.
  terminal.pressKey(VTERM_KEY_LEFT);
  ASSERT_TRUE(
      terminal.waitUntil([&] { return terminal.received().find("paused") != std::string::npos; }));
  const int before = finalWaits();
  terminal.type(" ");
  ASSERT_TRUE(terminal.waitUntil([&] { return finalWaits() > before; }, 60s));
  ASSERT_TRUE(terminal.waitForInputWait());
  const int again = finalWaits();
  terminal.type("r");
  ASSERT_TRUE(terminal.waitUntil([&] { return finalWaits() > again; }, 60s));
  ASSERT_TRUE(terminal.waitForInputWait());
  terminal.pressKey(VTERM_KEY_ENTER);
  ASSERT_EQ(terminal.waitForExit(), 0);
  const std::vector<RecordedEvent> markers = readRecording(path.str()).markers();
  const std::size_t played = explainRun({arguments[0], 0, 0, 0}).size();
  ASSERT_GT(markers.size(), 2 * played);  // the run, the step back and on, the run again
  for (const RecordedEvent& marker : markers) {
    EXPECT_NE(marker.data.find(" | "), std::string::npos) << marker.data;
  }
}

TEST(RecordingOnTerminal, ASignalLeavesOnlyWholeLines) {
  TempFile path;
  PtyTerminal terminal(
      {recorded(path.str(), {"(2+3)*4=", "100", "100", "100"}), 35, 100, std::nullopt});
  ASSERT_TRUE(terminal.waitForInputWait());
  terminal.pressKey(VTERM_KEY_ENTER);
  ASSERT_TRUE(terminal.waitUntil([&] { return terminal.cell(1, 52).foreground == 10; }));
  terminal.sendSignal(SIGTERM);
  EXPECT_EQ(terminal.waitForExit(), 128 + SIGTERM);
  const RecordingFile file = readRecording(path.str());
  expectWholeLines(file);
  EXPECT_FALSE(file.markers().empty());
  EXPECT_EQ(file.output(), terminal.received());
}

TEST(RecordingErrors, AFileThatCannotBeCreatedEndsTheRunBeforeAnythingIsDrawn) {
  const std::pair<std::string, std::string> cases[] = {
      {"/tmp", "Is a directory"},
      {"/nonexistent/x", "No such file or directory"},
  };
  for (const auto& [path, reason] : cases) {
    const std::string message = "onp: cannot record to '" + path + "': " + reason;
    const Outcome outcome = runWithoutTerminal(recorded(path, {"(2+3)*4=", "0", "0", "0"}));
    EXPECT_EQ(outcome.status, 2) << path;
    EXPECT_EQ(outcome.out, "") << path;
    EXPECT_EQ(outcome.err, message + "\n");

    PtyTerminal terminal({recorded(path, {"(2+3)*4=", "0", "0", "0"}), 35, 100, std::nullopt});
    EXPECT_EQ(terminal.waitForExit(), 2) << path;
    EXPECT_EQ(terminal.received(), message + "\r\n");  // the message alone: nothing drawn
  }
}

TEST(RecordingErrors, AFullDiskLeavesOnlyWholeLinesAndTheRunFinishes) {
  const std::vector<std::string> arguments = {"(2+3)*4=", "0", "0", "0"};
  const std::string text = screenAsText(memoryScreen(arguments));
  {
    const Outcome outcome = runWithoutTerminal(recorded("/dev/full", arguments));
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err, "onp: recording to '/dev/full' failed: No space left on device\n");
    EXPECT_EQ(outcome.out, text);
  }
  // A file size limit cuts a write short in the middle of a line, as a full disk does.
  for (long limit : {0L, 100L, 1000L, 3000L}) {
    TempFile path;
    const Outcome outcome = runWithoutTerminal(recorded(path.str(), arguments), limit);
    EXPECT_EQ(outcome.status, 1) << limit;
    EXPECT_EQ(outcome.err, "onp: recording to '" + path.str() + "' failed: File too large\n");
    EXPECT_EQ(outcome.out, text);
    const RecordingFile file = readRecording(path.str());
    EXPECT_LE(file.bytes.size(), static_cast<std::size_t>(limit));
    if (limit >= 1000) expectWholeLines(file);
    EXPECT_TRUE(file.bytes.empty() || file.endsWithLineFeed) << limit;
    EXPECT_TRUE(file.badLines.empty()) << limit;
  }
}

TEST(RecordingErrors, AFifoThatNothingReadsIsRefusedAtOnce) {
  char folder[] = "/tmp/onp-fifo-XXXXXX";
  ASSERT_NE(::mkdtemp(folder), nullptr);
  const std::string fifo = std::string(folder) + "/recording";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  int err[2];
  ASSERT_EQ(::pipe(err), 0);
  ChildSetup setup;
  setup.input = ::open("/dev/null", O_RDONLY);
  setup.output = ::open("/dev/null", O_WRONLY);
  setup.error = err[1];
  const pid_t child =
      spawnProgram({ONP_BINARY, "--record", fifo, "(2+3)*4=", "0", "0", "0"}, setup);
  ::close(setup.input);
  ::close(setup.output);
  ::close(err[1]);
  // It must end by itself, without a reader ever coming.
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  while (::waitpid(child, &status, WNOHANG) == 0 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(10ms);
  if (::kill(child, 0) == 0 && ::waitpid(child, &status, WNOHANG) == 0) {
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
    ADD_FAILURE() << "onp waited for a reader of the FIFO";
  }
  EXPECT_EQ(exitStatus(status), 2);
  EXPECT_EQ(readAll(err[0]), "onp: cannot record to '" + fifo + "': nothing reads that FIFO\n");
  ::close(err[0]);
  std::remove(fifo.c_str());
  ::rmdir(folder);
}

TEST(RecordingToStandardOutput, DashWritesTheRecordingThereInsteadOfTheScreen) {
  const std::vector<std::string> arguments = {"(2+3)*4=", "0", "0", "0"};
  const ScreenModel model = memoryScreen(arguments);
  const Outcome outcome = runWithoutTerminal(recorded("-", arguments));
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(outcome.err, "");
  EXPECT_EQ(::access("-", F_OK), -1);  // no file named '-'
  const TempFile path(outcome.out);
  const RecordingFile recording = readRecording(path.str());
  expectWholeLines(recording);
  const TerminalView view = recordingView(model);
  Emulator terminal(view.rows, view.columns);
  terminal.feed(recording.output());
  EXPECT_EQ(differences(terminal, model), "");

  // On a terminal the recording would be shown instead of kept: refused, nothing drawn.
  PtyTerminal onTerminal({recorded("-", arguments), 35, 100, std::nullopt});
  EXPECT_EQ(onTerminal.waitForExit(), 2);
  EXPECT_EQ(onTerminal.received(),
            "onp: cannot record to standard output while it is a terminal\r\n");
}
