// Record files: defaults, migration from the preference store, tolerant
// reading and a corrupt file kept aside.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <fstream>

#include "engine/io/files.h"
#include "engine/prefs/prefs.h"
#include "foundation/config.h"
#include "foundation/constants.h"
#include "foundation/global.h"
#include "foundation/profiler.h"
#include "foundation/xml_loader.h"
#include "modules/common/vutils.h"
#include "modules/common/vutils_dialogs.h"
#include "tests/support/child_process.h"
#include "tests/support/harness.h"

namespace {

namespace fs = std::filesystem;
using testing_support::makeTempDir;

struct RecordsTest : ::testing::Test {
  fs::path docs = makeTempDir("records-docs");
  fs::path res = makeTempDir("records-res");
  std::string oldRes = xmlLoader::resourceDir();
  void SetUp() override {
    ResetGlobal();
    engine::io::setDocumentsDir(docs);
    xmlLoader::setResourceDir(res.string());
  }
  void TearDown() override {
    ResetGlobal();
    engine::io::setDocumentsDir({});
    xmlLoader::setResourceDir(oldRes);
    fs::remove_all(docs);
    fs::remove_all(res);
  }
  void write(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
  }
  std::string read(const fs::path& p) {
    return engine::io::readFile(p).value_or("");
  }
  std::shared_ptr<engine::prefs::Store> openStore() {
    auto s = std::make_shared<engine::prefs::Store>(docs / "prefs.sqlite3");
    Global().preference = s;
    return s;
  }
  // Two consonants and their stroke data (5 and 3 checkpoints).
  void writeLetterResources() {
    write(res / "consonants.xml",
          "<letters><letter id='3585' key='ก' text='ไก่'/><letter id='3586' key='ข' text='ไข่'/></letters>");
    auto letter = [](int id, int sensors) {
      std::string s = "<letter id='" + std::to_string(id) + "' label='x' spelling='y'><pencil x='1' y='1'/>";
      for (int i = 0; i < sensors; ++i) s += "<sensor x='1' y='2'/>";
      return s + "</letter>";
    };
    write(res / "data/3585.xml", letter(3585, 5));
    write(res / "data/3586.xml", letter(3586, 3));
  }
};

TEST_F(RecordsTest, FirstStartWithAnEmptyStoreGivesTheDefaultRecords) {
  openStore();
  writeLetterResources();
  auto r = vutils::LoadOrMigrateRecords();
  EXPECT_TRUE(r.firstRun);
  EXPECT_TRUE(r.firstAfterUpdate);
  auto s = records::loadTable<SettingsRecord>("settings.json");
  ASSERT_TRUE(s);
  EXPECT_FALSE(s->language);  // absent: the language screen opens
  EXPECT_EQ(s->bgmVolume, 0.8);
  EXPECT_EQ(s->sfxVolume, 0.8);
  EXPECT_EQ(s->displayMode, 3);
  EXPECT_EQ(s->subtitleMode, 1);
  EXPECT_EQ(s->rankMode, "global");
  EXPECT_EQ(s->version, Config().GAME_VERSION);
  EXPECT_EQ(read(docs / "settings.json").find("language"), std::string::npos);
  auto p = vutils::loadPlayer();
  ASSERT_TRUE(p);
  EXPECT_EQ(p->coins, 0);
  EXPECT_EQ(p->stars, 0);
  EXPECT_EQ(p->ranks, 0);
  EXPECT_EQ(p->level, 1);
  EXPECT_EQ(p->exp, 0);
  EXPECT_EQ(p->score, Score{0});
  EXPECT_EQ(p->writingId, 3585);
  EXPECT_EQ(p->mapIndex, 1);
  EXPECT_FALSE(p->isLoggedIn || p->isRateAsked || p->isRated || p->isWaitForReward || p->isRewarded ||
               p->isJoinAsked || p->isMinigameInstructionShowed);
  EXPECT_FALSE(p->isLikeAsked || p->isLiked || p->isWaitForLikeReward);
  EXPECT_EQ(read(docs / "player.json").find("isLiked"), std::string::npos);
  // Every minigame got its record; no letter had results.
  for (int id = 1; id <= 10; ++id) EXPECT_TRUE(fs::exists(docs / ("minigame" + std::to_string(id) + ".json")));
  EXPECT_FALSE(fs::exists(docs / "3585.json"));
}

TEST_F(RecordsTest, FirstStartMovesAFilledStoreIntoTheRecords) {
  auto store = openStore();
  writeLetterResources();
  store->setMany({{"language", 2.0}, {"bgmVolume", 50.0}, {"fxVolume", std::string("30")}, {"coins", 120.0},
                  {"stars", 7.0}, {"ranks", 9.0}, {"UUID", std::string("u-1")}, {"FBID", 0.0},
                  {"isLoggedIn", 1.0}, {"rated", true}, {"s3585", 80.0}, {"t3585", 2500.0},
                  {"p3585", std::string("1,2;3,4;|")}, {"f3585", 1.0}, {"isInstructionShowUp4", 1.0}});
  vutils::LoadOrMigrateRecords();
  auto& g = Global();
  EXPECT_EQ(g.settings.language, Language::English);
  EXPECT_DOUBLE_EQ(g.settings.bgmVolume, 0.5);
  EXPECT_DOUBLE_EQ(g.settings.sfxVolume, 0.3);
  ASSERT_TRUE(g.player);
  EXPECT_EQ(g.player->coins, 120);
  EXPECT_EQ(g.player->ranks, 9);
  EXPECT_EQ(g.player->id, "u-1");
  EXPECT_TRUE(g.player->isLoggedIn);
  EXPECT_TRUE(g.player->isRated);
  // The letter with an "s" key became a record (its id as the text of the list).
  auto letter = vutils::loadLetter(3585);
  ASSERT_TRUE(letter);
  EXPECT_EQ(letter->accurate, 80);
  EXPECT_EQ(letter->speed, 2500);
  EXPECT_EQ(letter->drawPoints, "1,2;3,4;|");
  EXPECT_EQ(letter->isShared, true);
  EXPECT_NE(read(docs / "3585.json").find("\"id\":\"3585\""), std::string::npos);
  EXPECT_FALSE(vutils::loadLetter(3586));
  EXPECT_TRUE(vutils::loadMinigame(4)->isInstructionShowed);
  EXPECT_FALSE(vutils::loadMinigame(5)->isInstructionShowed);
  // A record once written is not rebuilt from the store.
  store->set("coins", 999.0);
  vutils::LoadOrMigrateRecords();
  EXPECT_EQ(Global().player->coins, 120);
}

TEST_F(RecordsTest, StoredNumbersBeyondAnIntKeepTheDefaults) {
  // Found by a hostile tester: a plain cast of these is undefined behaviour.
  auto store = openStore();
  writeLetterResources();
  store->setMany({{"language", 1e300}, {"displayMode", 1e300}, {"subtitleMode", -1e300}, {"version", 1e300},
                  {"s3585", 1e300}, {"t3585", 1e300}});
  vutils::LoadOrMigrateRecords();
  const auto& s = Global().settings;
  EXPECT_FALSE(s.language);  // no choice: the language screen opens
  EXPECT_EQ(s.displayMode, 3);
  EXPECT_EQ(s.subtitleMode, 1);
  EXPECT_EQ(s.version, std::to_string(1e300));  // not a whole number an integer holds: written as a double
  ASSERT_TRUE(vutils::loadLetter(3585));
}

TEST_F(RecordsTest, AnUpdateRefreshesMinigameTitlesAndAMissingScoreIsRecomputed) {
  writeLetterResources();
  SettingsRecord s;
  s.version = "0.0.1";
  records::saveTable(s, "settings.json");
  PlayerRecord p;
  p.score.reset();
  vutils::savePlayer(p);
  MinigameRecord m;
  m.id = 3;
  m.title = {"old", "old"};
  m.accurate = 70;
  vutils::saveMinigame(m);
  LetterRecord l = vutils::createDefaultLetterData(3585);
  l.accurate = 80;
  l.speed = 2500;
  vutils::saveLetter(l);
  auto r = vutils::LoadOrMigrateRecords();
  EXPECT_FALSE(r.firstRun);
  EXPECT_TRUE(r.firstAfterUpdate);
  EXPECT_EQ(records::loadTable<SettingsRecord>("settings.json")->version, Config().GAME_VERSION);
  auto m3 = vutils::loadMinigame(3);
  EXPECT_EQ(m3->title.second, "Word Completion");
  EXPECT_EQ(m3->accurate, 70);  // the result stays
  EXPECT_EQ(Global().player->score, Score{8250});
  EXPECT_EQ(vutils::loadPlayer()->score, Score{8250});
}

TEST_F(RecordsTest, WriteScoreAddsTheTimeBonusAndRoundsUp) {
  struct Case {
    double accurate, speed;
    int checkpoints;
    double score;
  } cases[] = {{80, 2500, 5, 8250}, {80, 999999, 5, 8000}, {0, 0, 0, 0}, {99.5, 4999, 5, 9951}, {100, 6000, 5, 10000}};
  for (const auto& c : cases) EXPECT_EQ(vutils::WriteScore(c.accurate, c.speed, c.checkpoints), c.score) << c.accurate;
}

TEST_F(RecordsTest, FacebookRegisteredNeedsFriendsAndANonZeroId) {
  PlayerRecord p;
  p.facebookId = 0.0;
  Global().player = p;
  EXPECT_FALSE(vutils::isFacebookRegistered().has_value());
  Global().player->friends = "11,22";
  EXPECT_EQ(vutils::isFacebookRegistered(), false);
  Global().player->facebookId = std::string("1234");
  EXPECT_EQ(vutils::isFacebookRegistered(), true);
}

TEST_F(RecordsTest, ReadingIsTolerantAndKeepsUnknownKeys) {
  write(docs / "settings.json",
        R"({"language":"two","bgmVolume":0.3,"displayMode":2,"opened":12,"isAdShown":true,"rankMode":5})");
  auto s = records::loadTable<SettingsRecord>("settings.json");
  ASSERT_TRUE(s);
  EXPECT_FALSE(s->language);        // wrong type: absent
  EXPECT_EQ(s->bgmVolume, 0.3);
  EXPECT_EQ(s->displayMode, 2);
  EXPECT_EQ(s->rankMode, "global");  // wrong type: default
  s->bgmVolume = 0.5;
  ASSERT_TRUE(records::saveTable(*s, "settings.json"));
  auto text = read(docs / "settings.json");
  EXPECT_NE(text.find("\"opened\":12"), std::string::npos);
  EXPECT_NE(text.find("\"isAdShown\":true"), std::string::npos);
  EXPECT_EQ(records::loadTable<SettingsRecord>("settings.json")->bgmVolume, 0.5);
  EXPECT_FALSE(records::saveTable(*s, "../settings.json"));
  EXPECT_FALSE(vutils::loadLetter(3599));
  EXPECT_FALSE(fs::exists(docs / "3599.json"));
}

TEST(RecordTables, ValuesOutOfRangeOrOfTheWrongTypeTakeTheirDefaults) {
  struct SettingsCase {
    const char* json;
    double bgm, sfx;
    int displayMode, subtitleMode;
    std::optional<Language> language;
  } settings[] = {
      {R"({"bgmVolume":1,"sfxVolume":0,"displayMode":1,"subtitleMode":2,"language":1})", 1, 0, 1, 2, Language::Thai},
      {R"({"bgmVolume":0.25,"displayMode":3.0,"subtitleMode":-4,"language":2})", 0.25, 0.8, 3, -4, Language::English},
      {R"({"bgmVolume":1.01,"sfxVolume":-0.1,"displayMode":4,"subtitleMode":"2","language":3})", 0.8, 0.8, 3, 1, {}},
      {R"({"bgmVolume":"0.5","sfxVolume":null,"displayMode":2.5,"subtitleMode":1e30,"language":1.5})", 0.8, 0.8, 3,
       1, {}},
      {R"({"displayMode":0,"subtitleMode":-2147483649,"language":"2"})", 0.8, 0.8, 3, 1, {}},
      {R"({"displayMode":-1e300,"subtitleMode":true,"language":0})", 0.8, 0.8, 3, 1, {}},
  };
  for (const auto& c : settings) {
    auto r = records::fromJsonText<SettingsRecord>(c.json);
    ASSERT_TRUE(r) << c.json;
    EXPECT_EQ(r->bgmVolume, c.bgm) << c.json;
    EXPECT_EQ(r->sfxVolume, c.sfx) << c.json;
    EXPECT_EQ(r->displayMode, c.displayMode) << c.json;
    EXPECT_EQ(r->subtitleMode, c.subtitleMode) << c.json;
    EXPECT_EQ(r->language, c.language) << c.json;
  }
  struct ResultCase {
    const char* json;
    double accurate, speed;
  } results[] = {
      {R"({"accurate":100,"speed":0})", 100, 0},
      {R"({"accurate":0.5,"speed":1234.5})", 0.5, 1234.5},
      {R"({"accurate":100.5,"speed":"12"})", 0, 999999},
      {R"({"accurate":-1,"speed":null})", 0, 999999},
      {R"({"accurate":"80","speed":[1]})", 0, 999999},
  };
  for (const auto& c : results) {
    auto l = records::fromJsonText<LetterRecord>(c.json);
    auto m = records::fromJsonText<MinigameRecord>(c.json);
    ASSERT_TRUE(l && m) << c.json;
    EXPECT_EQ(l->accurate, c.accurate) << c.json;
    EXPECT_EQ(l->speed, c.speed) << c.json;
    EXPECT_EQ(m->accurate, c.accurate) << c.json;
    EXPECT_EQ(m->speed, c.speed) << c.json;
  }
  // A pair of texts is two texts; a flag only a boolean; an optional field
  // of the wrong type is absent, the player's score then to be recomputed.
  auto m = records::fromJsonText<MinigameRecord>(R"({"title":["a"],"instruction":["a",1],"isInstructionShowed":1})");
  EXPECT_EQ(m->title, TextPairRecord());
  EXPECT_EQ(m->instruction, TextPairRecord());
  EXPECT_FALSE(m->isInstructionShowed);
  auto p = records::fromJsonText<PlayerRecord>(R"({"score":"9","facebookId":true,"isLiked":"yes","coins":"5"})");
  EXPECT_FALSE(p->score);
  EXPECT_FALSE(p->facebookId);
  EXPECT_FALSE(p->isLiked);
  EXPECT_EQ(p->coins, 0);
}

// Each record read and written back keeps keys it does not know, nested
// values and Thai texts included, and reads back as it was.
template <class R>
void expectUnknownKeysKept(const std::string& fields) {
  const std::string json = "{" + fields + R"(,"later":{"a":[1,"ไทย",null]},"n":7})";
  auto r = records::fromJsonText<R>(json);
  ASSERT_TRUE(r) << json;
  const std::string out = records::toJsonText(*r);
  EXPECT_NE(out.find(R"("later":{"a":[1,"ไทย",null]})"), std::string::npos) << out;
  EXPECT_NE(out.find(R"("n":7)"), std::string::npos) << out;
  auto back = records::fromJsonText<R>(out);
  ASSERT_TRUE(back);
  EXPECT_EQ(records::toJsonText(*back), out);
}

TEST(RecordTables, UnknownKeysSurviveARoundTripOfEveryRecord) {
  expectUnknownKeysKept<SettingsRecord>(R"("language":2,"email":"a@b.c","opened":3,"isAdShown":true)");
  expectUnknownKeysKept<PlayerRecord>(R"("facebookId":"77","score":10,"isLiked":true)");
  expectUnknownKeysKept<LetterRecord>(R"("id":"3585","drawPoints":"1,2;|")");
  expectUnknownKeysKept<MinigameRecord>(R"("id":4,"title":["ก","A"])");
}

TEST_F(RecordsTest, TheGameStoresItsLanguageAs1ThaiAnd2English) {
  for (auto [language, number] : {std::pair{Language::Thai, 1}, std::pair{Language::English, 2}}) {
    SettingsRecord s;
    s.language = language;
    const std::string text = records::toJsonText(s);
    EXPECT_NE(text.find("\"language\":" + std::to_string(number) + ","), std::string::npos) << text;
    EXPECT_EQ(records::fromJsonText<SettingsRecord>(text)->language, language);
    // The older preference store numbers it the same way.
    Profiler pr(openStore());
    pr.setLanguage(language);
    EXPECT_EQ(StoredNumber(pr.get("language")), number);
    EXPECT_EQ(pr.getLanguage(), language);
    EXPECT_EQ(vutils::loadDefaultSettings().language, language);
  }
  // Another stored number is no choice: the language screen opens.
  Profiler(openStore()).set("language", 7.0);
  EXPECT_FALSE(vutils::loadDefaultSettings().language);
  EXPECT_EQ(records::toJsonText(SettingsRecord{}).find("language"), std::string::npos);
}

TEST_F(RecordsTest, ACorruptFileIsKeptAsideBeforeTheDefaultIsWritten) {
  writeLetterResources();
  write(docs / "settings.json", "{\"language\":1,");
  write(docs / "player.json", "[1,2]");  // JSON, but not a record
  write(docs / "player.json.corrupt", "earlier");
  vutils::LoadOrMigrateRecords();
  EXPECT_EQ(read(docs / "settings.json.corrupt"), "{\"language\":1,");
  EXPECT_EQ(read(docs / "player.json.corrupt"), "earlier");
  EXPECT_EQ(read(docs / "player.json.corrupt2"), "[1,2]");
  EXPECT_TRUE(records::loadTable<SettingsRecord>("settings.json"));
  EXPECT_TRUE(vutils::loadPlayer());
  records::LoadStatus st;
  write(docs / "3585.json", "");
  EXPECT_FALSE(records::loadTable<LetterRecord>("3585.json", &st));
  EXPECT_EQ(st, records::LoadStatus::Corrupt);
  EXPECT_FALSE(records::loadTable<LetterRecord>("3585.json", &st));
  EXPECT_EQ(st, records::LoadStatus::Missing);
}

// Arrays and objects nested deeper than 64 make no record: the JSON library
// copies and writes kept keys recursively, and 10,000 levels overflowed the
// stack. Brackets inside texts are no nesting.
TEST_F(RecordsTest, ADocumentNestedTooDeepIsNoRecordAndIsKeptAside) {
  auto under = [](const std::string& key, int depth) {
    return "{\"" + key + "\":" + std::string(static_cast<std::size_t>(depth), '[') +
           std::string(static_cast<std::size_t>(depth), ']') + "}";
  };
  for (int depth : {10000, 20000, 64}) {
    EXPECT_FALSE(records::fromJsonText<SettingsRecord>(under("later", depth))) << depth;
    EXPECT_FALSE(records::fromJsonText<PlayerRecord>(under("later", depth))) << depth;
    EXPECT_FALSE(records::fromJsonText<LetterRecord>(under("id", depth))) << depth;
    EXPECT_FALSE(records::fromJsonText<MinigameRecord>(under("title", depth))) << depth;
  }
  // 63 levels under the record's own object: 64 in all, kept and written back.
  auto r = records::fromJsonText<PlayerRecord>(under("later", 63));
  ASSERT_TRUE(r);
  const std::string kept = under("later", 63);
  EXPECT_NE(records::toJsonText(*r).find(kept.substr(1, kept.size() - 2)), std::string::npos);
  const std::string inText = R"({"name":")" + std::string(10000, '[') + R"(\"{{"})";
  EXPECT_EQ(records::fromJsonText<PlayerRecord>(inText)->name, std::string(10000, '[') + "\"{{");

  write(docs / "player.json", under("later", 10000));
  records::LoadStatus st;
  EXPECT_FALSE(records::loadTable<PlayerRecord>("player.json", &st));
  EXPECT_EQ(st, records::LoadStatus::Corrupt);
  EXPECT_EQ(read(docs / "player.json.corrupt"), under("later", 10000));
}

