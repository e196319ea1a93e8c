// The legacy engine's rules on their own: the clock's +5 capped at the full
// time and -5 down to the time-up band, the result stars of each game type,
// speech after the return, and the choices' own moves going with them.

#include <gtest/gtest.h>

#include "engine/time/timers.h"
#include "legacy/kit_internal.h"
#include "modules/common/safe.h"
#include "tests/legacy/fixture.h"
#include "modules/common/vutils.h"
#include "modules/common/vutils_minigame.h"
#include "ui/cards.h"
#include "ui/vimagedialog.h"
#include "foundation/hooks/log.h"
#include "foundation/global.h"

using legacy_test::Kit;

namespace {

// The engine set up in a group of the stage, with a 30 s clock running.
void setUp(Kit& k, legacy::GameType type = legacy::GameType::Matching) {
  // The id is what New needs to build anything, and it returns later in the scene name
  // "minigame2". A test can therefore use the clock and group straight after this call.
  legacy::NewOptions o;
  o.gameId = 2;
  k.m().New(o);
  // The type is put in by hand after New, so a test can ask for one type's rules without that
  // game's cards or pens.
  k.m().gameType = type;
  // Started directly, with no start delay, so the time a test advances is the time the clock has
  // used.
  k.m().gameWatch->start();
}

}  // namespace

TEST(LegacyRules, ARightAnswerAddsFiveSecondsUpToTheFullTime) {
  struct Case {
    double elapsedMs;
    long before, after;
  };
  // Half seconds keep the reading away from a change of second. After 2.5 s the 30 s clock shows
  // 27, and five more would pass 30, so it stops there; after 17.5 s it shows 12 and goes to 17.
  for (Case c : {Case{2500, 27, 30}, Case{17500, 12, 17}}) {
    // Each case gets its own Kit because the minigame and Global are shared state, which the Kit
    // resets when it is built and again when it is destroyed.
    Kit k;
    setUp(k);
    k.h.advance(c.elapsedMs);
    ASSERT_EQ(*k.m().gameWatch->currentSecs, c.before);
    const int before = k.m().successCount;
    k.m().doCorrect();
    k.h.frame();
    EXPECT_EQ(*k.m().gameWatch->currentSecs, c.after) << "from " << c.before;
    EXPECT_EQ(k.m().successCount, before + 1);
    EXPECT_EQ(k.sound->plays.back().id, WINK_SOUND);
  }
}

TEST(LegacyRules, AWrongAnswerWithFourSecondsLeftTimesTheGameOutWithAlarmThenFail) {
  Kit k;
  setUp(k);
  // 25.5 s used leaves 4 on the clock, less than the five seconds a wrong answer costs, so doWrong
  // alone must end the game.
  k.h.advance(25500);
  ASSERT_EQ(*k.m().gameWatch->currentSecs, 4);
  k.m().doWrong();
  EXPECT_EQ(k.m().successCount, 0);
  ASSERT_TRUE(k.until([&] { return k.bandShown(); }, 5000));
  EXPECT_TRUE(k.m().isTimeOuted);
  // These are positions in the recorder's list, so comparing them gives the order of the sounds. A
  // sound not played gives -1, which is why alarm is checked before it is used as an index.
  const int alarm = k.sound->first(ALARM_SOUND), fail = k.sound->first(FAIL_SOUND);
  ASSERT_GE(alarm, 0);
  EXPECT_GT(fail, alarm);
  EXPECT_EQ(k.sound->plays[alarm].channel, EFX_CHANNEL2);
  // The retry button shows 2 s after the band.
  EXPECT_LT(k.m().timeUpButton->alpha(), 1);
  k.h.advance(2100);
  EXPECT_EQ(k.m().timeUpButton->alpha(), 1);
}

TEST(LegacyRules, ElapsedTimeGivesTheStarsOfTheTimedGames) {
  struct Case {
    long shown;
    int stars;
  };
  using legacy::GameType;
  // The cases hold the seconds still shown, not those used: 20 left of 30 is 10 s used and earns
  // three stars, 16 left is 14 s and earns two, 14 left is 16 s and earns one.
  for (GameType type : {GameType::Matching, GameType::LineMatching, GameType::LetterCardFlip})
    for (Case c : {Case{20, 3}, Case{16, 2}, Case{14, 1}}) {
      Kit k;
      setUp(k, type);
      // The clock is stopped first, so the time set next stays as it is while the stars are worked
      // out.
      k.m().gameWatch->cancel();
      k.m().gameWatch->setTime(c.shown);
      std::string caption;
      EXPECT_EQ(k.m().resultStars(&caption), c.stars) << "clock " << c.shown << ", type " << static_cast<int>(type);
      EXPECT_EQ(caption, std::to_string(c.shown) + " วินาที");
    }
}

