// Whole-process figures of onp: how closely its pauses keep to the time asked for, the CPU time
// and peak memory of runs, and the bytes it sends to a terminal against the cells that changed.
// Every run is the real program or the real terminal device, with no terminal to wait on keys.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <tuple>
#include <vector>

#include "../tests/spawn_program.h"
#include "../tests/step_screens.h"
#include "../tests/temp_file.h"
#include "console/console.h"
#include "devices/memory/memory_device.h"
#include "devices/terminal/byte_sink.h"
#include "devices/terminal/terminal_device.h"
#include "equations.h"
#include "run/driver.h"
#include "screen/ansi_encoding.h"

namespace {
using Clock = std::chrono::steady_clock;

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

// The wall time of a run on a terminal of its own, with `speedKey` pressed as the key that
// starts it ('+' x2, '-' x0.5), from that key to the final key wait.
double secondsAtSpeed(const std::vector<std::string>& arguments, char speedKey) {
  int master = -1;
  int slave = -1;
  winsize size{};
  size.ws_row = 40;
  size.ws_col = 120;
  ::openpty(&master, &slave, nullptr, nullptr, &size);
  std::vector<std::string> argv = {ONP_BINARY};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  ChildSetup setup;
  setup.input = setup.output = setup.error = slave;
  setup.controllingTerminal = slave;
  const pid_t child = spawnProgram(argv, setup);
  ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
  const auto drainWhile = [&](bool waiting) {
    char bytes[65536];
    while (waitsWithoutDeadline(child) != waiting) {
      while (::read(master, bytes, sizeof bytes) > 0) {
      }
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  };
  drainWhile(true);  // the first key wait
  [[maybe_unused]] auto sent = ::write(master, &speedKey, 1);
  const auto start = Clock::now();
  drainWhile(false);
  drainWhile(true);  // the final key wait
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  sent = ::write(master, "\r", 1);
  ::close(slave);
  drain(master);
  ::close(master);
  waitForProgram(child);
  return seconds;
}

void speeds() {
  std::printf(
      "\nPace at other speeds: wall time / the scaled waits, the speed key pressed to start"
      " (goal <= 1.002)\n");
  const std::vector<std::string> arguments = {"(2+3)*4=", "100", "200", "300"};
  const double asked = askedSeconds(arguments);
  for (const auto& [key, factor] : {std::pair{'+', 2.0}, std::pair{'-', 0.5}}) {
    const double seconds = secondsAtSpeed(arguments, key);
    std::printf("  x%-4g (%c) %7.3f s asked, ratio %.4f\n", factor, key, asked / factor,
                seconds / (asked / factor));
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
    if (previous > 0) std::printf(", x%.1f for x10 chars", run.cpuSeconds / previous);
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
    if (previous > 0) std::printf(", x%.1f CPU for x10 chars", run.cpuSeconds / previous);
    std::printf("\n");
    previous = run.cpuSeconds;
  }
  std::remove(path.c_str());
}

void memory() {
  std::printf("\nMemory: peak resident size of whole runs\n");
  for (std::size_t length : {100, 100000}) {
    const ProcessRun run = runProgram({benchEquation(length), "0", "0", "0"}, false);
    std::printf("  %6zu chars: %ld KiB\n", length, run.peakKilobytes);
  }
  std::printf("  on a terminal, its steps kept for the viewer (goal at 10^6: <= 48 MB):\n");
  long previous = 0;
  for (std::size_t length : {10000, 100000, 1000000}) {
    const TempFile equation(benchEquation(length) + "\n");
    const ProcessRun run = runProgram({"-", "0", "0", "0"}, true, equation.str());
    std::printf("  %7zu chars: %ld KiB, %.2f s CPU", length, run.peakKilobytes, run.cpuSeconds);
    if (previous > 0) {
      std::printf(", %.1f bytes/char more than the tenth of it",
                  static_cast<double>(run.peakKilobytes - previous) * 1024.0 /
                      static_cast<double>(length - length / 10));
    }
    std::printf("\n");
    previous = run.peakKilobytes;
  }
  const ProcessRun deep = runProgram({nestedEquation(50000), "0", "0", "0"}, false);
  std::printf("  brackets 50000 deep (%zu chars): %ld KiB\n", nestedEquation(50000).size(),
              deep.peakKilobytes);
}

// A run on a terminal of its own, its controlling terminal, into which the benchmark types
// keys, reading everything the program writes.
class PtySession {
 public:
  // `input`: a file for standard input, or none for the terminal.
  PtySession(const std::vector<std::string>& arguments, const std::string& input = {}) {
    winsize size{};
    size.ws_row = 40;
    size.ws_col = 160;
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
    ::kill(child_, SIGKILL);
    ::close(master_);
    waitForProgram(child_);
  }

  // Sends `bytes` as typed; the moment they were sent.
  Clock::time_point send(const std::string& bytes) {
    [[maybe_unused]] auto sent = ::write(master_, bytes.data(), bytes.size());
    return Clock::now();
  }
  // Reads until `text` appears in what the program wrote from `from` on; the moment it did,
  // or nothing when it did not within a minute.
  std::optional<Clock::time_point> waitFor(const std::string& text, std::size_t from) {
    const auto limit = Clock::now() + std::chrono::seconds(60);
    for (;;) {
      if (const std::size_t at = received_.find(text, from); at != std::string::npos) {
        return arrivals_.lower_bound(at + text.size() - 1)->second;
      }
      if (Clock::now() > limit || !readSome()) return std::nullopt;
    }
  }
  // Reads what comes until `moment`.
  void readUntil(Clock::time_point moment) {
    while (Clock::now() < moment && readSome()) {
    }
  }
  // Reads until the program has ended; the moment it ended.
  std::optional<Clock::time_point> waitForEnd() {
    const auto limit = Clock::now() + std::chrono::seconds(60);
    while (Clock::now() < limit) {
      if (!readSome()) return Clock::now();
    }
    return std::nullopt;
  }
  std::size_t received() const { return received_.size(); }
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

 private:
  // Reads what has come, waiting a moment for it; false once the program has closed its end.
  bool readSome() {
    pollfd ready{master_, POLLIN, 0};
    if (::poll(&ready, 1, 1) <= 0) return true;
    char bytes[65536];
    const ssize_t n = ::read(master_, bytes, sizeof bytes);
    if (n <= 0) return false;
    received_.append(bytes, static_cast<std::size_t>(n));
    arrivals_[received_.size() - 1] = Clock::now();  // when the bytes up to here had come
    return true;
  }

  int master_ = -1;
  int slave_ = -1;
  pid_t child_ = -1;
  std::string received_;
  std::map<std::size_t, Clock::time_point> arrivals_;
};

double milliseconds(Clock::time_point from, std::optional<Clock::time_point> to) {
  return to ? std::chrono::duration<double, std::milli>(*to - from).count() : -1;
}

constexpr char kLeft[] = "\x1b[D";

std::string repeat(const std::string& key, int times) {
  std::string keys;
  for (int i = 0; i < times; ++i) keys += key;
  return keys;
}
constexpr char kEnd[] = "press any key to end";

// The "o" events of an asciicast recording: when each write reached the terminal, and its
// length as written in the file (escapes counted as written: the same for both plays).
struct WriteEvent {
  double at;
  std::size_t length;
  bool endsWait;  // it shows the final wait's status line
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
      events.push_back(
          {std::atof(line.c_str() + 1), line.size(), line.find(kEnd) != std::string::npos});
    }
    line.clear();
  }
  std::fclose(file);
  return events;
}