// Numbers out of what their field means take the field's default, so no
// conversion to an integer later on (a file name, an index) meets 1e300.
TEST(RecordTables, NumbersOutOfTheirFieldsMeaningTakeTheDefault) {
  struct LetterCase {
    const char* id;
    double read;
    bool asText;
  } letters[] = {
      {R"("3585")", 3585, true}, {"3585", 3585, false}, {"3585.0", 3585, false}, {R"("nan")", 0, false},
      {R"("NaN")", 0, false},    {R"("inf")", 0, false}, {R"("1e300")", 0, false}, {"1e300", 0, false},
      {"-1e300", 0, false},      {R"("3585abc")", 0, false}, {R"(" 3585")", 0, false}, {"3585.5", 0, false},
      {"-1", 0, false},          {"1114112", 0, false},  {R"("")", 0, false},      {"null", 0, false},
  };
  for (const LetterCase& c : letters) {
    const std::string json = std::string(R"({"id":)") + c.id + "}";
    auto r = records::fromJsonText<LetterRecord>(json);
    ASSERT_TRUE(r) << json;
    EXPECT_EQ(r->id, c.read) << json;
    EXPECT_EQ(r->idIsText, c.asText) << json;
    const std::string out = records::toJsonText(*r);
    EXPECT_EQ(out.find("null"), std::string::npos) << json << " -> " << out;
    EXPECT_EQ(records::fromJsonText<LetterRecord>(out)->id, c.read) << out;
  }
  // An id that is no code point, set in memory, is left out on writing.
  for (LetterCode outside : {-1L, 0x110000L}) {
    LetterRecord bad;
    bad.id = outside;
    bad.idIsText = true;
    EXPECT_EQ(records::toJsonText(bad).find("\"id\""), std::string::npos) << outside;
  }

  auto p = records::fromJsonText<PlayerRecord>(
      R"({"coins":1e300,"stars":-1,"ranks":1e16,"level":0,"exp":-0.5,"score":1e300,)"
      R"("writingId":1e300,"mapIndex":-3,"avatarIndex":-1e300})");
  ASSERT_TRUE(p);
  EXPECT_EQ(p->coins, 0);
  EXPECT_EQ(p->stars, 0);
  EXPECT_EQ(p->ranks, 0);
  EXPECT_EQ(p->level, 1);
  EXPECT_EQ(p->exp, 0);
  EXPECT_FALSE(p->score);  // to be recomputed
  EXPECT_EQ(p->writingId, 3585);
  EXPECT_EQ(p->mapIndex, 1);
  EXPECT_EQ(p->avatarIndex, 0);
  auto m = records::fromJsonText<MinigameRecord>(R"({"id":1e300,"speed":-1,"accurate":1e300})");
  EXPECT_EQ(m->id, 0);
  EXPECT_EQ(m->speed, 999999);
  auto l = records::fromJsonText<LetterRecord>(R"({"score":-5,"speed":1e300})");
  EXPECT_EQ(l->score, 0);
  EXPECT_EQ(l->speed, 999999);
}

