// The Thai word renderer's stroke replay on this drawing engine: the words
// น้ำ, ผู้ใหญ่ and กา written letter by letter in their cells, a point a
// frame, to the word's completion, against golden pictures; each letter's
// ink stays whole on the screen and clear of every other letter's ink.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/backend/software_renderer.h"
#include "foundation/global.h"
#include "modules/script/stroke.h"
#include "tests/support/harness.h"
#include "tests/writing/picture_harness.h"
#include "thai/thairender.h"
#include "writing/pen/curve.h"
#include "writing/pen/drawsmooth.h"

using testing_support::Harness;

namespace {

constexpr int kWidth = 768, kHeight = 1024;  // the tablet's content area
constexpr double kLineWidth = 9;             // the replay's default

// How a child might write each letter, as stroke text on a 100 x 100 grid
// over the letter's box (ำ: the ring, then the body).
const std::map<std::string, std::string> kHands = {
    {"น", "16,20;6,12;12,3;23,8;17,21;12,34;12,97;48,79;78,68;92,80;86,95;75,88;80,68;82,30;84,2|"},
    {"ผ", "16,20;6,12;12,3;23,8;17,21;12,34;12,97;30,70;50,38;66,70;78,97;86,60;88,2|"},
    {"ห", "12,3;12,60;12,96;28,97;46,90;42,78;30,84;38,96;62,97;86,96;86,50;86,28;74,14;62,28;52,12;64,2;92,3|"},
    {"ญ", "18,30;7,22;13,12;25,18;19,31;12,42;12,82;40,22;56,82;84,4;86,84|26,97;86,97|"},
    {"ก", "12,98;12,70;12,42;6,36;9,28;18,24;32,10;52,4;72,10;84,26;86,60;86,98|"},
    {"า", "10,16;4,10;12,3;22,5;40,2;68,6;86,22;92,50;92,98|"},
    {"ใ", "44,92;30,86;34,76;46,80;44,92;36,60;32,30;40,10;62,2;82,10;84,28;66,34;58,22;72,18|"},
    {"้", "14,52;4,70;14,96;36,84;52,46;68,74;96,4|"},
    {"่", "50,4;50,96|"},
    {"ู", "16,22;5,14;10,3;22,8;16,22;12,34;12,80;26,97;62,97;82,82;88,50;88,2|"},
    {"ำ", "18,4;6,10;6,24;18,30;30,24;30,10;18,4|44,46;38,40;46,34;58,36;78,38;92,52;96,70;96,98|"},
};

// Replay scales of the renderer's stroke table for these letters (marks 0.89).
double replayScale(const thairender::Block& b) {
  if (b.isSmall) return 0.82;
  static const std::vector<std::string> marks = {"า", "ใ", "้", "่", "ู", "ำ"};
  for (auto& m : marks)
    if (b.str == m) return 0.89;
  return 0.71;
}

// The block's strokes in letter units: the hand scaled so that its ink, at
// the replay's scale, covers the glyph picture of a mark (placed by its
// top-left corner), or a consonant's usual size (placed by its centre),
// and smoothed as the pen smooths a path.
std::string strokeTextFor(const thairender::Block& b) {
  auto hand = kHands.find(b.str);
  if (hand == kHands.end()) return "-";
  double s = replayScale(b);
  // A letter of its own (a consonant, า) as big on the screen as a consonant at 0.71.
  double w = 170 * 0.71 / s, h = 185 * 0.71 / s;
  if (b.refPoint == thairender::RefPoint::TopLeft) {
    w = b.text->width() / s - 2 * kLineWidth;
    h = b.text->height() / s - 2 * kLineWidth;
  }
  Drawing d;
  auto strokes = GetLinePointsFromString(hand->second);
  for (std::size_t i = 0; i < strokes.size(); ++i) {
    Stroke scaled;
    for (auto& p : strokes[i]) scaled.push_back({p.x * w / 100, p.y * h / 100});
    Stroke smooth = drawsmooth::thinPoints(curve::catmullRom(scaled, 10), 4.5);
    // The reader moves the second stroke of ำ by (90, 33): written where it must come from.
    if (b.str == "ำ" && i == 1)
      for (auto& p : smooth) p.x -= 90, p.y -= 33;
    d.push_back(smooth);
  }
  return ExtractWriteDataFromPencils(d);
}

struct WordOnBoard {
  engine::SoftwareRenderer* sw = nullptr;  // set by the harness's making
  Harness h;
  std::shared_ptr<thairender::Word> word;
  std::vector<int> finished;
  int completed = 0;
  double lastProgress = 0;

