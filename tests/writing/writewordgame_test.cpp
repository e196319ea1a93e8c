// The writing game scene on the virtual clock: a letter list traced letter
// by letter with its result frame, a word whose second character has no
// stroke data (a note, then the word's result), leaving at once, and the
// screen's pictures on three device shapes in Thai and English.

#include "writing/writewordgame.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>

#include "engine/io/files.h"
#include "foundation/global.h"
#include "modules/vutils.h"
#include "tests/writing/golden.h"
#include "writing/tracing_rules.h"

namespace fs = std::filesystem;
using writegame::WriteWordGame;

namespace {

// Resources: the app's own, with the fixture letters of tests/writing/data
// as "data/".
struct Resources {
  fs::path dir = testing_support::makeTempDir("writewordgame-res");
  fs::path before = engine::io::resourceDir();
  Resources() {
    fs::create_directories(dir / "data");
    for (const auto& e : fs::directory_iterator(before))
      if (e.path().filename() != "data" && e.path().filename() != "images")
        fs::create_directory_symlink(e.path(), dir / e.path().filename());
    // images/ of its own, so that a test can add a letter picture.
    fs::create_directories(dir / "images" / "letters" / "single");
    for (const auto& e : fs::directory_iterator(before / "images"))
      if (e.path().filename() != "letters") fs::create_symlink(e.path(), dir / "images" / e.path().filename());
    for (const auto& e : fs::directory_iterator(fs::path(TESTS_DIR) / "writing" / "data"))
      fs::copy_file(e.path(), dir / "data" / e.path().filename());
    engine::io::setResourceDir(dir);
  }
  ~Resources() {
    engine::io::setResourceDir(before);
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

struct Returned {
  std::string scene;
  nlohmann::json params;
  int count = 0;
};

struct Game {
  Resources res;
  testing_support::Harness h;
  std::shared_ptr<engine::OldSceneManager> sb;
  Returned back;
  explicit Game(testing_support::HarnessOptions o = {}, Language lang = Language::Thai) : h(std::move(o)) {
    ResetGlobal();
    Global().settings.language = lang;
    Global().player = PlayerRecord{};
    sb = std::make_shared<engine::OldSceneManager>(h.rt());
    Global().storyboard = sb;
    WriteWordGame::registerScene(*sb);
    writegame::writeGameReturn() = [this](const std::string& s, const std::string&, double, const nlohmann::json& p) {
      back.scene = s, back.params = p, ++back.count;
    };
  }
  ~Game() {
    writegame::writeGameReturn() = {};
    ResetGlobal();
  }
  WriteWordGame& go(nlohmann::json params) {
    params["isRetry"] = 1;
    params["backgroundColor"] = "33b4ff";
    sb->gotoScene(WriteWordGame::NAME, "", 0, engine::makeParams(std::move(params)));
    h.advance(50);
    return *sb->getSceneAs<WriteWordGame>(WriteWordGame::NAME);
  }
  // Drags the current pen through the letter's checkpoints (letter units),
  // up to `upTo` of the points; released when all are used.
  void trace(WriteWordGame& g, const LetterData& d, std::size_t upTo = 100000, double offset = 0) {
    auto touches = writegame::IdealTouches(d, 6, offset);
    for (const Stroke& s : touches) {
      auto* lg = g.letterGroup();
      auto at = [&](const engine::Point& p) { return lg->localToContent(p.x, p.y); };
      h.touchBegan(at(s[0]).x, at(s[0]).y);
      std::size_t n = std::min(upTo, s.size());
      for (std::size_t i = 1; i < n; ++i) h.touchMoved(at(s[i]).x, at(s[i]).y);
      if (n < s.size()) return;
      h.touchEnded(at(s.back()).x, at(s.back()).y);
    }
  }
  LetterData letter(long code) { return LoadLetterData(code); }
};

// The tablet, phone and tall phone shapes in Thai and English, each with a
// pixel renderer; tag names the pictures ("phone-th").
void forEveryScreen(const std::function<void(testing_support::HarnessOptions, Language, const std::string& tag)>& fn) {
  struct Device {
    const char* name;
    int w, h;
  };
  for (const Device& d : {Device{"tablet", 768, 1024}, Device{"phone", 320, 568}, Device{"tallphone", 360, 780}})
    for (Language lang : {Language::Thai, Language::English}) {
      engine::SoftwareRenderer* sw = nullptr;
      fn(writing_golden::pixels(d.w, d.h, sw), lang, std::string(d.name) + (lang == Language::Thai ? "-th" : "-en"));
    }
}

}  // namespace

TEST(WriteWordGame, ALetterListIsTracedLetterByLetterWithItsResultFrame) {
  Game game;
  auto& g = game.go({{"text", "ก, ข"}});
  EXPECT_FALSE(g.isWordWriting());
  ASSERT_EQ(g.letters(), (std::vector<std::string>{"ก", "ข"}));
  ASSERT_TRUE(g.board());
  game.h.advance(400);  // the board starts 300 ms after entering
  game.trace(g, game.letter(3585));
  EXPECT_EQ(g.board()->rules().errors(), 0);
  EXPECT_TRUE(g.board()->rules().complete());
  game.h.advance(900);
  ASSERT_TRUE(g.resultFrame());
  EXPECT_TRUE(game.h.find("new"));  // a first result beats the empty record
  // The drawing replays in the frame with the accuracy counting up.
  const std::string final = " " + std::to_string(g.board()->result().accurate) + "%";
  auto* caption = game.h.find<engine::Text>("accuracy");
  ASSERT_TRUE(caption);
  auto percent = [&] { return caption->text().substr(caption->text().rfind(' ')); };
  game.h.advance(200);
  EXPECT_NE(percent(), final);
  EXPECT_TRUE(game.h.find("drawCanvas"));
  game.h.advance(4000);
  EXPECT_EQ(percent(), final);
  auto rec = vutils::loadLetter(3585);
  ASSERT_TRUE(rec);
  EXPECT_EQ(rec->accurate, g.board()->result().accurate);
  // OK: the next letter of the list.
  auto* ok = game.h.find("okButton");
  ASSERT_TRUE(ok);
  auto c = ok->localToContent(0, 0);
  game.h.tap(c.x, c.y);
  EXPECT_EQ(g.letterStr(), "ข");
  EXPECT_FALSE(g.resultFrame());
  game.h.advance(400);
  game.trace(g, game.letter(3586));
  EXPECT_TRUE(g.board()->rules().complete());
  game.h.advance(900);
  ok = game.h.find("okButton");
  ASSERT_TRUE(ok);
  c = ok->localToContent(0, 0);
  game.h.tap(c.x, c.y);
  ASSERT_EQ(game.back.count, 1);
  EXPECT_EQ(game.back.scene, "mapscene");
  EXPECT_EQ(game.back.params["letterId"], 3586);
  EXPECT_GT(game.back.params["starsGain"].get<double>(), 0);
  EXPECT_TRUE(game.back.params.contains("writeData"));
}

TEST(WriteWordGame, NewBlinksOnlyWhenTheRecordWasBeaten) {
  Game game;
  LetterRecord best = vutils::createDefaultLetterData(3585);
  best.accurate = 100, best.speed = 1, best.score = 20000;
  vutils::saveLetter(best);
  auto& g = game.go({{"text", "ก"}});
  game.h.advance(400);
  game.trace(g, game.letter(3585));
  game.h.advance(900);
  ASSERT_TRUE(g.resultFrame());
  EXPECT_FALSE(game.h.find("new"));
  EXPECT_EQ(vutils::loadLetter(3585)->score, 20000);
}

TEST(WriteWordGame, ACharacterWithoutStrokeDataIsSkippedWithANote) {
  Game game;
  auto& g = game.go({{"text", "กา"}});
  EXPECT_TRUE(g.isWordWriting());
  ASSERT_EQ(g.letters().size(), 2u);
  game.h.advance(400);
  game.trace(g, game.letter(3585));
  game.h.advance(700);  // the next character: no data for า
  EXPECT_EQ(g.letterStr(), "า");
  EXPECT_FALSE(g.board());
  ASSERT_TRUE(g.note());
  EXPECT_NE(g.note()->text().find("า"), std::string::npos);
  game.h.advance(2100);
  EXPECT_FALSE(g.note());
  ASSERT_TRUE(g.resultFrame());
  EXPECT_FALSE(vutils::loadLetter(3585));  // word mode saves no letter record
}

TEST(WriteWordGame, LeavingAtOnceGivesNoGains) {
  Game game;
  auto& g = game.go({{"text", "ก"}});
  g.onReturn();
  ASSERT_EQ(game.back.count, 1);
  EXPECT_EQ(game.back.scene, "mapscene");
  for (const char* k : {"scoreGain", "coinsGain", "starsGain", "expGain", "writeAccuracy", "writeTime"})
    EXPECT_EQ(game.back.params[k], 0) << k;
  EXPECT_FALSE(game.back.params.contains("writeData"));
  EXPECT_EQ(game.back.params["letterId"], 3585);
}

TEST(WriteWordGamePictures, MidTraceErrorAndResultOnEveryDevice) {
  forEveryScreen([](testing_support::HarnessOptions o, Language lang, const std::string& tag) {
    {
      Game game(std::move(o), lang);
      auto& g = game.go({{"text", "ก"}});
      game.h.advance(3000);
      game.trace(g, game.letter(3585), 40);
      game.h.advance(400);
      EXPECT_TRUE(writing_golden::matches(game.h.picture().get(), "game-trace-" + tag + ".png")) << tag;
      // Straying: the error, drawn just after it.
      auto* lg = g.letterGroup();
      auto far = lg->localToContent(20, 20);
      game.h.touchMoved(far.x, far.y);
      game.h.advance(200);
      EXPECT_EQ(g.board()->rules().errors(), 1);
      EXPECT_TRUE(writing_golden::matches(game.h.picture().get(), "game-error-" + tag + ".png")) << tag;
      game.h.touchEnded(far.x, far.y);
      game.h.advance(3500);
      game.trace(g, game.letter(3585));
      game.h.advance(4000);  // the result frame, its replay ended
      ASSERT_TRUE(g.resultFrame()) << tag;
      EXPECT_TRUE(writing_golden::matches(game.h.picture().get(), "game-result-" + tag + ".png")) << tag;
    }
  });
}

TEST(WriteWordGame, TimeUpStopsTracingAndRetryBeginsTheWordAgain) {
  forEveryScreen([](testing_support::HarnessOptions o, Language lang, const std::string& tag) {
    Game game(std::move(o), lang);
    auto& g = game.go({{"text", "กา"}});
    game.h.advance(400);
    game.trace(g, game.letter(3585), 30);
    g.timeOut();
    EXPECT_TRUE(g.isTimeOuted());
    const std::size_t before = g.board()->model().pens[0].path.size();
    auto* lg = g.letterGroup();
    auto p = lg->localToContent(60, 100);
    game.h.touchMoved(p.x, p.y);
    EXPECT_EQ(g.board()->model().pens[0].path.size(), before) << tag;  // the pen no longer draws
    game.h.advance(2700);
    ASSERT_TRUE(g.timeUpGroup());
    EXPECT_TRUE(g.timeUpGroup()->isVisible());
    EXPECT_EQ(g.timeUpGroup()->yScale(), 1);
    EXPECT_TRUE(writing_golden::matches(game.h.picture().get(), "game-timeup-" + tag + ".png")) << tag;
    auto* retry = game.h.find("retryButton");
    ASSERT_TRUE(retry);
    auto c = retry->localToContent(0, 0);
    game.h.tap(c.x, c.y);
    EXPECT_FALSE(g.isTimeOuted()) << tag;
    EXPECT_EQ(g.letterStr(), "ก");
    ASSERT_TRUE(g.board());
    EXPECT_TRUE(g.board()->model().pens[0].path.empty());
  });
}

TEST(WriteWordGame, OnlyTheFirstPostedShareOfALetterEarnsAStar) {
  Game game;
  int shares = 0;
  writegame::writeServices().share = [&](long code, std::function<void()> onPosted) {
    EXPECT_EQ(code, 3585);
    ++shares;
    onPosted();
  };
  auto& g = game.go({{"text", "ก"}});
  game.h.advance(400);
  game.trace(g, game.letter(3585));
  game.h.advance(900);
  const double stars = Global().player->stars;
  auto* share = game.h.find("shareButton");
  ASSERT_TRUE(share);
  auto c = share->localToContent(0, 0);
  game.h.tap(c.x, c.y);
  game.h.tap(c.x, c.y);
  EXPECT_EQ(shares, 2);
  EXPECT_EQ(Global().player->stars, stars + 1);
  EXPECT_TRUE(vutils::loadLetter(3585)->isShared.value_or(false));
  g.onReturn();
  EXPECT_EQ(game.back.params["facebookSharing"], 1);
  EXPECT_EQ(game.back.params["starsGain"], 3 + 1);
  writegame::writeServices().share = {};
}

TEST(WriteWordGame, TheTextChoosesTheModeAndTheLetters) {
  Game game;
  struct Case {
    nlohmann::json params;
    bool word;
    std::vector<std::string> letters;
    std::string first;
  };
  const std::vector<Case> cases = {
      {{{"text", "ก"}}, false, {"ก"}, "ก"},
      {{{"text", "ก,ข"}}, false, {"ก", "ข"}, "ก"},
      {{{"text", " ก , ข "}}, false, {"ก", "ข"}, "ก"},
      {{{"text", "กข"}}, true, {"ก", "ข"}, "ก"},
      {{{"text", "ก"}, {"forceWriteWord", true}}, true, {"ก"}, "ก"},
      {{{"text", "ก,ข,ค"}, {"letterIndex", 2}}, false, {"ก", "ข", "ค"}, "ข"},
      {{{"text", "-ข"}}, true, {"-", "ข"}, "ข"},  // a "-" is never written
  };
  for (const Case& c : cases) {
    auto& g = game.go(c.params);
    EXPECT_EQ(g.isWordWriting(), c.word) << c.params.dump();
    EXPECT_EQ(g.letters(), c.letters) << c.params.dump();
    EXPECT_EQ(g.letterStr(), c.first) << c.params.dump();
    game.sb->purgeScene(WriteWordGame::NAME);
  }
}

TEST(WriteWordGame, TheLetterPictureWhenThereIsOneSpansTheBoard) {
  Game game;
  // A 400 x 500 picture of ก: the board is fitted to the picture, here by
  // its width (0.9 of 768 over 400), which is smaller than by its height.
  engine::SurfacePtr pic =
      engine::adoptSurface(SDL_CreateRGBSurfaceWithFormat(0, 400, 500, 32, SDL_PIXELFORMAT_RGBA32));
  ASSERT_TRUE(engine::saveSurface(pic.get(), (game.res.dir / "images/letters/single/3585.png").string()));
  auto& g = game.go({{"text", "ก"}});
  game.h.advance(100);
  ASSERT_TRUE(g.letterGroup());
  EXPECT_NEAR(g.letterGroup()->xScale(), std::min({2.8, 0.9 * 1024 / 500.0, 0.9 * 768 / 400.0}), 1e-9);
  // Still traced through the pens' mapping from the picture's origin.
  game.h.advance(300);
  game.trace(g, game.letter(3585));
  EXPECT_TRUE(g.board()->rules().complete());
}
