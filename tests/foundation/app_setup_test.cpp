#include "foundation/app_setup.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/display/fonts.h"
#include "engine/io/files.h"
#include "engine/widget/theme.h"
#include "foundation/constants.h"
#include "tests/support/harness.h"

namespace {

TEST(AppSetup, EveryAppFontReachesAFaceOfItsOwnKind) {
  RegisterAppWithEngine();
  struct Row {
    std::string name;
    const char* fileEnd;
  };
  for (const Row& r :
       {Row{std::string(PRIMARY_FONT), "/Loma.ttf"}, Row{TAVRIN_FONT(), "Purisa-Bold.ttf"},
        Row{"Tavrin MaHaNiYom V1.5 OT", "Purisa-Bold.ttf"}, Row{std::string(ENGLISH_FONT), "Comfortaa-Bold.ttf"},
        Row{"Arial Rounded MT", "Comfortaa-Bold.ttf"}, Row{"Arial Rounded MT Bold", "Comfortaa-Bold.ttf"},
        Row{std::string(LAOS_FONT), "Phetsarath_OT.ttf"}, Row{"PSL-Omyim", "Loma-Bold.ttf"}})
    EXPECT_TRUE(engine::fonts::fontFile(r.name).ends_with(r.fileEnd))
        << r.name << " -> " << engine::fonts::fontFile(r.name);
}

TEST(AppSetup, ThemeAndPerUserFolder) {
  RegisterAppWithEngine();
  ASSERT_TRUE(engine::setTheme(std::string(APP_WIDGET_THEME)));
  EXPECT_EQ(engine::theme().font, PRIMARY_FONT);
  EXPECT_EQ(engine::theme().fontSize, 24);
  EXPECT_NEAR(engine::theme().labelColor.r, 0x63 / 255.0, 0.005);
  engine::setTheme("default");
  EXPECT_EQ(engine::theme().name, "default");

  auto xdg = testing_support::makeTempDir("app-setup");
  std::string oldXdg = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
  std::string oldDocs = std::getenv("APP_DOCUMENTS_DIR") ? std::getenv("APP_DOCUMENTS_DIR") : "";
  ::unsetenv("APP_DOCUMENTS_DIR");
  ::setenv("XDG_DATA_HOME", xdg.c_str(), 1);
  EXPECT_EQ(engine::io::documentsDir(), xdg / APP_FOLDER_NAME);
  if (oldXdg.empty()) ::unsetenv("XDG_DATA_HOME");
  else ::setenv("XDG_DATA_HOME", oldXdg.c_str(), 1);
  if (!oldDocs.empty()) ::setenv("APP_DOCUMENTS_DIR", oldDocs.c_str(), 1);
  std::filesystem::remove_all(xdg);
}

}  // namespace

namespace {

// The per-user folders under a scratch $XDG_DATA_HOME, with the chart's
// folder name as the engine's app name, as the chart's start-up has it.
struct ChartFolders {
  std::filesystem::path xdg = testing_support::makeTempDir("chart-folders");
  std::filesystem::path game = xdg / APP_FOLDER_NAME, chart = xdg / CHART_FOLDER_NAME;
  std::string oldDocs = std::getenv("APP_DOCUMENTS_DIR") ? std::getenv("APP_DOCUMENTS_DIR") : "";
  ChartFolders() {
    ::unsetenv("APP_DOCUMENTS_DIR");
    ::setenv("XDG_DATA_HOME", xdg.c_str(), 1);
    RegisterAppWithEngine(CHART_FOLDER_NAME);
    std::filesystem::create_directories(game);
  }
  ~ChartFolders() {
    RegisterAppWithEngine();
    if (!oldDocs.empty()) ::setenv("APP_DOCUMENTS_DIR", oldDocs.c_str(), 1);
    std::filesystem::remove_all(xdg);
  }
  void write(const std::filesystem::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }
  std::string read(const std::filesystem::path& p) { return engine::io::readFile(p).value_or("<none>"); }
};

}  // namespace

// The chart and the game kept "settings.json" in one folder with opposite
// language numbers, each rewriting the other's: an English chart user's
// settings opened the game in Thai. The chart now has a folder of its own;
// its file from before goes there once, and nothing of either is lost.
TEST(AppSetup, TheChartsSettingsMoveOnceIntoAFolderOfItsOwn) {
  const std::string chartWrote = R"({"language": 1, "opened": 4, "version": "1.0"})";
  struct Case {
    const char* what;
    std::string settings;  // in the shared folder; "" none
    bool gamePlayed;       // player.json beside it
    bool moved;
    std::string leftForTheGame;
  } cases[] = {
      {"a chart user only: moved", chartWrote, false, true, "<none>"},
      {"both programs: copied, the game's stays", chartWrote, true, true, chartWrote},
      {"the game's own settings: left alone", R"({"language": 1, "subtitleMode": 1})", true, false,
       R"({"language": 1, "subtitleMode": 1})"},
      {"nothing before", "", false, false, "<none>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ChartFolders f;
    EXPECT_EQ(engine::io::documentsDir(), f.chart);
    if (!c.settings.empty()) f.write(f.game / "settings.json", c.settings);
    if (c.gamePlayed) f.write(f.game / "player.json", R"({"coins": 5})");
    EXPECT_EQ(MoveChartRecordsToItsFolder(), c.moved);
    EXPECT_EQ(f.read(f.chart / "settings.json"), c.moved ? chartWrote : "<none>");
    EXPECT_EQ(f.read(f.game / "settings.json"), c.leftForTheGame);
    if (c.gamePlayed) {
      EXPECT_EQ(f.read(f.game / "player.json"), R"({"coins": 5})");
    }
    // Once: the chart's settings deleted to start afresh do not come back.
    std::filesystem::remove(f.chart / "settings.json");
    EXPECT_FALSE(MoveChartRecordsToItsFolder());
    EXPECT_FALSE(std::filesystem::exists(f.chart / "settings.json"));
  }
  // With the documents directory set, the folders are the user's choice.
  ChartFolders f;
  f.write(f.game / "settings.json", chartWrote);
  ::setenv("APP_DOCUMENTS_DIR", (f.xdg / "elsewhere").c_str(), 1);
  EXPECT_FALSE(MoveChartRecordsToItsFolder());
  EXPECT_EQ(f.read(f.game / "settings.json"), chartWrote);
  ::unsetenv("APP_DOCUMENTS_DIR");
}