// The whole numbers of the records are written as the files have always held
// them: the player's as floating numbers ("3600.0"), the letter's id as an
// integer; a fraction in the player's file is read as its whole part.
TEST_F(RecordsTest, WholeNumbersKeepTheFilesWrittenForm) {
  PlayerRecord p;
  p.writingId = 3600, p.coins = 120, p.stars = 7, p.ranks = 9, p.score = 8250;
  const std::string player = records::toJsonText(p);
  for (const char* written : {R"("writingId":3600.0)", R"("coins":120.0)", R"("stars":7.0)", R"("ranks":9.0)",
                              R"("score":8250.0)"})
    EXPECT_NE(player.find(written), std::string::npos) << written << " in " << player;
  auto read = records::fromJsonText<PlayerRecord>(R"({"writingId":3600.7,"coins":120.5,"stars":"7"})");
  EXPECT_EQ(read->writingId, 3600);
  EXPECT_EQ(read->coins, 120);
  EXPECT_EQ(read->stars, 0);  // a text is no number here, as before
  LetterRecord l;
  l.id = 3600, l.score = 8250;
  const std::string letter = records::toJsonText(l);
  EXPECT_NE(letter.find(R"("id":3600,)"), std::string::npos) << letter;
  EXPECT_NE(letter.find(R"("score":8250.0)"), std::string::npos) << letter;
}

