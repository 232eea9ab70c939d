#include "platform/system_language.h"

#include "platform/locale_charset.h"

#ifdef _WIN32
#include <windows.h>

std::string systemLanguage() {
  char name[16] = {};
  const LCID locale = MAKELCID(GetUserDefaultUILanguage(), SORT_DEFAULT);
  if (GetLocaleInfoA(locale, LOCALE_SISO639LANGNAME, name, sizeof name) == 0) return {};
  return name;
}

bool messagesWriteUtf8() {
  // A console is written in wide characters, a file or a pipe in UTF-8.
  return true;
}
#else
std::string systemLanguage() {
  return {};
}

bool messagesWriteUtf8() {
  return isUtf8Charset(localeCharset());
}
#endif
