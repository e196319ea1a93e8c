/*
 * Checks two score boards: one that counts its score and rank towards new values, and an older one
 * that shows plain numbers at once. The stored value changes as soon as the setter is called and
 * the text follows over about 600 ms, so the tests read the field directly and sample the text
 * frame by frame. Labels are built by load() from the language in the global settings, which is
 * why each test resets the globals first.
 */
#include "ui/vscoreboard.h"

#include <gtest/gtest.h>

#include "foundation/gametext.h"
#include "foundation/global.h"
#include "modules/script/thai_text.h"
#include "tests/support/harness.h"

using testing_support::Harness;

namespace {
// Every text t shows, frame by frame, for ms; repeats collapsed.
std::vector<std::string> watch(Harness& h, engine::Text& t, double ms) {
  // The first sample is taken after a frame has run, so the starting text appears in the list only
  // while the first step is still to come.
  std::vector<std::string> seen;
  for (double at = 0; at < ms; at += h.rt().frameMs()) {
    h.frame();
    if (seen.empty() || seen.back() != t.text()) seen.push_back(t.text());
  }
  return seen;
}
}  // namespace

TEST(ScoreBoard, ScoreCountsUpInAbout600Ms) {
  Harness h;
  ResetGlobal();
  // The step is a tenth of the difference, rounded up, so 15 counts by 2. Its eighth step shows
  // 1,016, past the target, and the next text corrects it to 1,015. A loss is not counted down: -5
  // goes straight to 995.
  struct Case {
    long n;
    std::vector<std::string> shown;
  } cases[] = {
      {100, {"1,000", "1,010", "1,020", "1,030", "1,040", "1,050", "1,060", "1,070", "1,080", "1,090", "1,100"}},
      {15, {"1,000", "1,002", "1,004", "1,006", "1,008", "1,010", "1,012", "1,014", "1,016", "1,015"}},
      {0, {"1,000"}},
      {-5, {"1,000", "995"}},
  };
  for (auto& c : cases) {
    auto b = ui::vscoreboard::New({.score = 1000, .rank = -1});
    b->addScore(c.n);
    EXPECT_EQ(b->score, 1000 + c.n);
    EXPECT_TRUE(b->scorePlusTxt->isVisible());
    EXPECT_EQ(b->scorePlusTxt->text(), "(+" + std::to_string(c.n) + ")");
    EXPECT_EQ(watch(h, *b->scoreTxt, 1000), c.shown) << c.n;
    h.advance(900);
    EXPECT_DOUBLE_EQ(b->scorePlusTxt->alpha(), 0);
  }
}

TEST(ScoreBoard, RankCountsWithTheArrowWhenBetter) {
  Harness h;
  ResetGlobal();
  auto b = ui::vscoreboard::New({.score = 0, .rank = 100});
  // The rank given at creation is stored but not shown; the text stays a dash until setRank() is
  // called.
  EXPECT_EQ(b->rankTxt->text(), "-");
  b->setRank(std::optional<long>(100), true);  // the current rank: shown at once, no arrow
  EXPECT_EQ(b->rankTxt->text(), "100");
  EXPECT_FALSE(b->upIcon->isVisible());
  // A smaller rank is the better one. From 100 to 40 the difference is 60, so the text falls by 6
  // ten times.
  b->setRank(std::optional<long>(40), true);
  EXPECT_TRUE(b->upIcon->isVisible());
  EXPECT_EQ(b->rank, 40);
  auto shown = watch(h, *b->rankTxt, 600);
  EXPECT_EQ(shown, (std::vector<std::string>{"100", "94", "88", "82", "76", "70", "64", "58", "52", "46", "40"}));
  h.advance(4000);
  EXPECT_FALSE(b->upIcon->isVisible());

  // From no rank (-1) to 40: a count up, without the arrow.
  auto n = ui::vscoreboard::New();
  n->setRank(std::optional<long>(40), true);
  EXPECT_FALSE(n->upIcon->isVisible());
  // The count starts from the stored -1: the difference of 41 gives a step of 5, so the numbers
  // run 4, 9, 14 up to 39, and the last step is cut to 40.
  auto up = watch(h, *n->rankTxt, 600);
  EXPECT_EQ(up.front(), "-");
  EXPECT_EQ(up[1], "4");
  EXPECT_EQ(up[up.size() - 2], "39");
  EXPECT_EQ(up.back(), "40");
  // Missing and non-numeric values change nothing; big ranks get separators.
  n->setRank(std::nullopt);
  n->setRank(std::string("abc"));
  EXPECT_EQ(n->rank, 40);
  n->setRank(std::string("12345"));
  EXPECT_EQ(n->rankTxt->text(), "12,345");
  n->setRank(std::optional<long>(12000), true);
  // Lets the first count finish, so the next one starts from a settled 12,000.
  h.advance(600);
  n->setRank(std::optional<long>(12345), true);
  EXPECT_EQ(watch(h, *n->rankTxt, 600).back(), "12,345");
}

TEST(ScoreBoard, LabelsFollowTheLanguage) {
  Harness h;
  ResetGlobal();
  auto b = ui::vscoreboard::New();
  Global().settings.language = Language::Thai;
  b->load();
  // Holding the old label here keeps it alive after load() replaces it, so its removal can still
  // be checked.
  auto thai = std::static_pointer_cast<ThaiText>(b->scoreLabel);
  EXPECT_EQ(thai->getText(), std::string(Tx(SCORE_BOARD_POINT, Language::Thai)));
  Global().settings.language = Language::English;
  b->load();
  EXPECT_TRUE(thai->isRemoved());
  EXPECT_EQ(static_cast<ThaiText&>(*b->rankLabel).getText(), std::string(Tx(SCORE_BOARD_RANK, Language::English)));
  EXPECT_DOUBLE_EQ(b->scoreLabel->fontSize(), 14);

  // The older board keeps its first labels and shows plain numbers.
  auto old = ui::scoreboard::New({.score = 12345, .rank = -1});
  EXPECT_EQ(old->scoreTxt->text(), "12345");
  // The older board has no rank text at all until a rank is set, so this pointer must be tested
  // before use.
  EXPECT_FALSE(old->rankTxt);
  old->load();
  auto first = old->scoreLabel;
  old->load();
  EXPECT_EQ(old->scoreLabel, first);
  old->setRank(std::optional<long>(50));
  EXPECT_EQ(old->rankTxt->text(), "50");
}

TEST(ScoreBoard, ShowRisesAndHideSinks) {
  Harness h;
  ResetGlobal();
  auto b = ui::vscoreboard::New();
  h.stage().insert(b);
  b->show(300, 200);
  EXPECT_DOUBLE_EQ(b->alpha(), 0);
  EXPECT_NEAR(b->contentBounds().yMax, 1024, 1e-6);
  h.advance(520);
  EXPECT_DOUBLE_EQ(b->alpha(), 1);
  EXPECT_NEAR(b->contentBounds().yMax, 1019, 1e-6);
  b->hide();
  h.advance(220);
  EXPECT_DOUBLE_EQ(b->alpha(), 0);
  EXPECT_NEAR(b->contentBounds().yMax, 1024, 1e-6);
  // Hiding only fades: the board ends at alpha 0 but still counts as visible, so code that needs
  // to know whether it is shown has to look at alpha.
  EXPECT_TRUE(b->isVisible());
}