void replays() {
  std::printf(
      "\nPlaying again: a zero-delay run on a terminal played to its end once more from the step"
      " log after r, against the first play, from the recording of the session (goal: the same"
      " writes, within 1.1 x the time)\n");
  for (std::size_t length : {3000, 10000}) {
    const TempFile cast("");
    PtySession run({"--record", cast.str(), benchEquation(length), "0", "0", "0"});
    run.waitFor("press any key to start", 0);
    std::size_t from = run.received();
    run.send("\r");
    run.waitFor(kEnd, from);
    from = run.received();
    run.send("r");
    // The replay begins by taking the status line away; it ends at the final wait again.
    run.waitFor("(checking...)", from);
    from = run.received();
    run.waitFor(kEnd, from);
    run.send("\r");
    run.waitForEnd();
    const std::vector<WriteEvent> events = writeEvents(cast.str());
    // Plays: from the clear to the first write of the final wait; then from the first write
    // after the final wait's to the next final wait.
    std::size_t firstEnd = 0;
    while (firstEnd < events.size() && !events[firstEnd].endsWait) ++firstEnd;
    std::size_t again = firstEnd;
    while (again < events.size() && events[again].endsWait) ++again;
    std::size_t secondEnd = again;
    while (secondEnd < events.size() && !events[secondEnd].endsWait) ++secondEnd;
    if (secondEnd >= events.size()) {
      std::printf("  %5zu chars: the replay did not reach the final wait\n", length);
      continue;
    }
    const auto play = [&](std::size_t begin, std::size_t end) {
      std::size_t bytes = 0;
      for (std::size_t i = begin; i <= end; ++i) bytes += events[i].length;
      return std::tuple{end - begin + 1, bytes, (events[end].at - events[begin].at) * 1000};
    };
    // The first play begins with the screen's clear, the second write of the session.
    const auto [firstWrites, firstBytes, firstMs] = play(1, firstEnd);
    const auto [againWrites, againBytes, againMs] = play(again, secondEnd);
    std::printf(
        "  %5zu chars: first play %zu writes, %zu KB, %.0f ms; after r %zu writes, %zu KB, "
        "%.0f ms (x%.3f)\n",
        length, firstWrites, firstBytes / 1000, firstMs, againWrites, againBytes / 1000, againMs,
        againMs / firstMs);
  }
}

