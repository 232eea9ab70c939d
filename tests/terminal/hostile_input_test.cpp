// Hostile runs of the real program: huge and malformed equations, odd delays, standard streams
// that are closed, full or broken, and signals at random moments. None may crash or hang it,
// and nothing of the input may reach the terminal as a control sequence.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <random>

#include "../spawn_program.h"
#include "../temp_file.h"
#include "../top_speed.h"
#include "pty_terminal.h"
#include "screen_compare.h"

namespace {
using namespace std::chrono_literals;

enum class Input { Empty, Closed, Text };
enum class Output { Pipe, Closed, Full, BrokenPipe };

// Runs the program without a terminal: standard input empty, closed or from a file holding
// `text`; standard output a pipe, closed, /dev/full, or a pipe whose reader has gone.
Outcome runPlain(const std::vector<std::string>& arguments, Input input, Output output,
                 const std::string& text = {}) {
  const TempFile inputFile(input == Input::Text ? text : std::string());
  int out[2];
  int err[2];
  if (::pipe(out) != 0 || ::pipe(err) != 0) return {};
  // Closed before the program starts, so that no process holds the read end and the first write
  // fails with EPIPE.
  if (output == Output::BrokenPipe) ::close(out[0]);
  std::vector<std::string> argv = {ONP_BINARY};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  const int inputFd = input == Input::Closed ? ChildSetup::kClosed
                      : input == Input::Text ? ::open(inputFile.str().c_str(), O_RDONLY)
                                             : ::open("/dev/null", O_RDONLY);
  // Opened for every run but handed over only for Output::Full; each write to it fails with
  // ENOSPC.
  const int full = ::open("/dev/full", O_WRONLY);
  ChildSetup setup;  // a session of its own: no controlling terminal
  setup.input = inputFd;
  setup.output = output == Output::Closed ? ChildSetup::kClosed
                 : output == Output::Full ? full
                                          : out[1];
  setup.error = err[1];
  const pid_t child = spawnProgram(argv, setup);
  // The parent drops its own copies once the child has been started. If a pipe's write end stayed
  // open here, reading it to the end of file would never finish.
  for (int fd : {inputFd, full}) {
    if (fd >= 0) ::close(fd);
  }
  ::close(out[1]);
  ::close(err[1]);
  Outcome outcome;
  // The pipes are read before the wait: a child blocked on a full pipe that nobody empties would
  // never exit.
  if (output != Output::BrokenPipe) outcome.out = readAll(out[0]);
  outcome.err = readAll(err[0]);
  outcome.status = waitForProgram(child);
  if (output != Output::BrokenPipe) ::close(out[0]);
  ::close(err[0]);
  return outcome;
}

// The text's row y (0-based).
std::string line(const std::string& text, int y) {
  // Each round moves begin just past the next newline. For "a\nb\n" and row 1, begin goes from 0
  // to 2 and the result is "b". A row beyond the text is empty, and a last row without a newline
  // runs to the end, because substr cuts the oversized count.
  std::size_t begin = 0;
  for (int i = 0; i < y && begin != std::string::npos; ++i) {
    begin = text.find('\n', begin);
    if (begin != std::string::npos) ++begin;
  }
  if (begin == std::string::npos) return {};
  return text.substr(begin, text.find('\n', begin) - begin);
}

// The first byte the terminal received that is neither printable ASCII, CR, LF, nor part of
// the sequences the terminal device sends (cursor position, SGR colours, erase, cursor shown or
// hidden, synchronized output); empty when there is none.
std::string unexpectedBytes(const std::string& bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    if (c == 0x1b) {
      std::size_t j = i + 1;
      // A lone ESC at the very end is reported here too, since there is no byte left to look at.
      if (j >= bytes.size() || bytes[j] != '[')
        return "ESC not followed by [ at " + std::to_string(i);
      ++j;
      const std::size_t params = j;
      while (j < bytes.size() && (std::isdigit(static_cast<unsigned char>(bytes[j])) ||
                                  bytes[j] == ';' || bytes[j] == '?'))
        ++j;
      if (j >= bytes.size()) return "unfinished sequence at " + std::to_string(i);
      const std::string body = bytes.substr(params, j - params);
      const char final = bytes[j];
      // The parameters count as well as the final letter: ESC[?25l has the body "?25" and passes,
      // while ESC[?1049h is reported as "sequence ?1049h", and ESC[J without its 2 is reported
      // too.
      const bool known = final == 'H' || final == 'm' || (final == 'J' && body == "2") ||
                         (final == 'K' && body == "2") ||
                         ((final == 'l' || final == 'h') && (body == "?25" || body == "?2026"));
      if (!known) return "sequence " + body + final + " at " + std::to_string(i);
      // Leaves i on the final letter, and the loop's own increment then steps past it. The
      // ellipsis below works the same way, adding 2 for its three bytes. It has to be matched
      // before the range test, which would report its first byte, 0xE2.
      i = j;
      continue;
    }
    // The one character of our own beyond ASCII: the status area's ellipsis, on a UTF-8 terminal.
    if (bytes.compare(i, 3, "\xE2\x80\xA6") == 0) {
      i += 2;
      continue;
    }
    // The upper bound takes in DEL and every byte from 0x80, among them 0x9b, which some terminals
    // read as ESC[ in a single byte. A tab is reported as well, being below 0x20.
    if ((c < 0x20 && c != '\r' && c != '\n') || c >= 0x7f) {
      return "byte " + std::to_string(c) + " at " + std::to_string(i);
    }
  }
  return {};
}

