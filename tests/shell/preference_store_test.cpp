// The preference store's set-up: first-run defaults, the take-over from the
// older boxed store (stars by accuracy, the player box's coins cleared only
// after the take-over is stored), and later starts that change only the
// version. Also the whole start-up seeding the default records from it.

#include "shell/preference_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "foundation/records.h"

#include "foundation/profiler.h"
#include "shell_fixture.h"
#include "foundation/global.h"

using engine::prefs::Absent;
using engine::prefs::Store;
using shell::Box;

namespace {

struct MemoryBoxes : shell::BoxStore {
  std::map<std::string, Box> boxes;
  std::vector<std::string> saved;
  Box open(const std::string& name) override { return boxes.count(name) ? boxes[name] : Box{}; }
  bool save(const std::string& name, const Box& box) override {
    boxes[name] = box;
    saved.push_back(name);
    return true;
  }
};

struct PrefTest : ::testing::Test {
  std::filesystem::path dir = testing_support::makeTempDir("prefs-setup");
  Store store{dir / "preferences.sqlite3"};
  MemoryBoxes older;
  void TearDown() override { std::filesystem::remove_all(dir); }
};

}  // namespace

TEST_F(PrefTest, FirstRunWithoutOlderDataWritesTheDefaults) {
  for (double boxCoins : {-1.0, 0.0}) {  // -1: no player box at all
    Store s{dir / std::string("p").append(std::to_string(boxCoins)).append(".sqlite3")};
    MemoryBoxes o;
    if (boxCoins >= 0) o.boxes["player"] = {{"coins", boxCoins}, {"UUID", std::string("u-1")}};
    o.boxes["letters"] = {{"s3585", 90.0}};
    s.set("bgmVolume", 10.0);  // a stray key is overwritten
    shell::SetUpPreferenceStore(s, o, "2.0");
    EXPECT_EQ(s.getText("version"), "2.0");
    EXPECT_EQ(s.getNumber("coins"), 0.0);
    EXPECT_EQ(s.getNumber("stars"), 0.0);
    EXPECT_EQ(s.getNumber("ranks"), 0.0);
    EXPECT_EQ(s.getNumber("FBID"), 0.0);
    EXPECT_EQ(s.getText("UUID"), "");
    EXPECT_EQ(s.getNumber("bgmVolume"), 80.0);
    EXPECT_EQ(s.getNumber("fxVolume"), 80.0);
    EXPECT_EQ(s.getNumber("mapIndex"), 1.0);
    EXPECT_EQ(s.getNumber("displayMode"), 3.0);
    EXPECT_EQ(s.getText("playerName"), "");
    EXPECT_EQ(s.getNumber("flexibility"), 2.0);  // FLEX_MED
    EXPECT_EQ(s.getNumber("rotation"), 1.0);     // ROTATE_MANUAL
    // Older letter scores are not taken over without older coins.
    EXPECT_TRUE(std::holds_alternative<Absent>(s.get("s3585")));
    EXPECT_TRUE(o.saved.empty());
  }
}

