// Whole-process figures of onp: how closely its pauses keep to the time asked for, the CPU time
// and peak memory of runs, the bytes it sends to a terminal against the cells that changed, and
// how soon a key takes effect. Every run is the real program or the real terminal device; a
// section that waits for the program polls what it shows, with a time limit.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "../tests/spawn_program.h"
#include "../tests/step_screens.h"
#include "../tests/temp_file.h"
#include "../tests/terminal/emulator.h"
#include "console/console.h"
#include "console/screen_layout.h"
#include "devices/memory/memory_device.h"
#include "devices/terminal/byte_sink.h"
#include "devices/terminal/terminal_device.h"
#include "equations.h"
#include "run/driver.h"
#include "screen/ansi_encoding.h"

namespace {
using Clock = std::chrono::steady_clock;

// The fixed waits of every valid run, in seconds, after each stage: 1000 ms after "(success)",
// 500 and 1000 ms at the end of the conversion.
constexpr double kFixedWaitsAfter[] = {0, 1.0, 1.5, 0};
constexpr double kFixedWaitSeconds = 2.5;

struct ProcessRun {
  double wallSeconds = 0;
  double cpuSeconds = 0;
  long peakKilobytes = 0;
};

// Reads and drops everything the program writes to a terminal, until it closes.
void drain(int fd) {
  char bytes[65536];
  while (::read(fd, bytes, sizeof bytes) > 0) {
  }
}

// Runs the program with standard input from `input` (/dev/null when empty) and standard output
// to /dev/null, or to a terminal of its own in a session without a controlling terminal (so
// no key is awaited).
ProcessRun runProgram(const std::vector<std::string>& arguments, bool onTerminal,
                      const std::string& input = "/dev/null") {
  int master = -1;
  int slave = -1;
  if (onTerminal) {
    winsize size{};
    size.ws_row = 60;
    size.ws_col = 1100;
    ::openpty(&master, &slave, nullptr, nullptr, &size);
  }
  std::vector<std::string> argv = {ONP_BINARY};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  const int null = ::open("/dev/null", O_RDWR);
  const int in = ::open(input.c_str(), O_RDONLY);
  ChildSetup setup;  // a session of its own, so no key is awaited
  setup.input = in;
  setup.output = onTerminal ? slave : null;
  const auto start = Clock::now();
  const pid_t child = spawnProgram(argv, setup);
  ::close(null);
  ::close(in);
  if (onTerminal) {
    ::close(slave);
    drain(master);
    ::close(master);
  }
  rusage usage{};
  waitForProgram(child, &usage);
  ProcessRun run;
  run.wallSeconds = std::chrono::duration<double>(Clock::now() - start).count();
  run.cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                   static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  run.peakKilobytes = usage.ru_maxrss;
  return run;
}

// The sum of the waits a run asks for: its pauses as the memory device counts them.
double askedSeconds(const std::vector<std::string>& arguments) {
  MemoryDevice device;
  runCommandLine(device, arguments);
  return static_cast<double>(device.waitedMilliseconds()) / 1000.0;
}

void pace() {
  std::printf(
      "\nPace: wall time of a whole run / the waits it asks for (limit 1.000, goal <= 1.002)\n");
  const std::vector<std::vector<std::string>> runs = {
      {"(2+3)*4=", "100", "200", "300"},
      {benchEquation(300), "5", "5", "5"},
  };
  for (const auto& arguments : runs) {
    const double asked = askedSeconds(arguments);
    for (bool onTerminal : {false, true}) {
      const ProcessRun run = runProgram(arguments, onTerminal);
      std::printf("  %-8s %4zu chars, delays %s/%s/%s ms: %7.3f s asked, ratio %.4f\n",
                  onTerminal ? "terminal" : "text", arguments[0].size(), arguments[1].c_str(),
                  arguments[2].c_str(), arguments[3].c_str(), asked, run.wallSeconds / asked);
    }
  }
}

void cost() {
  std::printf(
      "\nCost: CPU time of zero-delay runs on the text device (goal: linear, 10^5 < 0.5 s)\n");
  double previous = 0;
  for (std::size_t length : {100, 1000, 10000, 100000}) {
    const ProcessRun run = runProgram({benchEquation(length), "0", "0", "0"}, false);
    std::printf("  %6zu chars: %.4f s CPU, %.2f us/char", length, run.cpuSeconds,
                run.cpuSeconds / static_cast<double>(length) * 1e6);
    if (previous > 0) {
      std::printf(", %.1f times the CPU of the run a tenth as long", run.cpuSeconds / previous);
    }
    std::printf("\n");
    previous = run.cpuSeconds;
  }
}

void recording() {
  std::printf(
      "\nRecording: CPU time and size of --record without a terminal (goal: linear,"
      " 10^5 < 1 s)\n");
  const std::string path = "/tmp/onp-bench-recording.cast";
  double previous = 0;
  for (std::size_t length : {1000, 10000, 100000}) {
    const ProcessRun run =
        runProgram({"--record", path, benchEquation(length), "100", "100", "100"}, false);
    struct stat file {};
    ::stat(path.c_str(), &file);
    const auto bytes = static_cast<long long>(file.st_size);
    std::printf("  %6zu chars: %.4f s CPU, %lld bytes, %.0f bytes/char", length, run.cpuSeconds,
                bytes, static_cast<double>(bytes) / static_cast<double>(length));
    if (previous > 0) {
      std::printf(", %.1f times the CPU of the run a tenth as long", run.cpuSeconds / previous);
    }
    std::printf("\n");
    previous = run.cpuSeconds;
  }
  std::remove(path.c_str());
}

void memory() {
  std::printf(
      "\nMemory: peak resident size of zero-delay runs, the equation on standard input, on a"
      " terminal (its steps kept for the viewer) against the text device (goal on a terminal at"
      " 10^6: <= 48 MB)\n");
  const ProcessRun small = runProgram({benchEquation(100), "0", "0", "0"}, false);
  std::printf("      100 chars: text %ld KiB\n", small.peakKilobytes);
  for (std::size_t length : {10000, 100000, 1000000}) {
    const TempFile equation(benchEquation(length) + "\n");
    // The two side by side: each run waits 2.5 s in its fixed pauses.
    ProcessRun text;
    std::thread textRun([&] { text = runProgram({"-", "0", "0", "0"}, false, equation.str()); });
    const ProcessRun terminal = runProgram({"-", "0", "0", "0"}, true, equation.str());
    textRun.join();
    std::printf(
        "  %7zu chars: text %ld KiB, terminal %ld KiB (%.1f MB), %.1f bytes/char more on the"
        " terminal\n",
        length, text.peakKilobytes, terminal.peakKilobytes,
        static_cast<double>(terminal.peakKilobytes) * 1024.0 / 1e6,
        static_cast<double>(terminal.peakKilobytes - text.peakKilobytes) * 1024.0 /
            static_cast<double>(length));
  }
  const ProcessRun deep = runProgram({nestedEquation(50000), "0", "0", "0"}, false);
  std::printf("  brackets 50000 deep (%zu chars): text %ld KiB\n", nestedEquation(50000).size(),
              deep.peakKilobytes);
}

// A run on a terminal of its own, its controlling terminal, into which the benchmark types
// keys, reading everything the program writes.
class PtySession {
 public:
  // `input`: a file for standard input, or none for the terminal.
  PtySession(const std::vector<std::string>& arguments, const std::string& input = {}) {
    winsize size{};
    size.ws_row = kRows;
    size.ws_col = kColumns;
    ::openpty(&master_, &slave_, nullptr, nullptr, &size);
    std::vector<std::string> argv = {ONP_BINARY};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    const int in = input.empty() ? slave_ : ::open(input.c_str(), O_RDONLY);
    ChildSetup setup;
    setup.input = in;
    setup.output = setup.error = slave_;
    setup.controllingTerminal = slave_;
    setup.environment = {{"TERM", "xterm-256color"}};
    child_ = spawnProgram(argv, setup);
    if (in != slave_) ::close(in);
    ::close(slave_);
  }
  ~PtySession() {
    if (child_ > 0) ::kill(child_, SIGKILL);
    ::close(master_);
    if (child_ > 0) waitForProgram(child_);
  }
  // Ends the program by SIGTERM; its CPU time and peak memory, the seconds it took to end.
  ProcessRun terminate() {
    const auto sent = Clock::now();
    ::kill(child_, SIGTERM);
    rusage usage{};
    waitForProgram(child_, &usage);
    child_ = -1;
    ProcessRun run;
    run.wallSeconds = std::chrono::duration<double>(Clock::now() - sent).count();
    run.cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                     static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    run.peakKilobytes = usage.ru_maxrss;
    return run;
  }

