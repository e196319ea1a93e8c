// The writing game scene on the virtual clock: a letter list traced letter
// by letter with its result frame, a word whose second character has no
// stroke data (a note, then the word's result), leaving at once, and the
// screen's pictures on three device shapes in Thai and English.

#include "ui/vbutton.h"
#include "writing/game/writewordgame.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>

#include "engine/backend/capture.h"
#include "engine/io/files.h"
#include "engine/native/device.h"
#include "foundation/constants.h"
#include "foundation/global.h"
#include "foundation/hooks/bars.h"
#include "foundation/hooks/dialogs.h"
#include "foundation/hooks/sound.h"
#include "foundation/hooks/speech.h"
#include "foundation/hooks/writing.h"
#include "modules/common/numbers.h"
#include "modules/common/tables.h"
#include "modules/common/safe.h"
#include "modules/common/vutils.h"
#include "tests/writing/picture_harness.h"
#include "ui/game_ui.h"
#include "ui/vimagedialog.h"
#include "ui/vparentgate.h"
#include "writing/game/tracing_rules.h"
#include "writing/tracing/write_scene.h"

namespace fs = std::filesystem;
using writegame::FrameStage;
using writegame::WriteWordGame;

namespace {

// A word's first board is ready this long after entering: the word card
// plays (at once without a picture), 1200 ms, the slide in (800 ms), 300 ms.
constexpr double kWordStartMs = 2600;

// Resources: the app's own, with the fixture letters of tests/writing/data
// as "data/".
struct Resources {
  fs::path dir = testing_support::makeTempDir("writewordgame-res");
  fs::path before = engine::io::resourceDir();
  // shippedLetters: the app's own letter files and pictures, no fixtures.
  explicit Resources(bool shippedLetters = false) {
    if (shippedLetters) {
      for (const auto& e : fs::directory_iterator(before)) fs::create_directory_symlink(e.path(), dir / e.path().filename());
      engine::io::setResourceDir(dir);
      return;
    }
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
  explicit Game(testing_support::HarnessOptions o = {}, Language lang = Language::Thai, bool shippedLetters = false)
      : res(shippedLetters), h(std::move(o)) {
    ResetGlobal();
    Global().settings.language = lang;
    Global().language = lang;  // as the game entry copies it
    Global().player = PlayerRecord{};
    sb = std::make_shared<engine::OldSceneManager>(h.rt());
    Global().storyboard = sb;
    WriteWordGame::registerScene(*sb);
    hooks::writing().writeGameReturn = [this](const std::string& s, const std::string&, double, const engine::SceneParams& p) {
      back.scene = s, back.params = engine::paramsOf(p), ++back.count;
    };
  }
  ~Game() {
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
  // Advances in steps of 50 ms until done() or limitMs have passed.
  bool advanceUntil(const std::function<bool()>& done, double limitMs) {
    for (double t = 0; t < limitMs && !done(); t += 50) h.advance(50);
    return done();
  }
  // From the letter's last stroke: its name said, the photo card (closed
  // by a tap on the film), then the result frame replaying the drawing.
  void toFrame(WriteWordGame& g) {
    if (advanceUntil([&] { return g.photoCard() != nullptr || g.frameState() == FrameStage::Drawing; }, 5000) && g.photoCard()) {
      h.advance(1200);  // the card's zoom
      h.tap(3, 3);
    }
    ASSERT_TRUE(advanceUntil([&] { return g.frameState() == FrameStage::Drawing; }, 3000));
  }
  // On to the waiting stage with its buttons shown.
  void toWaiting(WriteWordGame& g) {
    toFrame(g);
    ASSERT_TRUE(advanceUntil([&] { return g.frameState() == FrameStage::Waiting; }, 20000));
    h.advance(2000);
  }
};

// The letter's ranking strip as the game sees it: what it was asked to do.
struct Console : RankConsoleHandle {
  std::vector<bool> starts;
  int shows = 0, cancels = 0, kills = 0;
  void start(bool silent) override { starts.push_back(silent); }
  void showAndStart(double) override { ++shows; }
  void cancel() override { ++cancels; }
  void kill() override { ++kills; }
};
std::shared_ptr<Console> installConsole(RankConsoleRequest* request = nullptr) {
  auto console = std::make_shared<Console>();
  hooks::writing().newRankConsole = [console, request](const RankConsoleRequest& rq) {
    if (request) *request = rq;
    return console;
  };
  return console;
}

// The tablet, phone and tall phone shapes in Thai and English, each with a
// pixel renderer; tag names the pictures ("phone-th").
void forEveryScreen(const std::function<void(testing_support::HarnessOptions, Language, const std::string& tag)>& fn) {
  // Each screen is the device itself: its pixels are the content area, as
  // the game entry makes it there.
  for (const char* name : {"tablet", "phone", "tallphone"})
    for (Language lang : {Language::Thai, Language::English}) {
      const engine::DeviceProfile dev = *engine::findDeviceProfile(name);
      engine::setDevice(dev);
      engine::SoftwareRenderer* sw = nullptr;
      fn(writing_pictures::pixels(dev.pixelWidth, dev.pixelHeight, sw), lang,
         std::string(name) + (lang == Language::Thai ? "-th" : "-en"));
      engine::setDevice(engine::defaultDeviceProfile());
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
  game.toFrame(g);
  ASSERT_TRUE(g.resultFrame());
  // The drawing replays in the frame with the accuracy counting up.
  const std::string final = std::to_string(g.board()->result().accurate) + "%";
  auto* caption = game.h.find<engine::Text>("accuracy");
  ASSERT_TRUE(caption);
  game.h.advance(200);
  EXPECT_NE(caption->text(), final);
  EXPECT_TRUE(game.h.find("drawCanvas"));
  game.toWaiting(g);
  EXPECT_EQ(caption->text(), final);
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
  game.toWaiting(g);  // the frame's replay, sound and buttons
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

// The sound player as the game sees it: every play recorded, its end left
// to the test.
struct FakeSounds : SoundPlayerService {
  struct Play {
    int id, channel;
    std::function<void()> done;
  };
  std::vector<Play> plays;
  void play(int id) override { plays.push_back({id, 0, {}}); }
  void playOnChannel(int id, int channel, std::function<void()> done) override { plays.push_back({id, channel, done}); }
  const Play* last(int channel) const {
    for (auto it = plays.rbegin(); it != plays.rend(); ++it)
      if (it->channel == channel) return &*it;
    return nullptr;
  }
};

TEST(WriteWordGame, TheResultFrameDrawsThenSoundsThenWaitsAndTapsHurryIt) {
  for (bool tapping : {false, true}) {
    Game game;
    auto sounds = std::make_shared<FakeSounds>();
    hooks::sound().soundPlayer = sounds;
    auto& g = game.go({{"text", "ก"}});
    game.h.advance(400);
    game.trace(g, game.letter(3585));
    game.toFrame(g);
    ASSERT_TRUE(g.resultFrame());
    EXPECT_EQ(g.frameState(), FrameStage::Drawing);
    ASSERT_TRUE(sounds->last(EFX_CHANNEL3));
    EXPECT_EQ(sounds->last(EFX_CHANNEL3)->id, SCORING_SOUND);
    auto* ok = game.h.find("okButton");
    ASSERT_TRUE(ok);
    EXPECT_FALSE(ok->isVisible());
    auto* caption = game.h.find<engine::Text>("accuracy");
    const std::string final = std::to_string(g.board()->result().accurate) + "%";
    // A point of the frame, above its drawing.
    auto* frame = g.resultFrame();
    const double fy = frame->y() - frame->contentHeight() * 0.4;
    if (tapping) {
      // A tap: the drawing whole at once, the final percentage, the sound.
      game.h.tap(frame->x(), fy);
      EXPECT_EQ(g.frameState(), FrameStage::Sounding);
    } else {
      game.h.advance(4000);
      EXPECT_EQ(g.frameState(), FrameStage::Sounding);
    }
    EXPECT_NE(caption->text().find(final), std::string::npos);
    ASSERT_TRUE(sounds->last(EFX_CHANNEL));
    EXPECT_EQ(sounds->last(EFX_CHANNEL)->id, ROOSTER_SOUND);  // 3 stars
    const auto soundEnd = sounds->last(EFX_CHANNEL)->done;
    EXPECT_FALSE(ok->isVisible());
    if (tapping) game.h.tap(frame->x(), fy);  // on without waiting for the sound
    else soundEnd();
    EXPECT_EQ(g.frameState(), FrameStage::Waiting);
    game.h.advance(1200);
    EXPECT_EQ(ok->alpha(), 0);  // OK grows in 1500 ms after the caption has shrunk
    game.h.advance(1000);
    EXPECT_TRUE(ok->isVisible());
    EXPECT_EQ(ok->alpha(), 1);
    // Later taps replay the drawing; the stage stays.
    game.h.advance(400);
    auto scoring = [&] {
      return std::count_if(sounds->plays.begin(), sounds->plays.end(), [](const FakeSounds::Play& p) {
        return p.id == SCORING_SOUND && p.channel == EFX_CHANNEL3;
      });
    };
    const auto before = scoring();
    game.h.tap(frame->x(), fy);
    EXPECT_EQ(g.frameState(), FrameStage::Waiting);
    EXPECT_EQ(scoring(), before + 1);
    hooks::sound().soundPlayer.reset();
  }
}

TEST(WriteWordGame, TheRankConsoleRestartsAfterTheSaveShowsWhenWaitingAndLendsItsDrawings) {
  Game game;
  RankConsoleRequest request;
  auto console = installConsole(&request);
  auto& g = game.go({{"text", "ก"}});
  EXPECT_EQ(request.letterId, 3585);
  EXPECT_EQ(request.mode, "global");
  game.h.advance(400);
  game.trace(g, game.letter(3585));
  game.h.advance(400);
  EXPECT_EQ(console->starts, std::vector<bool>{true});  // after the save, silently
  game.toWaiting(g);
  ASSERT_EQ(g.frameState(), FrameStage::Waiting);
  EXPECT_EQ(console->shows, 1);
  auto* caption = game.h.find<engine::Text>("accuracy");
  ASSERT_TRUE(caption);
  // Another player's drawing, drawn at once with its own accuracy and stars.
  request.onLoadLetterComplete(RankerDrawing{.drawPoints = "10,10;50,60;90,10|", .color = "ff0000", .accurate = 45});
  EXPECT_NE(caption->text().find("45%"), std::string::npos);
  EXPECT_TRUE(game.h.find("drawCanvas"));
  // The own one while offline: the latest attempt.
  request.onLoadLetterComplete(RankerDrawing{.offline = true});
  EXPECT_NE(caption->text().find(std::to_string(g.board()->result().accurate) + "%"), std::string::npos);
  g.onReturn();
  EXPECT_EQ(console->kills, 1);
}

TEST(WriteWordGame, NewBlinksOnlyWhenTheRecordWasBeaten) {
  for (bool beaten : {false, true}) {
    Game game;
    installConsole();
    LetterRecord best = vutils::createDefaultLetterData(3585);
    if (!beaten) best.accurate = 100, best.speed = 1, best.score = 20000;
    vutils::saveLetter(best);
    auto& g = game.go({{"text", "ก"}});
    game.h.advance(400);
    game.trace(g, game.letter(3585));
    game.toWaiting(g);
    game.h.advance(1500);  // the panels slide in
    ASSERT_TRUE(g.writeResultGroup());
    EXPECT_EQ(g.writeResultGroup()->alpha(), 1);
    EXPECT_EQ(g.timeResultGroup()->alpha(), 1);
    EXPECT_EQ(g.writeResultGroup()->newTxt->isVisible() && g.writeResultGroup()->newTxt->alpha() > 0, beaten);
    if (!beaten) {
      EXPECT_EQ(vutils::loadLetter(3585)->score, 20000);
    }
    g.onReturn();
  }
}

TEST(WriteWordGame, ACharacterWithoutStrokeDataIsSkippedWithANote) {
  Game game;
  auto& g = game.go({{"text", "กา"}});
  EXPECT_TRUE(g.isWordWriting());
  ASSERT_EQ(g.letters().size(), 2u);
  game.h.advance(kWordStartMs);
  game.trace(g, game.letter(3585));
  game.h.advance(1200);  // the letter slides out; the next character: no data for า
  EXPECT_EQ(g.letterStr(), "า");
  EXPECT_FALSE(g.board());
  ASSERT_TRUE(g.note());
  EXPECT_NE(g.note()->text().find("า"), std::string::npos);
  game.h.advance(2100);
  EXPECT_FALSE(g.note());
  // The word's replay and the result frame.
  ASSERT_TRUE(game.advanceUntil([&] { return g.resultFrame() != nullptr; }, 15000));
  EXPECT_EQ(g.wordStrokeTexts().size(), 2u);
  EXPECT_EQ(g.wordStrokeTexts()[1], "");
  EXPECT_FALSE(vutils::loadLetter(3585));  // word mode saves no letter record
}

// The speech module as the game sees it: what was said, each ending a frame
// later (or never, for a letter without a clip).
struct FakeSpeech : SpeechService {
  std::vector<std::string> said;
  bool silent = false;  // no end is ever reported
  void sayLetter(const std::string& ch, std::function<void()> done, bool) override {
    said.push_back(ch);
    if (!silent && done) engine::rt().post(done);
  }
  void sayVowel(const std::variant<int, std::string>&, std::function<void()>, bool) override {}
  std::vector<std::string> words;
  void sayWord(const std::string& w, std::function<void()> done, bool) override {
    words.push_back(w);
    if (!silent && done) engine::rt().post(done);
  }
  void pronounceLetter(const std::string&, std::function<void()>) override {}
  bool isSpeaking() const override { return false; }
  std::vector<std::string> numbers;
  void sayNumber(const std::string& n, std::function<void()> done) override {
    numbers.push_back(n);
    if (!silent && done) engine::rt().post(done);
  }
  int cancels = 0;
  void cancel() override { ++cancels; }
  std::optional<double> volume;
  void setVolume(double v) override { volume = v; }
};

TEST(WriteWordGame, AWordIsPresentedTracedAndReplayedWithItsInstruments) {
  Game game;
  auto speech = std::make_shared<FakeSpeech>();
  hooks::speech().speech = speech;
  // A word of the word list (it has an id): said whole at the end.
  auto& g = game.go({{"text", "กข"}, {"textData", {{"text", "กข"}, {"id", 1}}}});
  ASSERT_TRUE(g.isWordWriting());
  // The card presents the word; the strip shows it whole; the rest waits.
  ASSERT_TRUE(g.wordProgress() && g.wordWatch() && g.threeStars() && g.wordPercentTxt() && g.skipButton());
  EXPECT_EQ(g.wordProgress()->completeIndex, 2);
  EXPECT_TRUE(g.wordCard()->isVisible());
  EXPECT_FALSE(g.letterGroup()->isVisible());
  EXPECT_FALSE(g.wordPercentTxt()->isVisible());
  EXPECT_FALSE(g.threeStars()->isVisible());
  EXPECT_FALSE(g.skipButton()->isVisible());
  game.h.advance(kWordStartMs);
  EXPECT_EQ(g.wordProgress()->completeIndex, 0);
  EXPECT_FALSE(g.wordCard()->isVisible());
  EXPECT_TRUE(g.letterGroup()->isVisible());
  EXPECT_TRUE(g.wordWatch()->isRunning);
  ASSERT_TRUE(g.board());
  // The first letter: counted on the strip, its percentage, its name.
  game.trace(g, game.letter(3585));
  game.h.advance(100);
  EXPECT_TRUE(g.wordPercentTxt()->isVisible());
  EXPECT_EQ(g.wordPercentTxt()->text(), std::to_string(g.board()->result().accurate) + "%");
  EXPECT_EQ(speech->said, (std::vector<std::string>{"ก"}));
  game.h.advance(500);
  EXPECT_EQ(g.wordProgress()->completeIndex, 1);
  // The next letter slides in after the first has slid out.
  game.h.advance(2100);
  EXPECT_EQ(g.letterStr(), "ข");
  ASSERT_TRUE(g.board());
  game.trace(g, game.letter(3586));
  game.h.advance(1200);
  // The end of the word: the card returns and the strokes replay; skip.
  EXPECT_EQ(g.wordStrokeTexts().size(), 2u);
  EXPECT_EQ(g.wordAccuracies().size(), 2u);
  EXPECT_FALSE(g.wordStrokeTexts()[0].empty());
  EXPECT_TRUE(g.wordCard()->isVisible());
  for (int i = 0; i < 30 && !g.skipButton()->isVisible(); ++i) game.h.advance(50);
  ASSERT_TRUE(g.skipButton()->isVisible());
  EXPECT_TRUE(g.threeStars()->isVisible());
  game.h.advance(550);  // grown in
  auto c = g.skipButton()->localToContent(0, 0);
  game.h.tap(c.x, c.y);
  game.h.advance(100);
  auto* skip = dynamic_cast<ui::Button*>(g.skipButton());
  EXPECT_TRUE(skip && !skip->isEnabled()) << "pressed once, it takes no press any more";
  game.h.advance(400);  // its 300 ms fade at the replay's end
  EXPECT_FALSE(g.skipButton()->isVisible());
  EXPECT_EQ(g.wordStars(), GetStarNums((g.wordAccuracies()[0] + g.wordAccuracies()[1]) / 2));
  ASSERT_TRUE(game.advanceUntil([&] { return g.resultFrame() != nullptr; }, 10000));
  EXPECT_EQ(speech->words, std::vector<std::string>{"กข"});
  g.onReturn();
  EXPECT_EQ(game.back.scene, "minigame-scene");
  EXPECT_EQ(game.back.params["previousStars"], g.wordStars());
  EXPECT_EQ(game.back.params["previousGameId"], 99);
}

TEST(WriteWordGame, ALetterWithoutAClipStillStartsItsBoard) {
  Game game;
  auto speech = std::make_shared<FakeSpeech>();
  speech->silent = true;
  hooks::speech().speech = speech;
  auto& g = game.go({{"text", "ก"}});
  ASSERT_EQ(speech->said, (std::vector<std::string>{"ก"}));
  game.h.advance(writegame::SPEECH_WAIT_MS - 100);
  EXPECT_FALSE(g.board()->model().pens[0].enabled);
  game.h.advance(500);
  EXPECT_TRUE(g.board()->model().pens[0].enabled);
}

// The run the guide opens first: from the pen's first checkpoint to the
// first lift or combo.
int firstRunLength(WriteWordGame& g) {
  const auto& m = g.board()->model();
  int n = 0;
  for (std::optional<int> i = m.pens[0].firstCheckPoint; i; i = m.markers[static_cast<std::size_t>(*i)].next) {
    ++n;
    const writing::MarkerKind t = m.markers[static_cast<std::size_t>(*i)].kind;
    if (t == writing::MarkerKind::Lift || t == writing::MarkerKind::Combo) break;
  }
  return n;
}

TEST(WriteWordGame, OutlinesFlashFiveSecondsAfterTheGuideAndTheMixedModeTurnsTheFaces) {
  struct Case {
    int displayMode;
    bool arrowAtStart, arrowAfterRun;
  };
  for (const Case& c : {Case{DISPLAY_NUMBER, false, false}, Case{DISPLAY_ARROW, true, true}, Case{DISPLAY_MIX, false, true}}) {
    Game game;
    Global().settings.displayMode = c.displayMode;
    auto& g = game.go({{"text", "ก"}});
    EXPECT_EQ(g.showsArrow(0), c.arrowAtStart) << c.displayMode;
    game.h.advance(350);  // the guide starts
    const int n = firstRunLength(g);
    game.h.advance(300.0 * n + 5000 - 100);
    EXPECT_EQ(g.outlineFlashes(), 0) << c.displayMode;
    game.h.advance(100 + 135.0 * n + 50);
    EXPECT_EQ(g.outlineFlashes(), n) << c.displayMode;  // each marker of the run once
    game.h.advance(1100);
    EXPECT_EQ(g.showsArrow(0), c.arrowAfterRun) << c.displayMode;
    game.h.advance(135 + 5000 + 135.0 * n - 1100);
    EXPECT_EQ(g.outlineFlashes(), 2 * n) << c.displayMode;  // again 5 s after the run
  }
}

TEST(WriteWordGame, TheTurnedBoardIsTracedAndATurnWaitsForTheRunningOne) {
  Game game;
  auto& g = game.go({{"text", "ก"}});
  g.rotate();
  EXPECT_TRUE(g.isVertical());
  g.rotate();  // ignored: the turn runs
  EXPECT_TRUE(g.isVertical());
  game.h.advance(400);
  EXPECT_DOUBLE_EQ(g.letterGroup()->rotation(), 90);
  // The board's centre stays on the screen's centre.
  const auto b = g.letterGroup()->contentBounds();
  EXPECT_NEAR((b.xMin + b.xMax) / 2, 768 / 2.0, 1.0);
  EXPECT_NEAR((b.yMin + b.yMax) / 2, 1024 / 2.0, 1.0);
  game.trace(g, game.letter(3585));
  EXPECT_EQ(g.board()->rules().errors(), 0);
  EXPECT_TRUE(g.board()->rules().complete());
  game.h.advance(500);
  EXPECT_FALSE(g.isVertical());  // upright again for the result
}

TEST(WriteWordGame, TwoFingersZoomTheBoardAndItIsStillTraced) {
  Game game;
  auto& g = game.go({{"text", "ก"}});
  game.h.advance(400);
  const double before = g.letterGroup()->xScale();
  // Two fingers on the board's empty middle, spreading apart.
  auto mid = g.letterGroup()->localToContent(130, 200);
  game.h.touchBegan(mid.x - 40, mid.y, 1);
  game.h.touchBegan(mid.x + 40, mid.y, 2);
  game.h.touchMoved(mid.x + 60, mid.y, 2);
  game.h.touchEnded(mid.x + 60, mid.y, 2);
  game.h.touchEnded(mid.x - 40, mid.y, 1);
  EXPECT_NEAR(g.letterGroup()->xScale(), before * 100 / 80, 1e-6);
  game.trace(g, game.letter(3585));
  EXPECT_EQ(g.board()->rules().errors(), 0);
  EXPECT_TRUE(g.board()->rules().complete());
}

TEST(WriteWordGame, AHyphenIsPassedOverAndAWordEndingInOneEndsBeforeIt) {
  {
    Game game;
    auto& g = game.go({{"text", "ก-ข"}});
    game.h.advance(kWordStartMs);
    game.trace(g, game.letter(3585));
    game.h.advance(2000);
    EXPECT_EQ(g.letterStr(), "ข");
    ASSERT_EQ(g.wordStrokeTexts().size(), 2u);
    EXPECT_EQ(g.wordStrokeTexts()[1], "-");
    game.h.advance(600);
    EXPECT_EQ(g.wordProgress()->completeIndex, 2);  // the strip past the "-"
  }
  {
    Game game;
    auto& g = game.go({{"text", "ก-"}});
    game.h.advance(kWordStartMs);
    game.trace(g, game.letter(3585));
    EXPECT_TRUE(game.advanceUntil([&] { return g.resultFrame() != nullptr; }, 15000));
    ASSERT_EQ(g.wordStrokeTexts().size(), 2u);
    EXPECT_EQ(g.wordStrokeTexts()[1], "");
  }
}

TEST(WriteWordGame, FreeWritingRevealsTheLetterFirstAndThenTakesAnyPath) {
  Game game;
  auto& g = game.go({{"text", "ก"}, {"freeWrite", 1}});
  const int markers = static_cast<int>(g.board()->model().markers.size());
  const int pens = static_cast<int>(g.board()->model().pens.size());
  game.h.advance(400);
  EXPECT_FALSE(g.board()->model().pens[0].enabled);  // the reveal first
  game.h.advance(300.0 * (markers + pens) + 100);
  EXPECT_EQ(g.revealed(), markers);
  EXPECT_FALSE(g.board()->model().pens[0].enabled);
  game.h.advance(1500);
  EXPECT_TRUE(g.board()->model().pens[0].enabled);
  EXPECT_GT(g.board()->pens()[0]->alpha(), 0);
  // Free writing: no error even far off the path.
  game.trace(g, game.letter(3585), 100000, 30);
  EXPECT_EQ(g.board()->rules().errors(), 0);
  g.onReturn();
  EXPECT_EQ(game.back.scene, "trainscene");
}

TEST(WriteWordGame, TheWordMiniGameExplainsItselfTheFirstTimeOnly) {
  Game game;
  for (int visit = 1; visit <= 2; ++visit) {
    auto& g = game.go({{"text", "กข"}, {"minigameId", 8}});
    game.h.advance(kWordStartMs);
    auto* dialog = game.h.find<ui::ImageDialog>("instructionDialog");
    if (visit == 1) {
      ASSERT_TRUE(dialog);
      EXPECT_TRUE(vutils::loadMinigame(8)->isInstructionShowed);
      EXPECT_FALSE(g.letterGroup()->isVisible());  // the card waits for the dialog
      dialog->onClosed();
      game.h.advance(kWordStartMs);
    } else {
      EXPECT_FALSE(dialog && dialog->isVisible());
    }
    EXPECT_TRUE(g.letterGroup()->isVisible()) << visit;
    if (dialog) dialog->remove();
    game.sb->purgeScene(WriteWordGame::NAME);
  }
}

TEST(WriteWordGame, WithoutATextARandomWordOfTheListIsWrittenAndARetryKeepsIt) {
  Game game;
  auto& g = game.go(nlohmann::json::object());
  EXPECT_TRUE(g.isWordWriting());
  ASSERT_FALSE(g.letters().empty());
  const auto letters = g.letters();
  g.onResetScene();  // a retry: the same word
  EXPECT_EQ(g.letters(), letters);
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
      EXPECT_TRUE(testing_support::matchesGolden(game.h.picture().get(), "writing/game-trace-" + tag)) << tag;
      // Straying: the error, drawn just after it.
      auto* lg = g.letterGroup();
      auto far = lg->localToContent(20, 20);
      game.h.touchMoved(far.x, far.y);
      game.h.advance(200);
      EXPECT_EQ(g.board()->rules().errors(), 1);
      EXPECT_TRUE(testing_support::matchesGolden(game.h.picture().get(), "writing/game-error-" + tag)) << tag;
      game.h.touchEnded(far.x, far.y);
      game.h.advance(3500);
      game.trace(g, game.letter(3585));
      // The photo card, once zoomed in and its picture played (its frame's
      // colour drawn at random: the same one on every run).
      AppRandom().seed(23);
      ASSERT_TRUE(game.advanceUntil([&] { return g.photoCard() != nullptr; }, 5000)) << tag;
      game.h.advance(1500);
      EXPECT_TRUE(testing_support::matchesGolden(game.h.picture().get(), "writing/game-photo-" + tag)) << tag;
      // The frame mid-count, then waiting with its buttons and panels.
      game.h.tap(3, 3);
      ASSERT_TRUE(game.advanceUntil([&] { return g.frameState() == FrameStage::Drawing; }, 3000)) << tag;
      game.h.advance(400);
      EXPECT_TRUE(testing_support::matchesGolden(game.h.picture().get(), "writing/game-frame-count-" + tag)) << tag;
      ASSERT_TRUE(game.advanceUntil([&] { return g.frameState() == FrameStage::Waiting; }, 20000)) << tag;
      game.h.advance(3500);
      ASSERT_TRUE(g.resultFrame()) << tag;
      EXPECT_TRUE(testing_support::matchesGolden(game.h.picture().get(), "writing/game-result-" + tag)) << tag;
    }
  });
}

TEST(WriteWordGamePictures, AWordMidTraceAndItsReplayOnEveryDevice) {
  forEveryScreen([](testing_support::HarnessOptions o, Language lang, const std::string& tag) {
    Game game(std::move(o), lang, true);
    auto& g = game.go({{"text", "กข"}});
    game.h.advance(kWordStartMs + 400);
    game.trace(g, game.letter(3585), 40);
    game.h.advance(300);
    EXPECT_TRUE(testing_support::matchesGolden(game.h.picture().get(), "writing/game-word-trace-" + tag)) << tag;
    // The watch stands below the tall phone's notch band.
    auto* watch = game.h.find("wordWatch");
    ASSERT_TRUE(watch) << tag;
    EXPECT_GE(watch->contentBounds().yMin, ui::NotchBand() + 15) << tag;
    // Lifted early: the stroke rolls back, and is then traced whole.
    auto* lg = g.letterGroup();
    const auto lift = lg->localToContent(g.board()->pens()[0]->x(), g.board()->pens()[0]->y());
    game.h.touchEnded(lift.x, lift.y);
    game.h.advance(3500);
    game.trace(g, game.letter(3585));
    game.h.advance(2800);
    ASSERT_EQ(g.letterStr(), "ข") << tag;
    game.trace(g, game.letter(3586));
    for (int i = 0; i < 40 && !g.skipButton()->isVisible(); ++i) game.h.advance(50);
    game.h.advance(700);  // the skip button grown in, the replay under way
    EXPECT_TRUE(testing_support::matchesGolden(game.h.picture().get(), "writing/game-word-replay-" + tag)) << tag;
    auto c = g.skipButton()->localToContent(0, 0);
    game.h.tap(c.x, c.y);
    // The word's result frame, with its speed.
    ASSERT_TRUE(game.advanceUntil([&] { return g.resultFrame() != nullptr; }, 15000)) << tag;
    game.h.advance(2500);  // slid in, its OK grown
    EXPECT_TRUE(game.h.find("timeResultGroup")) << tag;
    EXPECT_TRUE(testing_support::matchesGolden(game.h.picture().get(), "writing/game-word-result-" + tag)) << tag;
  });
}

TEST(WriteWordGame, TimeUpStopsTracingAndRetryBeginsTheWordAgain) {
  forEveryScreen([](testing_support::HarnessOptions o, Language lang, const std::string& tag) {
    Game game(std::move(o), lang);
    auto& g = game.go({{"text", "กา"}});
    game.h.advance(kWordStartMs);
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
    EXPECT_TRUE(testing_support::matchesGolden(game.h.picture().get(), "writing/game-timeup-" + tag)) << tag;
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

// Holds the shape the parental gate names until it passes.
void passGate(Game& game) {
  game.h.advance(600);
  auto* gate = game.h.find<ui::ParentGate>("parentGate");
  ASSERT_TRUE(gate);
  auto& right = gate->shapes[static_cast<std::size_t>(gate->target - 1)];
  auto c = right->localToContent(0, 0);
  game.h.touchBegan(c.x, c.y);
  game.h.advance(2200);
  game.h.touchEnded(c.x, c.y);
  game.h.advance(600);
}

// A sharing flow as the social network's would run it, without a network:
// the picture built, the whole screen captured to the file, posted, closed.
struct FakeShare {
  int sessions = 0;
  bool bonusOffered = false;
  std::string file;
  void install() {
    hooks::dialogs().newShareSession = [this](const ShareSessionRequest& rq) {
      ++sessions;
      bonusOffered = rq.coinBonusAfterPosted;
      SafeExecute(rq.onShow);
      rq.onBeforeCapture(ShareCaptureEvent{});
      file = (engine::io::documentsDir() / rq.fileName).string();
      engine::captureToFile(engine::rt().stage(), file);
      SafeExecute(rq.onAfterCapture);
      SafeExecute(rq.onPostSuccess);
      SafeExecute(rq.onClose);
    };
  }
};

TEST(WriteWordGame, ShareGoesThroughTheGateAndOnlyTheFirstPostEarnsAStar) {
  Game game;
  FakeShare share;
  share.install();
  installConsole();
  auto& g = game.go({{"text", "ก"}});
  game.h.advance(400);
  game.trace(g, game.letter(3585));
  game.toWaiting(g);
  const Stars stars = Global().player->stars;
  auto pressShare = [&] {
    auto* b = game.h.find("shareButton");
    ASSERT_TRUE(b);
    auto c = b->localToContent(0, 0);
    game.h.tap(c.x, c.y);
  };
  pressShare();
  EXPECT_EQ(share.sessions, 0);  // the gate first
  EXPECT_FALSE(g.resultFrame()->isVisible());
  passGate(game);
  ASSERT_EQ(share.sessions, 1);
  EXPECT_TRUE(share.bonusOffered);
  EXPECT_TRUE(fs::exists(share.file));
  EXPECT_TRUE(g.resultFrame()->isVisible());  // restored
  EXPECT_FALSE(game.h.find("sharerBadge"));
  pressShare();
  passGate(game);
  ASSERT_EQ(share.sessions, 2);
  EXPECT_FALSE(share.bonusOffered);
  EXPECT_EQ(Global().player->stars, stars + 1);
  EXPECT_TRUE(vutils::loadLetter(3585)->isShared.value_or(false));
  g.onReturn();
  EXPECT_EQ(game.back.params["facebookSharing"], 1);
  EXPECT_EQ(game.back.params["starsGain"], 3 + 1);
}

TEST(WriteWordGame, AFailedGateBringsTheFrameBackWithoutSharing) {
  Game game;
  FakeShare share;
  share.install();
  installConsole();
  auto& g = game.go({{"text", "ก"}});
  game.h.advance(400);
  game.trace(g, game.letter(3585));
  game.toWaiting(g);
  auto* b = game.h.find("shareButton");
  ASSERT_TRUE(b);
  auto c = b->localToContent(0, 0);
  game.h.tap(c.x, c.y);
  game.h.advance(600);
  auto* gate = game.h.find<ui::ParentGate>("parentGate");
  ASSERT_TRUE(gate);
  auto& wrong = gate->shapes[static_cast<std::size_t>(gate->target % 3)];
  auto w = wrong->localToContent(0, 0);
  game.h.touchBegan(w.x, w.y);
  game.h.advance(2200);
  game.h.touchEnded(w.x, w.y);
  game.h.advance(1500);
  EXPECT_EQ(share.sessions, 0);
  EXPECT_TRUE(g.resultFrame()->isVisible());
  EXPECT_EQ(Global().player->stars, 3);  // the letter's stars only
  ui::ParentGate::resetFailures();
}

TEST(WriteWordGamePictures, TheSharePictureOnEveryDevice) {
  forEveryScreen([](testing_support::HarnessOptions o, Language lang, const std::string& tag) {
    Game game(std::move(o), lang);
    Global().player->name = lang == Language::Thai ? "น้องน้ำ" : "Nam";
    FakeShare share;
    share.install();
    installConsole();
    auto& g = game.go({{"text", "ก"}});
    game.h.advance(400);
    game.trace(g, game.letter(3585));
    game.toWaiting(g);
    auto* b = game.h.find("shareButton");
    ASSERT_TRUE(b) << tag;
    auto c = b->localToContent(0, 0);
    game.h.tap(c.x, c.y);
    passGate(game);
    ASSERT_EQ(share.sessions, 1) << tag;
    engine::SurfacePtr shot = engine::adoptSurface(IMG_Load(share.file.c_str()));
    ASSERT_TRUE(shot) << tag;
    EXPECT_TRUE(testing_support::matchesGolden(shot.get(), "writing/game-share-" + tag)) << tag;
    ui::ParentGate::resetFailures();
  });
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
      // A vowel of the practice pickers: its entry of the vowel list, as a word.
      {{{"vowelId", 2}, {"freeWrite", 1}}, true, {"-", "า"}, "า"},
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

// Free writing ends at its OK button, in letter and in word mode: no result
// frame; the OK leaves for the practice picker with half the latest coins.
TEST(WriteWordGame, FreeWritingStopsAtItsOkButtonWhichHandsBackHalfTheCoins) {
  struct Case {
    nlohmann::json params;
    std::vector<long> letters;
  };
  for (const Case& c : {Case{{{"text", "ก"}, {"freeWrite", 1}}, {3585}},
                        Case{{{"text", "กข"}, {"freeWrite", 1}}, {3585, 3586}}}) {
    Game game;
    auto& g = game.go(c.params);
    ASSERT_TRUE(g.greenOkButton());
    EXPECT_FALSE(g.greenOkButton()->isVisible());
    Coins coins{};
    for (long code : c.letters) {
      // The reveal, the pen growing in, then the child's own way.
      for (int i = 0; i < 200 && !(g.board() && g.board()->model().pens[0].enabled); ++i) game.h.advance(100);
      ASSERT_TRUE(g.board() && g.board()->model().pens[0].enabled) << code;
      game.trace(g, game.letter(code));
      ASSERT_TRUE(g.board()->rules().complete());
      coins = g.board()->result().coins;
      EXPECT_GT(coins, 0);
      game.h.advance(4000);
    }
    game.h.advance(8000);
    EXPECT_FALSE(g.resultFrame());
    ASSERT_TRUE(g.greenOkButton()->isVisible());
    EXPECT_EQ(g.greenOkButton()->alpha(), 1);
    EXPECT_EQ(game.back.count, 0);  // it waits for the child
    auto p = g.greenOkButton()->localToContent(0, 0);
    game.h.tap(p.x, p.y);
    ASSERT_EQ(game.back.count, 1);
    EXPECT_EQ(game.back.scene, "trainscene");
    EXPECT_EQ(game.back.params["coinsGain"], std::floor(static_cast<double>(coins) * 0.5));
  }
}

// Free writing opens one marker at a time: the reveal leaves none active,
// the first pops in once the pen has grown, and each one reached opens the next.
TEST(WriteWordGame, FreeWritingGoesMarkerByMarkerAfterTheReveal) {
  Game game;
  auto sounds = std::make_shared<FakeSounds>();
  hooks::sound().soundPlayer = sounds;
  auto& g = game.go({{"text", "ก"}, {"freeWrite", 1}});
  const auto& m = g.board()->model();
  auto active = [&] {
    int n = 0;
    for (const auto& mk : m.markers) n += mk.isActive;
    return n;
  };
  const int steps = static_cast<int>(m.markers.size() + m.pens.size());
  game.h.advance(400 + 300.0 * steps);  // the letter's name, then the reveal
  EXPECT_EQ(active(), 0);  // the reveal opens nothing
  const std::size_t pops = std::count_if(sounds->plays.begin(), sounds->plays.end(),
                                         [](const FakeSounds::Play& p) { return p.id == HIGH_POP_SOUND; });
  EXPECT_GE(pops, m.markers.size());  // each marker popped in with its sound
  game.h.advance(800 + 400);
  ASSERT_TRUE(m.pens[0].enabled);
  EXPECT_EQ(active(), 1);
  const int first = *m.pens[0].firstCheckPoint;
  EXPECT_TRUE(m.markers[static_cast<std::size_t>(first)].isActive);
  game.h.advance(900);  // its 800 ms pop, then its pulse
  EXPECT_GE(g.board()->markerDots()[static_cast<std::size_t>(first)]->xScale(), 1);
  // Part of the first stroke: what was reached is closed, its next is open.
  game.trace(g, game.letter(3585), 16);
  const auto next = m.pens[0].nextCheckPoint;
  ASSERT_TRUE(next);
  EXPECT_NE(*next, first);
  EXPECT_TRUE(m.markers[static_cast<std::size_t>(*next)].isActive);
  EXPECT_FALSE(m.markers[static_cast<std::size_t>(first)].isActive);
  for (std::optional<int> i = m.markers[static_cast<std::size_t>(*next)].next; i; i = m.markers[static_cast<std::size_t>(*i)].next)
    EXPECT_FALSE(m.markers[static_cast<std::size_t>(*i)].isActive) << *i;
  // The reached marker shrinks away in 300 ms.
  game.h.advance(350);
  EXPECT_EQ(g.board()->markerDots()[static_cast<std::size_t>(first)]->alpha(), 0);
  hooks::sound().soundPlayer.reset();
}

// The older scored screen counts its accuracy as the game does: the
// quotient first, in double arithmetic.
TEST(WriteScene, AccuracyIsTheFlooredHitShareInDoubleArithmetic) {
  struct Case {
    int hits, total, accurate;
  };
  for (const Case& c : {Case{29, 50, 57}, Case{7, 10, 70}, Case{50, 50, 100}, Case{0, 12, 0}, Case{3, 0, 0}})
    EXPECT_EQ(writescene::WriteScene::accuracyOf(c.hits, c.total), c.accurate) << c.hits << "/" << c.total;
}

// A digit is said by its number's clip, at the end and by the voice button;
// leaving cuts the speech; the entry sets the speech's volume.
TEST(WriteWordGame, ADigitIsSaidAsANumberAndLeavingCutsTheSpeech) {
  Game game({}, Language::Thai, true);
  auto speech = std::make_shared<FakeSpeech>();
  hooks::speech().speech = speech;
  Global().settings.sfxVolume = 0.6;
  auto& g = game.go({{"text", "๑"}});
  EXPECT_EQ(speech->volume, 0.6);
  EXPECT_EQ(speech->numbers, std::vector<std::string>{"1"});
  EXPECT_TRUE(speech->said.empty());
  game.h.advance(400);
  ASSERT_TRUE(g.board());
  game.trace(g, game.letter(3665));
  ASSERT_TRUE(g.board()->rules().complete());
  EXPECT_EQ(speech->numbers, (std::vector<std::string>{"1", "1"}));
  EXPECT_TRUE(speech->said.empty());
  const int before = speech->cancels;
  g.onReturn();
  EXPECT_GT(speech->cancels, before);
}

// The word mini-game's help button holds the clock, the timers and the
// transitions while its instruction shows, and lets them go when it closes.
TEST(WriteWordGame, TheHelpButtonHoldsTheWordWhileItsInstructionShows) {
  Game game;
  MinigameRecord seen;
  seen.id = 8, seen.isInstructionShowed = true;
  vutils::saveMinigame(seen);
  hooks::bars().helpButton = engine::Group::make();
  hooks::bars().helpButton->setAlpha(0);
  auto& g = game.go({{"text", "กข"}, {"minigameId", 8}});
  EXPECT_EQ(hooks::bars().helpButton->alpha(), 1);
  game.h.advance(kWordStartMs + 1000);
  ASSERT_TRUE(g.wordWatch()->isRunning);
  ASSERT_TRUE(hooks::bars().helpButtonOnRelease);
  hooks::bars().helpButtonOnRelease();
  auto* dialog = game.h.find<ui::ImageDialog>("instructionDialog");
  ASSERT_TRUE(dialog);
  const double clock = g.wordWatch()->countDown->getElapsed();
  const double x = g.letterGroup()->x();
  game.h.advance(3000);
  EXPECT_EQ(g.wordWatch()->countDown->getElapsed(), clock);
  EXPECT_TRUE(g.wordWatch()->isPaused);
  dialog->onClosed();
  game.h.advance(1000);
  EXPECT_FALSE(g.wordWatch()->isPaused);
  EXPECT_GT(g.wordWatch()->countDown->getElapsed(), clock);
  EXPECT_EQ(g.letterGroup()->x(), x);
  dialog->remove();
}

// The next character comes in while the written one leaves: its board
// stands 300 ms before its guide, with no second slide.
TEST(WriteWordGame, TheNextCharacterComesInWhileTheOldBoardLeaves) {
  Game game;
  auto& g = game.go({{"text", "กข"}});
  game.h.advance(kWordStartMs);
  game.trace(g, game.letter(3585));
  // Its name said, then 800 ms for both slides together.
  ASSERT_TRUE(game.advanceUntil([&] { return g.letterStr() == "ข"; }, 4000));
  auto* lg = g.letterGroup();
  ASSERT_TRUE(lg);
  const double x = lg->x();
  EXPECT_EQ(lg->alpha(), 1);
  game.h.advance(400);
  EXPECT_EQ(lg->x(), x);  // in place at once
  EXPECT_TRUE(g.board()->model().pens[0].enabled);
}

// The language demonstration: the script's flag over the letter, fading in
// with the guide; leaving goes back to the demonstration's menu.
TEST(WriteWordGame, TheLanguageDemonstrationShowsTheFlagAndReturnsToItsMenu) {
  Game game;
  auto& g = game.go({{"text", "ก,ข"}, {"showFlag", 1}, {"loopWrite", 1}});
  auto* flag = game.h.find("languageFlag");
  ASSERT_TRUE(flag);
  EXPECT_EQ(flag->alpha(), 0);
  game.h.advance(400 + 800);
  EXPECT_EQ(flag->alpha(), 1);
  game.h.advance(2200 + 600);
  EXPECT_EQ(flag->alpha(), 0);
  g.onReturn();
  ASSERT_EQ(game.back.count, 1);
  EXPECT_EQ(game.back.scene, "techmenu");
  EXPECT_TRUE(game.back.params.empty());
}

// The pen in scored writing: it pops in with the guide, steps aside while
// the guide shows the marker under it (a closed stroke ends where it
// starts), comes back 300 ms after the run's stop, and the marker under it
// shows again once the pen has left it.
TEST(WriteWordGame, ThePenStepsAsideOverTheMarkerUnderItAndComesBack) {
  Game game;
  auto& g = game.go({{"text", "ฏ"}});  // (fixture data) a square stroke back to its start
  ASSERT_TRUE(g.board()) << "at once";
  game.h.advance(400);
  ASSERT_TRUE(g.board()) << g.letterStr() << " " << g.letters().size() << " " << g.index();
  auto& pen = *g.board()->pens()[0];
  const auto& m = g.board()->model();
  ASSERT_EQ(m.markers.size(), 4u);
  EXPECT_EQ(pen.alpha(), 1);  // popped in with the guide
  auto dot = [&](int i) { return g.board()->markerDots()[static_cast<std::size_t>(i)]; };
  game.h.advance(4 * 300 + 100);  // the fourth marker, at the pen
  EXPECT_TRUE(pen.isHidding() || pen.xScale() < 0.4);
  game.h.advance(300 + 400);  // 300 ms after the stop: back, the marker under it away
  EXPECT_FALSE(pen.isHidding());
  EXPECT_EQ(dot(3)->alpha(), 0);
  EXPECT_GT(dot(0)->alpha(), 0);
  // Off the start towards the first marker: the one under the pen shows again.
  auto at = [&](double x, double y) { return g.letterGroup()->localToContent(x, y); };
  auto a = at(100, 300);
  game.h.touchBegan(a.x, a.y);
  for (double y = 296; y >= 250; y -= 4) {
    auto p = at(100, y);
    game.h.touchMoved(p.x, p.y);
  }
  game.h.advance(400);
  EXPECT_EQ(dot(3)->alpha(), 1);
  EXPECT_EQ(g.board()->rules().errors(), 0);
}

// The entry: the music at a fifth of its level, speech at the effects volume.
TEST(WriteWordGame, TheEntryLowersTheMusicToAFifth) {
  struct Fades : FakeSounds {
    std::vector<std::pair<int, double>> fades;
    void fade(int channel, double, double volume) override { fades.push_back({channel, volume}); }
  };
  Game game;
  auto sounds = std::make_shared<Fades>();
  hooks::sound().soundPlayer = sounds;
  Global().settings.bgmVolume = 0.5;
  game.go({{"text", "ก"}});
  ASSERT_FALSE(sounds->fades.empty());
  EXPECT_EQ(sounds->fades.front().first, BGM_CHANNEL);
  EXPECT_DOUBLE_EQ(sounds->fades.front().second, 0.1);
  hooks::sound().soundPlayer.reset();
}

// Word mode's help (the instruction over the word) on every screen.
TEST(WriteWordGamePictures, TheWordHelpOnEveryDevice) {
  forEveryScreen([](testing_support::HarnessOptions o, Language lang, const std::string& tag) {
    Game game(std::move(o), lang);
    MinigameRecord seen;
    seen.id = 8, seen.isInstructionShowed = true;
    vutils::saveMinigame(seen);
    AppRandom().seed(23);  // the background's colour, which the instruction takes
    auto& g = game.go({{"text", "กข"}, {"minigameId", 8}, {"randomBg", 1}});
    game.h.advance(kWordStartMs + 500);
    ASSERT_TRUE(hooks::bars().helpButtonOnRelease) << tag;
    hooks::bars().helpButtonOnRelease();
    game.h.advance(1500);
    auto* dialog = game.h.find<ui::ImageDialog>("instructionDialog");
    ASSERT_TRUE(dialog) << tag;
    EXPECT_TRUE(testing_support::matchesGolden(game.h.picture().get(), "writing/game-word-help-" + tag)) << tag;
    dialog->onClosed();
    dialog->remove();
    EXPECT_TRUE(g.board()) << tag;
  });
}
