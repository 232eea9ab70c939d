// The messages' language: the plural rule, the catalogs as read from .po text, the filling of
// placeholders, the choice of the language, the locale's character set and plain letters, and
// the program speaking Polish.
#include <gtest/gtest.h>
#include <iconv.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "explain/explained_run.h"
#include "input/key_table.h"
#include "json_value.h"
#include "language/embedded_catalogs.h"
#include "language/language_choice.h"
#include "language/messages.h"
#include "language/plain_letters.h"
#include "language/plural_rule.h"
#include "language/po_catalog.h"
#include "platform/locale_charset.h"
#include "practice/equation_generator.h"
#include "practice/practice_quiz.h"
#include "program_output.h"
#include "text/wrap_words.h"

namespace {
// Checks the language code from its parts up to the finished program. The first tests call the
// plural rule, the catalog reader, the placeholder filling, the language choice and the letter
// replacement directly, with small inputs and exact results. The next ones switch the language of
// the whole process with useLanguage, so they hold an EnglishAfterwards that switches it back. The
// last run the program in a shell under a chosen locale and compare what it prints. The rule below
// is shared by the plural test and the catalog test.
constexpr const char* kPolishRule =
    "(n==1 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2)";

// The exception for the teens is the part easiest to break: 22 ends in 2 and gets form 1, but 112
// also ends in 2 and has 112%100 = 12, which is neither below 10 nor at least 20, so it gets form
// 2.
TEST(PluralRule, GivesPolishFormsAsGettextDoes) {
  // 1 wartość; 2-4, 22-24, 102 wartości; 0, 5-21, 25, 112 wartości of the third form.
  const std::map<unsigned long, unsigned long> forms = {
      {0, 2},  {1, 0},  {2, 1},  {4, 1},  {5, 2},   {11, 2},  {12, 2},
      {14, 2}, {21, 2}, {22, 1}, {25, 2}, {101, 2}, {102, 1}, {112, 2}};
  for (const auto& [n, form] : forms) EXPECT_EQ(pluralIndex(kPolishRule, n), form) << n;
  // As in C, a comparison is worth 0 or 1, so it can serve as the index itself.
  EXPECT_EQ(pluralIndex("n != 1", 1), 0u);
  EXPECT_EQ(pluralIndex("n != 1", 7), 1u);
  EXPECT_EQ(pluralIndex("0", 7), 0u);
}

// The refusal is an empty optional and not form 0, so a broken rule can be told from a valid
// answer. Division by zero counts as a refusal as well.
TEST(PluralRule, RefusesWhatIsNoRule) {
  for (const char* rule : {"", "n ==", "(n", "n / 0", "m", "n = 1", "n ? 1", "n 1"})
    EXPECT_EQ(pluralIndex(rule, 3), std::nullopt) << rule;
}

TEST(PoCatalog, ReadsEntriesAsMsgfmtDoes) {
  // In a raw string \n and \" stay two characters each, so it is the catalog reader that has to
  // turn them into a line feed and a quote.
  const PoCatalog catalog = readPoCatalog(R"po(# A translator's comment.
msgid ""
msgstr ""
"Content-Type: text/plain; charset=UTF-8\n"
"Plural-Forms: nplurals=3; plural=(n==1 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 "
"|| n%100>=20) ? 1 : 2);\n"

#: src/a.cpp:1
msgid "the stack holds {1} value"
msgid_plural "the stack holds {1} values"
msgstr[0] "stos ma {1} wartość"
msgstr[1] "stos ma {1} wartości"
msgstr[2] "stos ma {1} wartości"

msgid "two\n"
"lines with \"quotes\""
msgstr "dwa\n"
"wiersze z \"cudzysłowem\""

msgctxt "key"
msgid "end"
msgstr "koniec"

#, fuzzy
msgid "guessed"
msgstr "zgadnięte"

msgid "not yet"
msgstr ""

#~ msgid "gone"
#~ msgstr "nie ma"
)po");
  EXPECT_EQ(catalog.pluralCount, 3u);
  // The header splits the rule over two quoted lines; they must be joined, and "plural=" and the
  // closing semicolon dropped, to match.
  EXPECT_EQ(catalog.pluralRule, kPolishRule);
  // The maps are compared whole, so this also proves what is left out: the header, the fuzzy
  // entry, the one with an empty translation and the obsolete one. A context is joined to its
  // message by the byte 4. That literal is split because the e of "end" is a hex digit and would
  // be read as part of the escape.
  const std::map<std::string, std::vector<std::string>, std::less<>> expected = {
      {"the stack holds {1} value",
       {"stos ma {1} wartość", "stos ma {1} wartości", "stos ma {1} wartości"}},
      {"two\nlines with \"quotes\"", {"dwa\nwiersze z \"cudzysłowem\""}},
      {"key\x04"
       "end",
       {"koniec"}},
  };
  EXPECT_EQ(catalog.messages, expected);
  // Plurals are looked up by the English singular, the same key as in messages.
  EXPECT_EQ(catalog.plurals.at("the stack holds {1} value"), "the stack holds {1} values");
}

TEST(Fill, PutsValuesInTheirPlacesInAnyOrder) {
  // Placeholders count from 1, so {2} is the second value, "b".
  EXPECT_EQ(fill("{2} after {1}", {"a", "b"}), "b after a");
  EXPECT_EQ(fill("{1}{1}", {"x"}), "xx");
  // Braces that are no placeholder of a given value stay.
  EXPECT_EQ(fill("{0} {3} {x} {1", {"a", "b"}), "{0} {3} {x} {1");
}

// The variables of the environment, as chooseLanguage reads them.
std::function<const char*(const char*)> environment(std::map<std::string, std::string> values) {
  // A std::function may be copied, and the copies share this one map, so a pointer from c_str()
  // stays good as long as one of them lives.
  auto kept = std::make_shared<std::map<std::string, std::string>>(std::move(values));
  return [kept](const char* name) -> const char* {
    const auto found = kept->find(name);
    // As with getenv, a variable that is not set gives nullptr, while one set to nothing gives "".
    return found == kept->end() ? nullptr : found->second.c_str();
  };
}

// gettext's rules, a row each: --lang first; LANGUAGE's list next, unless the locale is C (as
// it is when nothing sets it); then LC_ALL, LC_MESSAGES, LANG; then the system's language.
TEST(LanguageChoice, FollowsGettextsRules) {
  struct Case {
    const char* rule;
    std::optional<std::string> option;
    std::map<std::string, std::string> variables;
    std::string system;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"--lang wins over the locale", "pl", {{"LANG", "en_US.UTF-8"}}, "", "pl"},
      {"--lang wins over LANGUAGE", "en", {{"LANGUAGE", "pl"}, {"LANG", "pl_PL.UTF-8"}}, "", "en"},
      {"--lang with a region and a charset", "pl_PL.UTF-8", {}, "", "pl"},
      {"--lang without a catalog: the environment", "xx", {{"LANG", "pl_PL.UTF-8"}}, "", "pl"},
      {"an empty --lang: the environment", "", {{"LANG", "pl_PL.UTF-8"}}, "", "pl"},
      {"LANG", std::nullopt, {{"LANG", "pl_PL.UTF-8"}}, "", "pl"},
      {"LANG in another charset", std::nullopt, {{"LANG", "pl_PL.ISO-8859-2"}}, "", "pl"},
      {"LANG without a charset", std::nullopt, {{"LANG", "pl_PL"}}, "", "pl"},
      {"LC_ALL before LANG",
       std::nullopt,
       {{"LC_ALL", "pl_PL.UTF-8"}, {"LANG", "en_US.UTF-8"}},
       "",
       "pl"},
      {"an empty LC_ALL counts as unset",
       std::nullopt,
       {{"LC_ALL", ""}, {"LC_MESSAGES", "pl_PL"}, {"LANG", "en_GB"}},
       "",
       "pl"},
      {"LC_MESSAGES before LANG",
       std::nullopt,
       {{"LC_MESSAGES", "en_GB"}, {"LANG", "pl_PL"}},
       "",
       "en"},
      {"LANGUAGE before the locale",
       std::nullopt,
       {{"LANGUAGE", "pl:en"}, {"LANG", "en_US.UTF-8"}},
       "",
       "pl"},
      {"LANGUAGE's first with a catalog",
       std::nullopt,
       {{"LANGUAGE", "de:pl"}, {"LANG", "en_US.UTF-8"}},
       "",
       "pl"},
      {"LANGUAGE's English counts",
       std::nullopt,
       {{"LANGUAGE", "en:pl"}, {"LANG", "pl_PL.UTF-8"}},
       "",
       "en"},
      {"LANGUAGE with a region",
       std::nullopt,
       {{"LANGUAGE", "pl_PL"}, {"LANG", "en_US.UTF-8"}},
       "",
       "pl"},
      {"LANGUAGE left alone in the C locale",
       std::nullopt,
       {{"LANGUAGE", "pl"}, {"LANG", "C"}},
       "",
       "en"},
      {"LANGUAGE left alone in POSIX",
       std::nullopt,
       {{"LANGUAGE", "pl"}, {"LC_ALL", "POSIX"}},
       "",
       "en"},
      {"LANGUAGE left alone when no locale is set: that is C",
       std::nullopt,
       {{"LANGUAGE", "pl"}},
       "",
       "en"},
      {"no catalog for the locale: English", std::nullopt, {{"LANG", "de_DE.UTF-8"}}, "", "en"},
      {"the system's language where nothing is set", std::nullopt, {}, "pl", "pl"},
      {"LANGUAGE with the system's language", std::nullopt, {{"LANGUAGE", "pl"}}, "en", "pl"},
      {"the system's language without a catalog", std::nullopt, {}, "de", "en"},
      {"the locale before the system", std::nullopt, {{"LANG", "en_US.UTF-8"}}, "pl", "en"},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(chooseLanguage(test.option, environment(test.variables), test.system), test.expected)
        << test.rule;
  }
}