// A zero-delay run of a 10^6-character equation, and a key pressed `after` seconds into it:
// how long until it takes effect (the status line says so, or the run ends), and where.
void keyDuringLongRun(const std::string& name, const std::string& key, const std::string& sign,
                      double after) {
  const TempFile equation(benchEquation(1000000) + "\n");
  PtySession run({"-", "0", "0", "0"}, equation.str());
  run.waitFor("press any key to start", 0);
  std::size_t from = run.received();
  const auto started = run.send("\r");
  run.readUntil(started +
                std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(after)));
  from = run.received();
  const auto sent = run.send(key);
  const auto seen = sign.empty() ? run.waitForEnd() : run.waitFor(sign, from);
  const std::size_t stage = run.lastStage(from);
  std::printf("  %-5s at %.1f s: %.1f ms%s\n", name.c_str(), after, milliseconds(sent, seen),
              stage == 0   ? ""
              : stage == 1 ? " (validation)"
              : stage == 2 ? " (conversion)"
                           : " (evaluation)");
  run.send("q");
  run.waitForEnd();
}

void keys() {
  std::printf(
      "\nKeys during a zero-delay run of 10^6 characters on a terminal: from the key to its effect"
      " (goal: within 16 ms, early, late and in the evaluation)\n");
  for (double after : {0.5, 2.5, 5.5}) {
    keyDuringLongRun("q", "q", "", after);
    keyDuringLongRun("Space", " ", "paused", after);
    keyDuringLongRun("Left", kLeft, "paused", after);
  }
}

void stepsAt2ms() {
  std::printf("\nSteps per second at 2 ms a step, 10^6 characters on a terminal (goal: 500)\n");
  const TempFile equation(benchEquation(1000000) + "\n");
  PtySession run({"-", "2", "2", "2"}, equation.str());
  run.waitFor("press any key to start", 0);
  std::size_t from = run.received();
  const auto started = run.send("\r");
  run.readUntil(started + std::chrono::seconds(4));
  from = run.received();
  const auto sent = run.send(" ");
  run.waitFor("(? keys)", from);
  const int step = run.lastStep(from);
  std::printf("  %d steps in %.2f s: %.0f steps/s\n", step,
              std::chrono::duration<double>(sent - started).count(),
              step / std::chrono::duration<double>(sent - started).count());
  run.send("q");
  run.waitForEnd();
}