TEST_F(RecordsTest, NumbersMovedFromTheStorePassTheSameRanges) {
  auto store = openStore();
  store->setMany({{"displayMode", 1e300}, {"subtitleMode", -1e300}, {"bgmVolume", 1e300}, {"coins", -5.0},
                  {"stars", 1e300}, {"playerLevel", 0.0}, {"s3585", 1e300}, {"t3585", -1.0}});
  auto s = vutils::loadDefaultSettings();
  EXPECT_EQ(s.displayMode, 3);
  EXPECT_EQ(s.subtitleMode, 1);
  EXPECT_EQ(s.bgmVolume, 0.8);
  auto p = vutils::loadDefaultPlayerData();
  EXPECT_EQ(p.coins, 0);
  EXPECT_EQ(p.stars, 0);
  EXPECT_EQ(p.level, 1);
  auto l = vutils::createDefaultLetterData(3585);
  EXPECT_EQ(l.accurate, 0);
  EXPECT_EQ(l.speed, 999999);
}

// A record file that is there but cannot be read is left where it is and
// no save of the run writes over it; it is said once on stderr.
TEST_F(RecordsTest, AFileThatCannotBeReadIsLeftAsItIsAndNeverWrittenOver) {
  fs::create_directory(docs / "player.json");  // not a plain file
  testing::internal::CaptureStderr();
  records::LoadStatus st;
  EXPECT_FALSE(records::loadTable<PlayerRecord>("player.json", &st));
  EXPECT_EQ(st, records::LoadStatus::Unreadable);
  EXPECT_FALSE(records::saveTable(PlayerRecord{}, "player.json"));
  EXPECT_FALSE(records::loadTable<PlayerRecord>("player.json", &st));
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(testing_support::linesWith(err, "player.json"), 1) << err;
  EXPECT_TRUE(fs::is_directory(docs / "player.json"));
  EXPECT_FALSE(fs::exists(docs / "player.json.corrupt"));
}

