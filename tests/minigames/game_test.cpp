// The game base class with a scripted kind on the virtual clock: a play to
// a win (countdown, answers, the stars gauge's +5/-5, the score frame), a
// failure with its retry, leaving at once, the kit's pause, the best-result
// rule, and the score frame's caption and stars.

#include <gtest/gtest.h>

#include "tests/support/progress_sync.h"
#include "engine/display/text.h"
#include "foundation/constants.h"
#include "foundation/gametext.h"
#include "tests/minigames/fixture.h"
#include "tests/support/leftovers.h"
#include "engine/physics/physics.h"
#include "ui/vimagedialog.h"

using minigames::Game;
using minitest::Corner;

namespace {

// Enters game 1 from the menu by its tile and runs the 33 ms + 300 ms change.
Game& enterGame(Corner& c) {
  c.openMenu();
  ChangeToMiniGameScene(1);
  c.h.advance(33 + 300 + 50);
  auto* g = c.game();
  EXPECT_TRUE(g);
  return *g;
}

}  // namespace

TEST(Game, APlayToAWinCountsDownJudgesAnswersAndShowsTheScoreFrame) {
  Corner c;
  c.playedBefore(1);
  Game& g = enterGame(c);
  EXPECT_EQ(c.sb->currentName(), "minigame1");
  ASSERT_TRUE(g.spinner);
  // 3-2-1 with a beep each second; the help button shows during the count.
  EXPECT_EQ(g.spinner->spinTxt->text(), "3");
  EXPECT_EQ(hooks::bars().helpButton->alpha(), 1);
  const double t0 = c.h.rt().clock().nowMs();
  c.h.advance(1000);
  EXPECT_EQ(g.spinner->spinTxt->text(), "2");
  c.h.advance(1000);
  EXPECT_EQ(g.spinner->spinTxt->text(), "1");
  EXPECT_EQ(c.sound->countSince(BEEP_SOUND, t0 - 100), 3);
  EXPECT_FALSE(g.gameWatch->isRunning);
  c.h.advance(1100);
  EXPECT_TRUE(g.gameWatch->isRunning);
  EXPECT_FALSE(hooks::bars().helpButton->isVisible());  // help is not offered during play

  // A wrong answer takes 5 s from the gauge, with the minus-five badge.
  c.h.advance(2000);
  const double before = g.starsGauge->remain;
  g.doWrong();
  EXPECT_NEAR(g.starsGauge->remain, before - 5000, 40);
  EXPECT_TRUE(c.h.find("minus5Badge"));
  EXPECT_EQ(c.sound->count(NEGATIVE_SOUND), 1);
  EXPECT_EQ(g.successCount, 0);
  // A right answer gives 5 s back, with the plus-five badge.
  const double mid = g.starsGauge->remain;
  g.doCorrect();
  EXPECT_NEAR(g.starsGauge->remain, mid + 5000, 40);
  EXPECT_TRUE(c.h.find("plus5Badge"));
  EXPECT_EQ(g.progressBar->getScore(), 1);
  c.h.advance(1000);
  EXPECT_FALSE(c.h.find("plus5Badge"));  // faded after 600 + 200 ms
  g.doCorrect(), g.doCorrect();
  c.h.advance(500);
  g.doCorrect();  // the last goal: measured after its 5 s
  EXPECT_EQ(g.successCount, 4);
  EXPECT_DOUBLE_EQ(g.accurate, g.starsGauge->percent);
  EXPECT_TRUE(g.gameWatch->isPaused);
  auto rec = vutils::loadMinigame(1);
  ASSERT_TRUE(rec);
  EXPECT_DOUBLE_EQ(rec->accurate, g.accurate);
  EXPECT_DOUBLE_EQ(rec->speed, g.speed);

  g.win();
  EXPECT_TRUE(c.h.find("skipButton"));
  c.h.advance(400);  // the film fades in, then the frame
  ASSERT_TRUE(g.scoreFrame);
  const int stars = Game::starsFor(g.accurate);
  EXPECT_EQ(g.starCount, stars);
  EXPECT_GE(stars, 4);
  EXPECT_EQ(g.scoreFrame->caption->text(), Game::captionFor(g.speed));
  c.h.advance(1300);  // slid in: the sound of three or more stars, the OK button grows
  EXPECT_EQ(c.sound->count(ROOSTER_SOUND), 1);
  c.h.advance(400);
  EXPECT_DOUBLE_EQ(g.okButton->alpha(), 1);
  // OK goes back to the menu with the stars; the menu readies its wheel.
  auto ok = g.okButton->contentBounds();
  c.h.tap((ok.xMin + ok.xMax) / 2, (ok.yMin + ok.yMax) / 2);
  c.h.advance(400);
  EXPECT_EQ(c.sb->currentName(), "minigame-scene");
  EXPECT_EQ(c.sb->getSceneAs<minigames::MinigameMenu>("minigame-scene")->wheel() != nullptr, stars > 0);
}