// 32000 + 67000 + 32000 + 1 = 131001 bytes, the closing = included.
const std::string kDeepAndLong =
    std::string(32000, '(') + std::string(67000, '7') + std::string(32000, ')') + "=";
}  // namespace

TEST(HostileRuns, A128KiBEquationInTheFirstArgument) {
  // Linux limits a single argument to 131072 bytes with its terminating null, so a longer equation
  // would stop the program from being started at all.
  ASSERT_LT(kDeepAndLong.size(), 131072u);
  Outcome outcome = runPlain(atTopSpeed({kDeepAndLong, "0", "0", "0"}), Input::Empty, Output::Pipe);
  EXPECT_EQ(outcome.status, 0);
  // The message starts at column 15. substr throws when the row is shorter than that, so a missing
  // row ends the test with an exception instead of a comparison.
  EXPECT_EQ(line(outcome.out, 5).substr(15), "RESULT: 7");
  // The second equation, 131002 bytes, never closes its brackets and is still expected to give a
  // result.
  outcome = runPlain(atTopSpeed({std::string(131000, '(') + "1=", "0", "0", "0"}), Input::Empty,
                     Output::Pipe);
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(line(outcome.out, 5).substr(15), "RESULT: 1");
}

TEST(HostileRuns, AOneMebibyteWordOnStandardInput) {
  // Without delays every one is 250 ms, so the fault comes early: after two delays.
  const std::string word = "2+" + std::string(1 << 20, '+') + "=";
  // The word is 1048579 bytes, far more than one argument can hold, so it goes through a file as
  // standard input. The line after it must not show up: the row checked below ends with the word
  // and its verdict.
  const Outcome outcome = runPlain({kTopSpeed}, Input::Text, Output::Pipe, word + "\nrest\n");
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(line(outcome.out, 3).substr(15),
            "Invalid character '+' at position 3 (cannot use operator as element)");
  EXPECT_EQ(line(outcome.out, 1).substr(51), word + " (failure)");  // nothing cut off
}

TEST(HostileRuns, ControlBytesAndInvalidUtf8AreShownAsQuestionMarks) {
  struct Case {
    std::string equation;
    std::string message;
  };
  // Positions count bytes from 1, so the 0xff after "1+" is at position 3. The cases cover control
  // bytes, bytes that no UTF-8 text contains, a lead byte without its continuation, and a line
  // break inside the equation.
  const Case cases[] = {
      {"\x1b[2J\x07=", "Invalid character '?' at position 1 (not present in charset)"},
      {"1+\xff\xfe=", "Invalid character '?' at position 3 (not present in charset)"},
      {"\xc3(2+3)=", "Invalid character '?' at position 1 (not present in charset)"},
      {"2\r\n3=", "Invalid character '?' at position 2 (not present in charset)"},
  };
  for (const Case& test : cases) {
    const Outcome outcome = runPlain({test.equation, "0", "0", "0"}, Input::Empty, Output::Pipe);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(line(outcome.out, 3).substr(15), test.message);
    EXPECT_EQ(unexpectedBytes(outcome.out), "");
  }
}

