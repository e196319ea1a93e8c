/*
 * Builds and updates three result panels: the score with its best, the speed, and the writing-time
 * badge. Each create method builds a panel and puts it on the stage before returning it. In the
 * score panel a new record becomes the stored best at once, while a separate shown number climbs
 * to it through a chain of one-shot kit timers. Pausing, skipping and resetting all work on that
 * chain and its flags. The "(NEW!)" blink has a handle of its own and outlives the count.
 */
#include "ui/result_panels.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/runtime.h"
#include "engine/display/image.h"
#include "foundation/constants.h"
#include "modules/common/numbers.h"
#include "ui/common.h"
#include "ui/game_ui.h"

namespace ui {

namespace {
std::shared_ptr<engine::Text> label(engine::Group& g, const std::string& t, double size, const std::string& hex,
                                    double x, double y) {
  auto txt = engine::Text::make(t, std::string(ENGLISH_FONT), size);
  txt->setFillColor(Hex(hex));
  txt->setAnchor(0, 0);
  txt->setPosition(x, y);
  g.insert(txt);
  return txt;
}

// The size of a picture file, or the given stand-in size when it is missing.
std::pair<double, double> pictureSize(const std::string& path, double w, double h) {
  if (auto img = engine::Image::make(path)) return {img->width(), img->height()};
  return {w, h};
}

std::string seconds3(double ms) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.3f", ms / 1000);
  return buf;
}
}  // namespace

// --- score panel ---------------------------------------------------------------

std::shared_ptr<WriteResultGroup> GameUi::createWriteResultGroup() {
  auto [w, h] = pictureSize("images/write-score-bg.png", 300, 72);
  auto g = std::make_shared<WriteResultGroup>(w, h);
  g->build();
  engine::rt().stage().insert(g);
  return g;
}

void WriteResultGroup::build() {
  name = "writeResultGroup";
  // Offsets below are measured from the panel's top-left corner while the coordinates have their
  // origin at its centre: at 300 by 72, "SCORE" lands at (-80, -26).
  xMin = -width() / 2, xMax = width() / 2, yMin = -height() / 2, yMax = height() / 2;
  background = Picture("images/write-score-bg.png", width(), height());
  insert(background);
  auto s = label(*this, "SCORE", 16, "fdc689", xMin + 70, yMin + 10);
  s->setAlpha(0.8);
  auto b = label(*this, "BEST", 16, "fff799", xMin + 170, yMin + 10);
  newTxt = label(*this, "(NEW!)", 14, "00ff00", xMin + 170 + b->width() + 2, yMin + 10);
  newTxt->setVisible(false);
  scoreTxt = label(*this, "0", 22, "ffffff", xMin + 68, yMin + 26);
  bestTxt = label(*this, "0", 22, "ffffff", xMin + 169, yMin + 26);
  scoreTxt->setVisible(false);
  bestTxt->setVisible(false);
}

WriteResultGroup::~WriteResultGroup() {
  // With no current runtime the handles are left alone, since cancelling goes through the kit.
  if (!engine::Runtime::hasCurrent()) return;
  CancelKit(textTimer);
  CancelKit(blink_);
}

void WriteResultGroup::blinkNewText() {
  // Cancelled first, so that two blinks never run on the same text.
  CancelKit(blink_);
  newTxt->setVisible(true);
  newTxt->setAlpha(0.3);
  engine::TweenParams p;
  p.alpha(1).withTime(300);
  p.reverse = true;
  p.iterations = 0;
  blink_ = kit().to(newTxt, p);
}

void WriteResultGroup::pauseAnimateNewRecord() {
  // Without a running count nothing is held, so a blink left over from a finished count goes on.
  if (!counting_) return;
  kit().pause(textTimer);
  kit().pause(blink_);
  paused_ = true;
  newTxt->setAlpha(1);
}

void WriteResultGroup::animateNewRecord() {
  if (paused_ && counting_) {
    paused_ = false;
    kit().resume(textTimer);
    kit().resume(blink_);
    return;
  }
  // An equal score is no record. This also makes a repeated call during a count harmless, because
  // best already holds the target.
  if (best >= score) return;
  blinkNewText();
  const Score::rep d = (score - best).value();  // > 0
  // From best 100 to score 125, d is 25, the step 3 and the interval 600 / (25 / 3) = 72 ms. Nine
  // steps then take about 600 ms, however large the gap.
  step_ = (d + 9) / 10;                          // a tenth, rounded up
  interval_ = 600 / (static_cast<double>(d) / static_cast<double>(step_.value()));
  shown_ = best;
  // Stored before the count begins, so skipAnimation can jump straight to the final number.
  best = score;
  CancelKit(textTimer);
  counting_ = true;
  paused_ = false;
  // The timer holds a weak pointer, so a pending step does not keep a removed panel alive.
  std::weak_ptr<WriteResultGroup> self = std::static_pointer_cast<WriteResultGroup>(ptr());
  textTimer = kit().performWithDelay(33, [self] {
    if (auto s = self.lock()) s->step();
  });
  LoopEffect(SCORING_SOUND, EFX_CHANNEL3);
}