TEST(Game, TheFirstPlayShowsTheInstructionBeforeTheCountdownWithTheFlagAlreadyStored) {
  Corner c;
  Game& g = enterGame(c);
  auto rec = vutils::loadMinigame(1);
  ASSERT_TRUE(rec);
  EXPECT_TRUE(rec->isInstructionShowed);
  auto* dialog = c.h.find<ui::ImageDialog>("instructionDialog");
  ASSERT_TRUE(dialog);
  EXPECT_FALSE(g.spinner->isCounting());
  dialog->close();
  c.h.advance(800);
  EXPECT_TRUE(g.spinner->isCounting());
}

TEST(Game, ATimeOutFailsWithTheBandAndRetryPlaysAgainInTheSameScene) {
  Corner c;
  c.playedBefore(1);
  minitest::ScriptedKind::tune = [](minigames::GameOptions& o) {
    o.timeLimit = true;
    o.timeOutSec = 5;
    o.skipCountdown = true;
  };
  Game& g = enterGame(c);
  const auto colour = g.bgColorIndex;
  c.h.advance(3100);
  EXPECT_TRUE(c.sound->isChannelPlaying(EFX_CHANNEL2));  // the tick from 40 % left
  EXPECT_EQ(c.sound->count(TICK_SOUND), 1);
  c.h.advance(2100);
  EXPECT_TRUE(g.isTimeOuted);
  EXPECT_EQ(c.sound->count(ALARM_SOUND), 1);
  ASSERT_TRUE(g.timeUpGroup);
  EXPECT_FALSE(g.timeUpGroup->isVisible());  // after the alarm
  c.h.advance(600);
  EXPECT_TRUE(g.timeUpGroup->isVisible());
  EXPECT_TRUE(c.h.find("timeUpSign"));
  EXPECT_EQ(g.retryButton->alpha(), 0);
  // Paused and resumed after a failure: nothing moves.
  g.pause();
  g.resume();
  c.h.advance(2100);
  EXPECT_EQ(g.retryButton->alpha(), 1);
  EXPECT_EQ(hooks::bars().helpButton->alpha(), 1);
  auto rb = g.retryButton->contentBounds();
  const int made = minitest::ScriptedKind::made;
  c.h.tap((rb.xMin + rb.xMax) / 2, (rb.yMin + rb.yMax) / 2);
  c.h.frame();
  EXPECT_EQ(minitest::ScriptedKind::made, made + 1);  // a new play object
  EXPECT_EQ(c.sb->currentName(), "minigame1");
  EXPECT_FALSE(c.sb->isChanging());
  Game* again = c.game();
  ASSERT_TRUE(again);
  EXPECT_FALSE(again->isTimeOuted);
  EXPECT_EQ(again->successCount, 0);
  (void)colour;
  EXPECT_TRUE(again->gameWatch->isRunning);  // skipCountdown: play at once
}