TEST(HostileRuns, OddDelays) {
  struct Case {
    std::vector<std::string> arguments;
    std::string row5;
  };
  const Case cases[] = {
      {{"2+3=", "abc", "+", "-5"}, "RESULT: 5"},  // 250 ms, 250 ms, step mode (no key to wait)
      {{"x=", "99999999999", "99999999999", "99999999999"}, ""},  // fails before any wait
      {{"7=", "0", "0", "-99999999999"}, "RESULT: 7"},
  };
  for (const Case& test : cases) {
    const Outcome outcome = runPlain(atTopSpeed(test.arguments), Input::Empty, Output::Pipe);
    EXPECT_EQ(outcome.status, 0) << test.arguments[0];
    // The failing case leaves row 5 empty, so the start is limited to the row's length: min(15, 0)
    // is 0, where a plain substr(15) would throw.
    EXPECT_EQ(line(outcome.out, 5).substr(std::min<std::size_t>(15, line(outcome.out, 5).size())),
              test.row5);
  }
}

TEST(HostileRuns, StandardInputClosedOrEmpty) {
  for (Input input : {Input::Closed, Input::Empty}) {
    // With no arguments the equation has to come from standard input; a closed one must end in the
    // same message as an empty one.
    const Outcome outcome = runPlain({}, input, Output::Pipe);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(line(outcome.out, 3).substr(15), "Invalid formula (too short)");
  }
}

TEST(HostileRuns, AnOutputThatCannotBeWrittenIsAFailure) {
  const std::vector<std::string> arguments = atTopSpeed({"2+3=", "0", "0", "0"});
  Outcome outcome = runPlain(arguments, Input::Empty, Output::Closed);
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.err, "onp: cannot write the screen: Bad file descriptor\n");
  outcome = runPlain(arguments, Input::Empty, Output::Full);
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.err, "onp: cannot write the screen: No space left on device\n");
  outcome = runPlain(arguments, Input::Empty, Output::BrokenPipe);
  // Status 1 also shows that the program ended by itself and was not killed by SIGPIPE.
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.err, "");  // the reader has gone: nobody to tell
}

TEST(HostileRuns, AWriteThatFailsNamesItsCause) {
  struct Case {
    std::vector<std::string> arguments;
    Output output;
    std::string error;
  };
  const std::string kFull = "No space left on device";
  // Here a broken pipe is named on standard error, unlike in the drawing's run above, which stays
  // silent about it.
  const Case cases[] = {
      {{"--help"}, Output::Full, "onp: cannot write to standard output: " + kFull + "\n"},
      {{"--version"},
       Output::Closed,
       "onp: cannot write to standard output: Bad file descriptor\n"},
      {{"--explain", "(2+3)*4="},
       Output::Full,
       "onp: cannot write to standard output: " + kFull + "\n"},
      {{"--explain=json", "(2+3)*4="},
       Output::BrokenPipe,
       "onp: cannot write to standard output: Broken pipe\n"},
      {{"--record", "-", "(2+3)*4=", "0", "0", "0"},
       Output::BrokenPipe,
       "onp: recording to '-' failed: Broken pipe\n"},
  };
  for (const Case& test : cases) {
    const Outcome outcome = runPlain(test.arguments, Input::Empty, test.output);
    EXPECT_EQ(outcome.status, 1) << test.arguments[0];
    EXPECT_EQ(outcome.err, test.error) << test.arguments[0];
  }
}

TEST(HostileRuns, MessagesShowTheBytesTheyQuoteAsTheDrawingDoes) {
  struct Case {
    std::vector<std::string> arguments;
    std::string firstLine;
  };
  // The literal with \x9b is split in two because a hex escape takes in every hex digit that
  // follows, so the 3 and the 1 would become part of it.
  const Case cases[] = {
      {{"--x\x1b]0;PWNED\x07"}, "onp: unknown option '--x?]0;PWNED?'"},
      {{"--explain=\x1b[2J"},
       "onp: unknown table format in '--explain=?[2J': text, markdown or json"},
      {{"2+3=",
        "--\x9b"
        "31m"},
       "onp: option '--?31m' after the equation: options come first"},
      {{"--record", "/nonexistent/\x1b]0;x\x07", "2+3="},
       "onp: cannot record to '/nonexistent/?]0;x?': No such file or directory"},
  };
  for (const Case& test : cases) {
    const Outcome outcome = runPlain(test.arguments, Input::Empty, Output::Pipe);
    // A command line that is refused ends with 2, where a failed write ends with 1.
    EXPECT_EQ(outcome.status, 2) << test.firstLine;
    EXPECT_EQ(outcome.err.substr(0, outcome.err.find('\n')), test.firstLine);
    // Only the first line is compared above, but the whole of standard error is searched for
    // control bytes.
    EXPECT_EQ(unexpectedBytes(outcome.err), "") << test.firstLine;
  }
}

