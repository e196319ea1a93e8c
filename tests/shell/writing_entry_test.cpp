// The writing game as the game entry runs it: its own sound player on the
// entry's audio (simulated on the virtual clock), so that what a child hears
// is what these tests measure.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/audio.h"
#include "foundation/constants.h"
#include "foundation/global.h"
#include "foundation/hooks/bars.h"
#include "foundation/hooks/writing.h"
#include "modules/common/vutils.h"
#include "modules/script/letter_data.h"
#include "shell_fixture.h"
#include "tests/shell/play_steps.h"
#include "writing/game/tracing_rules.h"
#include "writing/game/writewordgame.h"

using namespace shell_test;

namespace {

void trace(Game& g, writegame::WriteWordGame& w, long code) {
  for (const Stroke& s : writegame::IdealTouches(LoadLetterData(code), 6)) {
    auto* lg = w.letterGroup();
    auto at = [&](const engine::Point& p) { return lg->localToContent(p.x, p.y); };
    g.h.touchBegan(at(s[0]).x, at(s[0]).y);
    for (std::size_t i = 1; i < s.size(); ++i) g.h.touchMoved(at(s[i]).x, at(s[i]).y);
    g.h.touchEnded(at(s.back()).x, at(s.back()).y);
  }
}

// The plays of the counting sound ("score") on a channel, and whether one is on now.
struct Counting {
  int plays = 0;
  bool playing = false;
};
Counting countingOn(Game& g, int channel) {
  Counting c;
  for (const auto& p : g.entry->audio().sim()->plays())
    if (p.file.find("score") != std::string::npos && p.channel == channel) ++c.plays, c.playing |= !p.endMs;
  return c;
}

}  // namespace

// The word's replay counts up on the third effect channel at half the
// effects volume, under the letters said on the others at the full one;
// the count stops with the replay.
TEST(WritingEntry, TheWordReplayCountsOnTheThirdChannelAtHalfTheEffectsVolume) {
  Game g("phone");
  g.returningPlayer();
  g.start();
  g.h.advance(9500);
  Global().settings.sfxVolume = 0.6;
  g.sb().gotoScene(writegame::WriteWordGame::NAME, "", 0,
                   engine::makeParams(nlohmann::json{{"text", "กข"}, {"textData", {{"text", "กข"}, {"id", 1}}}}));
  g.h.advance(50);
  auto* w = g.sb().getSceneAs<writegame::WriteWordGame>(writegame::WriteWordGame::NAME);
  ASSERT_TRUE(w && w->isWordWriting());
  auto& audio = g.entry->audio();
  EXPECT_DOUBLE_EQ(audio.getVolume(EFX_CHANNEL3), 0.6) << "the entry sets every effect channel to the effects volume";
  g.h.advance(2600);  // the word card, then the first board
  ASSERT_TRUE(w->board());
  trace(g, *w, 3585);
  g.h.advance(2700);  // the next character slides in
  ASSERT_EQ(w->letterStr(), "ข");
  trace(g, *w, 3586);
  EXPECT_EQ(countingOn(g, EFX_CHANNEL3).plays, 0) << "no count before the replay";
  // the replay waits for ข's clip (ขอ ไข่, 1.3 s) to end
  for (int i = 0; i < 100 && !w->skipButton()->isVisible(); ++i) g.h.advance(50);
  ASSERT_TRUE(w->skipButton()->isVisible()) << "the replay runs";
  const Counting during = countingOn(g, EFX_CHANNEL3);
  EXPECT_EQ(during.plays, 1);
  EXPECT_TRUE(during.playing);
  EXPECT_DOUBLE_EQ(audio.getVolume(EFX_CHANNEL3), 0.3);
  EXPECT_DOUBLE_EQ(audio.getVolume(EFX_CHANNEL), 0.6);
  EXPECT_DOUBLE_EQ(audio.getVolume(EFX_CHANNEL2), 0.6);
  // A tap on the skip button ends the replay and its count.
  g.h.advance(550);
  auto c = w->skipButton()->localToContent(0, 0);
  g.h.tap(c.x, c.y);
  g.h.advance(100);
  EXPECT_FALSE(countingOn(g, EFX_CHANNEL3).playing);
}

using play_steps::shownNamed;
using play_steps::tapOn;

