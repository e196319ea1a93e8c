// The game through its entry on the tall phone, drawn in part: every frame
// (the menu coming up, the menu at rest, a panel opening, the writing
// game's pen moves) is byte for byte the frame drawn whole, and the menu at
// rest draws no frame whole.

#include <gtest/gtest.h>

#include "maps/mapscene.h"
#include "modules/script/letter_data.h"
#include "shell/main_menu.h"
#include "shell_fixture.h"
#include "tests/support/whole_frames.h"
#include "writing/game/tracing_rules.h"
#include "writing/game/write_board.h"
#include "writing/game/writewordgame.h"

using namespace shell_test;

namespace {

// A returning player's menu past its intro, each frame from then on drawn
// in part and whole and compared.
testing_support::WholeFrameCheck* onTheMenuCheckingEveryFrame(Game& g, int language) {
  g.returningPlayer(language);
  g.start();
  g.h.advance(9500);
  auto checked = std::make_unique<testing_support::WholeFrameCheck>(g.dev.pixelWidth, g.dev.pixelHeight);
  auto* check = checked.get();
  g.h.rt().setRenderer(std::move(checked));
  return check;
}

}  // namespace

TEST(GameFramesInPart, EqualWholeFramesOnTheTallPhoneInBothLanguages) {
  for (int language : {1, 2}) {
    SCOPED_TRACE(language == 1 ? "Thai" : "English");
    Game g("tallphone");
    auto checked = std::make_unique<testing_support::WholeFrameCheck>(g.dev.pixelWidth, g.dev.pixelHeight);
    auto* check = checked.get();
    g.h.rt().setRenderer(std::move(checked));
    g.returningPlayer(language);
    g.start();
    g.h.advance(500);
    g.h.tap(40, 600);  // ends the intro's fall
    g.h.advance(1000);
    const int before = check->checked, skippedBefore = check->skipped, partialBefore = check->partial;
    g.h.advance(2000);  // the menu at rest
    // At rest no frame is drawn whole: frames that change draw their
    // changes only.
    const int frames = check->checked - before, skipped = check->skipped - skippedBefore;
    const int partial = check->partial - partialBefore;
    EXPECT_EQ(skipped + partial, frames);
    tapObject(g, "settingButton");
    g.h.advance(1000);
    EXPECT_EQ(check->mismatch, "");
  }
}

// The writing game's pen on the tall phone: each move's frame (the ink
// grown, the letter picture drawn stretched and kept so, markers cut by
// their clips) drawn in part is the frame drawn whole, every stroke of ฐ.
TEST(GameFramesInPart, PenMovesOnTheTallPhoneEqualWholeFrames) {
  for (int language : {1, 2}) {
    SCOPED_TRACE(language == 1 ? "Thai" : "English");
    Game g("tallphone");
    auto* check = onTheMenuCheckingEveryFrame(g, language);
    g.sb().gotoScene(writegame::WriteWordGame::NAME, "", 0, engine::makeParams(nlohmann::json{{"text", "ฐ"}}));
    g.h.advance(3000);
    auto* w = g.sb().getSceneAs<writegame::WriteWordGame>(writegame::WriteWordGame::NAME);
    ASSERT_TRUE(w && w->board());
    const int before = check->checked, partialBefore = check->partial;
    for (const Stroke& s : writegame::IdealTouches(LoadLetterData(0x0E10), 6)) {
      auto at = [&](const engine::Point& p) { return w->letterGroup()->localToContent(p.x, p.y); };
      g.h.touchBegan(at(s[0]).x, at(s[0]).y);
      for (std::size_t i = 1; i < s.size(); ++i) g.h.touchMoved(at(s[i]).x, at(s[i]).y);
      g.h.touchEnded(at(s.back()).x, at(s.back()).y);
    }
    EXPECT_TRUE(w->board() && w->board()->rules().complete());
    EXPECT_GT(check->checked - before, 200);
    // Moves draw in part.
    EXPECT_GT(check->partial - partialBefore, (check->checked - before) / 2);
    EXPECT_EQ(check->mismatch, "");
  }
}

// The letter map on the tall phone, where its picture is drawn stretched
// over the screen and past its sides: the menu's fade to the map, a finger's
// swipe up to the next map and down again (the copy of the map left and
// the next one sliding in; what only moved is moved), each frame drawn in
// part is the frame drawn whole.
TEST(GameFramesInPart, MapEntryAndSwipesOnTheTallPhoneEqualWholeFrames) {
  for (int language : {1, 2}) {
    SCOPED_TRACE(language == 1 ? "Thai" : "English");
    Game g("tallphone");
    auto* check = onTheMenuCheckingEveryFrame(g, language);
    g.h.advance(500);
    tapObject(g, "menu-play");
    g.h.advance(1500);
    ASSERT_EQ(g.scene(), "mapscene");
    const double x = g.dev.pixelWidth * 0.2, y = g.dev.pixelHeight * 0.6;
    for (double dir : {-1.0, 1.0}) {
      const int shiftedBefore = check->shiftedFrames();
      g.h.touchBegan(x, y);
      g.h.touchMoved(x, y + dir * 50);
      g.h.touchMoved(x, y + dir * 100);
      g.h.touchEnded(x, y + dir * 100);
      g.h.advance(1000);
      ASSERT_EQ(g.scene(), "mapscene");
      EXPECT_EQ(g.sb().getSceneAs<maps::MapScene>("mapscene")->mapIndex(), dir < 0 ? 2 : 1);
      // The slide moves the frame before's pixels instead of drawing them.
      EXPECT_GT(check->shiftedFrames() - shiftedBefore, 10);
    }
    EXPECT_EQ(check->mismatch, "");
  }
}
