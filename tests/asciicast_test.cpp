// The recording's encoding byte for byte, the recorder's lines and clocks, and the terminal a
// recording without one is made for.
#include "devices/recording/asciicast.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "devices/recording/recorder.h"
#include "devices/recording/recording_device.h"
#include "json_value.h"
#include "options/command_line.h"
#include "run/driver.h"

TEST(Asciicast, JsonStrings) {
  const std::pair<std::string, std::string> cases[] = {
      {"", R"("")"},
      {"(2+3)*4=", R"("(2+3)*4=")"},
      {R"(a"b\c/)", R"("a\"b\\c/")"},
      {"\x1b[2;16H\x1b[37;40mE", R"("\u001b[2;16H\u001b[37;40mE")"},
      {std::string("\0\n\t\x1f\x7f\x80\xff", 7), R"("\u0000\u000a\u0009\u001f\u007f\u0080\u00ff")"},
      // A translation's letters are characters, not bytes; bytes that are no character stay bytes.
      {"mo\xc5\xbc\x65 \xe2\x82\xac", R"("mo\u017ce \u20ac")"},
      {"\xf0\x9f\x98\x80", R"("\ud83d\ude00")"},
      {"\xc0\xaf \xed\xa0\x80 \xc5", R"("\u00c0\u00af \u00ed\u00a0\u0080 \u00c5")"},
  };
  for (const auto& [text, json] : cases) EXPECT_EQ(jsonString(text), json) << text;
  // Every byte gives valid JSON, and every ASCII byte reads back as itself.
  for (int b = 0; b < 256; ++b) {
    // The 'x' and 'y' around the byte keep a lead byte such as 0xc5 from finding a continuation,
    // so it is tested as a lone byte.
    const std::string byte(1, static_cast<char>(b));
    const std::optional<JsonValue> value = parseJson(jsonString("x" + byte + "y"));
    ASSERT_TRUE(value && value->type == JsonValue::Type::String) << b;
    if (b < 128) {
      EXPECT_EQ(value->text, "x" + byte + "y") << b;
    }
  }
}

// The remainder below a second is padded with zeros to six digits: 1 gives 0.000001, not 0.1. The
// last case, a day and a microsecond, does not fit in 32 bits.
TEST(Asciicast, TimesInSecondsWithSixDecimals) {
  const std::pair<long long, std::string> cases[] = {
      {0, "0.000000"},
      {1, "0.000001"},
      {999999, "0.999999"},
      {1000000, "1.000000"},
      {1234567, "1.234567"},
      {6200000, "6.200000"},
      {86400000001, "86400.000001"},
  };
  for (const auto& [microseconds, text] : cases) {
    std::string out;
    appendSeconds(out, microseconds);
    EXPECT_EQ(out, text) << microseconds;
  }
}

TEST(Asciicast, HeaderAndEventLines) {
  AsciicastHeader header;
  header.width = 100;
  header.height = 30;
  header.timestamp = 1700000000;
  header.title = "onp (2+3)*4=";
  header.term = "xterm \"256\"";
  EXPECT_EQ(headerLine(header),
            "{\"version\": 2, \"width\": 100, \"height\": 30, \"timestamp\": 1700000000, "
            "\"title\": \"onp (2+3)*4=\", \"env\": {\"TERM\": \"xterm \\\"256\\\"\"}}\n");
  EXPECT_EQ(outputLine(123456, "\x1b[0m"), "[0.123456, \"o\", \"\\u001b[0m\"]\n");
  EXPECT_EQ(markerLine(6200000, "conversion 4: *"), "[6.200000, \"m\", \"conversion 4: *\"]\n");
  // The lines still end in their newline here, so parseJson has to accept white space after the
  // value.
  for (const std::string& line : {headerLine(header), outputLine(0, "\"\\"), markerLine(1, "")})
    EXPECT_TRUE(parseJson(line)) << line;
}

// A number of 0 and a symbol of 0 are left out with their separators, and an empty explanation
// drops the " | " as well.
TEST(Asciicast, AMarkerIsNamedByItsStepThenItsExplanation) {
  EXPECT_EQ(markerLabel({"conversion", 4, '*', "push *: priority 2 > 1 of +"}),
            "conversion 4: * | push *: priority 2 > 1 of +");
  EXPECT_EQ(markerLabel({"validation", 0, 0, "valid: every character passed"}),
            "validation | valid: every character passed");
  EXPECT_EQ(markerLabel({"conversion", 4, '*', ""}), "conversion 4: *");  // nothing to explain
}

namespace {
// SetUp opens and describes the recording but does not start it, as each test chooses its own size
// and clock.
class RecorderFile : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/onp-recorder-XXXXXX";
    // mkstemp creates the file and writes the unique name over the X's, hence the writable array.
    // The descriptor is closed because the recorder opens the path itself.
    const int fd = ::mkstemp(name);
    ::close(fd);
    path = name;
    ASSERT_TRUE(recorder.open(path));
    recorder.describe("onp 2+3=", "xterm");
  }
  void TearDown() override { std::remove(path.c_str()); }
  std::string contents() const {
    // A stream of its own sees what has reached the file, not what the recorder still holds in
    // memory; the tests of buffering depend on that.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
  }
  // The file without its header line.
  std::string events() const {
    const std::string all = contents();
    // Without a newline, find gives npos and npos + 1 wraps to 0, so the whole content is returned
    // and an unexpected partial line would show.
    return all.substr(all.find('\n') + 1);
  }

  std::string path;
  Recorder recorder;
};
}  // namespace

