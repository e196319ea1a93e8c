#include <gtest/gtest.h>

#include <fstream>

#include "chart/chart_app.h"
#include "chart/settings.h"
#include "engine/io/files.h"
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
    EXPECT_EQ(s->language, c.language) << c.json;
    EXPECT_EQ(s->displayMode, c.displayMode) << c.json;
    EXPECT_EQ(s->opened, c.opened) << c.json;
  }
}

TEST(ChartSettingsRead, TheChartNumbersItsLanguagesTheOtherWayFromTheGame) {
  for (auto [language, number] : {std::pair{ENGLISH, 1}, std::pair{THAI, 2}}) {
    ChartSettings s;
    s.language = language;
    const std::string text = settingsToJson(s);
    EXPECT_EQ(text, "{\"language\":" + std::to_string(number) + "}");
    EXPECT_EQ(parseSettings(text)->language, language);
  }
  // One file, two readers: each entry reads the number in its own coding.
  const char* file = R"({"language":2,"version":"1.3.5"})";
  EXPECT_EQ(parseSettings(file)->language, THAI);
  EXPECT_EQ(records::fromJsonText<SettingsRecord>(file)->language, Language::English);
  // Epoch seconds keep every digit; a time no integer holds is no time.
  EXPECT_EQ(parseSettings(R"({"adTimer":9007199254740993})")->adTimer, 9007199254740993);
  EXPECT_FALSE(parseSettings(R"({"adTimer":1e300})")->adTimer);
  EXPECT_FALSE(parseSettings(R"({"adTimer":18446744073709551615})")->adTimer);
}

TEST(ChartSettingsRead, NonObjectsAndBrokenTextDoNotDecode) {
  for (const char* t : {"", "{", "[1,2]", "42", "\"settings\"", "{\"language\":1,}", "\xff\xfe"})
    EXPECT_FALSE(parseSettings(t)) << t;
}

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
  EXPECT_EQ(*back, *s);
}

TEST(ChartSettingsFile, SaveIsAtomicAndLeavesNoTemporaryFile) {
  auto dir = testing_support::makeTempDir("chart-settings");
  SettingsFile f(dir / "settings.json");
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
  for (auto& e : std::filesystem::directory_iterator(dir)) (void)e, ++files;
  EXPECT_EQ(files, 1);
  // A write into a directory that cannot exist fails and says so.
  SettingsFile bad(dir / "settings.json" / "x.json");
  EXPECT_FALSE(bad.write(s));
}

namespace {

struct AppFixture : ::testing::Test {
  std::filesystem::path dir = testing_support::makeTempDir("chart-app");
  std::int64_t wall = 1767225600;
  ChartApp* appPtr = nullptr;
  ChartApp& app() { return *appPtr; }
  void SetUp() override {
    appPtr = &ResetApp();
    app().documentsDir = dir;
    app().wallSeconds = [this] { return wall; };
  }
  void writeFile(const std::string& text) { std::ofstream(dir / "settings.json") << text; }
  std::optional<ChartSettings> onDisk() { return SettingsFile(dir / "settings.json").read(); }
  void startUp() {
    app().startUp(nullptr, [] { return 0.0; });
  }
};

}  // namespace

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

TEST_F(AppFixture, CorruptOrOutOfRangeFileEndsInDefaultsAndAForcedChoice) {
  for (const char* t : {"{not json", R"({"language":7,"version":"1.3.5","opened":5,"displayMode":"x"})"}) {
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

TEST_F(AppFixture, LanguageWithoutVersionForcesTheChoiceAgain) {
  writeFile(R"({"language":2,"opened":3})");
  startUp();
  EXPECT_TRUE(app().languageChoiceForced());
  EXPECT_EQ(onDisk()->version, "1.3.5");
  EXPECT_EQ(app().language(), THAI);
}

TEST_F(AppFixture, AdGuardExpiresAtExactlyFourHours) {
  struct Case {
    std::int64_t ago;
    bool kept;
    std::int64_t remain;
  } cases[] = {{14400, false, 0}, {14399, true, 1}, {0, true, 14400}, {-100, true, 14500}};
  for (const Case& c : cases) {
    SetUp();
    writeFile(R"({"language":1,"version":"1.3.5","adTimer":)" + std::to_string(wall - c.ago) + "}");
    startUp();
    EXPECT_EQ(app().settings.adTimer.has_value(), c.kept) << c.ago;
    EXPECT_EQ(onDisk()->adTimer.has_value(), c.kept) << c.ago;
    EXPECT_EQ(app().GetAdGuardRemainSec(), c.remain) << c.ago;
  }
}

TEST_F(AppFixture, BackKeyNeedsADownFirstAndARemovedOwnersHandlerNeverRuns) {
  int runs = 0;
  auto owner = std::make_shared<int>(1);
  app().setBackHandler([&] { ++runs; }, owner);
  EXPECT_TRUE(app().BackDeviceButtonHandler("back", false));  // up without a down: nothing
  EXPECT_EQ(runs, 0);
  EXPECT_TRUE(app().BackDeviceButtonHandler("back", true));
  EXPECT_TRUE(app().BackDeviceButtonHandler("back", false));
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(app().BackDeviceButtonHandler("back", false));  // every later up runs it
  EXPECT_EQ(runs, 2);
  EXPECT_FALSE(app().BackDeviceButtonHandler("a", true));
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
  engine::io::setBeforeRenameHook([](const auto&, const auto&) { return false; });
  s.language = THAI;
  EXPECT_FALSE(f.write(s));
  engine::io::setBeforeRenameHook(nullptr);
  EXPECT_EQ(f.read()->language, ENGLISH);
}
