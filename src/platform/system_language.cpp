#include "platform/system_language.h"

#include <cstdlib>

#include "language/language_choice.h"

#ifdef _WIN32
#include <windows.h>

std::string systemLanguage() {
  char name[16] = {};
  const LCID locale = MAKELCID(GetUserDefaultUILanguage(), SORT_DEFAULT);
  if (GetLocaleInfoA(locale, LOCALE_SISO639LANGNAME, name, sizeof name) == 0) return {};
  return name;
}

bool messagesWriteUtf8() {
  DWORD mode = 0;
  // Written to a file or a pipe, the bytes are UTF-8; a console shows them in its code page.
  if (!GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode)) return true;
  return GetConsoleOutputCP() == CP_UTF8;
}
#else
std::string systemLanguage() {
  return {};
}

bool messagesWriteUtf8() {
  return localeWritesUtf8([](const char* name) -> const char* { return std::getenv(name); });
}
#endif