  // Sends `bytes` as typed; the moment they were sent.
  Clock::time_point send(const std::string& bytes) {
    [[maybe_unused]] auto sent = ::write(master_, bytes.data(), bytes.size());
    return Clock::now();
  }
  // Reads until `text` appears in what the program wrote from `from` on; the moment it did,
  // or nothing when it did not within `limit`.
  std::optional<Clock::time_point> waitFor(const std::string& text, std::size_t from,
                                           Clock::duration limit = kWaitLimit) {
    const auto deadline = Clock::now() + limit;
    for (;;) {
      if (const std::size_t at = received_.find(text, from); at != std::string::npos) {
        return arrivals_.lower_bound(at + text.size() - 1)->second;
      }
      if (Clock::now() > deadline || !readSome()) return std::nullopt;
    }
  }
  // Reads until the screen shows stage `stage` or a later one (see shownStage); the moment
  // the bytes that showed it came, or nothing when it did not within `limit`.
  std::optional<Clock::time_point> waitForStage(int stage, Clock::duration limit = kWaitLimit) {
    const auto deadline = Clock::now() + limit;
    for (;;) {
      if (stage_ >= stage) return stageShownAt_[static_cast<std::size_t>(stage)];
      if (Clock::now() > deadline || !readSome()) return std::nullopt;
    }
  }
  // Reads what comes until `moment`.
  void readUntil(Clock::time_point moment) {
    while (Clock::now() < moment && readSome()) {
    }
  }
  // Reads until the program has ended; the moment it ended, or nothing when it did not within
  // `limit`.
  std::optional<Clock::time_point> waitForEnd(Clock::duration limit = kWaitLimit) {
    const auto deadline = Clock::now() + limit;
    while (Clock::now() < deadline) {
      if (!readSome()) return Clock::now();
    }
    return std::nullopt;
  }
  std::size_t received() const { return received_.size(); }
  // Where `text` first stands in what the program wrote from `from` on; npos if nowhere.
  std::size_t positionOf(const std::string& text, std::size_t from) const {
    return received_.find(text, from);
  }
  // The stage the status line names last, from `from` on: 1 validation, 2 conversion,
  // 3 evaluation; 0 if none.
  std::size_t lastStage(std::size_t from) const {
    std::size_t found = 0;
    std::size_t at = std::string::npos;
    const char* const names[] = {"  validation", "  conversion", "  evaluation"};
    for (std::size_t i = 0; i < 3; ++i) {
      const std::size_t where = received_.rfind(names[i]);
      if (where != std::string::npos && where >= from && (at == std::string::npos || where > at)) {
        at = where;
        found = i + 1;
      }
    }
    return found;
  }
  // The step the status line names last, from `from` on ("step 12 of"); 0 if none.
  int lastStep(std::size_t from) const {
    const std::size_t at = received_.rfind("  step ");
    if (at == std::string::npos || at < from) return 0;
    return std::atoi(received_.c_str() + at + 7);
  }
  // The furthest stage the screen has shown: 1 the validation (the caret under the equation),
  // 2 the conversion (that caret again once "(success)" has ended the validation), 3 the
  // evaluation (the caret under the ONP string), 4 the end (the final wait's status line); 0
  // before the first step.
  int shownStage() const { return stage_; }
  // From now on the bytes are only kept, not shown on the screen: a measurement that follows
  // takes no time of the emulator's.
  void stopWatching() { watching_ = false; }