// The tech-demo build: the language menu starts the writing game on a
// flag's letter; its result frame has no ranking strip and offers its own
// row (language, retry, share); the row's language button brings the menu
// over the frame, which steps aside, and a flag restarts at its letter.
TEST(WritingEntry, TheTechDemoFrameOffersItsOwnRowAndTheLanguageMenu) {
  Game g("phone");
  shell::GameEntryOptions o;
  o.switches.TECH_DEMO_BUILD = true;
  bool consoleMade = false;
  g.start(std::move(o));
  if (auto made = hooks::writing().newRankConsole)
    hooks::writing().newRankConsole = [made, &consoleMade](const RankConsoleRequest& rq) {
      consoleMade = true;
      return made(rq);
    };
  g.h.advance(1500);
  ASSERT_EQ(g.scene(), "techmenu");
  auto* th = shownNamed(g.h.stage(), "flag-th");
  ASSERT_TRUE(th);
  tapOn(g, *th);
  g.h.advance(1500);
  ASSERT_EQ(g.scene(), writegame::WriteWordGame::NAME);
  auto* w = g.sb().getSceneAs<writegame::WriteWordGame>(writegame::WriteWordGame::NAME);
  ASSERT_TRUE(w);
  EXPECT_EQ(w->letterStr(), "ก");
  g.h.advance(3000);  // said, then the guide
  trace(g, *w, 3585);
  for (int i = 0; i < 100 && !w->photoCard(); ++i) g.h.advance(50);
  ASSERT_TRUE(w->photoCard());
  g.h.advance(1200);
  g.h.tap(3, 3);
  for (int i = 0; i < 400 && w->frameState() != writegame::FrameStage::Waiting; ++i) g.h.advance(50);
  ASSERT_EQ(w->frameState(), writegame::FrameStage::Waiting);
  g.h.advance(2000);
  EXPECT_FALSE(consoleMade) << "no ranking strip in the tech-demo build";
  const auto& set = w->frame();
  ASSERT_TRUE(set.frame && set.frame->buttonGroup);
  EXPECT_TRUE(set.frame->buttonGroup->isVisible());
  EXPECT_DOUBLE_EQ(set.frame->buttonGroup->xScale(), 1);
  EXPECT_DOUBLE_EQ(set.frame->buttonGroup->alpha(), 1);
  EXPECT_FALSE(set.retryButton && set.retryButton->isVisible()) << "the row stands in for the outside buttons";
  ASSERT_EQ(set.frame->buttons.size(), 3u);
  // The language button: the menu over the frame, which steps aside.
  tapOn(g, *set.frame->buttons[0]);
  g.h.advance(800);
  EXPECT_FALSE(set.frame->isVisible());
  auto* jp = shownNamed(g.h.stage(), "flag-jp");
  ASSERT_TRUE(jp);
  tapOn(g, *jp);
  g.h.advance(100);
  EXPECT_FALSE(w->resultFrame()) << "the frame goes with the restart";
  EXPECT_FALSE(shownNamed(g.h.stage(), "flag-jp")) << "the menu is gone at once";
  g.h.advance(1000);
  EXPECT_EQ(w->letterStr(), "あ");
  EXPECT_EQ(g.scene(), writegame::WriteWordGame::NAME);
  // The home button leaves the demonstration back to its menu.
  ASSERT_TRUE(Global().homeButtonOnRelease);
  Global().homeButtonOnRelease();
  g.h.advance(1500);
  EXPECT_EQ(g.scene(), "techmenu");
}

// Free practice as the practice picker opens it: the letter traced freely
// earns no frame, its OK hands half the attempt's coins (rounded down) back
// to the picker, and they reach the saved player through the entry's
// reward popup.
TEST(WritingEntry, FreePracticesOkPaysHalfItsCoinsIntoThePlayersRecord) {
  Game g("phone");
  g.returningPlayer();  // 120 coins
  g.start();
  g.h.advance(9500);
  g.sb().gotoScene(writegame::WriteWordGame::NAME, "", 0,
                   engine::makeParams(nlohmann::json{{"text", "ก"}, {"freeWrite", 1}}));
  g.h.advance(50);
  auto* w = g.sb().getSceneAs<writegame::WriteWordGame>(writegame::WriteWordGame::NAME);
  ASSERT_TRUE(w);
  for (int i = 0; i < 200 && !(w->board() && w->board()->model().pens[0].enabled); ++i) g.h.advance(100);
  ASSERT_TRUE(w->board() && w->board()->model().pens[0].enabled) << "the reveal, then the pen";
  trace(g, *w, 3585);
  ASSERT_TRUE(w->board()->rules().complete());
  const double coins = w->board()->result().coins;
  ASSERT_GT(coins, 1);
  g.h.advance(8000);
  EXPECT_FALSE(w->resultFrame());
  ASSERT_TRUE(w->greenOkButton() && w->greenOkButton()->isVisible());
  tapOn(g, *w->greenOkButton());
  ASSERT_TRUE(g.h.runFramesUntil([&] { return g.scene() == "trainscene"; }, 5000));
  ASSERT_TRUE(g.h.runFramesUntil([] { return !Global().backButtonDisabled; }, 20000)) << "the popup closes";
  EXPECT_EQ(Global().player->coins, 120 + std::floor(coins * 0.5));
}