  explicit WordOnBoard(const std::string& text) : h(writing_pictures::pixels(kWidth, kHeight, sw)) {
    ResetGlobal();
    drawsmooth::resetReplay();
    drawsmooth::InstallReplayHook();
    h.stage().setBackground(0.16, 0.33, 0.27);  // the writing board
    word = thairender::newWord(text);
    std::vector<std::string> lines;
    for (auto& b : word->blocks) lines.push_back(strokeTextFor(*b));
    word->setLines(lines, 0);
    const double s = std::min({1.0, kWidth * 0.9 / word->width(), kHeight * 0.9 / word->getActualHeight()});
    word->setXScale(s), word->setYScale(s);
    h.stage().insert(word);
    auto b = word->contentBounds();
    word->translate(kWidth / 2.0 - (b.xMin + b.xMax) / 2, kHeight / 2.0 - (b.yMin + b.yMax) / 2);
  }
  ~WordOnBoard() {
    drawsmooth::resetReplay();
    ResetGlobal();
  }
  void replay() {
    thairender::AnimateOptions o;
    o.onFinishLetter = [this](const thairender::ReplayProgress& p) { finished.push_back(p.letterIndex); };
    o.onDrawing = [this](const thairender::ReplayProgress& p) { lastProgress = p.drawProgress; };
    o.onComplete = [this](const thairender::ReplayProgress&) { ++completed; };
    word->animateDrawing(o);
    for (int i = 0; i < 3000 && !completed; ++i) h.frame();
    h.frame();
  }
  // The pixels of block i's ink alone, as a mask of the screen.
  std::vector<bool> inkOf(std::size_t i) {
    std::vector<std::pair<engine::DisplayObject*, bool>> shown;
    for (std::size_t j = 0; j < word->blocks.size(); ++j)
      if (auto& g = word->blocks[j]->animateGroup) {
        shown.push_back({g.get(), g->isVisible()});
        g->setVisible(j == i);
      }
    for (auto& b : word->blocks) b->background->setVisible(false);
    sw->render(h.stage());
    std::vector<bool> mask(kWidth * kHeight);
    const std::uint32_t bg = sw->pixel(0, 0);
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) mask[y * kWidth + x] = sw->pixel(x, y) != bg;
    for (auto& [g, v] : shown) g->setVisible(v);
    for (auto& b : word->blocks) b->background->setVisible(true);
    return mask;
  }
};

void writeAndCheck(const std::string& text, const std::string& golden) {
  WordOnBoard w(text);
  w.replay();
  ASSERT_EQ(w.completed, 1);
  EXPECT_DOUBLE_EQ(w.lastProgress, 1.0);
  std::vector<int> all;
  for (std::size_t i = 1; i <= w.word->blocks.size(); ++i) all.push_back(static_cast<int>(i));
  EXPECT_EQ(w.finished, all);

  // Every letter drawn whole, on the screen, opaque, and by this engine.
  for (auto& b : w.word->blocks) {
    ASSERT_NE(b->animateGroup, nullptr) << b->str;
    EXPECT_EQ(b->animateGroup->name, drawsmooth::ANIMATE_GROUP_NAME) << b->str;
    auto lines = std::static_pointer_cast<engine::Group>(b->animateGroup)->find<engine::Group>("lineGroup");
    ASSERT_NE(lines, nullptr);
    EXPECT_DOUBLE_EQ(lines->alpha(), 1) << b->str;
    engine::Bounds r = b->animateGroup->contentBounds();
    EXPECT_GT(r.xMin, 0) << b->str;
    EXPECT_GT(r.yMin, 0) << b->str;
    EXPECT_LT(r.xMax, kWidth) << b->str;
    EXPECT_LT(r.yMax, kHeight) << b->str;
  }
  // No letter's ink touches another's.
  std::vector<std::vector<bool>> inks;
  for (std::size_t i = 0; i < w.word->blocks.size(); ++i) inks.push_back(w.inkOf(i));
  for (std::size_t i = 0; i < inks.size(); ++i) {
    long own = std::count(inks[i].begin(), inks[i].end(), true);
    EXPECT_GT(own, 200) << w.word->blocks[i]->str << " shows ink";
    for (std::size_t j = i + 1; j < inks.size(); ++j) {
      long both = 0;
      for (std::size_t k = 0; k < inks[i].size(); ++k) both += inks[i][k] && inks[j][k];
      EXPECT_EQ(both, 0) << w.word->blocks[i]->str << " and " << w.word->blocks[j]->str;
    }
  }
  w.sw->render(w.h.stage());
  EXPECT_TRUE(testing_support::matchesGolden(w.sw->surface(), golden));
}

}  // namespace

TEST(WordReplay, WaterIsWrittenLetterByLetter) { writeAndCheck("น้ำ", "writing/word-replay-water"); }
TEST(WordReplay, AdultIsWrittenLetterByLetter) { writeAndCheck("ผู้ใหญ่", "writing/word-replay-adult"); }
TEST(WordReplay, CrowIsWrittenLetterByLetter) { writeAndCheck("กา", "writing/word-replay-crow"); }

TEST(WordReplay, ASkippedWordShowsEveryLetterAtOnce) {
  WordOnBoard w("ผู้ใหญ่");
  int completed = 0;
  thairender::AnimateOptions o;
  o.onComplete = [&](const thairender::ReplayProgress&) { ++completed; };
  w.word->animateDrawing(o);
  w.h.advance(200);  // part of the first letter
  w.word->skipAnimateDrawing();
  EXPECT_EQ(completed, 1);
  w.h.advance(500);
  EXPECT_EQ(completed, 1);
  for (auto& b : w.word->blocks) {
    ASSERT_NE(b->animateGroup, nullptr) << b->str;
    auto lines = std::static_pointer_cast<engine::Group>(b->animateGroup)->find<engine::Group>("lineGroup");
    EXPECT_DOUBLE_EQ(lines->alpha(), 1) << b->str << " stays shown";
    EXPECT_EQ(lines->numChildren() > 2, true) << b->str;
  }
}