TEST_F(RecordsTest, AStartWithARecordItMayNotReadRunsOnDefaultsAndLeavesTheFile) {
  writeLetterResources();
  const std::string kept = R"({"coins":120,"stars":7})";
  write(docs / "settings.json", R"({"language":1,"version":"0.0.1"})");
  write(docs / "player.json", kept);
  fs::permissions(docs, fs::perms::all);
  ::chmod((docs / "player.json").c_str(), 0);
  auto child = testing_support::runUnprivileged([] {
    vutils::LoadOrMigrateRecords();
    Global().player->coins += 5;
    vutils::savePlayer(*Global().player);
    return Global().player && Global().player->coins == 5 ? 0 : 1;
  });
  EXPECT_EQ(child.exitCode, 0) << child.err;
  EXPECT_EQ(testing_support::linesWith(child.err, "player.json"), 1) << child.err;
  ::chmod((docs / "player.json").c_str(), 0644);
  EXPECT_EQ(read(docs / "player.json"), kept);
  EXPECT_FALSE(fs::exists(docs / "player.json.corrupt"));
}

TEST_F(RecordsTest, ProfileStoreGettersSettersAndCaps) {
  Profiler pr(openStore());
  EXPECT_EQ(pr.getLocation(), 3585);
  EXPECT_EQ(pr.getBgmVolume(), 0.8);
  pr.setStar(5);
  EXPECT_EQ(pr.getRank(), 5);  // no ranks stored: the stars
  pr.setStar(MAX_STARS - 5);
  pr.setRank(100);
  pr.increaseStars(10);
  EXPECT_EQ(pr.getStars(), MAX_STARS);
  EXPECT_EQ(pr.getRank(), 110);
  pr.setStar(3);
  pr.decreaseStars(5);
  EXPECT_EQ(pr.getStars(), 0);
  EXPECT_EQ(pr.getRank(), 110);
  pr.setCoins(MAX_COINS - 1);
  pr.increaseCoins(5);
  EXPECT_EQ(pr.getCoins(), MAX_COINS);
  pr.setWriteAccuracy(85, 3585);
  pr.setWriteAccuracyIfGreaterThan(70, 3585);
  EXPECT_EQ(pr.getWriteAccuracy(3585), 85);
  pr.setWriteAccuracyIfGreaterThan(90, 3585);
  EXPECT_EQ(pr.getWriteAccuracy(3585), 90);
  pr.set("t3585", std::string("2500"));
  EXPECT_EQ(pr.getWriteTime(3585), 2500);  // a stored text reads as a number
  pr.setFacebookId(0.0);
  EXPECT_FALSE(pr.isRegistered());
  pr.setFriendsId("1,2");
  EXPECT_FALSE(pr.isFacebookRegistered());
  pr.setFacebookId(std::string("77"));
  EXPECT_TRUE(pr.isRegistered());
  EXPECT_TRUE(pr.isFacebookRegistered());
  EXPECT_FALSE(pr.isInstructionShowUp(3));
  pr.setInstructionShowUp(3);
  EXPECT_TRUE(pr.isInstructionShowUp(3));
  pr.set("isJoinAsked", false);  // false reads as absent
  EXPECT_FALSE(pr.isJoinAsked());
}

}  // namespace