void perCharacter() {
  std::printf(
      "\nCPU per character of zero-delay runs, a terminal against the text device (goal: the"
      " terminal within 2 x, linear)\n");
  for (std::size_t length : {10000, 100000, 1000000, 10000000}) {
    const TempFile equation(benchEquation(length) + "\n");
    const ProcessRun text = runProgram({"-", "0", "0", "0"}, false, equation.str());
    const ProcessRun terminal = runProgram({"-", "0", "0", "0"}, true, equation.str());
    const auto perChar = [&](const ProcessRun& run) {
      return run.cpuSeconds / static_cast<double>(length) * 1e6;
    };
    std::printf("  %8zu chars: text %.2f us/char, terminal %.2f us/char (x%.2f), %ld MiB\n", length,
                perChar(text), perChar(terminal), terminal.cpuSeconds / text.cpuSeconds,
                terminal.peakKilobytes / 1024);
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
    run.waitFor("press any key to start", 0);
    std::size_t from = run.received();
    run.send("\r");
    run.waitFor("paused", from);  // the first step of the evaluation, in step mode
    run.waitFor("(? keys)", from);
    const int k = run.lastStep(from);
    from = run.received();
    auto sent = run.send(kLeft);
    const double back =
        milliseconds(sent, run.waitFor("step " + std::to_string(k - 1) + " of", from));
    from = run.received();
    sent = run.send(repeat(kLeft, 30));
    const double burst =
        milliseconds(sent, run.waitFor("step " + std::to_string(k - 31) + " of", from));
    from = run.received();
    sent = run.send("r");
    const double restart = milliseconds(sent, run.waitFor("step 1 of", from));
    // Forward past the first steps again, then 30 Lefts and a q in one burst.
    from = run.received();
    run.send(repeat("\x1b[C", 40));
    run.waitFor("step 41 of", from);
    sent = run.send(repeat(kLeft, 30) + "q");
    const double quit = milliseconds(sent, run.waitForEnd());
    std::printf(
        "  %7zu chars (step %d): one step back %.1f ms, 30 back at once %.1f ms, restart %.1f ms,"
        " 30 back and q at once: ended in %.1f ms\n",
        length, k, back, burst, restart, quit);
  }
  // Ctrl-C behind a burst of keys.
  const TempFile equation(benchEquation(100000) + "\n");
  PtySession run({"-", "0", "0", "-1"}, equation.str());
  run.waitFor("press any key to start", 0);
  std::size_t from = run.received();
  run.send("\r");
  run.waitFor("(? keys)", from);
  const auto sent = run.send(repeat(kLeft, 30) + "\x03");
  std::printf("   100000 chars: 30 back and Ctrl-C at once: ended in %.1f ms\n",
              milliseconds(sent, run.waitForEnd()));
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
        "%lld bytes needed: x%.3f, %.1f bytes/char; synchronized output adds %lld bytes "
        "(%.2f%%)\n",
        length, f.bytes, f.writes, f.changedCells, f.neededBytes,
        static_cast<double>(f.bytes) / static_cast<double>(f.neededBytes),
        static_cast<double>(f.bytes) / static_cast<double>(length), f.frameMarkBytes,
        100.0 * static_cast<double>(f.frameMarkBytes) / static_cast<double>(f.bytes));
  }
  std::printf(
      "\nFrames: writes of zero-delay runs (goal: no more than one per 16 ms of drawing,"
      " beside the run's fixed flush points)\n");
  for (std::size_t length : {200, 900, 100000}) {
    const OutputFigures f = measureOutput(benchEquation(length), 0);
    // Always sent: the clear, the two key waits, the three timed waits and a frame after each,
    // the end.
    const int fixedPoints = 10;
    const double drawingSeconds = std::max(0.0, f.seconds - 2.5);
    const double bound = fixedPoints + drawingSeconds / 0.016;
    std::printf("  %6zu chars: %lld writes in %.3f s, %.3f s of it drawing: bound %.0f\n", length,
                f.writes, f.seconds, drawingSeconds, bound);
  }
}
}  // namespace

// Every section, or those named on the command line.
int main(int argc, char** argv) {
  const std::pair<const char*, void (*)()> sections[] = {
      {"pace", pace},           {"speeds", speeds},           {"cost", cost},
      {"recording", recording}, {"memory", memory},           {"output", output},
      {"replays", replays},     {"stepping", stepping},       {"keys", keys},
      {"steps2ms", stepsAt2ms}, {"characters", perCharacter}, {"explain", explainMemory},
  };
  std::printf("onp whole-process benchmarks (%s)\n", ONP_BINARY);
  for (const auto& [name, section] : sections) {
    const bool asked = argc == 1 || std::any_of(argv + 1, argv + argc, [&](const char* word) {
                         return std::string(word) == name;
                       });
    if (asked) section();
  }
  return 0;
}