TEST_F(RecorderFile, OnTheCountingClockTimesAreTheWaitsAndMarkersFollowTheirFrame) {
  recorder.start(120, 40, RecordingClock::Counting);
  recorder.output("a");
  recorder.pause();  // a key wait that is no step: no marker
  // An empty name makes the marker fall back on the step's number. Named steps count too: the
  // second is written as "conversion 4: *", so the next unnamed one is "step 3".
  recorder.nameStep({});
  recorder.pause();
  recorder.wait(std::chrono::milliseconds(250));
  recorder.output("");  // nothing sent, no event
  recorder.nameStep("conversion 4: *");
  recorder.output("b");
  recorder.pause();
  recorder.wait(std::chrono::milliseconds(0));
  // The waits add up to 250 + 0 + 1750 ms, which puts the last marker at 2.000000.
  recorder.wait(std::chrono::milliseconds(1750));
  recorder.nameStep({});
  recorder.pause();
  EXPECT_EQ(events(), "");  // held back until a block is full or the run ends
  EXPECT_TRUE(recorder.finish());
  EXPECT_EQ(events(),
            "[0.000000, \"o\", \"a\"]\n"
            "[0.000000, \"m\", \"step 1\"]\n"
            "[0.250000, \"o\", \"b\"]\n"
            "[0.250000, \"m\", \"conversion 4: *\"]\n"
            "[2.000000, \"m\", \"step 3\"]\n");
  const std::string header = contents().substr(0, contents().find('\n'));
  const std::optional<JsonValue> value = parseJson(header);
  ASSERT_TRUE(value);
  EXPECT_EQ(value->member("width")->number, 120);
  EXPECT_EQ(value->member("height")->number, 40);
  EXPECT_EQ(value->member("title")->text, "onp 2+3=");
  EXPECT_EQ(value->member("env")->member("TERM")->text, "xterm");
  EXPECT_NEAR(value->member("timestamp")->number, static_cast<double>(std::time(nullptr)), 5);
}

TEST_F(RecorderFile, OnTheRealClockEachLineIsInTheFileAtOnce) {
  recorder.start(80, 24, RecordingClock::Real);
  recorder.output("x");
  recorder.wait(std::chrono::milliseconds(5000));  // the real clock does not count waits
  ::usleep(20000);
  recorder.output("y");
  const std::string written = events();
  // Searching backwards from position 0 is a prefix test: the first event must come within 0.1 s
  // of the start.
  ASSERT_EQ(written.rfind("[0.0", 0), 0u) << written;
  const std::size_t second = written.find('\n') + 1;
  // The extra 1 skips the '[', so strtod starts at the digits and stops at the comma.
  const double later = std::strtod(written.c_str() + second + 1, nullptr);
  EXPECT_GE(later, 0.02);
  // Had the 5000 ms wait been counted, the time would be above 5; the sleep of 20 ms sets the
  // lower bound.
  EXPECT_LT(later, 4.0);
  const std::string last = ", \"o\", \"y\"]\n";
  EXPECT_EQ(written.substr(written.size() - last.size()), last);
}

TEST(RecordingView, TheDrawingWithARowBelowItAtLeast100By30) {
  ScreenModel screen;
  EXPECT_EQ(recordingView(screen).columns, 100);
  EXPECT_EQ(recordingView(screen).rows, 30);
  // Positions count from 0, so column 149 needs 150 columns, and row 40 needs 41 rows plus the
  // free one below.
  screen.moveCursor(149, 40);
  screen.write("x");
  EXPECT_EQ(recordingView(screen).columns, 150);
  EXPECT_EQ(recordingView(screen).rows, 42);
}

TEST(RecordingTitle, TheEquationWithItsUnprintableBytesAsQuestionMarks) {
  EXPECT_EQ(recordingTitle(std::nullopt), "onp");
  EXPECT_EQ(recordingTitle("(2+3)*4="), "onp (2+3)*4=");
  // The escape byte, \x80 and the newline become one '?' each, while the printable "[31m" after
  // the escape stays.
  EXPECT_EQ(recordingTitle(std::string("2\x1b[31m+\x80\n", 9)), "onp 2?[31m+??");
}

TEST(CommandLine, RecordBeforeTheEquation) {
  const CommandLine line = parseCommandLine({"--record", "demo.cast", "(2+3)*4=", "100", "-1"});
  EXPECT_EQ(line.command, Command::Run);
  EXPECT_EQ(line.recordFile, "demo.cast");
  EXPECT_EQ(line.options.equation, "(2+3)*4=");
  EXPECT_EQ(line.options.validationDelay, 100);
  EXPECT_EQ(line.options.conversionDelay, -1);
  EXPECT_EQ(parseCommandLine({"--record", "demo.cast"}).options.equation, std::nullopt);
  // Once the equation has been read, --record no longer names a file.
  EXPECT_EQ(parseCommandLine({"(2+3)*4=", "--record", "x"}).recordFile, std::nullopt);
}