// A start without "settings.json" (lost, corrupt, or deleted to reset the
// settings) runs the first-run branch again; the store's older results were
// moved over once and never come back over the letters played since. The
// player here came from a build that wrote no mark: only the record's own
// presence tells that it is newer.
TEST_F(RecordsTest, TheStoresResultsMoveOverOnceAndNeverOverANewerRecord) {
  for (const char* damage : {"missing", "corrupt"}) {
    SCOPED_TRACE(damage);
    ResetGlobal();
    fs::remove_all(docs);
    fs::create_directories(docs);
    auto store = openStore();
    writeLetterResources();
    store->setMany({{"coins", 10.0}, {"s3585", 30.0}, {"s3586", 40.0}});
    write(docs / "player.json", R"({"score": 9000, "stars": 3})");
    write(docs / "3585.json", R"({"id": 3585, "name": "ก", "accurate": 95, "score": 9000, "speed": 1200})");
    if (std::string(damage) == "corrupt") write(docs / "settings.json", "{\"language\":1,\"vers");
    EXPECT_TRUE(vutils::LoadOrMigrateRecords().firstRun);
    auto kept = vutils::loadLetter(3585);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->accurate, 95);
    EXPECT_EQ(kept->score, 9000);
    EXPECT_EQ(kept->speed, 1200);
    ASSERT_TRUE(vutils::loadLetter(3586));  // no record yet: moved over
    EXPECT_EQ(vutils::loadLetter(3586)->accurate, 40);
    EXPECT_TRUE(fs::exists(docs / "letters-transferred.json"));

    // Once: the settings go again, and a letter whose record went since is
    // not brought back from the store.
    fs::remove(docs / "3586.json");
    fs::remove(docs / "settings.json");
    EXPECT_TRUE(vutils::LoadOrMigrateRecords().firstRun);
    EXPECT_FALSE(fs::exists(docs / "3586.json"));
    EXPECT_EQ(vutils::loadLetter(3585)->accurate, 95);
    Global().preference.reset();
  }
}