TEST(Game, LeavingAtOnceGoesBackWithNoStarsAndNothingItScheduledRunsAfterwards) {
  Corner c;
  c.playedBefore(1);
  Game& g = enterGame(c);
  std::weak_ptr<Game> w = g.weak_from_this();
  c.h.advance(3200);
  g.doWrong();  // a badge timer pending
  c.backKey();
  c.h.advance(400);
  EXPECT_EQ(c.sb->currentName(), "minigame-scene");
  auto* menu = c.sb->getSceneAs<minigames::MinigameMenu>("minigame-scene");
  ASSERT_TRUE(menu);
  EXPECT_FALSE(menu->wheel());  // 0 stars: no wheel
  EXPECT_FALSE(menu->wheelFilm()->isVisible());
  EXPECT_TRUE(w.expired());     // the play object went with the purged scene
  EXPECT_FALSE(c.sb->isLoaded("minigame1"));
  auto rec = vutils::loadMinigame(1);
  ASSERT_TRUE(rec);
  EXPECT_EQ(rec->accurate, 0);  // nothing solved, nothing stored
  c.h.advance(5000);            // (sanitizer builds catch a late call)
}

// The game's own leaving stops what it scheduled on the timer and transition
// kit (the notices of an answer) and does not count on the screen it returns to:
// the screen that comes in finds none of it running, even one that cancels
// nothing itself (the minigame menu does, on entry, and would hide it).
TEST(Game, LeavingStopsEverythingTheGameScheduledBeforeTheNextScreenComesIn) {
  Corner c;
  c.playedBefore(1);
  Game& g = enterGame(c);
  c.h.advance(3200);
  struct Arrival : engine::OldScene {
    testing_support::Span* made = nullptr;
    std::string found = "not entered";
    void willEnterScene(engine::OldSceneEvent&) override { found = made->stillRunning(engine::rt(), true); }
  };
  auto menu = std::make_shared<Arrival>();
  c.sb->removeScene("minigame-scene");
  c.sb->addScene("minigame-scene", [menu] { return menu; });
  testing_support::Span made;
  menu->made = &made;
  g.doWrong();
  g.doCorrect();
  c.h.advance(100);
  ASSERT_NE(made.stillRunning(c.h.rt(), true), "");  // the notices and the signs are under way
  made.close();
  c.backKey();
  EXPECT_EQ(menu->found, "");
}

TEST(Game, PauseHoldsOnlyWhatRunsAndCancelAllKillsHeldItemsToo) {
  Corner c;
  c.playedBefore(1);
  Game& g = enterGame(c);
  c.h.advance(3200);
  auto& kit = c.h.rt().kit();
  int before = 0, during = 0;
  kit.performWithDelay(100, [&] { ++before; });
  g.pause();
  kit.performWithDelay(100, [&] { ++during; });
  c.h.advance(300);
  EXPECT_EQ(before, 0);  // held
  EXPECT_EQ(during, 1);  // started while paused: runs
  // The clock of a game without a time limit keeps counting while paused.
  const double t = g.gameWatch->countDown->getElapsed();
  c.h.advance(1000);
  EXPECT_NEAR(g.gameWatch->countDown->getElapsed(), t + 1000, 20);
  g.resume();
  c.h.advance(200);
  EXPECT_EQ(before, 1);

  int held = 0;
  kit.performWithDelay(100, [&] { ++held; });
  g.pause();
  g.skipEnding();  // cancels everything of the kit, held items among them
  g.resume();
  c.h.advance(500);
  EXPECT_EQ(held, 0);
}

TEST(Game, TheStarsGaugeNeverPassesFullAndARunOutGaugeStaysEmpty) {
  Corner c;
  c.playedBefore(1);
  Game& g = enterGame(c);
  c.h.advance(3200 + 2000);  // about 58 s left
  g.doCorrect();
  EXPECT_NEAR(g.starsGauge->remain, 60000, 20);
  // 3 s left, paused for judging: a wrong answer empties the gauge at once.
  g.starsGauge->minusTime(57);
  g.pause();
  g.doWrong();
  EXPECT_LE(g.starsGauge->remain, 0);
  g.resume();
  const int badges = c.sound->count(WINK_SOUND);
  g.doCorrect();
  EXPECT_LE(g.starsGauge->remain, 0);  // no refill
  EXPECT_EQ(c.sound->count(WINK_SOUND), badges + 1);
}