TEST(LanguageChoice, NamesTheLanguagesWithCatalogs) {
  EXPECT_EQ(catalogLanguage("pl"), "pl");
  EXPECT_EQ(catalogLanguage("PL_pl.utf8@euro"), "pl");
  EXPECT_EQ(catalogLanguage("en_GB"), "en");
  EXPECT_EQ(catalogLanguage("xx"), std::nullopt);
  EXPECT_EQ(catalogLanguage(""), std::nullopt);
  EXPECT_EQ(knownLanguages(), "en, pl");
}

// `bytes` of `charset` read back as UTF-8 by iconv; "(not read)" where they are not that set's.
std::string readBack(const std::string& bytes, const char* charset) {
  const iconv_t converter = iconv_open("UTF-8", charset);
  if (converter == reinterpret_cast<iconv_t>(-1)) return "(no such set)";
  std::string out(bytes.size() * 4 + 1, '\0');
  char* in = const_cast<char*>(bytes.data());
  std::size_t inLeft = bytes.size();
  char* to = out.data();
  std::size_t toLeft = out.size();
  const bool read = iconv(converter, &in, &inLeft, &to, &toLeft) != static_cast<std::size_t>(-1);
  iconv_close(converter);
  out.resize(out.size() - toLeft);
  return read ? out : "(not read)";
}