TEST_F(PrefTest, TakeOverFromTheOlderBoxes) {
  older.boxes["player"] = {{"coins", 500.0}, {"FBID", std::string("1234")}, {"playerName", std::string("Ann")}};
  older.boxes["map"] = {{"index", 4.0}};
  older.boxes["settings"] = {{"bgmVolume", 30.0}, {"displayMode", 1.0}};
  // Accuracies 0, 49, 50, 79 and 80: 0 + 1 + 2 + 2 + 3 stars.
  older.boxes["letters"] = {{"s3585", 0.0},  {"s3586", 49.0}, {"p3586", std::string("1,2;3,4|")}, {"f3586", 1.0},
                            {"s3588", 50.0}, {"s3589", 79.0}, {"p3589", std::string("")},       {"s3591", 80.0},
                            {"p9999", std::string("not a consonant")}};
  shell::SetUpPreferenceStore(store, older, "2.0");
  EXPECT_EQ(store.getNumber("coins"), 500.0);
  EXPECT_EQ(store.getText("FBID"), "1234");
  EXPECT_EQ(store.getText("UUID"), "");
  EXPECT_EQ(store.getText("playerName"), "Ann");
  EXPECT_EQ(store.getNumber("mapIndex"), 4.0);
  EXPECT_EQ(store.getNumber("bgmVolume"), 30.0);
  EXPECT_EQ(store.getNumber("fxVolume"), 80.0);
  EXPECT_EQ(store.getNumber("displayMode"), 1.0);
  EXPECT_EQ(store.getNumber("stars"), 8.0);
  EXPECT_TRUE(std::holds_alternative<Absent>(store.get("ranks")));
  EXPECT_EQ(store.getText("p3586"), "1,2;3,4|");
  EXPECT_EQ(store.getNumber("f3586"), 1.0);
  EXPECT_EQ(store.getNumber("f3585"), 0.0);
  EXPECT_EQ(store.getText("p3589"), "");                               // empty stays empty
  EXPECT_TRUE(std::holds_alternative<Absent>(store.get("p3585")));     // absent stays absent
  EXPECT_TRUE(std::holds_alternative<Absent>(store.get("p9999")));
  // The older player box's coins are cleared, the rest of it kept.
  EXPECT_EQ(older.saved, std::vector<std::string>{"player"});
  EXPECT_EQ(std::get<double>(older.boxes["player"]["coins"]), 0.0);
  EXPECT_EQ(std::get<std::string>(older.boxes["player"]["playerName"]), "Ann");
  // The profile store reads the stars as rank points while ranks is unset.
  Profiler prof(std::shared_ptr<Store>(&store, [](Store*) {}));
  EXPECT_EQ(prof.getRank(), 8.0);
}

TEST_F(PrefTest, OlderSettingsWithoutMusicVolumeGiveTheDefaults) {
  older.boxes["player"] = {{"coins", 1.0}};
  older.boxes["settings"] = {{"fxVolume", 10.0}, {"displayMode", 2.0}};
  shell::SetUpPreferenceStore(store, older, "2.0");
  EXPECT_EQ(store.getNumber("bgmVolume"), 80.0);
  EXPECT_EQ(store.getNumber("fxVolume"), 80.0);
  EXPECT_EQ(store.getNumber("displayMode"), 3.0);
  EXPECT_EQ(store.getNumber("stars"), 0.0);
}

TEST_F(PrefTest, LaterStartsChangeOnlyTheVersion) {
  older.boxes["player"] = {{"coins", 500.0}};
  shell::SetUpPreferenceStore(store, older, "2.0");
  store.set("coins", 77.0);
  older.boxes["player"]["coins"] = 900.0;  // older data appearing later is not taken again
  const auto keysBefore = store.keys();
  shell::SetUpPreferenceStore(store, older, "2.1");
  EXPECT_EQ(store.getText("version"), "2.1");
  EXPECT_EQ(store.getNumber("coins"), 77.0);
  EXPECT_EQ(store.keys(), keysBefore);
  EXPECT_EQ(older.saved.size(), 1u);
}

// Each start stores the version before it as "oldVersion"; the device's id is
// stored at the first start and that one is used from then on.
TEST_F(PrefTest, EachStartKeepsTheVersionBeforeAndTheFirstDeviceId) {
  struct Start {
    const char* version;
    const char* device;
    const char* oldVersion;
    const char* usedId;
  } starts[] = {{"2.0", "dev-A", "0.9.1", "dev-A"}, {"2.1", "dev-B", "2.0", "dev-A"}, {"2.1", "", "2.1", "dev-A"}};
  for (const auto& st : starts) {
    SCOPED_TRACE(st.version);
    EXPECT_EQ(shell::SetUpPreferenceStore(store, older, st.version, st.device), st.usedId);
    EXPECT_EQ(store.getText("version"), st.version);
    EXPECT_EQ(store.getText("oldVersion"), st.oldVersion);
    EXPECT_EQ(store.getText("deviceID"), "dev-A");
  }
  // A store whose first start had no device id takes the next one given.
  Store fresh{dir / "fresh.sqlite3"};
  EXPECT_EQ(shell::SetUpPreferenceStore(fresh, older, "2.0", ""), "");
  EXPECT_TRUE(std::holds_alternative<Absent>(fresh.get("deviceID")));
  EXPECT_EQ(shell::SetUpPreferenceStore(fresh, older, "2.0", "dev-C"), "dev-C");
}

