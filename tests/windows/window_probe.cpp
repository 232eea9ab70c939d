// Runs onp.exe in this console with a screen buffer larger than the console window, and
// prints every place the window takes while it runs ("window LEFT,TOP"), then onp's exit
// status. Wine's console does not show a window moved within its buffer, so the check of the
// window that follows the run reads where onp put it.
//   window_probe COLUMNS ROWS ONP_EXE ARGUMENT...
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: window_probe COLUMNS ROWS ONP_EXE ARGUMENT...\n");
    return 2;
  }
  const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  const COORD size{static_cast<SHORT>(std::atoi(argv[1])), static_cast<SHORT>(std::atoi(argv[2]))};
  if (!SetConsoleScreenBufferSize(output, size)) {
    std::fprintf(stderr, "the buffer cannot be made %d x %d\n", size.X, size.Y);
    return 2;
  }
  std::string command;
  for (int i = 3; i < argc; ++i) command += std::string(i > 3 ? " \"" : "\"") + argv[i] + "\"";
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                      &startup, &process)) {
    std::fprintf(stderr, "cannot run %s\n", command.c_str());
    return 2;
  }
  std::string places;
  SMALL_RECT last{-1, -1, -1, -1};
  do {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (GetConsoleScreenBufferInfo(output, &info) &&
        (info.srWindow.Left != last.Left || info.srWindow.Top != last.Top)) {
      last = info.srWindow;
      places += "window " + std::to_string(last.Left) + "," + std::to_string(last.Top) + "\n";
    }
  } while (WaitForSingleObject(process.hProcess, 2) == WAIT_TIMEOUT);
  DWORD status = 0;
  GetExitCodeProcess(process.hProcess, &status);
  // Written to a file: the console's own rows belong to onp's drawing.
  if (FILE* file = std::fopen("window_probe.txt", "wb")) {
    std::fprintf(file, "%sstatus %lu\n", places.c_str(), status);
    std::fclose(file);
  }
  return 0;
}