TEST(LocaleCharset, WritesEveryLetterTheSetHasAndThePlainFormOfTheOthers) {
  struct Case {
    const char* utf8;
    const char* charset;
    const char* expected;  // as UTF-8, read back from the set's bytes
  };
  const Case cases[] = {
      {"zażółć gęślą jaźń ZAŻÓŁĆ GĘŚLĄ JAŹŃ", "ISO-8859-2", "zażółć gęślą jaźń ZAŻÓŁĆ GĘŚLĄ JAŹŃ"},
      {"Więcej informacji: „onp --help”…", "ISO-8859-2", "Więcej informacji: \"onp --help\"..."},
      {"← , wstecz  → . krok", "ISO-8859-2", "< , wstecz  > . krok"},
      {"naciśnij ŁĄKA", "ISO8859-2", "naciśnij ŁĄKA"},
      {"naciśnij ŁĄKA", "CP1250", "naciśnij ŁĄKA"},
      {"naciśnij ŁĄKA", "ANSI_X3.4-1968", "nacisnij LAKA"},
      {"naciśnij ŁĄKA", "no-such-set", "nacisnij LAKA"},
      {"naciśnij „ŁĄKA”", "UTF-8", "naciśnij „ŁĄKA”"},
      {"ź\xff\xc5 x", "ISO-8859-2", "ź?? x"},  // bytes of no character, cut short at the end
  };
  for (const Case& test : cases) {
    const std::string bytes = inCharset(test.utf8, test.charset);
    const char* set = std::string_view(test.charset) == "no-such-set" ? "ASCII" : test.charset;
    EXPECT_EQ(readBack(bytes, set), test.expected) << test.utf8 << " in " << test.charset;
  }
  EXPECT_EQ(inCharset("ą", "ISO-8859-2"), "\xb1");
  EXPECT_TRUE(isUtf8Charset("UTF-8"));
  EXPECT_TRUE(isUtf8Charset("utf8"));
  EXPECT_FALSE(isUtf8Charset("ISO-8859-2"));
}

