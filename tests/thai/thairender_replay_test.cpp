// Stroke replay of word objects: loading word stroke text, what each letter
// asks the drawing engine to replay, the chaining of letters, skipping.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "foundation/global.h"
#include "foundation/hooks/drawing.h"
#include "foundation/hooks/log.h"
#include "tests/support/harness.h"
#include "thai/thairender.h"

using namespace thairender;
using testing_support::Harness;

namespace {

// A drawing engine that records every replay asked of it. Like the real one
// it builds the drawing at once as the canvas's newest child, runs one
// replay at a time (a new one cancels the one running), and its skip
// completes the last replay, even one that has already completed.
struct RecordingReplay {
  struct Play {
    DrawingReplayRequest req;
    std::shared_ptr<engine::Group> drawing;
    int drawn = 0;
    bool completed = false;
  };
  std::vector<Play> plays;
  int skips = 0;

  void install() {
    hooks::drawing().animateDrawing = [this](const DrawingReplayRequest& r) {
      Play p{r, engine::Group::make()};
      p.drawing->name = "drawing";
      if (r.canvas) r.canvas->insert(p.drawing);
      plays.push_back(std::move(p));
    };
    hooks::drawing().skipAnimateDrawing = [this](bool silent) {
      ++skips;
      if (plays.empty()) return;
      Play& p = plays.back();
      p.completed = true;
      if (!silent && p.req.onComplete) p.req.onComplete({points(p.req), points(p.req)});
    };
  }
  static int points(const DrawingReplayRequest& r) {
    int n = 0;
    for (auto& s : r.linePoints) n += static_cast<int>(s.size());
    return n;
  }
  // Draws the last replay point by point to its end.
  void finish() {
    ASSERT_FALSE(plays.empty());
    // Copy: the completion may start the next replay.
    DrawingReplayRequest r = plays.back().req;
    const int total = points(r);
    for (int i = 1; i <= total; ++i)
      if (r.onDrawing) r.onDrawing({total, i});
    plays.back().completed = true;
    if (r.onComplete) r.onComplete({total, total});
  }
};

struct ReplayTest : ::testing::Test {
  Harness h;
  RecordingReplay engine;
  std::vector<std::string> log;
  void SetUp() override {
    ResetGlobal();
    engine.install();
    hooks::log().dbg = [this](const std::string& m) { log.push_back(m); };
  }
  // Callbacks of a word replay, written as "start 1", "finish 1", "done".
  std::vector<std::string> events;
  std::vector<double> progress;
  AnimateOptions recorder() {
    AnimateOptions o;
    o.onStartDrawLetter = [this](const ReplayProgress& p) { events.push_back("start " + std::to_string(p.letterIndex)); };
    o.onFinishLetter = [this](const ReplayProgress& p) { events.push_back("finish " + std::to_string(p.letterIndex)); };
    o.onDrawing = [this](const ReplayProgress& p) { progress.push_back(p.drawProgress); };
    o.onComplete = [this](const ReplayProgress& p) { events.push_back("done " + std::to_string(p.drawIndex)); };
    return o;
  }
};

// Three letters' strokes of น้ำ: น two strokes, ้ one, ำ two (its second, the
// ring, is shifted onto its place).
const std::string kWater = "10,20;30,40;50,60;|70,80;90,100;|#1,2;3,4;|#5,6;7,8;|9,10;11,12|";

}  // namespace

TEST_F(ReplayTest, WordStrokeTextLoadsOneEntryPerBlock) {
  auto w = newWord("น้ำ");
  w->setLinesFromString(kWater, 0);
  EXPECT_EQ(w->blocks[0]->pointCount, 5);
  EXPECT_EQ(w->blocks[1]->pointCount, 2);
  EXPECT_EQ(w->blocks[2]->pointCount, 4);
  EXPECT_EQ(w->totalPoints, 11);
  ASSERT_EQ(w->blocks[2]->linePoints.size(), 2u);
  EXPECT_DOUBLE_EQ(w->blocks[2]->linePoints[0][0].x, 5);            // the first stroke as written
  EXPECT_DOUBLE_EQ(w->blocks[2]->linePoints[1][0].x, 9 + 90);       // the second moved
  EXPECT_DOUBLE_EQ(w->blocks[2]->linePoints[1][0].y, 10 + 33);
  EXPECT_DOUBLE_EQ(w->blocks[0]->linePoints[1][0].x, 70);           // only for ำ
  for (auto& b : w->blocks) EXPECT_DOUBLE_EQ(b->text->alpha(), 0);  // the alpha given

  // A list of the wrong length changes nothing.
  w->setLinesFromString("1,1;2,2|#3,3;4,4|", 1);
  EXPECT_EQ(log, (std::vector<std::string>{"data number mismatch."}));
  EXPECT_EQ(w->totalPoints, 11);
  EXPECT_EQ(w->blocks[0]->pointCount, 5);
  EXPECT_DOUBLE_EQ(w->blocks[0]->text->alpha(), 0);

  // A one-letter word takes a letter's stroke text; a tap is a stroke of two equal points.
  auto k = newWord("ก");
  k->setLinesFromString("5,5|1,1;2,2|");
  ASSERT_EQ(k->blocks[0]->linePoints.size(), 2u);
  EXPECT_EQ(k->blocks[0]->linePoints[0].size(), 2u);
  EXPECT_EQ(k->totalPoints, 4);

  // "-" and an empty text load no strokes, and such letters keep their glyphs.
  auto p = newWord("ก-ข");
  p->setLines({"1,1;2,2|", "-", ""}, 0);
  EXPECT_EQ(p->blocks[1]->pointCount, 0);
  EXPECT_EQ(p->blocks[2]->pointCount, 0);
  EXPECT_DOUBLE_EQ(p->blocks[0]->text->alpha(), 0);
  EXPECT_DOUBLE_EQ(p->blocks[1]->text->alpha(), 1);
  EXPECT_DOUBLE_EQ(p->blocks[2]->text->alpha(), 1);
}

