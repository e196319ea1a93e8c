/*
 * Draws the player's score and rank over a background picture and plays their changes as counts. A
 * count is a chain of one-shot kit timers: each step shows an intermediate number and schedules
 * the next, and the last writes the exact target. When a count is set up, the score or rank member
 * takes its new value at once, so the text on screen lags behind it. The timers hold the board
 * only weakly, so a pending step does not keep it alive. The two labels come from load(), apart
 * from the numbers.
 */
#include "ui/vscoreboard.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "engine/core/runtime.h"
#include "foundation/constants.h"
#include "foundation/gametext.h"
#include "foundation/global.h"
#include "modules/common/layout.h"
#include "modules/common/numbers.h"
#include "modules/script/thai_text.h"
#include "ui/common.h"

namespace ui {

ScoreBoard::ScoreBoard(const ScoreBoardOptions& o, bool older) : score(o.score), rank(o.rank), older_(older) {}

ScoreBoard::~ScoreBoard() {
  // The timers and tweens are cancelled through the runtime, so a board that outlives it skips
  // this.
  if (!engine::Runtime::hasCurrent()) return;
  for (auto* h : {&textTimer, &rankTxtTimer, &transition, &plusFade_, &arrowBob_, &arrowFade_}) CancelKit(*h);
}

// Built in two steps: shared_from_this cannot be used in the constructor, so the children are
// added once the shared_ptr exists.
std::shared_ptr<ScoreBoard> NewBoard(const ScoreBoardOptions& o, bool older) {
  auto b = std::make_shared<ScoreBoard>(o, older);
  b->build();
  return b;
}

std::string ScoreBoard::number(long v) const {
  return older_ ? std::to_string(v) : Commas(static_cast<double>(v));
}

void ScoreBoard::build() {
  bg = Picture("images/score-bg.png", 250, 52, 0, 0);
  insert(bg);
  // Must be set before the texts are made, since they stand on it.
  bottom_ = bg->height();
  setScore(score);
  if (!older_) makeRankText("-");
  setAnchorChildren(true);
  if (!older_) {
    setXScale(0.9);
    setYScale(0.9);
    // Placed after scaling, because the content size includes the scale: a 250 x 52 board measures
    // 225 x 46.8, putting its centre 120.5 px from the left edge and 31.4 px above the bottom.
    const ContentRect& cb = ContentBounds();
    double left = cb.left, bot = cb.height > 0 ? cb.bottom : engine::rt().contentHeight();
    setPosition(left + 8 + contentWidth() / 2, bot - 8 - contentHeight() / 2);
  }
}

void ScoreBoard::makeRankText(const std::string& text) {
  rankTxt = engine::Text::make(text, older_ ? NOKLAE_FONT : std::string(ENGLISH_FONT), older_ ? 28 : 18);
  rankTxt->setAnchor(1, 1);
  rankTxt->setPosition(234, older_ ? bottom_ : bottom_ - 6);
  insert(rankTxt);
  upIcon = Picture("images/rank-up.png", 16, 20, 0.5, 0);
  upIcon->setPosition(older_ ? 190 : 192, 8);
  upIcon->setVisible(false);
  insert(upIcon);
}

void ScoreBoard::setScore(Score value, bool transient) {
  if (!scoreTxt) {
    scoreTxt = engine::Text::make(number(value.value()), older_ ? NOKLAE_FONT : std::string(ENGLISH_FONT), older_ ? 28 : 18);
    // Anchored at its bottom right corner, so a longer number grows to the left, away from the
    // rank.
    scoreTxt->setAnchor(1, 1);
    scoreTxt->setPosition(138, older_ ? bottom_ : bottom_ - 6);
    insert(scoreTxt);
    scorePlusTxt = engine::Text::make("(+1000)", NOKLAE_FONT, 18);
    scorePlusTxt->setFillColor(Hex("fff568"));
    scorePlusTxt->setAnchor(1, 0);
    LimitWidth(*scorePlusTxt, 40);
    scorePlusTxt->setPosition(older_ ? 138 : 142, 2);
    scorePlusTxt->setVisible(false);
    insert(scorePlusTxt);
  } else {
    scoreTxt->setText(number(value.value()));
    scoreTxt->setX(138);
  }
  // A transient value changes only the text; the count uses this so that score keeps the final
  // total.
  if (!transient) score = value;
}

// One step of the count. Reaching or passing the target ends it, as does a target that was never
// above the start, so a gain of zero or less goes straight to the end.
void ScoreBoard::scoreStep(Score shown, Score target, Score step, double pause) {
  std::weak_ptr<ScoreBoard> self = std::static_pointer_cast<ScoreBoard>(shared_from_this());
  if (shown < target) {
    shown += step;
    setScore(shown, true);
    textTimer = kit().performWithDelay(pause, [self, shown, target, step, pause] {
      if (auto b = self.lock()) b->scoreStep(shown, target, step, pause);
    });
    return;
  }
  setScore(target);
  plusFade_ = kit().to(scorePlusTxt, engine::TweenParams{}.alpha(0).withTime(300).withDelay(500));
}

void ScoreBoard::addScore(Score gain) {
  // A count still running would write to the same text. The new one starts from score, which
  // already holds the earlier count's total, so gains in quick succession all add up.
  CancelKit(textTimer);
  CancelKit(plusFade_);
  const Score from = score, to = score + gain;
  const long n = gain.value();
  std::string plus = older_ ? std::to_string(n) : Commas(static_cast<double>(n));
  scorePlusTxt->setText("(+" + plus + ")");
  // Back to full size first, or a long earlier gain would leave a short one shrunk.
  scorePlusTxt->setXScale(1);
  scorePlusTxt->setYScale(1);
  LimitWidth(*scorePlusTxt, older_ ? 40 : 38);
  scorePlusTxt->setX(older_ ? 138 : 142);
  scorePlusTxt->setVisible(true);
  scorePlusTxt->setAlpha(1);
  // About 600 ms whatever n is: ten steps at most.
  const Score step = n > 0 ? static_cast<long>(std::ceil(n / 10.0)) : 0;
  double pause = n > 0 ? 600.0 / (static_cast<double>(n) / static_cast<double>(step.value())) : 0;
  score = to;
  std::weak_ptr<ScoreBoard> self = std::static_pointer_cast<ScoreBoard>(shared_from_this());
  textTimer = kit().performWithDelay(33, [self, from, to, step, pause] {
    if (auto b = self.lock()) b->scoreStep(from, to, step, pause);
  });
}

void ScoreBoard::rankStep(long shown, long target, long step, double pause) {
  shown += step;
  // The step's sign tells the direction, as a rank may count down or up.
  bool reached = step > 0 ? shown >= target : shown <= target;
  if (!reached) {
    rankTxt->setText(number(shown));
    rankTxt->setX(234);
    std::weak_ptr<ScoreBoard> self = std::static_pointer_cast<ScoreBoard>(shared_from_this());
    rankTxtTimer = kit().performWithDelay(pause, [self, shown, target, step, pause] {
      if (auto b = self.lock()) b->rankStep(shown, target, step, pause);
    });
    return;
  }
  rankTxt->setText(number(target));
  rankTxt->setX(234);
  rank = target;
  arrowFade_ = kit().to(upIcon, engine::TweenParams{}.alpha(0).withTime(300).withDelay(1000));
}

void ScoreBoard::setRank(const std::string& value, bool animate, bool transient) {
  long v = 0;
  auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), v);
  // The whole text must be one number that fits a long: "12a", " 12" and an empty text are
  // refused.
  if (ec != std::errc() || end != value.data() + value.size() || value.empty()) return;
  setRank(std::optional<long>(v), animate, transient);
}