TEST(PlainLetters, WritesPolishWithoutMarks) {
  EXPECT_EQ(plainLetters("Zażółć gęślą jaźń; ŁĄKA"), "Zazolc gesla jazn; LAKA");
  EXPECT_EQ(plainLetters("Więcej informacji: „onp --help”…"),
            "Wiecej informacji: \"onp --help\"...");
  // A letter without a plain counterpart becomes one question mark, though é is two bytes; a byte
  // that is not valid UTF-8 becomes one as well.
  EXPECT_EQ(plainLetters("café \xff"), "caf? ?");
}

// Placeholders {1} to {9} in `text`.
std::set<char> placeholders(const std::string& text) {
  // A set, so a translation may reorder or repeat its placeholders but not drop or add one.
  std::set<char> found;
  // Written as i + 2 < size because size() - 2 would wrap round to a huge number for texts shorter
  // than two characters.
  for (std::size_t i = 0; i + 2 < text.size(); ++i) {
    if (text[i] == '{' && text[i + 2] == '}' && text[i + 1] >= '1' && text[i + 1] <= '9')
      found.insert(text[i + 1]);
  }
  return found;
}

TEST(Catalogs, EveryTranslationKeepsItsPlaceholders) {
  for (const char* language : {"pl"}) {
    const PoCatalog catalog = readPoCatalog(embeddedCatalog(language));
    // Without this an empty catalog would pass, as the loop below would have nothing to check.
    ASSERT_FALSE(catalog.messages.empty()) << language;
    for (const auto& [id, strings] : catalog.messages) {
      // A plural's forms keep the placeholders of its English plural; its singular may say
      // "one" for its number.
      const auto plural = catalog.plurals.find(id);
      // An entry with a plural is measured against the English plural, and its form 0 is skipped;
      // an entry without one is measured against its own id from string 0 on.
      const std::set<char> expected =
          placeholders(plural == catalog.plurals.end() ? id : plural->second);
      for (std::size_t i = plural == catalog.plurals.end() ? 0 : 1; i < strings.size(); ++i)
        EXPECT_EQ(placeholders(strings[i]), expected) << language << ": " << id;
    }
  }
}

// The other tests of this program read English: the language goes back to it.
struct EnglishAfterwards {
  // A destructor runs also when a failed ASSERT leaves the test early, so the Polish setting
  // cannot leak into later tests.
  ~EnglishAfterwards() { useLanguage("en"); }
};

TEST(Messages, AreTranslatedWhereTheLanguageHasThem) {
  const EnglishAfterwards english;
  ASSERT_TRUE(useLanguage("pl"));
  EXPECT_EQ(languageInUse(), "pl");
  EXPECT_EQ(tr("Try 'onp --help' for more information."), "Więcej informacji: „onp --help”.");
  EXPECT_EQ(tr("a message of no catalog"), "a message of no catalog");
  EXPECT_EQ(trn("{1} value", "{1} values", 5), "{1} values");  // English where none has it
  EXPECT_FALSE(useLanguage("de"));
  EXPECT_EQ(languageInUse(), "en");
  EXPECT_EQ(tr("Try 'onp --help' for more information."), "Try 'onp --help' for more information.");
  EXPECT_EQ(trn("{1} value", "{1} values", 1), "{1} value");
}