TEST(HostileTerminal, EscapeSequencesInTheEquationNeverReachTheTerminal) {
  // Holds both ESC sequences and the single byte 0x9b. One of them, ?1049h, switches to the
  // alternate screen, which the last check of the test would notice.
  const std::vector<std::string> arguments = {
      "\x1b]0;title\x07\x1b[2J\x1b[?1049h\x9b"
      "31m\x1bP+q\x1b\\=",
      "0", "0", "0"};
  PtyTerminal terminal({arguments, 35, 100, std::nullopt});
  ASSERT_TRUE(terminal.waitForInputWait());
  terminal.pressKey(VTERM_KEY_ENTER);
  ASSERT_TRUE(terminal.waitForInputWait());
  // Compared while the program still waits for its last key, so the rows of the status area are
  // left out.
  EXPECT_EQ(differencesBesideStatus(terminal, memoryScreen(arguments)), "");
  terminal.pressKey(VTERM_KEY_ENTER);
  EXPECT_EQ(terminal.waitForExit(), 0);
  EXPECT_EQ(unexpectedBytes(terminal.received()), "");
  EXPECT_FALSE(terminal.alternateScreenUsed());
}

TEST(HostileTerminal, A128KiBEquationOnATerminal) {
  PtyTerminal terminal({atTopSpeed({kDeepAndLong, "0", "0", "0"}), 35, 100, std::nullopt});
  ASSERT_TRUE(terminal.waitForInputWait());
  terminal.pressKey(VTERM_KEY_ENTER);
  // The long equation gets a limit of its own, 60 seconds, for the whole run between the two key
  // presses.
  ASSERT_TRUE(terminal.waitForInputWait(60s));
  EXPECT_EQ(terminal.text(5).substr(15), "RESULT: 7");
  terminal.pressKey(VTERM_KEY_ENTER);
  EXPECT_EQ(terminal.waitForExit(), 0);
  EXPECT_EQ(unexpectedBytes(terminal.received()), "");
}

namespace {
class SignalAtRandom : public ::testing::TestWithParam<int> {};
}  // namespace

TEST_P(SignalAtRandom, EndsTheRunAndGivesTheTerminalBack) {
  // The seed fixes the whole case. The standard defines the numbers mt19937 yields, and plain % is
  // used on them, so a failing seed gives the same signal and moment everywhere. The signal is
  // drawn first; swapping the two draws would change every case.
  std::mt19937 random(static_cast<unsigned>(GetParam()));
  const int signals[] = {SIGINT, SIGTERM, SIGHUP};
  const int signal = signals[random() % 3];
  // From 0 to 3999 ms after the key that starts the run.
  const auto moment = std::chrono::milliseconds(random() % 4000);
  PtyTerminal terminal({{"(2+3)*4=", "100", "100", "100"}, 35, 100, std::nullopt});
  ASSERT_TRUE(terminal.waitForInputWait());
  terminal.pressKey(VTERM_KEY_ENTER);
  terminal.pump(moment);
  // SIGINT is caused as a person would cause it, by the byte that Ctrl-C types; the other two are
  // sent as signals.
  if (signal == SIGINT) {
    terminal.sendBytes("\x03");
  } else {
    terminal.sendSignal(signal);
  }
  const int status = terminal.waitForExit();
  // The shell's convention for a run ended by a signal: 130 for SIGINT, 143 for SIGTERM and 129
  // for SIGHUP.
  EXPECT_EQ(status, 128 + signal) << "signal " << signal << " after " << moment.count() << " ms";
  EXPECT_TRUE(terminal.cursorVisible());
  EXPECT_TRUE(sameModes(terminal.modesNow(), terminal.modesAtStart()));
  EXPECT_EQ(unexpectedBytes(terminal.received()), "");
  EXPECT_TRUE(framesAreWhole(terminal.received()));
  // The $ stands in for the prompt of the shell that takes over. The comma operator has it drawn
  // before the cursor's row is read, and its colour then shows whether the run left one switched
  // on.
  const PtyTerminal::Shown prompt =
      (terminal.emulate("$"), terminal.cell(terminal.cursor().row, 0));
  EXPECT_EQ(prompt.foreground, -1);
}

// Range leaves out its end, so the seeds are 1 to 10.
INSTANTIATE_TEST_SUITE_P(Seeds, SignalAtRandom, ::testing::Range(1, 11));