void ScoreBoard::setRank(std::optional<long> value, bool animate, bool transient) {
  // The older board gets its rank text here, on the first call.
  if (!rankTxt) makeRankText(value ? number(*value) : "");
  if (!value) return;
  long v = *value;
  if (v == rank) animate = false;  // the current rank is never counted
  if (!animate) {
    rankTxt->setText(number(v));
    rankTxt->setX(234);
  } else {
    CancelKit(rankTxtTimer);
    CancelKit(arrowFade_);
    long old = rank;
    // A lower number is the better rank.
    if (v < old) {
      // Better: the arrow bobs 2 px up and down, five cycles of 400 ms moves.
      CancelKit(arrowBob_);
      upIcon->setPosition(isOlder() ? 190 : 192, 8);
      upIcon->setVisible(true);
      upIcon->setAlpha(1);
      engine::TweenParams p;
      p.y(6).withTime(400);
      p.reverse = true;
      p.iterations = 5;
      auto icon = upIcon;
      double x0 = upIcon->x();
      p.onComplete = [icon, x0] {
        icon->setVisible(false);
        icon->setPosition(x0, 8);
      };
      arrowBob_ = kit().to(upIcon, p);
    }
    long d = v - old;
    // The difference is never 0 here, as an unchanged rank turned animate off above, so the step
    // is not 0 either. From 50 to 27 the step is -3 and the pause about 39 ms: 47, 44 and so on to
    // 29, then 27.
    long step = static_cast<long>(std::ceil(std::abs(d) / 10.0)) * (d < 0 ? -1 : 1);
    double pause = 300.0 / (std::abs(static_cast<double>(d)) / std::abs(static_cast<double>(step)));
    rank = v;
    std::weak_ptr<ScoreBoard> self = std::static_pointer_cast<ScoreBoard>(shared_from_this());
    rankTxtTimer = kit().performWithDelay(33, [self, old, v, step, pause] {
      if (auto b = self.lock()) b->rankStep(old, v, step, pause);
    });
  }
  if (!transient) rank = v;
}