  static constexpr Clock::duration kWaitLimit = std::chrono::seconds(20);

 private:
  // Reads what has come, waiting a moment for it; false once the program has closed its end.
  bool readSome() {
    pollfd ready{master_, POLLIN, 0};
    if (::poll(&ready, 1, 1) <= 0) return true;
    char bytes[65536];
    const ssize_t n = ::read(master_, bytes, sizeof bytes);
    if (n <= 0) return false;
    const auto now = Clock::now();
    const std::size_t before = received_.size();
    received_.append(bytes, static_cast<std::size_t>(n));
    arrivals_[received_.size() - 1] = now;  // when the bytes up to here had come
    if (watching_) {
      screen_.feed(std::string_view(bytes, static_cast<std::size_t>(n)));
      followStage(before, now);
    }
    return true;
  }
  // Whether a row of the screen shows `c` right of the panel (the drawing of a benchmark's
  // equation fits the terminal's rows, so they are the drawing's own).
  bool rowShows(int row, char c) const {
    const std::string text = screen_.text(row);
    return text.size() > kLabelColumn && text.find(c, kLabelColumn) != std::string::npos;
  }
  // Brings the stage shown up to date with the bytes that came from `from` on, at `now`.
  void followStage(std::size_t from, Clock::time_point now) {
    const std::size_t back = std::min<std::size_t>(from, 32);  // a text split between reads
    if (!validated_) validated_ = received_.find("(success)", from - back) != std::string::npos;
    int shown = 0;
    if (rowShows(kCaretRow, '^')) shown = validated_ ? 2 : 1;
    if (rowShows(kEvaluatorCaretRow, '^')) shown = 3;
    if (received_.find("press any key to end", from - back) != std::string::npos) shown = 4;
    for (int stage = stage_ + 1; stage <= shown; ++stage) {
      stageShownAt_[static_cast<std::size_t>(stage)] = now;
    }
    stage_ = std::max(stage_, shown);
  }

  static constexpr int kRows = 40;
  static constexpr int kColumns = 160;

  int master_ = -1;
  int slave_ = -1;
  pid_t child_ = -1;
  std::string received_;
  std::map<std::size_t, Clock::time_point> arrivals_;
  Emulator screen_{kRows, kColumns};
  bool watching_ = true;
  bool validated_ = false;
  int stage_ = 0;
  std::array<Clock::time_point, 5> stageShownAt_{};
};

// A time in milliseconds from `from` to `to`, or what happened instead when `to` never came.
std::string millisecondsText(Clock::time_point from, std::optional<Clock::time_point> to) {
  if (!to) return "nothing within the time limit";
  char text[32];
  std::snprintf(text, sizeof text, "%.1f ms",
                std::chrono::duration<double, std::milli>(*to - from).count());
  return text;
}

constexpr char kLeft[] = "\x1b[D";

std::string repeat(const std::string& key, int times) {
  std::string keys;
  for (int i = 0; i < times; ++i) keys += key;
  return keys;
}
constexpr char kStart[] = "press any key to start";
constexpr char kEnd[] = "press any key to end";

// The status line's words for step k with the run's total ("step 12 of").
std::string stepOf(int k) {
  return "step " + std::to_string(k) + " of";
}

// Where a run whose evaluation is in step mode first waits: the step, 0 when it did not show
// in time, and how long the run's total took to count after the pause showed.
struct StepMode {
  int step = 0;
  std::string counted;
};

StepMode pausedInEvaluation(PtySession& run) {
  if (!run.waitFor(kStart, 0)) return {};
  const std::size_t from = run.received();
  run.send("\r");
  // The pause shows at once, "step k" alone; "step k of N" once the total is counted.
  if (!run.waitFor("paused", from, std::chrono::seconds(30))) return {};
  const std::size_t at = run.positionOf("paused", from);
  const auto paused = run.waitFor("(? keys)", at);
  const int step = run.lastStep(at);
  if (!paused || step == 0) return {};
  const auto counted = run.waitFor(stepOf(step), at);
  if (!counted) return {};
  return {step, millisecondsText(*paused, counted)};
}

// The wall time of a run on a terminal of its own, with `speedKey` pressed as the key that
// starts it ('+' x2, '-' x0.5), from that key to the final wait's status line; nothing when
// the run did not get there in time.
std::optional<double> secondsAtSpeed(const std::vector<std::string>& arguments, char speedKey) {
  PtySession run(arguments);
  if (!run.waitFor(kStart, 0)) return std::nullopt;
  const std::size_t from = run.received();
  const auto sent = run.send(std::string(1, speedKey));
  const auto ended = run.waitFor(kEnd, from, std::chrono::seconds(30));
  if (!ended) return std::nullopt;
  return std::chrono::duration<double>(*ended - sent).count();
}

void speeds() {
  std::printf(
      "\nPace at other speeds: wall time of a run on a terminal, from the speed key that starts"
      " it to the final wait, / the waits it asks for at that speed (goal <= 1.002)\n");
  const std::vector<std::string> arguments = {"(2+3)*4=", "100", "200", "300"};
  const double asked = askedSeconds(arguments);
  for (const auto& [key, factor] : {std::pair{'+', 2.0}, std::pair{'-', 0.5}}) {
    const std::optional<double> seconds = secondsAtSpeed(arguments, key);
    if (!seconds) {
      std::printf("  x%-4g (%c): the run did not reach its final wait in time\n", factor, key);
      continue;
    }
    std::printf("  x%-4g (%c): %7.3f s asked, %7.3f s taken, ratio %.4f\n", factor, key,
                asked / factor, *seconds, *seconds / (asked / factor));
  }
}

// The "o" events of an asciicast recording: when each write reached the terminal, and its
// length as written in the file (escapes counted as written: the same for both plays).
struct WriteEvent {
  double at;
  std::size_t length;
  bool showsStart;  // it shows the first wait's status line
  bool showsEnd;    // it shows the final wait's status line
};

std::vector<WriteEvent> writeEvents(const std::string& path) {
  std::vector<WriteEvent> events;
  std::FILE* file = std::fopen(path.c_str(), "r");
  if (!file) return events;
  std::string line;
  for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) {
    if (c != '\n') {
      line += static_cast<char>(c);
      continue;
    }
    if (line.find(", \"o\", ") != std::string::npos) {
      events.push_back({std::atof(line.c_str() + 1), line.size(),
                        line.find(kStart) != std::string::npos,
                        line.find(kEnd) != std::string::npos});
    }
    line.clear();
  }
  std::fclose(file);
  return events;
}