TEST_F(PrefTest, BoxFilesRoundTrip) {
  shell::FileBoxStore boxes(dir);
  EXPECT_TRUE(boxes.open("player").empty());
  ASSERT_TRUE(boxes.save("player", {{"coins", 3.0}, {"UUID", std::string("x")}, {"isLoggedIn", true}}));
  Box b = boxes.open("player");
  EXPECT_EQ(std::get<double>(b["coins"]), 3.0);
  EXPECT_EQ(std::get<std::string>(b["UUID"]), "x");
  EXPECT_EQ(std::get<bool>(b["isLoggedIn"]), true);
  std::ofstream(dir / "map.box") << "{junk";
  EXPECT_TRUE(boxes.open("map").empty());
}

// What lies where a box should be: a named pipe once held the start-up up
// for good, a link to /dev/zero read until the process was killed. Only a
// plain file of at most a record's size, holding one object nested no
// deeper than a record, is read; anything else is an empty box. (An alarm
// ends the test program should a read hang again.)
TEST_F(PrefTest, OnlyAPlainFileOfARecordsSizeIsReadAsABox) {
  shell::FileBoxStore boxes(dir);
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  ::alarm(20);
  ASSERT_EQ(::mkfifo((dir / "fifo.box").c_str(), 0600), 0);
  std::filesystem::create_symlink("/dev/zero", dir / "zero.box");
  std::filesystem::create_directory(dir / "folder.box");
  {
    std::ofstream big(dir / "big.box", std::ios::binary);
    big << "{\"coins\": 5, \"pad\": \"" << std::string(records::kMaxRecordBytes, 'x') << "\"}";
  }
  std::ofstream(dir / "deep.box") << "{\"coins\": 5, \"x\": " << deep << "}";
  for (const char* name : {"fifo", "zero", "folder", "big", "deep"}) EXPECT_TRUE(boxes.open(name).empty()) << name;
  ::alarm(0);
  std::ofstream(dir / "fine.box") << "{\"coins\": 5, \"pad\": \"" << std::string(100000, 'x') << "\"}";
  EXPECT_EQ(std::get<double>(boxes.open("fine").at("coins")), 5.0);
}

TEST(GamePreferenceStore, StartUpMigratesBeforeTheRecordsAreMade) {
  shell_test::Game g;
  auto older = std::make_shared<MemoryBoxes>();
  older->boxes["player"] = {{"coins", 250.0}, {"UUID", std::string("srv-7")}};
  older->boxes["letters"] = {{"s3585", 85.0}, {"p3585", std::string("1,1;2,2|")}};
  shell::GameEntryOptions o;
  o.olderStore = older;
  g.start(o);
  // The default player record was seeded from the migrated store.
  ASSERT_TRUE(Global().player);
  EXPECT_EQ(Global().player->coins, 250);
  EXPECT_EQ(Global().player->stars, 3);
  EXPECT_EQ(Global().player->id, "srv-7");
  // The letter's older result became its letter file.
  EXPECT_TRUE(g.exists("3585.json"));
  // The device's id is stored and is the one the game goes on using.
  EXPECT_FALSE(engine::device().deviceId.empty());
  EXPECT_EQ(Global().preference->getText("deviceID"), engine::device().deviceId);
  EXPECT_EQ(Global().preference->getText("oldVersion"), "0.9.1");
}
