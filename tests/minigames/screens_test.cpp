// Pictures of the minigame corner on the tablet, the phone and the tall
// phone, in Thai and English, compared with the goldens under
// tests/golden/minigames/: the menu's two pages, a game in play, the score
// frame, the failure band, the word-writing choice, and the reward wheel's
// result.

#include <gtest/gtest.h>

#include <functional>

#include "engine/backend/software_renderer.h"
#include "modules/common/tables.h"
#include "tests/minigames/fixture.h"
#include "tests/support/golden.h"
#include "foundation/hooks/scenes.h"
#include "ui/game_ui.h"
#include "modules/common/vutils_display.h"
#include "modules/common/vutils_minigame.h"

using minitest::Corner;

namespace {

using testing_support::kPictureScreens;
using testing_support::PictureScreen;

void forEveryScreen(const std::function<void(Corner&, const std::string& tag)>& fn) {
  for (const PictureScreen& s : kPictureScreens)
    for (Language lang : {Language::Thai, Language::English}) {
      AppRandom().seed(7);
      Corner c(testing_support::drawingAt(s.w, s.h), lang);
      fn(c, std::string(s.name) + (lang == Language::Thai ? "-th" : "-en"));
    }
}

void check(Corner& c, const std::string& name) {
  EXPECT_TRUE(testing_support::matchesGolden(c.h.picture().get(), "minigames/" + name));
}

}  // namespace

TEST(MinigameScreens, TheMenusTwoPages) {
  forEveryScreen([](Corner& c, const std::string& tag) {
    auto& m = c.openMenu(1);
    c.h.advance(1000);
    check(c, "menu-page1-" + tag);
    m.nextPage();
    c.h.advance(1000);
    check(c, "menu-page2-" + tag);
  });
}

TEST(MinigameScreens, AGameInPlayAndItsScoreFrame) {
  forEveryScreen([](Corner& c, const std::string& tag) {
    c.playedBefore(1);
    c.openMenu(1);
    ChangeToMiniGameScene(1);
    c.h.advance(400 + 3100 + 2000);
    auto* g = c.game();
    ASSERT_TRUE(g);
    // A board of three cards in the play band, as a kind lays one out.
    const double w = c.h.rt().contentWidth();
    int i = 0;
    for (const char* letter : {"ก", "ข", "ค"}) {
      auto card = vutils::createLetterCard(letter);
      vutils::autoResize(*card, w / 4);
      card->setPosition(w * (1 + i++) / 4, g->centerY);
      g->view->insert(card);
    }
    g->doCorrect();
    g->doWrong();
    c.h.advance(300);
    // The clock stands below the tall phone's notch band.
    EXPECT_GE(g->gameWatch->contentBounds().yMin, ui::NotchBand() + 10) << tag;
    EXPECT_EQ(ui::NotchBand() > 0, tag.rfind("tallphone", 0) == 0) << tag;
    check(c, "game-play-" + tag);
    for (int i = 0; i < 3; ++i) g->doCorrect();
    g->win();
    c.h.advance(400 + 1300 + 400);
    check(c, "game-score-" + tag);
  });
}

TEST(MinigameScreens, TheFailureBand) {
  forEveryScreen([](Corner& c, const std::string& tag) {
    c.playedBefore(1);
    minitest::ScriptedKind::tune = [](minigames::GameOptions& o) {
      o.timeLimit = true;
      o.timeOutSec = 5;
      o.skipCountdown = true;
    };
    c.openMenu(1);
    ChangeToMiniGameScene(1);
    c.h.advance(400 + 5200 + 600 + 600 + 2100);
    auto* g = c.game();
    ASSERT_TRUE(g && g->isTimeOuted);
    check(c, "game-fail-" + tag);
  });
}

TEST(MinigameScreens, TheWordWritingChoice) {
  forEveryScreen([](Corner& c, const std::string& tag) {
    c.openMenu(1);
    c.sb->gotoScene("minigame8", "flipFadeOutIn", 300);
    c.h.advance(400);
    check(c, "word-writing-" + tag);
  });
}

TEST(MinigameScreens, TheRewardWheelsResult) {
  forEveryScreen([](Corner& c, const std::string& tag) {
    auto& m = c.openMenu(1);
    m.wheelRandom = [](int, int) { return 1; };
    m.loadRoulette(3);
    m.showRoulette();
    c.h.advance(700);
    c.backKey();
    c.backKey();
    c.h.advance(500);
    check(c, "wheel-" + tag);
  });
}