// One play of a recorded session: the writes from the first after a key wait's through the
// first that shows the final wait.
struct Play {
  std::size_t writes = 0;
  std::size_t bytes = 0;
  double milliseconds = 0;
  std::size_t next = 0;  // the event after the final wait's writes
};

std::optional<Play> playAfter(const std::vector<WriteEvent>& events, std::size_t wait) {
  std::size_t begin = wait;
  while (begin < events.size() && (events[begin].showsStart || events[begin].showsEnd)) ++begin;
  std::size_t end = begin;
  while (end < events.size() && !events[end].showsEnd) ++end;
  if (end >= events.size()) return std::nullopt;
  Play play{end - begin + 1, 0, (events[end].at - events[begin].at) * 1000, end};
  for (std::size_t i = begin; i <= end; ++i) play.bytes += events[i].length;
  return play;
}

// A recorded zero-delay session on a terminal: the run, then `r` at its final wait and the
// play from the step log to the final wait again. False when a wait did not come in time.
bool recordReplay(const std::string& equation, const std::string& cast) {
  PtySession run({"--record", cast, equation, "0", "0", "0"});
  if (!run.waitFor(kStart, 0)) return false;
  std::size_t from = run.received();
  run.send("\r");
  if (!run.waitFor(kEnd, from)) return false;
  // The replay takes the status line away, shows the steps again and ends at the final wait.
  from = run.received();
  run.send("r");
  if (!run.waitFor(kEnd, from)) return false;
  run.send("\r");
  return run.waitForEnd().has_value();
}

void replays() {
  std::printf(
      "\nPlaying again: a zero-delay run on a terminal played to its end once more from the step"
      " log after r, against the first play, from the recording of the session (goal: the same"
      " writes, at most 1.1 times the time)\n");
  for (std::size_t length : {3000, 10000}) {
    const TempFile cast("");
    if (!recordReplay(benchEquation(length), cast.str())) {
      std::printf("  %5zu chars: the session did not reach its waits in time\n", length);
      continue;
    }
    const std::vector<WriteEvent> events = writeEvents(cast.str());
    std::size_t startWait = 0;
    while (startWait < events.size() && !events[startWait].showsStart) ++startWait;
    const std::optional<Play> first = playAfter(events, startWait);
    const std::optional<Play> again = first ? playAfter(events, first->next) : std::nullopt;
    if (!again) {
      std::printf("  %5zu chars: the recording does not hold both plays\n", length);
      continue;
    }
    std::printf(
        "  %5zu chars: first play %zu writes, %.1f KB, %.0f ms (%.0f ms beside the fixed"
        " waits); after r %zu writes, %.1f KB, %.0f ms (%.0f ms); time ratio %.3f\n",
        length, first->writes, static_cast<double>(first->bytes) / 1000, first->milliseconds,
        first->milliseconds - kFixedWaitSeconds * 1000, again->writes,
        static_cast<double>(again->bytes) / 1000, again->milliseconds,
        again->milliseconds - kFixedWaitSeconds * 1000, again->milliseconds / first->milliseconds);
  }
}

constexpr const char* kStageNames[] = {"", "validation", "conversion", "evaluation"};

// How long a zero-delay run of the equation in `path` shows each stage on a terminal, the
// fixed waits at its end left out; nothing when it did not show them all in time.
std::optional<std::array<double, 4>> stageSeconds(const std::string& path) {
  PtySession run({"-", "0", "0", "0"}, path);
  if (!run.waitFor(kStart, 0)) return std::nullopt;
  run.send("\r");
  std::array<Clock::time_point, 5> shown{};
  for (int stage = 1; stage <= 4; ++stage) {
    const auto at = run.waitForStage(stage, std::chrono::seconds(30));
    if (!at) return std::nullopt;
    shown[static_cast<std::size_t>(stage)] = *at;
  }
  std::array<double, 4> seconds{};
  for (std::size_t stage = 1; stage <= 3; ++stage) {
    seconds[stage] = std::chrono::duration<double>(shown[stage + 1] - shown[stage]).count() -
                     kFixedWaitsAfter[stage];
  }
  return seconds;
}

// Brings a zero-delay run of the equation in `path` to `into` seconds after the screen first
// shows `stage`, and stops showing its bytes on the screen; the moment its start key was sent,
// or nothing (said under `name`) when it did not get there in time.
std::optional<Clock::time_point> reachStage(PtySession& run, const std::string& name, int stage,
                                            double into) {
  const char* const stageName = kStageNames[stage];
  if (!run.waitFor(kStart, 0)) {
    std::printf("  %-5s in the %s: the run did not start in time\n", name.c_str(), stageName);
    return std::nullopt;
  }
  const auto started = run.send("\r");
  const auto shown = run.waitForStage(stage, std::chrono::seconds(30));
  if (shown) {
    run.readUntil(*shown +
                  std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(into)));
  }
  if (!shown || run.shownStage() != stage) {
    std::printf("  %-5s in the %s: the screen did not show it at the moment\n", name.c_str(),
                stageName);
    return std::nullopt;
  }
  run.stopWatching();
  return started;
}