// The `?` pages, each a line of a small terminal's 80 columns in every language.
TEST(Catalogs, TheKeysPagesFitEightyColumns) {
  const EnglishAfterwards english;
  for (const char* language : {"en", "pl"}) {
    ASSERT_TRUE(useLanguage(language));
    // The pages are measured with textColumns and not size(), since a Polish letter such as ł
    // takes two bytes but one column.
    for (const std::string& page :
         {keysHelpLine(),
          tr("^ the character read  light green: checked  light red: a fault  ? more"),
          tr("the panel: the stack  > <: its next free slot  top left: its depth  ? more")})
      EXPECT_LE(textColumns(page), 80u) << language << ": " << page;
  }
}

// Rows of --explain in Polish: the step of the row (0: the end) and its sentence, plural forms
// included (1 wartość, 2 i 3 zostają, 5 wartości; 1 znak, 2 znaki, 6 znaków, 0 znaków).
TEST(PolishExplanations, AreWholeSentencesWithTheirPluralForms) {
  const EnglishAfterwards english;
  ASSERT_TRUE(useLanguage("pl"));
  struct Case {
    std::string equation;
    int step;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"(2+3)*4=", 1,
       "( może stać na początku: nawias można otworzyć wszędzie, otwartych teraz: 1"},
      {"(2+3)*4=", 12, "odłóż + na stos: priorytet + to 1, więcej niż 0 dla ("},
      {"(2+3)*4=", 14, "przenieś + ze stosu do ONP: leży nad (; usuń ( ze stosu"},
      {"(2+3)*4=", 21, "zdejmij ze stosu 3 i 2; 2 + 3 = 5; odłóż 5 na stos"},
      {"2+3*4-5=", 15,
       "przenieś * ze stosu do ONP: priorytet * to 2, nie mniej niż 1 dla -; "
       "przenieś + ze stosu do ONP: priorytet + to 1, nie mniej niż 1 dla -; "
       "odłóż - na stos: stos jest pusty"},
      {"(2+3)*4=", 0, "wynik 20: jedyna wartość na stosie"},
      {"8-9=", 0, "wynik -1: jedyna wartość na stosie"},
      {"9-8=", 13,
       "zdejmij ze stosu 8 i 9; liczba 9 trafiła na stos wcześniej, więc 9 - 8 = 1; odłóż 1 na "
       "stos"},
      {"7/2=", 13,
       "zdejmij ze stosu 2 i 7; liczba 7 trafiła na stos wcześniej, więc 7 / 2 = 3 (zaokrąglone "
       "w stronę zera); odłóż 3 na stos"},
      {"2+=", 0,
       "+ potrzebuje dwóch wartości, na stosie jest 1 wartość: brak argumentu; + na pozycji 2 "
       "ciągu ONP to 2. znak równania"},
      {"12+3=", 0,
       "wynik 5 na wierzchu; 1 zostaje na stosie pod wynikiem: każda cyfra jest osobnym "
       "argumentem, więc 12 to argumenty 1 i 2, a żaden operator jej nie użył"},
      {"1234+5=", 0,
       "wynik 9 na wierzchu; 1, 2 i 3 zostają na stosie pod wynikiem: każda cyfra jest osobnym "
       "argumentem, więc 1234 to argumenty 1, 2, 3 i 4, a żaden operator ich nie użył"},
      {"123456+7=", 0,
       "wynik 13 na wierzchu; 5 wartości zostaje na stosie pod wynikiem: każda cyfra jest "
       "osobnym argumentem, więc 123456 to argumenty 1, 2, 3, 4, 5 i 6, a żaden operator ich "
       "nie użył"},
      {"2==", 6, "= kończy konwersję: znak po nim zostaje pominięty"},
      {"2=3=", 7, "= kończy konwersję: 2 znaki po nim zostają pominięte"},
      {"2=33333=", 11, "= kończy konwersję: 6 znaków po nim zostaje pominiętych"},
      // The drawing's message, said in Polish: no English is pasted into the sentence.
      {"2", 0,
       "równanie musi mieć co najmniej 2 znaki, to ma 1 znak; niepoprawne równanie (za "
       "krótkie)"},
      {"", 0,
       "równanie musi mieć co najmniej 2 znaki, to ma 0 znaków; niepoprawne równanie (za "
       "krótkie)"},
      {"2++3=", 0,
       "+ nie może stać po +: + jest operatorem; niedozwolony znak „+” na pozycji 3 (operator nie "
       "może stać w miejscu liczby)"},
      {"2a=", 0,
       "a nie może stać nigdzie: nie jest żadnym ze znaków 0-9 ( ) + - * / =; niedozwolony znak "
       "„a” na pozycji 2 (spoza zbioru dozwolonych znaków)"},
      {"2)=", 0,
       ") nie zamyka żadnego nawiasu: żaden nie jest otwarty; niedozwolony znak „)” na pozycji 2 "
       "(nawiasy się nie zgadzają)"},
      {"2+3", 0,
       "3 nie może stać na końcu: ostatnim znakiem musi być =; niedozwolony znak „3” na pozycji 3 "
       "(brak znaku równości „=”)"},
      {"(2+3)*4=", 9, "poprawne: każdy znak jest dozwolony w swoim miejscu, a ostatni to ="},
  };
  for (const Case& test : cases) {
    const std::vector<ExplainedStep> rows = explainRun(RunOptions{test.equation, 0, 0, 0});
    ASSERT_FALSE(rows.empty()) << test.equation;
    const auto row = test.step == 0 ? rows.end() - 1 : rows.begin() + (test.step - 1);
    ASSERT_LT(row - rows.begin(), static_cast<long>(rows.size())) << test.equation;
    EXPECT_EQ(row->explanation, test.expected) << test.equation << " step " << test.step;
  }
}