TEST(LegacyRules, WordCompletionStarsFollowTheRightWordsAndTheConsonantVariantFailsBelowTwo) {
  struct Case {
    int right;
    int stars;
  };
  for (legacy::GameType type : {legacy::GameType::LetterCompletion, legacy::GameType::VowelCompletion}) {
    for (Case c : {Case{4, 3}, Case{3, 2}, Case{2, 1}, Case{1, 1}}) {
      Kit k;
      setUp(k, type);
      k.m().wordCompletion().words.resize(4);
      k.m().addProgressBarWidget(4);
      // Only the bar learns how many words were right: for three right words it gets 1, 1, 1, 0.
      for (int i = 0; i < 4; ++i) k.m().progressBar->push(i < c.right ? 1 : 0);
      std::string caption;
      EXPECT_EQ(k.m().resultStars(&caption), c.stars);
      EXPECT_EQ(caption, std::to_string(c.right) + "/4 คะแนน");
      // The end of the game: the consonant variant with one right word fails.
      bool finished = false;
      k.m().onGameFinish = [&] { finished = true; };
      // The count meets the goal in every case, even with one right word, so checkGameEnd sees a
      // completed game and the outcome must come from the score.
      k.m().successGoal = 4, k.m().successCount = 4;
      k.m().checkGameEnd();
      k.h.advance(2500);
      // One right word still earns a star from resultStars for both types, but at the end
      // LetterCompletion shows the band and never calls onGameFinish, while VowelCompletion
      // finishes.
      const bool fails = type == legacy::GameType::LetterCompletion && c.right < 2;
      EXPECT_EQ(finished, !fails) << "type " << static_cast<int>(type) << ", right " << c.right;
      EXPECT_EQ(k.bandShown(), fails);
      if (fails) {
        EXPECT_TRUE(k.m().timeUpImage != nullptr);
      }
    }
  }
}

TEST(LegacyRules, GuessingGivesTheRoundedUpAverageOfTheLetters) {
  struct Case {
    std::vector<int> stars;
    int result;
    const char* caption;
  };
  // Four letters with up to three stars each make 12. A sum of 7 averages 1.75 and 6 averages 1.5,
  // both giving 2; 10 averages 2.5 and gives 3.
  for (const Case& c : {Case{{3, 2, 0, 2}, 2, "7/12 คะแนน"}, Case{{3, 2, 0, 1}, 2, "6/12 คะแนน"},
                        Case{{0, 0, 0, 0}, 0, "0/12 คะแนน"}, Case{{3, 3, 3, 1}, 3, "10/12 คะแนน"}}) {
    Kit k;
    setUp(k, legacy::GameType::LettersGuessing);
    // The last value of each entry is the letter's star count; the others play no part in the
    // result.
    for (int s : c.stars) k.m().letterGuessing().spriteCards.push_back({nullptr, "", "", 0, s});
    std::string caption;
    EXPECT_EQ(k.m().resultStars(&caption), c.result);
    EXPECT_EQ(caption, c.caption);
  }
  Kit en({}, Language::English);
  setUp(en, legacy::GameType::LettersGuessing);
  for (int s : {3, 2, 0, 2}) en.m().letterGuessing().spriteCards.push_back({nullptr, "", "", 0, s});
  std::string caption;
  en.m().resultStars(&caption);
  EXPECT_EQ(caption, "Score 7/12");
}

TEST(LegacyRules, AReturnHandsTheStarsToTheMenuAndSilencesTheLetters) {
  Kit k;
  setUp(k);
  k.m().starCount = 2;
  k.m().returnToMiniGameMenu();
  EXPECT_EQ(Global().nextScene, "minigame-scene");
  EXPECT_EQ(Global().previousScene, "minigame2");
  bool said = false;
  k.m().speakLetter("ก", [&] { said = true; });
  // The recorder ends a sound after 300 ms, so a completion waiting on one would have run by now.
  k.h.advance(500);
  EXPECT_FALSE(said);
}

TEST(LegacyRules, TheTimeNoticeShowsItsSignAndFadesAfterASecond) {
  struct Case {
    int amount;
    bool plus, minus;
  };
  // Only the sign of the amount counts. Zero shows the notice with neither picture, unlike
  // minigame_helper's showTimeNotify, where zero means plus.
  for (Case c : {Case{1, true, false}, Case{-1, false, true}, Case{0, false, false}}) {
    Kit k;
    setUp(k);
    k.m().showTimeNotify(c.amount, 100, 100);
    EXPECT_TRUE(k.m().timeNotice->isVisible());
    EXPECT_EQ(k.m().noticePlus->isVisible(), c.plus);
    EXPECT_EQ(k.m().noticeMinus->isVisible(), c.minus);
    k.h.advance(900);
    EXPECT_EQ(k.m().timeNotice->alpha(), 1);
    k.h.advance(400);
    EXPECT_EQ(k.m().timeNotice->alpha(), 0);
  }
}