// Presses of a key that pauses the run: the milliseconds from each to the status line that
// shows the pause, and the stages those lines name.
struct Presses {
  std::vector<double> milliseconds;
  std::vector<std::size_t> stages;
  int missed = 0;
};

// `count` presses of `key`, the run played on with Space after each pause has its total, at
// gaps that fall at other moments of the program's frames.
Presses pressesOf(PtySession& run, const std::string& key, int count) {
  Presses presses;
  for (int i = 0; i < count; ++i) {
    const std::size_t from = run.received();
    const auto sent = run.send(key);
    const auto seen = run.waitFor("paused", from, std::chrono::seconds(2));
    if (!seen) {
      ++presses.missed;
      continue;
    }
    presses.milliseconds.push_back(std::chrono::duration<double, std::milli>(*seen - sent).count());
    presses.stages.push_back(run.lastStage(from));
    // The run's total is counted after the first pause shows; a key waits for the count.
    run.waitFor(stepOf(run.lastStep(from)), from);
    run.send(" ");
    run.readUntil(Clock::now() + std::chrono::milliseconds(29 + 7 * i));
  }
  return presses;
}

// A key pressed `into` seconds after the screen first shows `stage` of a zero-delay run of the
// equation in `path`: how long until it takes effect: `q` once, until the program ends; Space
// and Left five times, until the pause shows, with the stage its status line names.
void keyInStage(const std::string& path, const std::string& name, const std::string& key, int stage,
                double into) {
  PtySession run({"-", "0", "0", "0"}, path);
  const auto started = reachStage(run, name, stage, into);
  if (!started) return;
  std::printf("  %-5s %.2f s into the %s (%.2f s into the run): ", name.c_str(), into,
              kStageNames[stage], std::chrono::duration<double>(Clock::now() - *started).count());
  if (key == "q") {
    const auto sent = run.send(key);
    std::printf("ended in %s\n", millisecondsText(sent, run.waitForEnd()).c_str());
    return;
  }
  Presses presses = pressesOf(run, key, 5);
  std::sort(presses.milliseconds.begin(), presses.milliseconds.end());
  const std::size_t n = presses.milliseconds.size();
  if (n > 0) {
    const bool oneStage = std::all_of(presses.stages.begin(), presses.stages.end(),
                                      [&](std::size_t s) { return s == presses.stages[0]; });
    std::printf("%zu presses, %.1f to %.1f ms, median %.1f ms, paused in the %s", n,
                presses.milliseconds.front(), presses.milliseconds.back(),
                presses.milliseconds[n / 2],
                oneStage ? kStageNames[presses.stages[0]] : "stages in turn");
  }
  if (presses.missed > 0) std::printf("%s%d without a pause in 2 s", n ? "; " : "", presses.missed);
  std::printf("\n");
}

void keys() {
  std::printf(
      "\nKeys during a zero-delay run of 10^6 characters on a terminal: from the key, pressed"
      " halfway through each stage as the screen shows it, to its effect (goal: within 16 ms)\n");
  const TempFile equation(benchEquation(1000000) + "\n");
  const std::optional<std::array<double, 4>> seconds = stageSeconds(equation.str());
  if (!seconds) {
    std::printf("  the run did not show its stages in time\n");
    return;
  }
  std::printf(
      "  the screen shows the validation %.2f s, the conversion %.2f s, the evaluation"
      " %.2f s\n",
      (*seconds)[1], (*seconds)[2], (*seconds)[3]);
  for (int stage = 1; stage <= 3; ++stage) {
    const double into = (*seconds)[static_cast<std::size_t>(stage)] / 2;
    keyInStage(equation.str(), "q", "q", stage, into);
    keyInStage(equation.str(), "Space", " ", stage, into);
    keyInStage(equation.str(), "Left", kLeft, stage, into);
  }
}

// A paste of `length` characters as the answer to practice's first question, then Enter: the
// seconds from the paste's first byte to the reply (none when it did not come), and the run
// ended by SIGTERM.
std::pair<std::optional<double>, ProcessRun> pastedAnswer(std::size_t length) {
  PtySession run({"--practice", "2+3=", "0", "0", "0"});
  if (!run.waitFor("press any key", 0)) return {};
  run.send("x");
  if (!run.waitFor("valid?", 0)) return {};
  const std::size_t from = run.received();
  const auto start = Clock::now();
  // The paste is written while its echo is read, so that neither end waits for the other.
  std::thread paste([&] {
    const std::string chunk(4096, '1');
    for (std::size_t sent = 0; sent < length; sent += chunk.size())
      run.send(chunk.substr(0, std::min(chunk.size(), length - sent)));
    run.send("\r");
  });
  const bool replied = run.waitFor("type y when", from, std::chrono::seconds(50)).has_value();
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  paste.join();
  return {replied ? std::optional(seconds) : std::nullopt, run.terminate()};
}

void answers() {
  std::printf(
      "\nAn answer pasted at a practice question on a terminal, then Enter and SIGTERM: the"
      " whole run (goal: the same CPU time and memory as without the paste; past 64 characters"
      " the keys are refused as they come)\n");
  for (const std::size_t length : {std::size_t{0}, std::size_t{100000}, std::size_t{1000000}}) {
    const auto [replied, run] = pastedAnswer(length);
    if (!replied) {
      std::printf("  %7zu characters: no reply within 50 s\n", length);
      continue;
    }
    std::printf("  %7zu characters: reply after %.3f s, CPU %.2f s, peak %ld KB, SIGTERM %.3f s\n",
                length, *replied, run.cpuSeconds, run.peakKilobytes, run.wallSeconds);
  }
}