// A letter's record is the file it is read from: the id written inside a
// file never sends a save to another letter, and a record whose id is no
// code point is saved nowhere (it once went to "0.json").
TEST_F(RecordsTest, ALetterRecordIsSavedUnderItsFilesOwnId) {
  writeLetterResources();
  write(docs / "3585.json", R"({"id": 3586, "accurate": 10})");
  write(docs / "3586.json", R"({"id": 3586, "accurate": 90})");
  // The total score loads and saves every letter.
  vutils::caculateTotalWriteScore();
  EXPECT_EQ(vutils::loadLetter(3585)->accurate, 10);
  EXPECT_EQ(vutils::loadLetter(3585)->id, 3585);
  EXPECT_EQ(vutils::loadLetter(3586)->accurate, 90);
  auto minigame = records::fromJsonText<MinigameRecord>(R"({"id": 7, "accurate": 50})");
  write(docs / "minigame3.json", records::toJsonText(*minigame));
  EXPECT_EQ(vutils::loadMinigame(3)->id, 3);

  for (LetterCode id : {-1L, 0L, 0x110000L}) {
    LetterRecord r;
    r.id = id;
    r.accurate = 50;
    EXPECT_FALSE(vutils::saveLetter(r)) << id;
    EXPECT_FALSE(vutils::saveLetterAndPlayer(r, nullptr)) << id;
  }
  for (double id : {std::nan(""), 1e300, -1.0, 0.0, 3585.5, 1114112.0, HUGE_VAL}) {
    MinigameRecord m;
    m.id = id;
    if (id != 1114112.0) {  // a game id may be that large
      EXPECT_FALSE(vutils::saveMinigame(m)) << id;
    }
  }
  std::vector<std::string> names;
  for (auto& e : fs::directory_iterator(docs)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"3585.json", "3586.json", "minigame3.json"}));
}