TEST(Game, TheBestResultRule) {
  Corner c;
  struct Case {
    std::optional<std::pair<double, double>> stored;  // accurate, speed; none: no file
    double accurate, speed;
    bool replaced;
  } cases[] = {
      {{{50, 20000}}, 60, 90000, true},   // higher accuracy wins whatever the time
      {{{100, 20000}}, 100, 19000, true}, // equal accuracy, faster
      {{{100, 20000}}, 100, 20000, false},// equal accuracy, equal time
      {{{100, 20000}}, 100, 25000, false},// equal accuracy, slower
      {{{80, 20000}}, 70, 1000, false},   // lower accuracy
      {std::nullopt, 0, 999998, true},    // no file: against 0 % and 999999 ms
      {std::nullopt, 0, 999999, false},
  };
  testing_support::ScopedSync sync;
  int n = 0;
  for (const auto& k : cases) {
    std::filesystem::remove(c.h.documentsDir() / "minigame3.json");
    if (k.stored) {
      MinigameRecord r;
      r.id = 3;
      r.accurate = k.stored->first;
      r.speed = k.stored->second;
      vutils::saveMinigame(r);
    }
    auto g = std::make_shared<Game>();
    g->id = GameId(3);
    g->accurate = k.accurate;
    g->speed = k.speed;
    g->save();
    ++n;
    auto rec = vutils::loadMinigame(3);
    SCOPED_TRACE(n);
    if (k.replaced) {
      ASSERT_TRUE(rec);
      EXPECT_EQ(rec->accurate, k.accurate);
      EXPECT_EQ(rec->speed, k.speed);
    } else if (k.stored) {
      ASSERT_TRUE(rec);
      EXPECT_EQ(rec->accurate, k.stored->first);
      EXPECT_EQ(rec->speed, k.stored->second);
    } else {
      EXPECT_FALSE(rec);
    }
  }
  ASSERT_EQ(sync->minigames.size(), static_cast<size_t>(n));  // posted in every case
  for (const auto& sent : sync->minigames) EXPECT_EQ(sent.id, 3);
}

TEST(Game, CaptionAndStarsOfTheScoreFrame) {
  Corner c;
  EXPECT_EQ(Game::captionFor(59999), "59 " + std::string(SECOND[0]));
  EXPECT_EQ(Game::captionFor(60000), "01:00 " + std::string(MINUTES[0]));
  EXPECT_EQ(Game::captionFor(65000), "01:05 " + std::string(MINUTES[0]));
  Global().settings.language = Language::English;
  EXPECT_EQ(Game::captionFor(59000), "59 sec");
  EXPECT_EQ(Game::captionFor(60000), "01:00 min");  // also a clock that never ran
  struct S {
    double p;
    int stars;
  } table[] = {{0, 0}, {0.5, 1}, {20, 1}, {20.5, 2}, {40, 2}, {60, 3}, {79.9, 4}, {80, 4}, {80.1, 5}, {100, 5}};
  for (auto s : table) EXPECT_EQ(Game::starsFor(s.p), s.stars) << s.p;
}

TEST(Game, HelpDuringTheCountdownHoldsItAndClosingGoesOnFromThere) {
  Corner c;
  c.playedBefore(1);
  Game& g = enterGame(c);
  c.h.advance(1000);
  EXPECT_EQ(g.spinner->spinTxt->text(), "2");
  const int beeps = c.sound->count(BEEP_SOUND);
  hooks::bars().helpButtonOnRelease();
  c.h.advance(3000);
  EXPECT_EQ(g.spinner->spinTxt->text(), "2");  // held: no count, no beep
  EXPECT_EQ(c.sound->count(BEEP_SOUND), beeps);
  EXPECT_FALSE(g.gameWatch->isRunning);
  auto* dialog = c.h.find<ui::ImageDialog>("instructionDialog");
  ASSERT_TRUE(dialog);
  dialog->close();
  c.h.advance(600 + 2100);
  EXPECT_TRUE(g.gameWatch->isRunning);
}