void stepsAt2ms() {
  std::printf(
      "\nSteps per second at 2 ms a step, 10^6 characters on a terminal: the step the pause"
      " shows, 4 s after the first step was drawn (goal: 500)\n");
  const TempFile equation(benchEquation(1000000) + "\n");
  PtySession run({"-", "2", "2", "2"}, equation.str());
  if (!run.waitFor(kStart, 0)) {
    std::printf("  the run did not start in time\n");
    return;
  }
  run.send("\r");
  const auto first = run.waitForStage(1);
  if (!first) {
    std::printf("  the run did not show its first step in time\n");
    return;
  }
  run.readUntil(*first + std::chrono::seconds(4));
  const std::size_t from = run.received();
  const auto sent = run.send(" ");
  if (!run.waitFor("(? keys)", from)) {
    std::printf("  the pause did not show in time\n");
    return;
  }
  const int step = run.lastStep(from);
  const double seconds = std::chrono::duration<double>(sent - *first).count();
  std::printf("  step %d after %.2f s: %.0f steps a second, ratio to the goal %.3f\n", step,
              seconds, step / seconds, step / seconds / 500);
  run.send("q");
  run.waitForEnd();
}

void perCharacter() {
  std::printf(
      "\nCPU of zero-delay runs, the equation on standard input, a terminal against the text"
      " device, in pairs run side by side (goal: the terminal within 2 x)\n");
  // More pairs where a run is short and its CPU time rough; a run waits 2.5 s in its fixed
  // pauses whatever its length, so three pairs run at once.
  const std::pair<std::size_t, int> lengths[] = {{10000, 12}, {100000, 6}, {1000000, 3}};
  constexpr int kAtOnce = 3;
  for (const auto& [length, pairs] : lengths) {
    const TempFile equation(benchEquation(length) + "\n");
    std::vector<ProcessRun> text(static_cast<std::size_t>(pairs));
    std::vector<ProcessRun> terminal(text.size());
    for (std::size_t first = 0; first < text.size(); first += kAtOnce) {
      std::vector<std::thread> runs;
      for (std::size_t i = first; i < std::min(first + kAtOnce, text.size()); ++i) {
        runs.emplace_back([&, i] {
          text[i] = runProgram({"-", "0", "0", "0"}, false, equation.str());
        });
        runs.emplace_back([&, i] {
          terminal[i] = runProgram({"-", "0", "0", "0"}, true, equation.str());
        });
      }
      for (std::thread& run : runs) run.join();
    }
    const auto median = [](std::vector<double> values) {
      std::sort(values.begin(), values.end());
      return values[values.size() / 2];
    };
    std::vector<double> textSeconds;
    std::vector<double> terminalSeconds;
    std::vector<double> ratios;
    for (std::size_t i = 0; i < text.size(); ++i) {
      textSeconds.push_back(text[i].cpuSeconds);
      terminalSeconds.push_back(terminal[i].cpuSeconds);
      ratios.push_back(terminal[i].cpuSeconds / text[i].cpuSeconds);
    }
    const double perChar = 1e6 / static_cast<double>(length);
    std::printf(
        "  %7zu chars: text %.2f us/char, terminal %.2f us/char: x%.2f (%d pairs: x%.2f to"
        " x%.2f)\n",
        length, median(textSeconds) * perChar, median(terminalSeconds) * perChar, median(ratios),
        pairs, *std::min_element(ratios.begin(), ratios.end()),
        *std::max_element(ratios.begin(), ratios.end()));
  }
}

// What one --explain run wrote to a pipe read to its end (or, with `kept` above 0, read for that
// many bytes and then closed), with its CPU time and peak memory.
struct ExplainFigures {
  double bytes = 0;
  ProcessRun run;
};

ExplainFigures explainInto(const char* format, const std::string& input, double kept = 0) {
  int out[2];
  if (::pipe(out) != 0) return {};
  const int in = ::open(input.c_str(), O_RDONLY);
  const int null = ::open("/dev/null", O_WRONLY);  // the message of a reader gone
  ChildSetup setup;
  setup.input = in;
  setup.output = out[1];
  setup.error = null;
  const pid_t child = spawnProgram({ONP_BINARY, format, "-"}, setup);
  for (int fd : {in, null, out[1]}) ::close(fd);
  ExplainFigures figures;
  static char bytes[1 << 16];
  for (ssize_t n;
       (kept == 0 || figures.bytes < kept) && (n = ::read(out[0], bytes, sizeof bytes)) > 0;)
    figures.bytes += static_cast<double>(n);
  ::close(out[0]);
  rusage usage{};
  waitForProgram(child, &usage);
  figures.run.cpuSeconds =
      static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
      static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  figures.run.peakKilobytes = usage.ru_maxrss;
  return figures;
}

void explainMemory() {
  std::printf(
      "\n--explain: bytes written per character, CPU, peak memory and the growth exponent (the"
      " log-log slope from the length before) of bytes and CPU (goal: at 10^5 characters at most"
      " 2 kB a character and under 64 MB; exponents at most 1.1)\n");
  const std::size_t lengths[] = {1000, 10000, 100000, 1000000};
  for (const char* format : {"--explain", "--explain=markdown", "--explain=json"}) {
    ExplainFigures before;
    for (std::size_t i = 0; i < std::size(lengths); ++i) {
      const TempFile equation(benchEquation(lengths[i]) + "\n");
      const ExplainFigures now = explainInto(format, equation.str());
      const auto length = static_cast<double>(lengths[i]);
      std::printf("  %-18s %8zu chars: %7.1f bytes/char, %7.3f s CPU, %6.1f MiB", format,
                  lengths[i], now.bytes / length, now.run.cpuSeconds,
                  static_cast<double>(now.run.peakKilobytes) / 1024);
      if (i > 0) {
        const double step = std::log(length / static_cast<double>(lengths[i - 1]));
        std::printf("; exponent: bytes %.3f, CPU %.3f", std::log(now.bytes / before.bytes) / step,
                    std::log(now.run.cpuSeconds / before.run.cpuSeconds) / step);
      }
      std::printf("\n");
      before = now;
    }
  }
  std::printf(
      "  a reader that goes after 1000 bytes of a 10^6-character table (goal: it ends at once)\n");
  const TempFile longest(benchEquation(lengths[std::size(lengths) - 1]) + "\n");
  for (const char* format : {"--explain", "--explain=markdown", "--explain=json"}) {
    const ExplainFigures cut = explainInto(format, longest.str(), 1000);
    std::printf("  %-18s %7.3f s CPU, %6.1f MiB\n", format, cut.run.cpuSeconds,
                static_cast<double>(cut.run.peakKilobytes) / 1024);
  }
}

