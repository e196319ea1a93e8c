// The writing game's score frame as a child reaches it: menu, map, a letter's
// egg, the letter traced with the pen to its end, the photo card closed, the
// frame at rest with its ranking strip and its score and speed panels.

#include <gtest/gtest.h>

#include "maps/mapscene.h"
#include "modules/script/letter_data.h"
#include "shell_fixture.h"
#include "writing/game/tracing_rules.h"
#include "writing/game/writewordgame.h"

using namespace shell_test;

namespace {

void tapAt(Game& g, const engine::DisplayObject& o) {
  auto b = o.contentBounds();
  g.h.tap((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
}

void trace(Game& g, writegame::WriteWordGame& w, long code) {
  for (const Stroke& s : writegame::IdealTouches(LoadLetterData(code), 6)) {
    auto* lg = w.letterGroup();
    auto at = [&](const engine::Point& p) { return lg->localToContent(p.x, p.y); };
    g.h.touchBegan(at(s[0]).x, at(s[0]).y);
    for (std::size_t i = 1; i < s.size(); ++i) g.h.touchMoved(at(s[i]).x, at(s[i]).y);
    g.h.touchEnded(at(s.back()).x, at(s.back()).y);
  }
}

}  // namespace

TEST(ScoreFramePlay, Explore) {
  for (const char* device : {"phone", "tallphone", "tablet"}) {
    Game g(device, true);
    g.returningPlayer(2);
    g.start();
    g.h.advance(9500);
    tapObject(g, "menu-play");
    g.h.advance(1500);
    ASSERT_EQ(g.scene(), "mapscene");
    auto* map = g.sb().getSceneAs<maps::MapScene>("mapscene");
    ASSERT_TRUE(map && map->eggFor(3585));
    tapAt(g, *map->eggFor(3585)->button);
    g.h.advance(2000);
    ASSERT_EQ(g.scene(), writegame::WriteWordGame::NAME);
    auto* w = g.sb().getSceneAs<writegame::WriteWordGame>(writegame::WriteWordGame::NAME);
    ASSERT_TRUE(w);
    g.h.advance(3000);
    trace(g, *w, 3585);
    ASSERT_TRUE(g.h.runFramesUntil([&] { return w->photoCard() != nullptr; }, 8000));
    g.h.advance(1500);
    g.h.tap(3, 3);
    ASSERT_TRUE(g.h.runFramesUntil([&] { return w->frameState() == writegame::FrameStage::Waiting; }, 30000));
    g.h.advance(5000);
    g.h.screenshot(std::string("/tmp/score-explore-") + device + ".png");
  }
}

#include "maps/map_view.h"
#include "foundation/hooks/scenes.h"
#include "ui/result_panels.h"
TEST(ScoreFramePlay, ExploreLetters) {
  Game g("phone");
  g.returningPlayer(2);
  g.start();
  g.h.advance(9500);
  for (int m = 1; m <= 7; ++m) {
    auto file = maps::loadMapFile(m);
    if (!file) { printf("no map %d\n", m); continue; }
    for (auto& egg : file->eggs) {
      ChangeToWriteWordScene(egg.label);
      g.h.advance(2000);
      auto* w = g.sb().getSceneAs<writegame::WriteWordGame>(writegame::WriteWordGame::NAME);
      if (!w) { printf("%s no scene\n", egg.label.c_str()); continue; }
      g.h.runFramesUntil([&] { return w->board() && w->board()->model().pens[0].enabled; }, 8000);
      trace(g, *w, egg.code);
      bool frame = g.h.runFramesUntil([&] { return w->frameState() != writegame::FrameStage::None || w->photoCard(); }, 15000);
      if (w->photoCard()) { g.h.advance(1500); g.h.tap(3, 3); }
      bool waiting = g.h.runFramesUntil([&] { return w->frameState() == writegame::FrameStage::Waiting; }, 30000);
      g.h.advance(4000);
      auto* s = w->writeResultGroup();
      printf("%d %s complete=%d frame=%d waiting=%d score alpha=%.2f vis=%d x=%.0f %s/%s\n", m, egg.label.c_str(),
             w->board() ? (int)w->board()->rules().complete() : -1, frame, waiting, s ? s->alpha() : -1,
             s ? (int)s->isVisible() : -1, s ? s->contentBounds().xMin : -1, s ? s->scoreTxt->text().c_str() : "",
             s ? s->bestTxt->text().c_str() : "");
      Global().homeButtonOnRelease();
      g.h.runFramesUntil([&] { return g.scene() != writegame::WriteWordGame::NAME; }, 5000);
      g.h.advance(3000);
      printf("  now %s\n", g.scene().c_str());
    }
  }
}

TEST(ScoreFramePlay, ExploreBest) {
  for (double acc : {0.0, 50.0, 90.0, 100.0}) {
    Game g("phone");
    g.returningPlayer(2);
    g.start();
    g.h.advance(9500);
    LetterRecord r;
    r.id = 3585; r.score = 4750; r.accurate = acc; r.speed = acc ? 20000 : 999999;
    vutils::saveLetter(r);
    ChangeToWriteWordScene(std::string("ก"));
    g.h.advance(2000);
    auto* w = g.sb().getSceneAs<writegame::WriteWordGame>(writegame::WriteWordGame::NAME);
    g.h.runFramesUntil([&] { return w->board() && w->board()->model().pens[0].enabled; }, 8000);
    trace(g, *w, 3585);
    g.h.runFramesUntil([&] { return w->frameState() != writegame::FrameStage::None || w->photoCard(); }, 15000);
    if (w->photoCard()) { g.h.advance(1500); g.h.tap(3, 3); }
    g.h.runFramesUntil([&] { return w->frameState() == writegame::FrameStage::Waiting; }, 30000);
    for (int i = 0; i < 10; ++i) {
      g.h.advance(500);
      auto* s = w->writeResultGroup();
      printf("acc %.0f t=%d %s/%s shown=%.0f best=%.0f score=%.0f\n", acc, i, s->scoreTxt->text().c_str(), s->bestTxt->text().c_str(), s->shownBest(), s->best, s->score);
    }
  }
}

TEST(ScoreFramePlay, ExploreRetry) {
  Game g("phone");
  g.returningPlayer(2);
  g.start();
  g.h.advance(9500);
  ChangeToWriteWordScene(std::string("ก"));
  g.h.advance(2000);
  auto* w = g.sb().getSceneAs<writegame::WriteWordGame>(writegame::WriteWordGame::NAME);
  for (int attempt = 0; attempt < 3; ++attempt) {
    g.h.runFramesUntil([&] { return w->board() && w->board()->model().pens[0].enabled; }, 8000);
    if (attempt == 1) g.h.advance(20000);
    trace(g, *w, 3585);
    g.h.runFramesUntil([&] { return w->frameState() != writegame::FrameStage::None || w->photoCard(); }, 15000);
    if (w->photoCard()) { g.h.advance(1500); g.h.tap(3, 3); }
    g.h.runFramesUntil([&] { return w->frameState() == writegame::FrameStage::Waiting; }, 30000);
    g.h.advance(5000);
    auto* s = w->writeResultGroup();
    printf("attempt %d %s/%s shown=%.0f best=%.0f score=%.0f\n", attempt, s->scoreTxt->text().c_str(), s->bestTxt->text().c_str(), s->shownBest(), s->best, s->score);
    tapAt(g, *w->frame().retryButton);
    g.h.advance(500);
  }
}

TEST(ScoreFramePlay, ExploreTaps) {
  for (int variant = 0; variant < 4; ++variant) {
  Game g("phone");
  g.returningPlayer(2);
  g.start();
  g.h.advance(9500);
  ChangeToWriteWordScene(std::string("ก"));
  g.h.advance(2000);
  auto* w = g.sb().getSceneAs<writegame::WriteWordGame>(writegame::WriteWordGame::NAME);
  g.h.runFramesUntil([&] { return w->board() && w->board()->model().pens[0].enabled; }, 8000);
  trace(g, *w, 3585);
  g.h.runFramesUntil([&] { return w->frameState() != writegame::FrameStage::None || w->photoCard(); }, 15000);
  if (w->photoCard()) { g.h.advance(1500); g.h.tap(3, 3); }
  if (variant == 1) { g.h.advance(1300); for (int i = 0; i < 6; ++i) { tapAt(g, *w->resultFrame()); g.h.advance(100);} }
  g.h.runFramesUntil([&] { return w->frameState() == writegame::FrameStage::Waiting; }, 30000);
  auto* s = w->writeResultGroup();
  for (int t = 0; t < 40; ++t) {
    g.h.advance(100);
    if (variant == 2 && t > 5 && t < 30) tapAt(g, *w->resultFrame());
    if (variant == 3 && t == 12) tapAt(g, *w->frame().shareButton);
    if (variant == 3 && t == 20) g.back();
    if (t % 4 == 0) printf("v%d t=%d %s/%s a=%.2f\n", variant, t, s->scoreTxt->text().c_str(), s->bestTxt->text().c_str(), s->alpha());
  }
  }
}
#include "tests/support/whole_frames.h"
TEST(ScoreFramePlay, ExploreDamage) {
  Game g("phone");
  auto checked = std::make_unique<testing_support::WholeFrameCheck>(g.dev.pixelWidth, g.dev.pixelHeight);
  auto* check = checked.get();
  g.h.rt().setRenderer(std::move(checked));
  g.returningPlayer(2);
  g.start();
  g.h.advance(9500);
  ChangeToWriteWordScene(std::string("ก"));
  g.h.advance(2000);
  auto* w = g.sb().getSceneAs<writegame::WriteWordGame>(writegame::WriteWordGame::NAME);
  g.h.runFramesUntil([&] { return w->board() && w->board()->model().pens[0].enabled; }, 8000);
  trace(g, *w, 3585);
  g.h.runFramesUntil([&] { return w->frameState() != writegame::FrameStage::None || w->photoCard(); }, 15000);
  if (w->photoCard()) { g.h.advance(1500); g.h.tap(3, 3); }
  g.h.runFramesUntil([&] { return w->frameState() == writegame::FrameStage::Waiting; }, 30000);
  g.h.advance(5000);
  printf("mismatch: %s checked %d partial %d\n", check->mismatch.c_str(), check->checked, check->partial);
}
