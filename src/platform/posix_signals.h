// Signals on POSIX systems. The handlers only note the signal and write a byte to a pipe; every
// wait of the program watches that pipe, and the reaction (a redraw after a resize, the restore
// of the terminal before ending) runs outside the handlers.
#pragma once

#include <chrono>

// Installs the handlers for every catchable signal whose default action ends the program
// (SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU,
// SIGXFSZ), for SIGWINCH and for SIGTSTP, but for those ignored when the program started, and
// ignores SIGPIPE, so that a closed reader makes writes fail instead of ending the program.
void watchSignals();

// The signal that asks the program to end, or 0; it stays pending.
int endingSignal();
// True once after each change of the terminal's size.
bool takeResize();
// True once after each request to suspend (Ctrl-Z).
bool takeSuspend();
// Suspends the program as Ctrl-Z does by default; returns once it is continued.
void suspendNow();
// Ends the program by `signal` with its default action (a core dump where that is the
// default), so that the shell sees a death by that signal (and a loop or a make rule stops);
// 128 + signal should that not end it.
[[noreturn]] void endBySignal(int signal);
// `last` runs once in endBySignal, before the program dies (outside the handler): what must
// still reach a file (the report's line under way) is written there. nullptr: nothing.
void atEndingSignal(void (*last)());

enum class WaitResult { Deadline, Ready, Signal };

// Waits until the deadline, until `fd` (when not -1) can be read, or until a signal arrives.
WaitResult waitFor(int fd, std::chrono::steady_clock::time_point deadline);
// Waits without a deadline until `fd` can be read or a signal arrives.
WaitResult waitFor(int fd);