void WriteResultGroup::step() {
  textTimer = {};
  if (shown_ < best) {
    shown_ += step_;
    // The last step may overshoot: 124 + 3 gives 127, shown as 125.
    setBestScore(std::min(shown_, best), true);
  }
  if (shown_ >= best) {
    // Reached: the best shows, the count and its sound end together.
    shown_ = best;
    setBestScore(best, true);
    counting_ = false;
    StopLoop(EFX_CHANNEL3);
    return;
  }
  std::weak_ptr<WriteResultGroup> self = std::static_pointer_cast<WriteResultGroup>(ptr());
  textTimer = kit().performWithDelay(interval_, [self] {
    if (auto s = self.lock()) s->step();
  });
}

void WriteResultGroup::setScore(Score value) {
  scoreTxt->setVisible(true);
  scoreTxt->setText(NumberText(static_cast<double>(value)));
  scoreTxt->setPosition(xMin + 68, yMin + 26);
  score = value;
}

void WriteResultGroup::setBestScore(Score value, bool noStore) {
  bestTxt->setVisible(true);
  bestTxt->setText(NumberText(static_cast<double>(value)));
  bestTxt->setPosition(xMin + 169, yMin + 26);
  // Counting steps pass noStore. Storing an interim number would lower best to it, and the count
  // would end at its first step.
  if (!noStore) {
    best = value;
    shown_ = value;
  }
}

// Leaves the "(NEW!)" blink running; reset ends that too.
void WriteResultGroup::skipAnimation() {
  CancelKit(textTimer);
  counting_ = false;
  paused_ = false;
  shown_ = best;
  setBestScore(best, true);
  StopLoop(EFX_CHANNEL3);
}

void WriteResultGroup::reset() {
  skipAnimation();
  CancelKit(blink_);
  // Set after the cancel, or the blink would write the alpha again. blinkNewText raises it to 0.3,
  // so the text can return.
  newTxt->setAlpha(0);
}

// --- speed panel ---------------------------------------------------------------

std::shared_ptr<TimeResultGroup> GameUi::createTimeResultGroup() {
  auto [w, h] = pictureSize("images/write-speed-bg.png", 180, 72);
  auto g = std::make_shared<TimeResultGroup>(w, h);
  g->build();
  engine::rt().stage().insert(g);
  return g;
}

void TimeResultGroup::build() {
  name = "timeResultGroup";
  xMin = -width() / 2, xMax = width() / 2, yMin = -height() / 2, yMax = height() / 2;
  insert(Picture("images/write-speed-bg.png", width(), height()));
  // Qualified because the member label hides the free function of that name.
  label = ui::label(*this, "SPEED", 16, "94defb", xMin + 65, yMin + 10);
  valueTxt = ui::label(*this, "0", 20, "ffffff", xMin + 65, yMin + 36);
  valueTxt->setAnchor(0, 0.5);
  valueTxt->setVisible(false);
}

void TimeResultGroup::setSpeed(double ms) {
  valueTxt->setVisible(true);
  valueTxt->setText(seconds3(ms) + " sec");
  // Shrunk, never enlarged, to 92 px.
  double w = valueTxt->width();
  // A 115 px text gets 0.8; one that fits gets 1, which also undoes an earlier shrink.
  double s = w > 92 ? 92 / w : 1;
  valueTxt->setXScale(s);
  valueTxt->setYScale(s);
  valueTxt->setPosition(xMin + 65, yMin + 40);
}

// --- writing-time badge --------------------------------------------------------

std::shared_ptr<WriteTimeGroup> GameUi::createWriteTimeGroup(double ms) {
  auto g = std::make_shared<WriteTimeGroup>();
  g->build();
  engine::rt().stage().insert(g);
  g->setSpeed(ms);
  return g;
}

void WriteTimeGroup::build() {
  name = "writeTimeGroup";
  bg = engine::RoundedRect::make(168, 67, 10);
  bg->setAnchor(0, 0);
  bg->setFillColor(1, 1, 1, 0.5);
  insert(bg);
  icon = Picture("images/stopwatch-icon.png", 48, 54);
  icon->setPosition(12 + icon->width() / 2, 67.0 / 2 - 5);
  insert(icon);
  timeText = NewThaiText("", 0, 0, SECONARY_FONT(), 48);
  timeText->setFillColor(0.1, 0.1, 0.1);
  insert(timeText);
}

void WriteTimeGroup::setSpeed(double ms) {
  if (!timeText || timeText->isRemoved()) return;
  // Only the exact kNoRecord value gives the words; 999998 would read 999.998.
  timeText->setText(ms == kNoRecord ? std::string("NO RECORD") : seconds3(ms));
  double w = timeText->width();
  // Guards the division when the text has no width. Unlike the speed panel, this also enlarges: 46
  // px gives a scale of 2, 184 px gives 0.5.
  if (w > 0) {
    timeText->setXScale(92 / w);
    timeText->setYScale(92 / w);
  }
  timeText->setAnchor(1, 0.5);
  timeText->setPosition(168, 67.0 / 2);
}

}  // namespace ui