// A record file that is no plain file is left as it is (a named pipe or a
// link to /dev/zero once held the start-up up for good); one larger than a
// record may be (a 300 MB one slowed the start-up to half a minute) is kept
// aside whole, as a corrupt one, and the game goes on with the defaults.
TEST_F(RecordsTest, OnlyAPlainFileOfARecordsSizeIsReadAsARecord) {
  ::alarm(20);  // should a read hang again
  ASSERT_EQ(::mkfifo((docs / "3585.json").c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", docs / "3586.json");
  records::LoadStatus st;
  for (long code : {3585, 3586}) {
    EXPECT_FALSE(records::loadTable<LetterRecord>(std::to_string(code) + ".json", &st)) << code;
    EXPECT_EQ(st, records::LoadStatus::Unreadable) << code;
    LetterRecord r = vutils::createDefaultLetterData(code);
    EXPECT_FALSE(vutils::saveLetter(r)) << code;  // left as it is
  }
  EXPECT_TRUE(fs::is_fifo(docs / "3585.json"));
  EXPECT_TRUE(fs::is_symlink(docs / "3586.json"));
  ::alarm(0);

  const std::string big = "{\"coins\": 5, \"pad\": \"" + std::string(records::kMaxRecordBytes, 'x') + "\"}";
  write(docs / "player.json", big);
  EXPECT_FALSE(records::loadTable<PlayerRecord>("player.json", &st));
  EXPECT_EQ(st, records::LoadStatus::Corrupt);
  EXPECT_EQ(fs::file_size(docs / "player.json.corrupt"), big.size());
  EXPECT_TRUE(vutils::savePlayer(PlayerRecord{}));
  // Just under the limit is a record.
  write(docs / "player.json", "{\"coins\": 5, \"pad\": \"" + std::string(records::kMaxRecordBytes - 40, 'x') + "\"}");
  ASSERT_TRUE(vutils::loadPlayer());
  EXPECT_EQ(vutils::loadPlayer()->coins, 5);
}