void stepping() {
  std::printf(
      "\nStepping on a terminal, paused in the evaluation: from the key to the status line of"
      " the step shown (goal: within 16 ms at any length)\n");
  for (std::size_t length : {100000, 1000000}) {
    const TempFile equation(benchEquation(length) + "\n");
    PtySession run({"-", "0", "0", "-1"}, equation.str());
    const StepMode mode = pausedInEvaluation(run);
    if (!mode.step) {
      std::printf("  %7zu chars: the evaluation's first step did not show in time\n", length);
      continue;
    }
    const int k = mode.step;
    std::size_t from = run.received();
    auto sent = run.send(kLeft);
    const std::string back = millisecondsText(sent, run.waitFor(stepOf(k - 1), from));
    from = run.received();
    sent = run.send(repeat(kLeft, 30));
    const std::string burst = millisecondsText(sent, run.waitFor(stepOf(k - 31), from));
    from = run.received();
    sent = run.send("r");
    const std::string restart = millisecondsText(sent, run.waitFor(stepOf(1), from));
    // Forward past the first steps again, then 30 Lefts and a q in one burst.
    from = run.received();
    run.send(repeat("\x1b[C", 40));
    run.waitFor(stepOf(41), from);
    sent = run.send(repeat(kLeft, 30) + "q");
    const std::string quit = millisecondsText(sent, run.waitForEnd());
    std::printf(
        "  %7zu chars (step %d, its total counted in %s): one step back %s, 30 back at once %s,"
        " restart %s, 30 back and q at once: ended in %s\n",
        length, k, mode.counted.c_str(), back.c_str(), burst.c_str(), restart.c_str(),
        quit.c_str());
  }
  // Ctrl-C behind a burst of keys.
  const TempFile equation(benchEquation(100000) + "\n");
  PtySession run({"-", "0", "0", "-1"}, equation.str());
  if (!pausedInEvaluation(run).step) {
    std::printf("   100000 chars: the evaluation's first step did not show in time\n");
    return;
  }
  const auto sent = run.send(repeat(kLeft, 30) + "\x03");
  std::printf("   100000 chars: 30 back and Ctrl-C at once: ended in %s\n",
              millisecondsText(sent, run.waitForEnd()).c_str());
}

// A device in front of the terminal device that keeps its own copy of the screen and counts,
// at every point where the terminal device sends its changes (pauses, key waits, the end),
// the cells that changed and the least bytes that can show them: for every run of changed
// cells in a row a cursor position, one byte per cell, and a colour sequence wherever the
// colour differs from that of the cell sent before.
class CountingDevice : public ConsoleDevice {
 public:
  explicit CountingDevice(TerminalDevice& terminal) : terminal_(terminal) {
    mirror_.trackChanges(true);
  }
  void beginRun(const RunReplay& replay) override { terminal_.beginRun(replay); }
  void nameStep(const StepLabel& label) override { terminal_.nameStep(label); }
  void setTextAttribute(std::uint16_t attribute) override {
    mirror_.setAttribute(attribute);
    terminal_.setTextAttribute(attribute);
  }
  void setCursorPosition(int x, int y) override {
    mirror_.moveCursor(x, y);
    terminal_.setCursorPosition(x, y);
  }
  void write(std::string_view text) override {
    mirror_.write(text);
    terminal_.write(text);
  }
  std::optional<char> readCharacterAtCursor() override { return terminal_.readCharacterAtCursor(); }
  void hideCursor() override { terminal_.hideCursor(); }
  void clearScreen() override {
    mirror_.clear();
    terminal_.clearScreen();
  }
  void firstKeyWait() override {
    count();
    terminal_.firstKeyWait();
  }
  void finalKeyWait() override {
    count();
    terminal_.finalKeyWait();
  }
  void sleep(int milliseconds) override {
    count();
    terminal_.sleep(milliseconds);
  }
  std::string readEquation() override {
    count();
    return terminal_.readEquation();
  }
  bool endRun() override {
    count();
    return terminal_.endRun();
  }

  long long changedCells = 0;
  long long neededBytes = 0;