TEST(Game, WithATimeLimitPauseStopsTheClockAndTheGaugeTogether) {
  Corner c;
  c.playedBefore(1);
  minitest::ScriptedKind::tune = [](minigames::GameOptions& o) {
    o.timeLimit = true;
    o.timeOutSec = 10;
    o.skipCountdown = true;
  };
  Game& g = enterGame(c);
  c.h.advance(2000);
  g.pause();
  const double left = g.gameWatch->countDown->getRemaining();
  c.h.advance(3000);
  EXPECT_NEAR(g.gameWatch->countDown->getRemaining(), left, 1);
  EXPECT_TRUE(g.timeGauge->isPaused);
  g.resume();
  c.h.advance(1000);
  EXPECT_NEAR(g.gameWatch->countDown->getRemaining(), left - 1000, 40);
}

TEST(Game, ReportTwiceLeavesOneFilmAndOneFrame) {
  Corner c;
  c.playedBefore(1);
  Game& g = enterGame(c);
  c.h.advance(3200);
  for (int i = 0; i < 4; ++i) g.doCorrect();
  g.win();     // the base's ending reports at once
  g.report();  // and the skip button again
  c.h.advance(2000);
  int films = 0, frames = 0;
  for (std::size_t i = 0; i < g.view->numChildren(); ++i) {
    films += g.view->child(i)->name == "scoreFilm";
    frames += g.view->child(i)->name == "scoreFrame";
  }
  EXPECT_EQ(films, 1);
  EXPECT_EQ(frames, 1);
  // OK twice: one change back.
  auto ok = g.okButton->contentBounds();
  c.h.tap((ok.xMin + ok.xMax) / 2, (ok.yMin + ok.yMax) / 2);
  c.h.tap((ok.xMin + ok.xMax) / 2, (ok.yMin + ok.yMax) / 2);
  c.h.advance(400);
  EXPECT_EQ(c.sb->currentName(), "minigame-scene");
}

TEST(Game, ChoiceCollisionsAreJudgedByIdAndSide) {
  Corner c;
  auto g = std::make_shared<Game>();
  auto card = std::make_shared<minigames::Choice>();
  auto mine = std::make_shared<vutils::Sensor>();
  mine->id = "3585", mine->stype = "choice", mine->owner = card;
  auto same = std::make_shared<vutils::Sensor>();
  same->id = "3585", same->stype = "answer";
  auto other = std::make_shared<vutils::Sensor>();
  other->id = "3586", other->stype = "answer";
  auto twin = std::make_shared<vutils::Sensor>();
  twin->id = "3585", twin->stype = "choice";
  auto hit = [&](const std::shared_ptr<vutils::Sensor>& o, engine::physics::CollisionPhase phase) {
    engine::physics::CollisionEvent e;
    e.phase = phase;
    e.other = o.get();
    return g->onChoiceCollision(*mine, e);
  };
  EXPECT_FALSE(hit(twin, engine::physics::CollisionPhase::Began));  // two cards: ignored
  EXPECT_FALSE(card->hitting);
  EXPECT_TRUE(hit(other, engine::physics::CollisionPhase::Began));
  EXPECT_TRUE(card->hitting);
  EXPECT_FALSE(card->isCorrect);
  EXPECT_TRUE(hit(same, engine::physics::CollisionPhase::Began));
  EXPECT_TRUE(card->isCorrect);
  EXPECT_EQ(card->other.lock(), same);
  // Leaving the earlier target, met before this one, keeps the hit.
  EXPECT_TRUE(hit(other, engine::physics::CollisionPhase::Ended));
  EXPECT_TRUE(card->hitting);
  EXPECT_TRUE(card->isCorrect);
  EXPECT_TRUE(hit(same, engine::physics::CollisionPhase::Ended));
  EXPECT_FALSE(card->isCorrect);
  EXPECT_FALSE(card->hitting);
  EXPECT_EQ(card->other.lock(), same);  // the last target stays
  // The handed-out handler does nothing once the game is gone.
  auto handler = g->choiceCollisionHandler();
  g.reset();
  engine::physics::CollisionEvent e;
  e.phase = engine::physics::CollisionPhase::Began;
  e.other = other.get();
  handler(*mine, e);
  EXPECT_FALSE(card->hitting);
}