// The wrong sign's completion runs once (the fade's), as the right sign's does.
TEST(LegacyRules, ASignsCompletionRunsOnce) {
  for (legacy::SignKind kind : {legacy::SignKind::Wrong, legacy::SignKind::Correct}) {
    Kit k;
    setUp(k);
    int calls = 0;
    legacy::SignOptions o;
    o.onComplete = [&] { ++calls; };
    k.m().showSignImage(kind, o);
    k.h.advance(2000);
    EXPECT_EQ(calls, 1) << static_cast<int>(kind);
    // The right sign has faded out completely, while the wrong one comes to rest at 0.8.
    EXPECT_NEAR(k.m().signImage->alpha(), kind == legacy::SignKind::Wrong ? 0.8 : 0, 1e-9);
  }
}

// The flight home and the mark's fade run outside the kit, so the return's
// cancel-all does not stop them; they end when their choice goes.
TEST(LegacyRules, AChoicesOwnMovesEndWithTheChoice) {
  Kit k;
  setUp(k);
  k.m().choiceWidth = k.m().choiceHeight = 105;
  auto card = k.m().createLetterCard("ก", "", 3585);
  k.m().gameGroup->insert(card);
  k.m().createDragableChoice(card);
  // Home is set away from where the card stands, so restore(true) has a distance to fly and its
  // transition is still active below.
  card->xStart = 100, card->yStart = 100;
  card->setPosition(300, 300);
  card->disable();
  card->restore(true);
  card->hideLock();
  // The handles are copied so they can still be checked after removeSelf, whatever it does to the
  // card's own fields.
  engine::Handle move = card->restoreMove, fade = card->lockFade;
  ASSERT_TRUE(k.h.rt().transitions().isActive(move));
  legacy::kit().cancelAll();
  EXPECT_TRUE(k.h.rt().transitions().isActive(move));
  const std::size_t bodies = k.world->bodyCount();
  card->removeSelf();
  EXPECT_FALSE(k.h.rt().transitions().isActive(move));
  EXPECT_FALSE(k.h.rt().transitions().isActive(fade));
  EXPECT_EQ(k.world->bodyCount(), bodies - 1);  // its sensor went too
}

TEST(LegacyRules, WithoutAGameIdNothingIsBuilt) {
  Kit k;
  std::vector<std::string> log;
  hooks::log().dbg = [&](const std::string& m) { log.push_back(m); };
  // No id is set, and setUp can't be used here because it starts the clock, which New leaves
  // unbuilt in this case.
  legacy::NewOptions o;
  k.m().New(o);
  EXPECT_FALSE(k.m().gameWatch);
  EXPECT_NE(std::find(log.begin(), log.end(), "gameId is required."), log.end());
}

TEST(LegacyRules, TheBackKeyIsTakenOnlyWhenAHandlerWasInstalled) {
  for (bool installed : {false, true}) {
    Kit k;
    // The handler must be there before setUp, since New looks for one: it leaves an empty slot
    // empty and replaces a handler with its own. This one does nothing, so the change of nextScene
    // below can only come from the game's.
    if (installed) Global().onDeviceBackBtn = [] {};
    setUp(k);
    EXPECT_EQ(static_cast<bool>(Global().onDeviceBackBtn), installed);
    if (installed) {
      Global().onDeviceBackBtn();
      EXPECT_EQ(Global().nextScene, "minigame-scene");
    }
  }
}

// The help pauses what runs and resumes exactly that; during the start delay
// it holds the launch until the dialog has closed and the rest of the delay run.
TEST(LegacyRules, TheHelpPausesAndResumesThePlay) {
  Kit k;
  k.start("matching");
  auto& m = k.m();
  // start has advanced only 50 ms, so the help opens while the launch is still waiting.
  k.m().showInstruction();
  ASSERT_TRUE(m.instructionDialog);
  k.h.advance(3000);
  EXPECT_FALSE(m.gameWatch->isRunning) << "the start delay is held";
  m.instructionDialog->close();
  ASSERT_TRUE(k.until([&] { return m.gameWatch->isRunning; }, 3000));
  k.h.advance(2000);
  const long before = *m.gameWatch->currentSecs;
  m.showInstruction();
  k.h.advance(5000);
  EXPECT_TRUE(m.gameWatch->isPaused);
  EXPECT_EQ(*m.gameWatch->currentSecs, before);
  m.instructionDialog->close();
  ASSERT_TRUE(k.until([&] { return !m.gameWatch->isPaused; }, 3000));
  // Just over two seconds, so the shown whole second must drop wherever in a second the pause
  // fell.
  k.h.advance(2100);
  EXPECT_LT(*m.gameWatch->currentSecs, before);
  // The game's record now says the help was seen, from the catalogue's default.
  auto rec = vutils::loadMinigame(legacy::legacyGameId("matching"));
  ASSERT_TRUE(rec);
  EXPECT_TRUE(rec->isInstructionShowed);
  EXPECT_EQ(rec->id, legacy::legacyGameId("matching"));
}