// Word mode from the entry: the help button holds the word clock while the
// instruction shows again (the back key closes it and the clock runs on).
// The time-up band comes with its retry, which begins the word again (the
// clock counts up without a limit, so nothing in the game calls timeOut).
TEST(WritingEntry, WordModesHelpHoldsTheClockAndTheTimeUpBandRetriesTheWord) {
  Game g("phone");
  g.returningPlayer();
  g.start();
  g.h.advance(9500);
  MinigameRecord seen;
  seen.id = 8, seen.isInstructionShowed = true;
  vutils::saveMinigame(seen);
  g.sb().gotoScene(writegame::WriteWordGame::NAME, "", 0,
                   engine::makeParams(nlohmann::json{{"text", "กข"}, {"minigameId", 8}}));
  g.h.advance(3600);
  auto* w = g.sb().getSceneAs<writegame::WriteWordGame>(writegame::WriteWordGame::NAME);
  ASSERT_TRUE(w && w->isWordWriting() && w->wordWatch());
  ASSERT_TRUE(w->wordWatch()->isRunning);
  ASSERT_TRUE(hooks::bars().helpButton && hooks::bars().helpButton->isVisible());
  EXPECT_EQ(hooks::bars().helpButton->alpha(), 1);
  tapOn(g, *hooks::bars().helpButton);
  g.h.advance(500);
  ASSERT_TRUE(shownNamed(g.h.stage(), "instructionDialog"));
  const double clock = w->wordWatch()->countDown->getElapsed();
  g.h.advance(3000);
  EXPECT_EQ(w->wordWatch()->countDown->getElapsed(), clock);
  g.back();
  g.h.advance(1000);
  EXPECT_FALSE(shownNamed(g.h.stage(), "instructionDialog"));
  EXPECT_GT(w->wordWatch()->countDown->getElapsed(), clock);
  w->timeOut();
  ASSERT_TRUE(w->isTimeOuted());
  // The alarm, then the band turns upright and its retry grows opaque.
  ASSERT_TRUE(w->timeUpGroup());
  auto* retry = w->timeUpGroup()->findByName("retryButton");
  ASSERT_TRUE(retry);
  ASSERT_TRUE(g.h.runFramesUntil([&] { return w->timeUpGroup()->isVisible() && retry->alpha() == 1; }, 10000));
  tapOn(g, *retry);
  g.h.advance(100);
  EXPECT_FALSE(w->isTimeOuted());
  EXPECT_EQ(w->letterStr(), "ก");
}

// A digit from the entry: the speech module says it as a number (its clip
// "numbers/1") when the board opens and when it is written, never as a
// letter; leaving the game cuts the speech.
TEST(WritingEntry, ADigitIsSaidAsANumberAndLeavingCutsTheSpeech) {
  Game g("phone");
  g.returningPlayer();
  g.start();
  g.h.advance(9500);
  auto* sim = g.entry->audio().sim();
  sim->clearPlays();
  auto numberClips = [&] {
    int n = 0;
    for (const auto& p : sim->plays()) n += p.file.find("voices/numbers/1.mp3") != std::string::npos;
    return n;
  };
  g.sb().gotoScene(writegame::WriteWordGame::NAME, "", 0, engine::makeParams(nlohmann::json{{"text", "๑"}}));
  g.h.advance(50);
  auto* w = g.sb().getSceneAs<writegame::WriteWordGame>(writegame::WriteWordGame::NAME);
  ASSERT_TRUE(w);
  EXPECT_EQ(numberClips(), 1) << "said at the start";
  g.h.advance(3000);
  ASSERT_TRUE(w->board());
  trace(g, *w, 3665);
  ASSERT_TRUE(w->board()->rules().complete());
  g.h.advance(100);
  EXPECT_EQ(numberClips(), 2) << "said again when written";
  for (const auto& p : sim->plays()) EXPECT_EQ(p.file.find("voices/letters"), std::string::npos) << p.file;
  // Leaving while it speaks: the clip ends at once.
  bool speaking = false;
  for (const auto& p : sim->plays()) speaking |= p.file.find("voices/") != std::string::npos && !p.endMs;
  ASSERT_TRUE(speaking);
  w->onReturn();
  g.h.advance(50);
  for (const auto& p : sim->plays()) {
    if (p.file.find("voices/") != std::string::npos) {
      EXPECT_TRUE(p.endMs) << p.file;
    }
  }
}
