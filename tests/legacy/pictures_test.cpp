// Three legacy games mid-play on the phone, the tall phone and the tablet,
// in Thai and English, compared with their golden pictures: word completion
// with its cards up, letter guessing with a letter asked, the card flip with
// a card turned. The game's clock stands below the tall phone's notch band.

#include <gtest/gtest.h>

#include "tests/legacy/fixture.h"
#include "tests/support/golden.h"
#include "ui/flip_cards.h"
#include "ui/game_ui.h"

using legacy_test::Kit;

namespace {

void midPlay(Kit& k, const std::string& game) {
  auto& m = k.m();
  k.start(game);
  if (game == "words") {
    ASSERT_TRUE(k.until([&] { return m.timeGague && m.timeGague->isRunning; }, 20000));
    k.h.advance(1500);
  } else if (game == "guessing") {
    ASSERT_TRUE(k.until([&] { return m.letterGuessing().letterIndex == 1 && m.timeGague->isRunning; }, 20000));
    k.h.advance(1000);
  } else {
    ASSERT_TRUE(k.until([&] { return m.isGameStarted && m.cardFlip().cards[0]->isEnabled(); }, 20000));
    k.tapOn(*m.cardFlip().cards[0]);
    k.h.advance(1000);
  }
}

}  // namespace

TEST(LegacyPictures, ThreeGamesMidPlayOnEveryScreenInBothLanguages) {
  for (const char* game : {"words", "guessing", "flip"})
    for (const auto& s : testing_support::kPictureScreens)
      for (Language lang : {Language::Thai, Language::English}) {
        const std::string name = std::string("legacy/") + game + "-" + s.name + (lang == Language::Thai ? "-th" : "-en");
        Kit k(testing_support::drawingAt(s.w, s.h), lang);
        midPlay(k, game);
        auto pic = k.h.picture();
        ASSERT_TRUE(pic);
        EXPECT_TRUE(testing_support::matchesGolden(pic.get(), name)) << name;
        ASSERT_TRUE(k.m().gameWatch) << name;
        EXPECT_GE(k.m().gameWatch->contentBounds().yMin, ui::NotchBand() + 10) << name;
        EXPECT_EQ(ui::NotchBand() > 0, std::string(s.name) == "tallphone") << name;
      }
}
