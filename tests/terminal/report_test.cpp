// The practice's report file, written by the real program on a terminal: opened before the
// practice, appended to and never cut, a line an equation as it ends, the equation under way
// written as unfinished when a signal or a quit key ends the program; every report it writes
// checked against its schema. Also the test (--test=N) and the recording's answer markers.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <sstream>

#include "../json_value.h"
#include "../program_output.h"
#include "../recording_file.h"
#include "../report_check.h"
#include "../temp_file.h"
#include "../top_speed.h"
#include "pty_terminal.h"

namespace {
// 2+3= answered right: valid, 2, nothing, 3, +, 5 pushed, the result 5.
const std::vector<std::string> kTwoPlusThree = {"y", "2", "", "3", "+", "5", "5"};
// Level 1 from seed 7 makes 3*8*5= and then 4*7/8=.
const std::vector<std::string> kFirstOfSeven = {"y", "3", "",   "8",   "*",
                                                "5", "*", "24", "120", "120"};

std::string fileText(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

std::vector<JsonValue> reportLines(const std::string& path) {
  std::vector<JsonValue> lines;
  std::istringstream text(fileText(path));
  for (std::string line; std::getline(text, line);) {
    if (std::optional<JsonValue> value = parseJson(line)) lines.push_back(*value);
  }
  return lines;
}

// Presses a key at the first key wait, then types each answer and Enter at its question.
void answerAll(PtyTerminal& terminal, const std::vector<std::string>& answers) {
  ASSERT_TRUE(terminal.waitForInputWait());
  terminal.pressKey(VTERM_KEY_ENTER);
  for (const std::string& typed : answers) {
    ASSERT_TRUE(terminal.waitForInputWait());
    terminal.type(typed);
    terminal.pressKey(VTERM_KEY_ENTER);
  }
}

// The row whose text holds `text`, or -1.
int rowHolding(const PtyTerminal& terminal, const std::string& text) {
  for (int row = 0; row < terminal.rows(); ++row)
    if (terminal.text(row).find(text) != std::string::npos) return row;
  return -1;
}

// A folder of its own under /tmp, removed with what it holds.
class TempFolder {
 public:
  TempFolder() {
    char name[] = "/tmp/onp-report-XXXXXX";
    path_ = ::mkdtemp(name) ? name : "";
  }
  ~TempFolder() {
    ::umount(path_.c_str());  // where a test mounted a file system of its own
    runCommand("rm -rf '" + path_ + "'");
  }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }
  const std::string& str() const { return path_; }

 private:
  std::string path_;
};

// Paths that cannot be opened: said with the reason before the practice, exit status 2.
struct RefusedPath {
  const char* name;
  std::string (*make)(const TempFolder&);
  const char* reason;
};

void PrintTo(const RefusedPath& c, std::ostream* os) {
  *os << c.name;
}

class RefusedReportPaths : public ::testing::TestWithParam<RefusedPath> {};

TEST_P(RefusedReportPaths, AreSaidBeforeThePracticeWithTheirReason) {
  const TempFolder folder;
  const std::string path = GetParam().make(folder);
  const std::string said = runCommand(std::string(ONP_BINARY) + " --practice --report='" + path +
                                      "' 2+3= </dev/null 2>&1 >/dev/null; echo \"status $?\"");
  EXPECT_EQ(said, "onp: cannot write the report to '" + path + "': " + GetParam().reason +
                      "\nstatus 2\n");
}

INSTANTIATE_TEST_SUITE_P(
    Paths, RefusedReportPaths,
    ::testing::Values(
        RefusedPath{"AFolder", [](const TempFolder& f) { return f.str(); }, "Is a directory"},
        RefusedPath{"AMissingFolder", [](const TempFolder& f) { return f / "none/r.jsonl"; },
                    "No such file or directory"},
        // Refused at once instead of waiting for a reader that never comes.
        RefusedPath{"AFifoWithoutReader",
                    [](const TempFolder& f) {
                      ::mkfifo((f / "fifo").c_str(), 0600);
                      return f / "fifo";
                    },
                    "No such device or address"}),
    [](const auto& info) { return std::string(info.param.name); });

// Paths that open: a practice of 2+3= answered through, then the file.
struct OpenPath {
  const char* name;
  // The path to give, made in the folder; "": the test is skipped (what it needs is missing).
  std::string (*make)(const TempFolder&);
  int status;
  const char* error;  // on standard error, {path} the path given; "" for none
};

void PrintTo(const OpenPath& c, std::ostream* os) {
  *os << c.name;
}

const char* kEarlierReport = "{\"an earlier\": \"line\"}\n";

class OpenReportPaths : public ::testing::TestWithParam<OpenPath> {};

TEST_P(OpenReportPaths, AreAppendedToAndNeverCut) {
  const TempFolder folder;
  const std::string path = GetParam().make(folder);
  if (path.empty()) GTEST_SKIP() << "no file system of its own to fill here";
  const TempFile standardError;
  PtyTerminal::Options options(
      atTopSpeed({"--practice", "--student=Ann Kowalska", "--report=" + path, "2+3="}));
  options.shellScript = "exec '" + std::string(ONP_BINARY) + "' " +
                        [&] {
                          std::string words;
                          for (const std::string& argument : options.arguments)
                            words += " '" + argument + "'";
                          return words;
                        }() +
                        " 2>'" + standardError.str() + "'";
  const std::string target = folder / "report.jsonl";
  const std::string before = fileText(target);
  PtyTerminal terminal(options);
  ASSERT_TRUE(terminal.waitForInputWait());
  EXPECT_EQ(terminal.text(0), "practice  Ann Kowalska");  // the learner named in the title
  answerAll(terminal, kTwoPlusThree);
  ASSERT_TRUE(terminal.waitForInputWait());
  terminal.pressKey(VTERM_KEY_ENTER);
  EXPECT_EQ(terminal.waitForExit(), GetParam().status);
  std::string error = GetParam().error;
  if (const std::size_t at = error.find("{path}"); at != std::string::npos)
    error.replace(at, 6, path);
  EXPECT_EQ(fileText(standardError.str()), error);
  if (GetParam().status != 0) {
    // What the file held is there as it was: a line that fell short was taken back.
    EXPECT_EQ(fileText(target), before);
    return;
  }
  const std::string text = fileText(target);
  ASSERT_EQ(text.rfind(kEarlierReport, 0), 0U) << text;
  const std::string written = text.substr(std::string(kEarlierReport).size());
  const TempFile line(written);
  EXPECT_EQ(reportFaults(line.str()), "");
  const std::vector<JsonValue> lines = reportLines(line.str());
  ASSERT_EQ(lines.size(), 1U) << written;
  EXPECT_EQ(lines[0].member("student")->text, "Ann Kowalska");
  EXPECT_TRUE(lines[0].member("finished")->boolean);
  EXPECT_EQ(lines[0].member("totals")->member("score")->member("raw")->number, 7);
}

std::string earlierReport(const TempFolder& folder) {
  std::ofstream(folder / "report.jsonl") << kEarlierReport;
  return folder / "report.jsonl";
}

INSTANTIATE_TEST_SUITE_P(
    Paths, OpenReportPaths,
    ::testing::Values(
        OpenPath{"AnEarlierReport", earlierReport, 0, ""},
        OpenPath{"ASymlinkToIt",
                 [](const TempFolder& f) {
                   const std::string target = earlierReport(f);
                   return ::symlink(target.c_str(), (f / "link").c_str()) == 0 ? f / "link"
                                                                               : std::string();
                 },
                 0, ""},
        OpenPath{"AFullDevice", [](const TempFolder&) { return std::string("/dev/full"); }, 1,
                 "onp: cannot write the report to '{path}': No space left on device\n"},
        // A file system of 4 KiB that the earlier report fills but for a few bytes; the line
        // that falls short is taken back.
        OpenPath{"AFullFileSystem",
                 [](const TempFolder& f) {
                   if (::mount("tmpfs", f.str().c_str(), "tmpfs", 0, "size=4k") != 0)
                     return std::string();
                   std::ofstream(f / "report.jsonl")
                       << kEarlierReport << std::string(4096 - 24 - 100, 'x') << "\n";
                   return f / "report.jsonl";
                 },
                 1, "onp: cannot write the report to '{path}': No space left on device\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// A signal in the second equation: the first is in the file already, the second is written
// unfinished, and the program dies by the signal; a quit key (Esc) ends it with status 0.
struct WayOut {
  const char* name;
  int signal;  // 0: Esc
};

void PrintTo(const WayOut& c, std::ostream* os) {
  *os << c.name;
}

class ReportWaysOut : public ::testing::TestWithParam<WayOut> {};

TEST_P(ReportWaysOut, KeepTheFirstEquationAndWriteTheSecondUnfinished) {
  const TempFile report;
  PtyTerminal terminal(
      atTopSpeed({"--practice", "--level=1", "--seed=7", "--report=" + report.str()}));
  answerAll(terminal, kFirstOfSeven);
  ASSERT_TRUE(terminal.waitUntil([&] { return rowHolding(terminal, "(n: next equation") >= 0; }));
  ASSERT_TRUE(terminal.waitForInputWait());
  terminal.type("n");
  answerAll(terminal, {"y"});
  ASSERT_TRUE(terminal.waitUntil([&] { return rowHolding(terminal, "conversion 1: 4") >= 0; }));
  ASSERT_TRUE(terminal.waitForInputWait());
  // The first equation's line was written as it ended.
  EXPECT_EQ(reportLines(report.str()).size(), 1U);
  if (GetParam().signal) {
    terminal.sendSignal(GetParam().signal);
    EXPECT_EQ(terminal.waitForExit(), 128 + GetParam().signal);
  } else {
    terminal.pressKey(VTERM_KEY_ESCAPE);
    EXPECT_EQ(terminal.waitForExit(), 0);
  }
  EXPECT_EQ(reportFaults(report.str()), "");
  const std::vector<JsonValue> lines = reportLines(report.str());
  ASSERT_EQ(lines.size(), 2U) << fileText(report.str());
  EXPECT_EQ(lines[0].member("equation")->text, "3*8*5=");
  EXPECT_TRUE(lines[0].member("finished")->boolean);
  EXPECT_EQ(lines[1].member("equation")->text, "4*7/8=");
  EXPECT_EQ(lines[1].member("number")->number, 2);
  EXPECT_FALSE(lines[1].member("finished")->boolean);
  const std::vector<JsonValue>& questions = lines[1].member("questions")->items;
  EXPECT_EQ(questions.at(0).member("verdict")->text, "right");
  EXPECT_EQ(questions.at(1).member("verdict")->text, "not reached");
}

INSTANTIATE_TEST_SUITE_P(Signals, ReportWaysOut,
                         ::testing::Values(WayOut{"Interrupt", SIGINT},
                                           WayOut{"Terminate", SIGTERM}, WayOut{"HangUp", SIGHUP},
                                           WayOut{"Escape", 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// A test of two equations: no verdict and no stop while it goes on, then the review of every
// answer and the total on standard output, and a line an equation marked "test".
TEST(TestRun, HoldsTheFeedbackToTheEndThenReviewsEveryAnswer) {
  const TempFile report;
  PtyTerminal terminal(
      atTopSpeed({"--test=2", "--level=1", "--seed=7", "--report=" + report.str()}));
  ASSERT_TRUE(terminal.waitForInputWait());
  EXPECT_EQ(terminal.text(0), "test  level 1  seed 7  equation 1 of 2");
  std::vector<std::string> answers = kFirstOfSeven;
  answers[4] = "+";  // wrong: * goes nowhere at the second *
  answerAll(terminal, answers);
  ASSERT_TRUE(terminal.waitUntil([&] { return rowHolding(terminal, "(n: next equation") >= 0; }));
  EXPECT_EQ(rowHolding(terminal, "not quite"), -1);
  EXPECT_EQ(rowHolding(terminal, "conversion 5 of 6"), -1);
  ASSERT_TRUE(terminal.waitForInputWait());
  terminal.type("n");
  ASSERT_TRUE(terminal.waitUntil(
      [&] { return terminal.text(0) == "test  level 1  seed 7  equation 2 of 2"; }));
  // 4*7/8=: valid; 4, nothing, 7, *, 8, /; 28, 3; the result 3.
  answerAll(terminal, {"y", "4", "", "7", "*", "8", "/", "28", "3", "3"});
  ASSERT_TRUE(terminal.waitUntil([&] { return rowHolding(terminal, "(any key: end") >= 0; }));
  ASSERT_TRUE(terminal.waitForInputWait());
  terminal.pressKey(VTERM_KEY_ENTER);
  EXPECT_EQ(terminal.waitForExit(), 0);
  EXPECT_GE(rowHolding(terminal, "equation 1: 3*8*5="), 0);
  EXPECT_GE(rowHolding(terminal, "  conversion 4: *  answered +  not quite: * goes to ONP"), 0);
  EXPECT_GE(rowHolding(terminal, "  the end  answered 3  right: the result is 3"), 0);
  EXPECT_GE(rowHolding(terminal, "test: 19 of 20 points"), 0);
  EXPECT_EQ(reportFaults(report.str()), "");
  const std::vector<JsonValue> lines = reportLines(report.str());
  ASSERT_EQ(lines.size(), 2U);
  for (const JsonValue& line : lines) EXPECT_EQ(line.member("mode")->text, "test");
}

// A recording's marker shows a typed answer as the screen does: '?' for a control byte.
TEST(RecordingMarkers, ShowAnAnswerAsTheScreenDoes) {
  const TempFile recording;
  PtyTerminal terminal(atTopSpeed({"--practice", "--record", recording.str(), "2+3="}));
  // Not of the question's form: asked again, and the marker still shows what was typed.
  answerAll(terminal, {std::string("y\x07;P", 4)});
  ASSERT_TRUE(terminal.waitUntil([&] { return rowHolding(terminal, "type y when") >= 0; }));
  ASSERT_TRUE(terminal.waitForInputWait());
  terminal.pressKey(VTERM_KEY_ESCAPE);
  EXPECT_EQ(terminal.waitForExit(), 0);
  std::vector<std::string> answers;
  for (const RecordedEvent& marker : readRecording(recording.str()).markers())
    if (marker.data.find("  answer: ") != std::string::npos) answers.push_back(marker.data);
  ASSERT_FALSE(answers.empty());
  EXPECT_EQ(answers[0].substr(answers[0].find("  answer: ")), "  answer: y?;P");
}
}  // namespace
