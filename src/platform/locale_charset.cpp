#include "platform/locale_charset.h"

#include <cctype>
#include <cerrno>
#include <clocale>
#include <cstdlib>

#include "language/plain_letters.h"
#include "text/utf8.h"

#if !defined(_WIN32) && !defined(__EMSCRIPTEN__)
#include <iconv.h>
#include <langinfo.h>
#endif

namespace {
bool isAscii(std::string_view text) {
  for (const char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

#if !defined(_WIN32) && !defined(__EMSCRIPTEN__)
// The length of the character at `at`: a well-formed one's, else the one byte.
std::size_t characterLength(std::string_view text, std::size_t at) {
  if (static_cast<unsigned char>(text[at]) < 0x80) return 1;
  const std::size_t length = utf8CharacterAt(text, at).length;
  return length == 0 ? 1 : length;
}

// Converts `utf8` with `converter`, each character it cannot write given as plainLetters does.
std::string convert(iconv_t converter, std::string_view utf8) {
  std::string out;
  char buffer[1024];
  std::string_view rest = utf8;
  while (!rest.empty()) {
    char* in = const_cast<char*>(rest.data());
    std::size_t inLeft = rest.size();
    char* to = buffer;
    std::size_t toLeft = sizeof buffer;
    const std::size_t done = ::iconv(converter, &in, &inLeft, &to, &toLeft);
    const int error = errno;
    out.append(buffer, static_cast<std::size_t>(to - buffer));
    rest.remove_prefix(rest.size() - inLeft);
    if (done != static_cast<std::size_t>(-1) || rest.empty() || error == E2BIG) continue;
    // A character the set has no byte for (EILSEQ), or a malformed one (EILSEQ, EINVAL).
    const std::size_t length = characterLength(rest, 0);
    out += plainLetters(rest.substr(0, length));
    rest.remove_prefix(length);
  }
  char* to = buffer;
  std::size_t toLeft = sizeof buffer;
  ::iconv(converter, nullptr, nullptr, &to, &toLeft);  // a stateful set's closing shift
  out.append(buffer, static_cast<std::size_t>(to - buffer));
  return out;
}

// The codeset a locale's name gives: "ISO-8859-2" of "pl_PL.ISO-8859-2@euro"; none when unnamed.
std::string namedCodeset() {
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(name);
    if (!value || !*value) continue;
    const std::string_view locale(value);
    const std::size_t dot = locale.find('.');
    if (dot == std::string_view::npos) return {};
    return std::string(locale.substr(dot + 1, locale.find('@') - dot - 1));
  }
  return {};
}
#endif

}  // namespace

bool isUtf8Charset(std::string_view charset) {
  std::string name;
  for (const char c : charset) {
    if (c != '-' && c != '_')
      name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return name == "utf8";
}

std::string inCharset(std::string_view utf8, std::string_view charset) {
  if (isUtf8Charset(charset) || isAscii(utf8)) return std::string(utf8);
#if defined(_WIN32) || defined(__EMSCRIPTEN__)
  return plainLetters(utf8);
#else
  const iconv_t converter = ::iconv_open(std::string(charset).c_str(), "UTF-8");
  if (converter == reinterpret_cast<iconv_t>(-1)) return plainLetters(utf8);
  std::string out = convert(converter, utf8);
  ::iconv_close(converter);
  return out;
#endif
}

const std::string& localeCharset() {
#if defined(_WIN32) || defined(__EMSCRIPTEN__)
  static const std::string charset = "UTF-8";
#else
  static const std::string charset = [] {
    // The C library's character classes stay those of "C": only the codeset is read.
    const bool taken = std::setlocale(LC_CTYPE, "") != nullptr;
    std::string codeset = taken ? ::nl_langinfo(CODESET) : namedCodeset();
    std::setlocale(LC_CTYPE, "C");
    return codeset.empty() ? std::string("ANSI_X3.4-1968") : codeset;
  }();
#endif
  return charset;
}

std::string forLocale(std::string_view utf8) {
  return inCharset(utf8, localeCharset());
}