TEST(Game, EachSceneOfTheTablePassesItsRowToItsKind) {
  Corner c;
  for (const auto& row : minigames::gameTable()) minigames::kinds()[row.kind] = [] {
      return std::make_shared<minitest::ScriptedKind>();
    };
  minigames::registerMinigameScenes(*c.sb);
  constexpr auto L = vutils::CardKind::Letter, V = vutils::CardKind::Vowel;
  struct Want {
    int id, goals;
    double timeOutSec;
    vutils::CardKind gameType;
  } want[] = {{1, 4, 599, L}, {2, 8, 599, L}, {3, 4, 30, L}, {4, 4, 30, L},  {5, 4, 599, L},
              {6, 4, 30, V},  {7, 6, 45, L},  {9, 8, 599, V}, {10, 4, 30, L}};
  for (const auto& w : want) {
    SCOPED_TRACE(w.id);
    const std::string name = "minigame" + std::to_string(w.id);
    c.sb->loadScene(name);
    auto* g = c.game(w.id);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->id.value(), w.id);
    EXPECT_EQ(g->goals, w.goals);
    EXPECT_EQ(g->timeOutSec, w.timeOutSec);
    EXPECT_EQ(g->gameType, w.gameType);
    EXPECT_EQ(g->progressBar->barsCount, w.goals);
    EXPECT_EQ(c.logged.back(), "PLAY MINIGAME" + std::to_string(w.id));
    c.sb->purgeScene(name);
    EXPECT_FALSE(c.game(w.id));
  }
  EXPECT_TRUE(c.sb->hasScene("minigame8"));
}

TEST(Game, LeavingDuringTheReviewGivesNoStarsThoughTheResultIsSaved) {
  Corner c;
  c.playedBefore(1);
  Game& g = enterGame(c);
  c.h.advance(3200 + 30000);
  for (int i = 0; i < 4; ++i) g.doCorrect();
  EXPECT_GT(g.accurate, 0);
  g.win();
  c.backKey();  // before the score frame shows
  c.h.advance(400);
  auto* menu = c.sb->getSceneAs<minigames::MinigameMenu>("minigame-scene");
  EXPECT_FALSE(menu->wheel());
  auto rec = vutils::loadMinigame(1);
  ASSERT_TRUE(rec);
  EXPECT_GT(rec->accurate, 0);  // the result was saved all the same
}

TEST(Game, TheTickStopsWhilePausedAndStartsAgainAfterResume) {
  Corner c;
  c.playedBefore(1);
  minitest::ScriptedKind::tune = [](minigames::GameOptions& o) {
    o.timeLimit = true;
    o.timeOutSec = 5;
    o.skipCountdown = true;
  };
  Game& g = enterGame(c);
  c.h.advance(2900);
  EXPECT_EQ(c.sound->count(TICK_SOUND), 0);  // more than 2 s left
  c.h.advance(200);
  EXPECT_EQ(c.sound->count(TICK_SOUND), 1);
  g.pause();
  EXPECT_FALSE(c.sound->isChannelPlaying(EFX_CHANNEL2));
  c.h.advance(1000);
  EXPECT_EQ(c.sound->count(TICK_SOUND), 1);
  g.resume();
  c.h.frame();
  EXPECT_EQ(c.sound->count(TICK_SOUND), 2);
}

#include "minigames/keys.h"
#include "foundation/hooks/bars.h"
#include "foundation/hooks/scenes.h"
#include "foundation/global.h"
#include "modules/common/vutils.h"
#include "modules/common/vutils_minigame.h"

TEST(LetterKeyTest, NumbersAndLettersMeetInOneKey) {
  struct Case { const char* text; std::optional<long> key; };
  const Case cases[] = {
      {"3585", 3585}, {" 3585 ", 3585}, {"ก", 3585}, {"ข", 3586},
      {"", std::nullopt}, {"กา", std::nullopt}, {"35x", std::nullopt},
      {"0", std::nullopt}, {"99999999999999999999", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(minigames::letterKeyOf(c.text), c.key) << c.text;
  EXPECT_EQ(minigames::letterText(3585), "ก");
}