TEST_F(ReplayTest, LettersReplayOneAfterAnotherAtTheirGlyphs) {
  auto w = newWord("น้ำ");
  w->setLinesFromString(kWater, 1);
  w->animateDrawing(recorder());
  // Only the first letter is asked for until it completes.
  ASSERT_EQ(engine.plays.size(), 1u);
  EXPECT_EQ(events, (std::vector<std::string>{"start 1"}));
  engine.finish();
  ASSERT_EQ(engine.plays.size(), 2u);
  engine.finish();
  ASSERT_EQ(engine.plays.size(), 3u);
  engine.finish();
  EXPECT_EQ(events, (std::vector<std::string>{"start 1", "finish 1", "start 2", "finish 2", "start 3", "finish 3",
                                              "done 11"}));
  ASSERT_EQ(progress.size(), 11u);
  EXPECT_DOUBLE_EQ(progress.back(), 1);
  EXPECT_DOUBLE_EQ(progress.front(), 1.0 / 11);

  struct Want {
    double scale, dx, dy;
    RefPoint ref;
  };
  // น c3609 (0, 0) at 0.71 by its centre; ้ stacked and small at 0.82 with
  // c3657's (-10, -10); ำ c3635 (-8, -10) at 0.89; marks by their top-left corner.
  const Want want[] = {{0.71, 0, 0, RefPoint::Center},
                       {0.82, -10, -10, RefPoint::TopLeft},
                       {0.89, -8, -10, RefPoint::TopLeft}};
  for (std::size_t i = 0; i < 3; ++i) {
    const auto& r = engine.plays[i].req;
    const Block& b = *w->blocks[i];
    EXPECT_EQ(r.canvas.get(), &b) << i;
    EXPECT_DOUBLE_EQ(*r.scaling, want[i].scale) << i;
    EXPECT_EQ(r.refPoint, want[i].ref) << i;
    EXPECT_DOUBLE_EQ(r.x, b.xText + want[i].dx) << i;
    EXPECT_DOUBLE_EQ(r.y, b.yText + want[i].dy) << i;
    EXPECT_TRUE(r.keepPrevious) << i;
    EXPECT_EQ(r.lineColor, "ffffff") << i;
    EXPECT_EQ(static_cast<int>(RecordingReplay::points(r)), b.pointCount) << i;
    // The drawing stays in the block; the glyph vanished behind it.
    EXPECT_EQ(b.animateGroup, engine.plays[i].drawing) << i;
    EXPECT_DOUBLE_EQ(b.text->alpha(), 0) << i;
  }
  EXPECT_DOUBLE_EQ(engine.plays[0].req.x, 119);
  EXPECT_DOUBLE_EQ(engine.plays[0].req.y, 119);
  EXPECT_DOUBLE_EQ(engine.plays[0].req.linePoints[1][1].y, 100);
  EXPECT_EQ(engine.skips, 0);

  w->clearDrawLine();
  for (auto& b : w->blocks) EXPECT_FALSE(b->animateGroup);
  EXPECT_TRUE(engine.plays[0].drawing->isRemoved());
}