// What the program run with `locale` as its only language variable (and `variables`, "NAME=value
// " each) writes, standard error included, and its exit status.
std::string runIn(const std::string& locale, const std::string& arguments,
                  const std::string& variables = "") {
  return runCommand("env -u LANGUAGE -u LC_ALL -u LC_MESSAGES -u LC_CTYPE " + variables +
                    "LANG=" + locale + " " + ONP_BINARY + " " + arguments +
                    " </dev/null 2>&1; echo status $?");
}

TEST(PolishProgram, HelpsAndRefusesInPolish) {
  const std::string help = runIn("pl_PL.UTF-8", "--help");
  EXPECT_EQ(help.rfind("Użycie: onp [OPCJA]...", 0), 0u) << help;
  EXPECT_NE(help.find("\nKod wyjścia: 0, gdy"), std::string::npos) << help;
  std::istringstream lines(help);
  for (std::string line; std::getline(lines, line);) EXPECT_LE(textColumns(line), 80u) << line;
  EXPECT_EQ(runIn("pl_PL.UTF-8", "--frobnicate"),
            "onp: nieznana opcja „--frobnicate”\nWięcej informacji: „onp --help”.\nstatus 2\n");
  // --lang wins over the locale, both ways; in the C locale (ASCII) Polish has no marks.
  EXPECT_EQ(runIn("pl_PL.UTF-8", "--lang=en --frobnicate"),
            "onp: unknown option '--frobnicate'\nTry 'onp --help' for more information.\n"
            "status 2\n");
  EXPECT_EQ(runIn("C", "--lang=pl --help").rfind("Uzycie: onp [OPCJA]...", 0), 0u);
  EXPECT_EQ(runIn("C", "--lang= --help"),
            "onp: option '--lang' needs a language, such as --lang=pl\n"
            "Try 'onp --help' for more information.\nstatus 2\n");
}

// The page reads --explain=json: a Polish explanation must read back as itself, not as its bytes.
TEST(PolishProgram, ExplainsInJsonThatReadsBackAsPolish) {
  // JSON is UTF-8 whatever the locale's character set.
  for (const char* locale : {"pl_PL.UTF-8", "pl_PL.ISO-8859-2"}) {
    std::string json = runIn(locale, "--explain=json '(2+3)*4='");
    ASSERT_NE(json.find("\nstatus 0\n"), std::string::npos) << json;
    json.erase(json.find("status 0"));
    const std::optional<JsonValue> table = parseJson(json);
    ASSERT_TRUE(table && table->type == JsonValue::Type::Array && !table->items.empty()) << json;
    const JsonValue* explanation = table->items.front().member("explanation");
    ASSERT_NE(explanation, nullptr);
    EXPECT_EQ(explanation->text,
              "( może stać na początku: nawias można otworzyć wszędzie, otwartych teraz: 1")
        << locale;
  }
}

