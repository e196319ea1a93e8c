// A first start as a child plays it, through the game entry on the virtual
// clock: a fresh documents directory, a tap on a flag, the loading screen,
// the menu after its intro, a tap on play, the letter map. No screen of the
// way stays dimmed by a film with nothing in front of it; the loading
// screen's caption stands whole in its corner, clear of the logo; pictures
// of the four screens on three devices in both languages. And a minigame's
// how-to stands in front of its film.

#include <gtest/gtest.h>

#include <string>

#include "engine/display/text.h"
#include "foundation/global.h"
#include "shell_fixture.h"
#include "tests/support/film_check.h"
#include "tests/support/golden.h"
#include "ui/game_ui.h"

using namespace shell_test;

namespace {

const char* const kDevices[] = {"phone", "tallphone", "tablet"};

std::string bareFilm(Game& g) {
  return testing_support::bareFilm(g.h.stage(), g.h.rt().contentWidth(), g.h.rt().contentHeight()).describe();
}

std::string suffix(const std::string& device, int language) {
  return device + (language == 1 ? "-th" : "-en");
}

// The steps of a first start, each ending where a child sees a screen at
// rest; see runs at each with that screen's name.
void playFirstStart(Game& g, int language, const std::function<void(const std::string& screen)>& see) {
  g.start();
  g.h.advance(600);
  ASSERT_EQ(g.scene(), shell::SELECT_LANG_SCENE);
  see("language");
  tapObject(g, language == 1 ? "languageFlag-th" : "languageFlag-en");
  ASSERT_TRUE(g.h.runFramesUntil([&] { return g.scene() == "loadingscene"; }, 3000));
  g.h.advance(33 * 12);  // the bar under way
  see("loading");
  ASSERT_TRUE(g.h.runFramesUntil([&] { return g.scene() == shell::MENU_SCENE; }, 10000));
  g.h.advance(11000);  // the intro over, the menu faded in, the start-up tasks run
  see("menu");
  tapObject(g, "menu-play");
  g.h.advance(1500);
  ASSERT_EQ(g.scene(), "mapscene");
  see("map");
}

}  // namespace

// The language dialog's film faded out on the kit, whose work the loading
// screen cancels on entering: the film stayed at 0.7 on the stage over the
// loading screen, the menu, the map and every later screen of the session.
TEST(FirstStartPlay, NoScreenOnTheWayToTheMapIsDimmedWithoutADialog) {
  for (const char* device : kDevices) {
    for (int language : {1, 2}) {
      Game g(device);
      playFirstStart(g, language, [&](const std::string& screen) {
        // The language dialog is in front of its film; nothing later is dimmed.
        if (screen == "language") {
          EXPECT_TRUE(g.h.modal()) << device;
        }
        EXPECT_EQ(bareFilm(g), "") << screen << " on " << suffix(device, language);
      });
      EXPECT_EQ(g.h.modal(), nullptr) << suffix(device, language);
    }
  }
}

// The caption was drawn under the logo on the phones (its first letter and
// marks covered) and stood in the tall phone's notch band.
TEST(FirstStartPlay, TheLoadingCaptionStandsWholeInItsCornerClearOfTheLogo) {
  for (const char* device : kDevices) {
    for (int language : {1, 2}) {
      Game g(device);
      playFirstStart(g, language, [&](const std::string& screen) {
        if (screen != "loading") return;
        auto* text = g.h.find<engine::Text>("loadingText");
        auto* logo = g.h.find("loadingLogo");
        ASSERT_TRUE(text && logo);
        const auto ink = engine::contentInkBounds(*text), l = logo->contentBounds();
        const double top = ui::NotchBand(), right = g.h.rt().contentWidth();
        const std::string at = suffix(device, language);
        EXPECT_NEAR(ink.yMin, top + 5, 1) << at;
        EXPECT_NEAR(ink.xMax, right - 5, 1) << at;
        EXPECT_TRUE(ink.xMax <= l.xMin || ink.xMin >= l.xMax || ink.yMax <= l.yMin) << at << ": the caption meets the logo";
      });
    }
  }
}

TEST(FirstStartPictures, TheLanguageChoiceTheLoadingScreenTheMenuAndTheMap) {
  for (const char* device : kDevices) {
    for (int language : {1, 2}) {
      Game g(device, true);
      playFirstStart(g, language, [&](const std::string& screen) {
        // The language choice is the same in both languages.
        if (screen == "language" && language == 2) return;
        const std::string name = "play/first-start-" + screen + "-" +
                                 (screen == "language" ? std::string(device) : suffix(device, language));
        EXPECT_TRUE(testing_support::matchesGolden(g.h.picture().get(), name));
      });
    }
  }
}

// The how-to of a minigame played the first time was put into the game's
// view, under its film on the stage: drawn dimmed, with nothing in front.
TEST(FirstStartPlay, AMinigamesFirstHowToStandsInFrontOfItsFilm) {
  for (const char* device : kDevices) {
    Game g(device);
    g.returningPlayer();
    g.start();
    g.h.advance(9500);
    Global().player->isMinigameInstructionShowed = true;  // the minigame menu's own how-to seen before
    tapObject(g, "menu-minigame");
    g.h.advance(1500);
    tapObject(g, "tile1");
    g.h.advance(400 + 3100 + 1000);
    ASSERT_EQ(g.scene(), "minigame1") << device;
    auto* modal = g.h.modal();
    ASSERT_TRUE(modal) << device;
    EXPECT_EQ(modal->name, "instructionDialog") << device;
    EXPECT_EQ(bareFilm(g), "") << device;
    // Closed by the back key, the game plays undimmed.
    g.back();
    g.h.advance(1500);
    EXPECT_FALSE(g.h.find("instructionDialog")) << device;
    EXPECT_EQ(g.h.modal(), nullptr) << device;
    EXPECT_EQ(bareFilm(g), "") << device;
  }
}
