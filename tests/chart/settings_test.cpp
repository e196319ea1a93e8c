/*
 * Tests the chart's settings from JSON text up to a whole app launch. The first tests call
 * parseSettings and settingsToJson on text alone, and others write and read through SettingsFile
 * in a temporary directory. The AppFixture tests put a file in place, call startUp and compare the
 * app's memory with what is then on disk. The order matters there: the file and the wall clock
 * must be set before startUp, which reads the record, counts the launch and saves.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <limits>

#include "chart/chart_app.h"
#include "chart/settings.h"
#include "engine/io/files.h"
#include "tests/support/child_process.h"
#include "tests/support/harness.h"

using namespace chart;

TEST(ChartSettingsRead, OutOfRangeOrWronglyTypedValuesCountAsMissing) {
  struct Case {
    const char* json;
    std::optional<Language> language;
    std::optional<int> displayMode, opened;
  } cases[] = {
      {R"({"language":2,"displayMode":1,"opened":4})", THAI, 1, 4},
      {R"({"language":3,"displayMode":0})", {}, {}, {}},
      {R"({"language":0,"displayMode":4})", {}, {}, {}},
      {R"({"language":"2","displayMode":"2"})", {}, 2, {}},  // an old text view mode is read
      {R"({"language":1.5,"displayMode":2.0,"opened":"x"})", {}, 2, {}},
      {R"({"language":null,"displayMode":-1,"opened":1})", {}, {}, 1},
      {R"({"language":1e30,"displayMode":1e30,"opened":1e30})", {}, {}, {}},  // too big for any integer
      {R"({"language":1,"displayMode":"3.5","opened":2147483648})", ENGLISH, {}, {}},
  };
  for (const Case& c : cases) {
    auto s = parseSettings(c.json);
    ASSERT_TRUE(s) << c.json;
    // Comparing optionals also checks absence: an empty expected value matches only an empty
    // field, not a zero.
    EXPECT_EQ(s->language, c.language) << c.json;
    EXPECT_EQ(s->displayMode, c.displayMode) << c.json;
    EXPECT_EQ(s->opened, c.opened) << c.json;
  }
}

// The chart writes English as 1 and Thai as 2, while the game's SettingsRecord reads 2 as English.
// Sharing one reader between the two would swap the player's language.
TEST(ChartSettingsRead, TheChartNumbersItsLanguagesTheOtherWayFromTheGame) {
  for (auto [language, number] : {std::pair{ENGLISH, 1}, std::pair{THAI, 2}}) {
    ChartSettings s;
    s.language = language;
    const std::string text = settingsToJson(s);
    // The whole text is compared, which also shows that unset fields are left out rather than
    // written as null.
    EXPECT_EQ(text, "{\"language\":" + std::to_string(number) + "}");
    EXPECT_EQ(parseSettings(text)->language, language);
  }
  // One file, two readers: each entry reads the number in its own coding.
  const char* file = R"({"language":2,"version":"1.3.5"})";
  EXPECT_EQ(parseSettings(file)->language, THAI);
  EXPECT_EQ(records::fromJsonText<SettingsRecord>(file)->language, Language::English);
}

// Both ends of a range are included: 32503680000 is read and one second more is not. A launch
// count may be 0, but nextAsk starts at 1. The value 18446744073709551615 does not fit a signed
// 64-bit integer and would turn into -1 if it were merely cast, so it must come out as missing.
TEST(ChartSettingsRead, EachNumberLiesWithinWhatItsFieldMeans) {
  // A launch count is never negative and fits an int; a time lies between
  // 1970 and 3000, read as an integer to the second.
  struct Case {
    const char* json;
    std::optional<int> opened, nextAsk;
    std::optional<std::int64_t> adTimer;
  } cases[] = {
      {R"({"opened":0,"nextAsk":1,"adTimer":0})", 0, 1, 0},
      {R"({"opened":2147483647,"nextAsk":2147483647,"adTimer":32503680000})", 2147483647, 2147483647, 32503680000},
      {R"({"opened":-1,"nextAsk":0,"adTimer":-1})", {}, {}, {}},
      {R"({"opened":2147483648,"nextAsk":-2147483648,"adTimer":32503680001})", {}, {}, {}},
      {R"({"adTimer":-9223372036854775808})", {}, {}, {}},
      {R"({"adTimer":9223372036854775807})", {}, {}, {}},
      {R"({"adTimer":18446744073709551615})", {}, {}, {}},
      {R"({"opened":1e300,"nextAsk":-1e300,"adTimer":1e300})", {}, {}, {}},
      {R"({"opened":3.0,"nextAsk":4.5,"adTimer":1767225600.0})", 3, {}, 1767225600},
  };
  for (const Case& c : cases) {
    auto s = parseSettings(c.json);
    ASSERT_TRUE(s) << c.json;
    EXPECT_EQ(s->opened, c.opened) << c.json;
    EXPECT_EQ(s->nextAsk, c.nextAsk) << c.json;
    EXPECT_EQ(s->adTimer, c.adTimer) << c.json;
  }
}

// A bad field costs only that field, but text that is no JSON object gives no record. That
// includes valid JSON such as 42 or an array, and an object with a trailing comma.
TEST(ChartSettingsRead, NonObjectsAndBrokenTextDoNotDecode) {
  for (const char* t : {"", "{", "[1,2]", "42", "\"settings\"", "{\"language\":1,}", "\xff\xfe"})
    EXPECT_FALSE(parseSettings(t)) << t;
}

// Keys the chart does not know are carried through a read and a write, so saving here does not
// erase what another reader keeps in the file. A known key with a bad value is not carried along.
TEST(ChartSettingsWrite, UnknownKeysSurviveAndMissingKeysStayAbsent) {
  auto s = parseSettings(R"({"language":2,"bgmVolume":0.5,"extra":{"a":[1]},"displayMode":9})");
  ASSERT_TRUE(s);
  s->opened = 3;
  std::string out = settingsToJson(*s);
  EXPECT_NE(out.find("\"bgmVolume\":0.5"), std::string::npos) << out;
  EXPECT_NE(out.find("\"extra\":{\"a\":[1]}"), std::string::npos) << out;
  EXPECT_EQ(out.find("displayMode"), std::string::npos) << out;  // invalid: dropped
  EXPECT_EQ(out.find("version"), std::string::npos) << out;
  auto back = parseSettings(out);
  ASSERT_TRUE(back);
  // Equality after the round trip shows that the dropped displayMode does not come back and that
  // the new count arrives.
  EXPECT_EQ(*back, *s);
}

TEST(ChartSettingsFile, SaveIsAtomicAndLeavesNoTemporaryFile) {
  auto dir = testing_support::makeTempDir("chart-settings");
  SettingsFile f(dir / "settings.json");
  // A missing file reads as no record.
  EXPECT_FALSE(f.read());
  ChartSettings s;
  s.language = THAI;
  s.adTimer = 1767225600;
  ASSERT_TRUE(f.write(s));
  auto r = f.read();
  ASSERT_TRUE(r);
  EXPECT_EQ(r->language, THAI);
  EXPECT_EQ(r->adTimer, 1767225600);
  int files = 0;
  // Counts the directory's entries; a temporary file left by the write would make it 2. The cast
  // to void keeps the unused loop variable from raising a warning.
  for (auto& e : std::filesystem::directory_iterator(dir)) (void)e, ++files;
  EXPECT_EQ(files, 1);
  // A write into a directory that cannot exist fails and says so.
  SettingsFile bad(dir / "settings.json" / "x.json");
  // By now settings.json is a regular file, so no file can be created beneath it.
  EXPECT_FALSE(bad.write(s));
}

namespace {

// An app without a screen, with its own directory and a wall clock the test sets. Loops call SetUp
// again to begin a new run: that resets the app but leaves the directory, its files and the value
// of wall as they were.
struct AppFixture : ::testing::Test {
  std::filesystem::path dir = testing_support::makeTempDir("chart-app");
  std::int64_t wall = 1767225600;
  // Set again by each SetUp, so tests reach the app through app() rather than hold a reference
  // across runs.
  ChartApp* appPtr = nullptr;
  ChartApp& app() { return *appPtr; }
  void SetUp() override {
    appPtr = &ResetApp();
    app().documentsDir = dir;
    // The clock reads wall at the time of the call, so a test may change it after SetUp.
    app().wallSeconds = [this] { return wall; };
  }
  void writeFile(const std::string& text) { std::ofstream(dir / "settings.json") << text; }
  std::optional<ChartSettings> onDisk() { return SettingsFile(dir / "settings.json").read(); }
  void startUp() {
    app().startUp(nullptr, [] { return 0.0; });
  }
};

}  // namespace

// English is stored as a default, yet the choice is still forced: having a language in the record
// does not mean that the player picked it.
TEST_F(AppFixture, FirstLaunchWritesDefaultsAndForcesTheLanguageChoice) {
  startUp();
  auto s = onDisk();
  ASSERT_TRUE(s);
  EXPECT_EQ(s->language, ENGLISH);
  EXPECT_EQ(s->version, "1.3.5");
  EXPECT_EQ(s->displayMode, 3);
  EXPECT_EQ(s->opened, 1);
  EXPECT_TRUE(app().languageChoiceForced());
}

// The first text is not JSON and loses the whole record. The second is a valid object with a bad
// language and display mode, and the missing language alone forces the choice, although its
// version is present.
TEST_F(AppFixture, CorruptOrOutOfRangeFileEndsInDefaultsAndAForcedChoice) {
  for (const char* t : {"{not json", R"({"language":7,"version":"1.3.5","opened":5,"displayMode":"x"})"}) {
    // Gives each text a fresh app, since flags set by the previous launch would otherwise hide a
    // failure.
    SetUp();
    writeFile(t);
    startUp();
    EXPECT_TRUE(app().SELECT_LANGUAGE_REQUIRED) << t;
    EXPECT_TRUE(app().languageChoiceForced()) << t;
    EXPECT_EQ(app().language(), ENGLISH) << t;
    EXPECT_EQ(app().displayMode(), 3) << t;
    auto s = onDisk();
    ASSERT_TRUE(s) << t;
    EXPECT_EQ(s->version, "1.3.5");
  }
}

// The launch raises opened from 4 to 5 and leaves the other values alone.
TEST_F(AppFixture, LaterLaunchKeepsItsValuesAndCountsTheLaunch) {
  writeFile(R"({"language":2,"version":"1.0","opened":4,"displayMode":1,"nextAsk":9})");
  startUp();
  EXPECT_FALSE(app().languageChoiceForced());
  auto s = onDisk();
  ASSERT_TRUE(s);
  EXPECT_EQ(s->opened, 5);
  EXPECT_EQ(s->displayMode, 1);
  EXPECT_EQ(s->version, "1.0");  // never updated afterwards
  EXPECT_EQ(s->nextAsk, 9);
}

// The language is kept and used, but a record without a version counts as one whose language was
// not yet chosen. The version is written during this launch.
TEST_F(AppFixture, LanguageWithoutVersionForcesTheChoiceAgain) {
  writeFile(R"({"language":2,"opened":3})");
  startUp();
  EXPECT_TRUE(app().languageChoiceForced());
  EXPECT_EQ(onDisk()->version, "1.3.5");
  EXPECT_EQ(app().language(), THAI);
}

// The guard lasts 14400 seconds. Earned 14399 seconds ago it has 1 left; at 14400 it is over and
// the field is removed from memory and disk. A start 100 seconds in the future would give 14500,
// so the remainder is held at 14400.
TEST_F(AppFixture, AdGuardExpiresAtExactlyFourHours) {
  struct Case {
    std::int64_t ago;
    bool kept;
    std::int64_t remain;
  } cases[] = {{14400, false, 0}, {14399, true, 1}, {0, true, 14400}, {-100, true, 14400}};  // a clock set back: the whole time
  for (const Case& c : cases) {
    SetUp();
    writeFile(R"({"language":1,"version":"1.3.5","adTimer":)" + std::to_string(wall - c.ago) + "}");
    startUp();
    EXPECT_EQ(app().settings.adTimer.has_value(), c.kept) << c.ago;
    EXPECT_EQ(onDisk()->adTimer.has_value(), c.kept) << c.ago;
    EXPECT_EQ(app().GetAdGuardRemainSec(), c.remain) << c.ago;
  }
}

// Each row adds its fields to a record that is otherwise complete, so only the number at the edge
// decides the result. A count of 2147483647 must not be raised, since that would overflow an int.
// With the clock at the lowest 64-bit value, 0 minus the clock is one more than the type can hold,
// so a plain subtraction would overflow.
TEST_F(AppFixture, NumbersAtTheEdgesNeitherWrapNorStopTheLaunch) {
  constexpr std::int64_t kLow = std::numeric_limits<std::int64_t>::min();
  constexpr std::int64_t kHigh = std::numeric_limits<std::int64_t>::max();
  struct Case {
    std::string fields;
    std::int64_t wallClock;
    int opened;  // after the launch, in memory and on disk
    std::optional<std::int64_t> adTimer;
    std::int64_t remain;
  } cases[] = {
      {R"("opened":2147483647)", 1767225600, kMaxLaunches, {}, 0},  // stays at the top
      {R"("opened":2147483646)", 1767225600, kMaxLaunches, {}, 0},
      {R"("opened":-7)", 1767225600, 1, {}, 0},  // no count: the first launch
      {R"("opened":4,"adTimer":-9223372036854775808)", 1767225600, 5, {}, 0},
      // A guard earned after now runs its whole time from now.
      {R"("opened":4,"adTimer":32503680000)", 1767225600, 5, 1767225600, 14400},
      // A wall clock at the ends of its range: the guard's sums stop there.
      {R"("opened":4,"adTimer":0)", kLow, 5, 0, 14400},
      {R"("opened":4,"adTimer":32503680000)", kHigh, 5, {}, 0},
  };
  for (const Case& c : cases) {
    SetUp();
    // Must come before startUp, which compares the stored adTimer with this clock; SetUp does not
    // change it.
    wall = c.wallClock;
    writeFile(R"({"language":1,"version":"1.3.5",)" + c.fields + "}");
    startUp();
    EXPECT_EQ(app().settings.opened, c.opened) << c.fields;
    EXPECT_EQ(app().settings.adTimer, c.adTimer) << c.fields;
    EXPECT_EQ(app().GetAdGuardRemainSec(), c.remain) << c.fields;
    auto s = onDisk();
    ASSERT_TRUE(s) << c.fields;
    EXPECT_EQ(s->opened, c.opened) << c.fields;
    // The disk is checked as well as memory: a future adTimer replaced by the present time must be
    // saved in that form, or the next launch would meet the old value again.
    EXPECT_EQ(s->adTimer, c.adTimer) << c.fields;
  }
}

// Bytes that give no record are moved to settings.json.corrupt unchanged, one line is printed and
// the launch goes on as a first one. Nothing is salvaged: the record cut short says opened 4, but
// the new count is 1.
TEST_F(AppFixture, AFileThatHoldsNoRecordIsKeptAsideOnceAndTheDefaultsWritten) {
  // The brackets balance, so the syntax is valid and the nesting depth is what makes this text
  // unreadable.
  const std::string tooDeep = R"({"later":)" + std::string(10000, '[') + std::string(10000, ']') + "}";
  // The text with the NUL byte needs its length given, 14 + 1 + 17 + 1 = 33, because a string
  // built from the bare literal would end at the NUL.
  const std::string cases[] = {
      "",
      "junk",
      std::string("{\"language\":1,\0\"version\":\"1.3.5\"}", 33),  // a NUL byte
      R"({"language":2,"version":"1.3.5","opened":4)",                 // cut short
      R"([{"language":2,"version":"1.3.5"}])",                         // an array, not an object
      "{\"language\":2,\"version\":\"1.3\xff\xfe\"}",                    // invalid UTF-8
      tooDeep,
      std::string(50 << 20, '#'),  // 50 MB of junk
  };
  for (const std::string& bytes : cases) {
    const std::string label = bytes.substr(0, 40);
    SetUp();
    // The cases share one directory, so the copy set aside by the previous case must go before
    // this one is checked.
    std::filesystem::remove(dir / "settings.json.corrupt");
    writeFile(bytes);
    testing::internal::CaptureStderr();
    startUp();
    const std::string err = testing::internal::GetCapturedStderr();
    // Compared inside EXPECT_TRUE so that a failure does not print 50 MB of text.
    EXPECT_TRUE(engine::io::readFile(dir / "settings.json.corrupt") == bytes) << label;
    EXPECT_EQ(testing_support::linesWith(err, "settings.json"), 1) << label << err;
    auto s = onDisk();
    ASSERT_TRUE(s) << label;
    EXPECT_EQ(s->language, ENGLISH) << label;
    EXPECT_EQ(s->opened, 1) << label;
    EXPECT_EQ(s->version, "1.3.5") << label;
    EXPECT_TRUE(app().languageChoiceForced()) << label;
  }
}

// Unlike a corrupt record, an unreadable one may still be good, so it is neither moved aside nor
// replaced. The run uses defaults in memory, and later saves leave the disk alone.
TEST_F(AppFixture, AFileThatCannotBeReadIsLeftAsItIsAndNeverWrittenOver) {
  const std::string kept = R"({"language":2,"version":"1.0","opened":40})";
  writeFile(kept);
  // The child may write into the directory but not read the record.
  std::filesystem::permissions(dir, std::filesystem::perms::all);
  ::chmod((dir / "settings.json").c_str(), 0);
  // A privileged user can read a file whatever its mode, so the launch has to run without
  // privileges for mode 0 to have an effect. The lambda's result comes back as the child's exit
  // code, where 0 means that the defaults were in use.
  auto child = testing_support::runUnprivileged([this] {
    SetUp();
    startUp();
    app().SaveSettings();  // a language choice would save again
    // The run goes on with the defaults.
    return app().settings.opened == 1 && app().language() == ENGLISH && app().languageChoiceForced() ? 0 : 1;
  });
  EXPECT_EQ(child.exitCode, 0) << child.err;
  // One line covers the failed read and the skipped saves together.
  EXPECT_EQ(testing_support::linesWith(child.err, "settings.json"), 1) << child.err;
  EXPECT_EQ(engine::io::readFile(dir / "settings.json"), kept);
  std::vector<std::string> names;
  for (auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"settings.json"});  // nothing aside, no temporary file

  // A directory where the record should be: not a file, left as it is.
  std::filesystem::remove(dir / "settings.json");
  std::filesystem::create_directory(dir / "settings.json");
  SetUp();
  testing::internal::CaptureStderr();
  startUp();
  // The explicit save must not replace the directory either, and it must not add a second line to
  // the output.
  app().SaveSettings();
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(testing_support::linesWith(err, "settings.json"), 1) << err;
  EXPECT_TRUE(std::filesystem::is_directory(dir / "settings.json"));
  EXPECT_FALSE(std::filesystem::exists(dir / "settings.json.corrupt"));
  EXPECT_EQ(app().settings.opened, 1);
}

// The return value says whether the key was taken, not whether a handler ran: "back" gives true in
// each of these calls, "a" gives false.
TEST_F(AppFixture, BackKeyNeedsADownFirstAndARemovedOwnersHandlerNeverRuns) {
  int runs = 0;
  auto owner = std::make_shared<int>(1);
  app().setBackHandler([&] { ++runs; }, owner);
  EXPECT_TRUE(app().BackDeviceButtonHandler("back", false));  // up without a down: nothing
  EXPECT_EQ(runs, 0);
  EXPECT_TRUE(app().BackDeviceButtonHandler("back", true));
  EXPECT_TRUE(app().BackDeviceButtonHandler("back", false));
  EXPECT_EQ(runs, 1);
  // The down is remembered, so an up needs one at some time before it, not one of its own.
  EXPECT_TRUE(app().BackDeviceButtonHandler("back", false));  // every later up runs it
  EXPECT_EQ(runs, 2);
  EXPECT_FALSE(app().BackDeviceButtonHandler("a", true));
  // The app must not keep the owner alive, or this reset would have no effect. Once the owner is
  // gone the handler counts as absent, though the key is still taken.
  owner.reset();
  EXPECT_FALSE(app().hasBackHandler());
  EXPECT_TRUE(app().BackDeviceButtonHandler("back", false));
  EXPECT_EQ(runs, 2);
}

TEST(ChartSettingsFile, ACrashBeforeTheRenameLeavesTheOldRecord) {
  auto dir = testing_support::makeTempDir("chart-settings-crash");
  SettingsFile f(dir / "settings.json");
  ChartSettings s;
  s.language = ENGLISH;
  ASSERT_TRUE(f.write(s));
  // Returning false from the hook stops the write just before the rename, which is the step that
  // puts the new content in place of the old.
  engine::io::setBeforeRenameHook([](const auto&, const auto&) { return false; });
  s.language = THAI;
  EXPECT_FALSE(f.write(s));
  // The hook belongs to the whole process, so leaving it set would make later writes in other
  // tests fail.
  engine::io::setBeforeRenameHook(nullptr);
  EXPECT_EQ(f.read()->language, ENGLISH);
}