// `text` with the quotation marks and arrows ISO-8859-2 has no byte for as the plain ones
// written there.
std::string withPlainMarks(std::string text) {
  for (const auto& [mark, plain] :
       std::map<std::string, std::string>{{"„", "\""}, {"”", "\""}, {"←", "<"}, {"→", ">"}}) {
    for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at))
      text.replace(at, mark.size(), plain);
  }
  return text;
}

// The locale's name gives its set, so that the locale need not be installed.
TEST(PolishProgram, WritesTheBytesOfTheLocalesCharacterSet) {
  for (const char* arguments : {"--help", "--width=x", "--record missing/x.cast 1="}) {
    const std::string utf8 = runIn("pl_PL.UTF-8", arguments);
    const std::string latin2 = runIn("pl_PL.ISO-8859-2", arguments);
    EXPECT_NE(latin2, utf8) << arguments;
    EXPECT_EQ(readBack(latin2, "ISO-8859-2"), withPlainMarks(utf8)) << arguments;
  }
  EXPECT_EQ(runIn("pl_PL.ISO-8859-2", "--help").rfind("U\xbfycie: onp [OPCJA]...", 0), 0u);
  // ASCII has no letter with a mark: the C locale's Polish is plain.
  const std::string help = runIn("C", "--lang=pl --help") + runIn("C", "--lang=pl --width=x");
  for (const char c : help) EXPECT_LT(static_cast<unsigned char>(c), 0x80) << help;
  EXPECT_NE(help.find("onp: opcja \"--width\" wymaga liczby kolumn"), std::string::npos) << help;
}

// LANG=pl_PL names no set: it is the locale's own (ISO-8859-2), read from its definition, which
// localedef makes here in a folder of the test's own (LOCPATH), nothing installed.
TEST(PolishProgram, WritesTheSetOfALocaleWhoseNameHasNone) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("onp-locale-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  const std::string make =
      "localedef -i pl_PL -f ISO-8859-2 '" + (folder / "pl_PL").string() + "' >/dev/null 2>&1";
  [[maybe_unused]] const int made = std::system(make.c_str());  // warnings give status 1
  if (!std::filesystem::exists(folder / "pl_PL" / "LC_CTYPE")) {
    std::filesystem::remove_all(folder);
    GTEST_SKIP() << "localedef cannot make pl_PL (Debian: the locales package)";
  }
  const std::string latin2 = runIn("pl_PL", "--width=x", "LOCPATH='" + folder.string() + "' ");
  std::filesystem::remove_all(folder);
  EXPECT_EQ(readBack(latin2, "ISO-8859-2"), withPlainMarks(runIn("pl_PL.UTF-8", "--width=x")));
}
}  // namespace