void ScoreBoard::load() {
  if (older_ && scoreLabel) return;  // the older board makes its labels once
  const Language lang = Global().settings.lang();
  bool thai = lang == Language::Thai;
  std::string font = older_ ? NOKLAE_FONT : thai ? TAVRIN_FONT() : std::string(ENGLISH_FONT);
  double size = older_ ? 19 : thai ? 22 : 14;
  double shift = older_ ? 0 : thai ? -3 : 3;
  // The later board can be loaded again after a language change; the old labels go first.
  if (scoreLabel) scoreLabel->removeSelf();
  if (rankLabel) rankLabel->removeSelf();
  auto make = [&](const TextPair& t, double left) {
    auto l = NewThaiText(std::string(Tx(t, lang)), 0, 0, font, size);
    l->setAlpha(0.9);
    l->setAnchor(0, 0);
    l->setPosition(left, 2 + shift);
    insert(l);
    return l;
  };
  scoreLabel = make(SCORE_BOARD_POINT, 56);
  rankLabel = make(SCORE_BOARD_RANK, 149);
}

void ScoreBoard::show(double delay, double time) {
  CancelKit(transition);
  const ContentRect& cb = ContentBounds();
  double bot = cb.height > 0 ? cb.bottom : engine::rt().contentHeight();
  setVisible(true);
  setAlpha(0);
  // Both slides set their starting height from the screen's bottom, so cutting one short does not
  // make the board drift.
  setY(bot - contentHeight() / 2);
  transition = kit().to(ptr(), engine::TweenParams{}.y(y() - 5).alpha(1).withTime(time).withDelay(delay));
}

void ScoreBoard::hide(double delay, double time) {
  CancelKit(transition);
  const ContentRect& cb = ContentBounds();
  double bot = cb.height > 0 ? cb.bottom : engine::rt().contentHeight();
  setVisible(true);
  // Starts where show() ends, 5 px up; afterwards the board is still visible, but at alpha 0.
  setY(bot - contentHeight() / 2 - 5);
  transition = kit().to(ptr(), engine::TweenParams{}.y(y() + 5).alpha(0).withTime(time).withDelay(delay));
}

}  // namespace ui