 private:
  void count() {
    auto changes = mirror_.takeChanges();
    std::sort(changes.begin(), changes.end(),
              [](const auto& a, const auto& b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
    int lastX = -2;
    int lastY = -2;
    for (const auto& change : changes) {
      const Cell& now = mirror_.cell(change.x, change.y);
      if (now.looksLike(change.before)) continue;
      ++changedCells;
      if (change.y != lastY || change.x != lastX + 1) {
        neededBytes += static_cast<long long>(4 + std::to_string(change.y + 1).size() +
                                              std::to_string(change.x + 1).size());
      }
      if (now.attribute != lastAttribute_) {
        neededBytes += 8;  // ESC [ f f ; b b m, the shortest sequence for two colours
        lastAttribute_ = now.attribute;
      }
      ++neededBytes;
      lastX = change.x;
      lastY = change.y;
    }
  }

  TerminalDevice& terminal_;
  ScreenModel mirror_;
  int lastAttribute_ = -1;
};

// Passes the terminal device's bytes on to the terminal, counting them, the writes they take and
// the bytes of the marks around whole frames.
class CountingSink : public ByteSink {
 public:
  explicit CountingSink(int fd) : terminal_(fd) {}
  void send(std::string_view bytes) override {
    this->bytes += static_cast<long long>(bytes.size());
    ++writes;
    for (const std::string_view mark : {std::string_view(kBeginFrame), std::string_view(kEndFrame)})
      for (auto at = bytes.find(mark); at != std::string_view::npos; at = bytes.find(mark, at + 1))
        frameMarkBytes += static_cast<long long>(mark.size());
    terminal_.send(bytes);
  }

  long long bytes = 0;
  long long writes = 0;
  long long frameMarkBytes = 0;

 private:
  DescriptorSink terminal_;
};

struct OutputFigures {
  long long bytes, writes, changedCells, neededBytes, frameMarkBytes;
  double seconds;
};

// One run of the terminal device in a child process without a controlling terminal.
OutputFigures measureOutput(const std::string& equation, int delay) {
  int master = -1;
  int slave = -1;
  winsize size{};
  size.ws_row = 60;
  size.ws_col = 1100;
  ::openpty(&master, &slave, nullptr, nullptr, &size);
  int report[2];
  if (::pipe(report) != 0) return {};
  const pid_t child = ::fork();
  if (child == 0) {
    ::setsid();
    ::close(master);
    ::close(report[0]);
    CountingSink sink(slave);
    TerminalDevice terminal(slave, true, nullptr, &sink);
    CountingDevice counting(terminal);
    const auto start = Clock::now();
    runOn(counting, {equation, delay, delay, delay});
    OutputFigures figures{sink.bytes,
                          sink.writes,
                          counting.changedCells,
                          counting.neededBytes,
                          sink.frameMarkBytes,
                          std::chrono::duration<double>(Clock::now() - start).count()};
    [[maybe_unused]] auto n = ::write(report[1], &figures, sizeof figures);
    ::_exit(0);
  }
  ::close(slave);
  ::close(report[1]);
  drain(master);
  OutputFigures figures{};
  [[maybe_unused]] auto n = ::read(report[0], &figures, sizeof figures);
  ::close(report[0]);
  ::close(master);
  ::waitpid(child, nullptr, 0);
  return figures;
}

void output() {
  std::printf(
      "\nOutput: bytes sent to a terminal against the least that shows the changed cells"
      " (goal: linear, <= 2x)\n");
  for (std::size_t length : {200, 900}) {
    const OutputFigures f = measureOutput(benchEquation(length), 1);
    std::printf(
        "  %4zu chars, 1 ms delays: %lld bytes in %lld writes, %lld cells changed, "
        "%lld bytes needed: ratio %.3f, %.1f bytes/char; synchronized output adds %lld bytes "
        "(%.2f%%)\n",
        length, f.bytes, f.writes, f.changedCells, f.neededBytes,
        static_cast<double>(f.bytes) / static_cast<double>(f.neededBytes),
        static_cast<double>(f.bytes) / static_cast<double>(length), f.frameMarkBytes,
        100.0 * static_cast<double>(f.frameMarkBytes) / static_cast<double>(f.bytes));
  }
  std::printf(
      "\nFrames: writes of zero-delay runs (goal: no more than one per 16 ms of drawing,"
      " beside the run's fixed flush points)\n");
  // The fixed points (the clear, the key waits, the fixed waits with their status lines, the
  // end) are the writes of a run too short to need a frame between them.
  const long long fixedPoints = measureOutput(benchEquation(10), 0).writes;
  std::printf("  a 10-character run: %lld writes, the fixed points\n", fixedPoints);
  for (std::size_t length : {200, 900, 100000}) {
    const OutputFigures f = measureOutput(benchEquation(length), 0);
    const double drawingSeconds = std::max(0.0, f.seconds - kFixedWaitSeconds);
    const double bound = static_cast<double>(fixedPoints) + drawingSeconds / 0.016;
    std::printf("  %6zu chars: %lld writes in %.3f s, %.3f s of it drawing: at most %.0f, %s\n",
                length, f.writes, f.seconds, drawingSeconds, bound,
                static_cast<double>(f.writes) <= bound ? "within" : "over");
  }
}
}  // namespace

// Every section, or those named on the command line, each with the wall time it took;
// `--list` names them.
int main(int argc, char** argv) {
  const std::pair<const char*, void (*)()> sections[] = {
      {"pace", pace},           {"speeds", speeds},           {"cost", cost},
      {"recording", recording}, {"memory", memory},           {"output", output},
      {"replays", replays},     {"stepping", stepping},       {"keys", keys},
      {"steps2ms", stepsAt2ms}, {"characters", perCharacter}, {"explain", explainMemory},
      {"answers", answers},
  };
  if (argc == 2 && std::string(argv[1]) == "--list") {
    for (const auto& section : sections) std::printf("%s\n", section.first);
    return 0;
  }
  const auto known = [&](const char* word) {
    return std::any_of(std::begin(sections), std::end(sections),
                       [&](const auto& section) { return std::string(word) == section.first; });
  };
  if (const auto unknown = std::find_if_not(argv + 1, argv + argc, known); unknown != argv + argc) {
    std::fprintf(stderr, "onp_process_bench: no section '%s'; the sections:", *unknown);
    for (const auto& section : sections) std::fprintf(stderr, " %s", section.first);
    std::fprintf(stderr, "\n");
    return 2;
  }
  std::setvbuf(stdout, nullptr, _IOLBF, 0);  // each figure as soon as it is measured
  std::printf("onp whole-process benchmarks (%s)\n", ONP_BINARY);
  for (const auto& [name, section] : sections) {
    const bool asked = argc == 1 || std::any_of(argv + 1, argv + argc, [&](const char* word) {
                         return std::string(word) == name;
                       });
    if (!asked) continue;
    const auto start = Clock::now();
    section();
    std::printf("  (section %s: %.1f s)\n", name,
                std::chrono::duration<double>(Clock::now() - start).count());
  }
  return 0;
}