TEST_F(ReplayTest, PlaceholdersAndLettersWithoutStrokesAreNotReplayed) {
  // ก's strokes are missing (an empty text); the two placeholders are never replayed.
  auto w = newWord("-กา-");
  w->setLines({"-", "", "1,1;2,2;|", ""}, 0);
  AnimateOptions o = recorder();
  o.bgAlpha = 0.25;
  o.lineColor = "336699";
  w->animateDrawing(o);
  // ก completed at once, keeping its glyph; า waits for the drawing engine.
  EXPECT_EQ(events, (std::vector<std::string>{"start 2", "finish 2", "start 3"}));
  EXPECT_DOUBLE_EQ(w->blocks[1]->text->alpha(), 1);
  ASSERT_EQ(engine.plays.size(), 1u);
  EXPECT_EQ(engine.plays[0].req.canvas.get(), w->blocks[2].get());
  EXPECT_EQ(engine.plays[0].req.lineColor, "336699");
  EXPECT_DOUBLE_EQ(w->blocks[2]->text->alpha(), 0.25);
  engine.finish();
  EXPECT_EQ(events.back(), "done 2");
  EXPECT_DOUBLE_EQ(progress.back(), 1);
  EXPECT_DOUBLE_EQ(w->blocks[0]->text->alpha(), 1);  // placeholders stay

  // Drawn at once: every letter with strokes, ended in the same call.
  events.clear();
  int completions = 0;
  w->linesRender({.lineColor = "000000", .onComplete = [&](const DrawingProgress&) { ++completions; }});
  EXPECT_EQ(engine.plays.size(), 2u);
  EXPECT_EQ(engine.skips, 1);
  EXPECT_EQ(completions, 2);  // ก (nothing to draw) and า
}

TEST_F(ReplayTest, SkipEndsTheReplayOnceAndRedrawsInWhite) {
  auto w = newWord("น้ำ");
  w->setLinesFromString(kWater, 0);
  AnimateOptions o = recorder();
  o.lineColor = "ff0000";
  w->animateDrawing(o);
  engine.finish();  // น written
  progress.clear();
  w->skipAnimateDrawing();
  EXPECT_TRUE(w->shouldSkip);
  // ้ is ended; ำ completes without animation and without a start call.
  EXPECT_EQ(events, (std::vector<std::string>{"start 1", "finish 1", "start 2", "finish 2", "finish 3", "done 5"}));
  EXPECT_TRUE(progress.empty());
  // Every letter drawn again at once in white, the earlier drawings gone.
  ASSERT_EQ(engine.plays.size(), 6u);
  for (std::size_t i = 3; i < 6; ++i) {
    EXPECT_EQ(engine.plays[i].req.lineColor, "ffffff");
    EXPECT_TRUE(engine.plays[i].completed);
  }
  for (std::size_t i = 0; i < 3; ++i) EXPECT_TRUE(engine.plays[i].drawing->isRemoved()) << i;
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(w->blocks[i]->animateGroup, engine.plays[3 + i].drawing) << i;

  // A second skip, with no replay of the word running, leaves the drawing
  // engine's last completion alone: no second onComplete.
  const int skipsBefore = engine.skips;
  w->skipAnimateDrawing();
  EXPECT_EQ(std::count(events.begin(), events.end(), "done 5"), 1);
  EXPECT_EQ(engine.skips - skipsBefore, 3);  // the white redraw only

  // In skip mode for good: a later replay draws at once, calling only
  // onFinishLetter and onComplete.
  events.clear();
  w->animateDrawing(recorder());
  EXPECT_EQ(events, (std::vector<std::string>{"finish 1", "finish 2", "finish 3", "done 0"}));
}

TEST_F(ReplayTest, ACompletionReportedTwiceMovesOnOnce) {
  auto w = newWord("กา");
  w->setLinesFromString("1,1;2,2;|#3,3;4,4;|");
  w->animateDrawing(recorder());
  auto first = engine.plays[0].req;
  engine.finish();
  first.onComplete({2, 2});  // the engine reports the first letter again
  EXPECT_EQ(events, (std::vector<std::string>{"start 1", "finish 1", "start 2"}));
  EXPECT_EQ(engine.plays.size(), 2u);
  engine.finish();
  // Skipped after its end: the last letter's completion is not reported again.
  w->skipAnimateDrawing();
  EXPECT_EQ(events, (std::vector<std::string>{"start 1", "finish 1", "start 2", "finish 2", "done 4"}));
}

TEST_F(ReplayTest, WithoutADrawingEngineTheReplayStillCompletes) {
  ResetGlobal();  // the default: nothing drawn, each completion on a later frame
  auto w = newWord("กา");
  w->setLinesFromString("1,1;2,2;|#3,3;4,4;|", 0);
  w->animateDrawing(recorder());
  EXPECT_EQ(events, (std::vector<std::string>{"start 1"}));
  h.advance(100);
  EXPECT_EQ(events, (std::vector<std::string>{"start 1", "finish 1", "start 2", "finish 2", "done 0"}));
}