namespace {
// What the program writes on standard error with `command` run in a Polish UTF-8 locale, and its
// exit status.
std::string polishErrors(const std::string& command) {
  return runCommand("env -u LANGUAGE -u LC_ALL -u LC_MESSAGES -u LC_CTYPE LANG=pl_PL.UTF-8 " +
                    command + "; echo status $?");
}

// A plain run's errors in Polish, each with its reason from the catalog, and a file name with
// its Polish letters; a byte that is no letter is '?'.
TEST(PolishProgram, SaysErrorsWithTheirReasonsInPolish) {
  const std::string onp = ONP_BINARY;
  const std::string again = "Więcej informacji: „onp --help”.\n";
  const struct {
    std::string command;
    std::string expected;
  } cases[] = {
      {onp + " --record /nonexistent/x.cast 2+3= 0 0 0 2>&1 </dev/null",
       "onp: nie można nagrywać do „/nonexistent/x.cast”: nie ma takiego pliku ani folderu\n"
       "status 2\n"},
      {onp + " --record / 2+3= 0 0 0 2>&1 </dev/null",
       "onp: nie można nagrywać do „/”: to jest folder\nstatus 2\n"},
      {onp + " --speed=64 2+3= 0 0 0 2>&1 >/dev/full </dev/null",
       "onp: nie można zapisać ekranu: brak miejsca na urządzeniu\nstatus 1\n"},
      {onp + " --help 2>&1 >/dev/full",
       "onp: nie można pisać na standardowe wyjście: brak miejsca na urządzeniu\nstatus 1\n"},
      {onp + " --record /nonexistent/żółw.cast 2+3= 0 0 0 2>&1 </dev/null",
       "onp: nie można nagrywać do „/nonexistent/żółw.cast”: nie ma takiego pliku ani folderu\n"
       "status 2\n"},
      {onp + " --worksheet=1 --format=żółw 2>&1",
       "onp: nieznany format w „--format=żółw”: text, markdown, html albo csv\n" + again +
           "status 2\n"},
      {onp + " --worksheet=1 --format=$(printf 'x\\377\\033') 2>&1",
       "onp: nieznany format w „--format=x??”: text, markdown, html albo csv\n" + again +
           "status 2\n"},
      {onp + " --lang=xx 2>&1",
       "onp: onp nie ma komunikatów w języku „xx”; dostępne języki: en, pl\n" + again +
           "status 2\n"},
      {onp + " --lang= --bogus 2>&1",
       "onp: opcja „--lang” wymaga języka, na przykład --lang=pl\n" + again + "status 2\n"},
      {onp + " --width=59 --explain 2+3= 2>&1",
       "onp: opcja „--width” wymaga co najmniej 60 kolumn, na przykład --width=80\n" + again +
           "status 2\n"},
      // No locale set is the C locale, where gettext leaves LANGUAGE alone.
      {"env -i LANGUAGE=pl " + onp + " --bogus 2>&1",
       "onp: unknown option '--bogus'\nTry 'onp --help' for more information.\nstatus 2\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(polishErrors(c.command), c.expected) << c.command;
}

// The explanation of a fault says the drawing's message in Polish: no English in the sentence.
TEST(PolishProgram, ExplainsAFaultWithoutEnglish) {
  const std::string table = runIn("pl_PL.UTF-8", "--explain=markdown '1++2='");
  EXPECT_NE(table.find("niedozwolony znak „+” na pozycji 3 (operator nie może stać w miejscu"),
            std::string::npos)
      << table;
  for (const char* english : {"Invalid", "position", "cannot", "operator as"})
    EXPECT_EQ(table.find(english), std::string::npos) << english << "\n" << table;
}
}  // namespace

namespace {
// The longest equations practice makes (level 4), drawn as a run draws them.
std::vector<std::string> longestPracticeEquations() {
  std::vector<std::string> longest;
  for (unsigned long long seed = 0; seed < 40; ++seed) {
    RandomStream stream{seed};
    for (int i = 0; i < 100; ++i) {
      const std::string equation = generateEquation(kHighestLevel, stream);
      if (longest.empty() || equation.size() > longest.front().size()) longest = {equation};
    }
  }
  return longest;
}

// Every row of the status area that is not wrapped, in both languages, with the longest values
// its placeholders take: practice's questions on the longest level-4 equation, the end's keys,
// the final wait's keys and the `?` pages.
TEST(Catalogs, EveryRowThatIsNotWrappedFitsEightyColumns) {
  const EnglishAfterwards english;
  const std::vector<std::string> equations = longestPracticeEquations();
  ASSERT_FALSE(equations.empty());
  for (const char* language : {"en", "pl"}) {
    ASSERT_TRUE(useLanguage(language));
    std::vector<std::string> rows = {
        tr("(n: next equation, any other key: end, Left: step back)"),
        tr("(any key: end, Left: step back)"),
        tr("press any key to end") + "  " + tr("(Left: step back, r: again, ? keys)"),
        tr("type the equation, then Enter (Esc: quit)"),
        fill(tr("the drawing needs {1} columns and {2} rows"), {"2147483647", "2147483647"}),
        keysHelpLine()};
    for (const std::string& equation : equations) {
      const PracticeQuiz quiz({equation, kHighestLevel, 18446744073709551615ULL, false});
      for (std::size_t i = 0; i < quiz.questions().size(); ++i)
        rows.push_back(quiz.question(static_cast<int>(i)).prompt);
    }
    for (const std::string& row : rows) EXPECT_LE(textColumns(row), 80u) << language << ": " << row;
  }
}
}  // namespace
