/*
 * Builds the reward wheel and drives it as a chain of one-shot timers: spin() turns the cursor one
 * segment and books its own next call. stopSpin() picks no prize; it sets spinCount and spinLimit,
 * whose presence makes spin() count and slow down until it calls showResult(). The prize is then
 * read from the cursor's angle through segment() and wheelSegments(). An owner calls show() and
 * start(), and learns the outcome through the callbacks.
 */
#include "minigames/roulette.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <random>

#include "engine/core/runtime.h"
#include "engine/display/image.h"
#include "engine/display/shapes.h"
#include "foundation/gametext.h"
#include "minigames/sounds.h"
#include "modules/common/layout.h"
#include "modules/common/numbers.h"
#include "modules/common/safe.h"
#include "modules/common/sprite_helper.h"
#include "modules/common/tables.h"
#include "modules/script/thai_text.h"
#include "modules/common/vutils_display.h"
#include "ui/game_ui.h"
#include "foundation/global.h"
#include "foundation/hooks/log.h"

namespace minigames {

namespace {
using engine::kit;

int defaultRandom(int lo, int hi) {
  return std::uniform_int_distribution<int>(lo, hi)(AppRandom());
}

ui::ButtonPtr pictureButton(const std::string& picture) {
  ui::ButtonOptions o;
  o.bodyImage = picture;
  o.downForce = 3;
  o.delaySec = 0;
  return ui::NewButton(o);
}

// Scales obj about the centre of its on-screen box.
void scaleAboutCentre(engine::DisplayObject& obj, double s) {
  // The box is measured before and after scaling and the object moved by the difference, so the
  // centre holds whatever the anchor is.
  auto b = obj.contentBounds();
  const double cx = (b.xMin + b.xMax) / 2, cy = (b.yMin + b.yMax) / 2;
  obj.setXScale(s), obj.setYScale(s);
  auto b2 = obj.contentBounds();
  obj.translate(cx - (b2.xMin + b2.xMax) / 2, cy - (b2.yMin + b2.yMax) / 2);
}
// The top-left point a top-left-anchored obj takes when scaled to s about
// its present centre (for animating a button's grow or shrink).
engine::Point cornerAtScale(engine::DisplayObject& obj, double s) {
  // Dividing the box by the present scale gives the full size, so the scale must not be 0. A box
  // 100 wide at scale 1, centred on x 300, gives w = 10 for s = 0.1 and a corner at 295.
  auto b = obj.contentBounds();
  const double cx = (b.xMin + b.xMax) / 2, cy = (b.yMin + b.yMax) / 2;
  const double w = b.width() / std::abs(obj.xScale()) * s, h = b.height() / std::abs(obj.yScale()) * s;
  if (obj.anchorX() == 0.5 && obj.anchorY() == 0.5) return {obj.x(), obj.y()};
  return obj.parent()->contentToLocal(cx - w / 2, cy - h / 2);
}
}  // namespace

const std::array<Segment, 12>& wheelSegments() {
  // The row order carries meaning: segment() turns an angle into a place in this table, so moving
  // a row changes what an angle pays.
  static const std::array<Segment, 12> s = {{{3585, "ed2b33", 0},
                                             {3621, "f37020", 3000},
                                             {3609, "f78f1e", 2000},
                                             {3626, "eab722", 4000},
                                             {3621, "dfd61a", 3000},
                                             {3609, "88df1f", 2000},
                                             {3605, "37c5b1", 5000},
                                             {3609, "2e99c6", 2000},
                                             {3621, "316fa8", 3000},
                                             {3626, "8165a2", 4000},
                                             {3609, "ad69a4", 2000},
                                             {3591, "e065a7", 1000}}};
  return s;
}

std::shared_ptr<Roulette> NewRoulette(RouletteOptions o) {
  auto w = std::make_shared<Roulette>();
  w->name = "roulette";
  // Filled in before the copy into o_, because stop() calls o_.random without checking it.
  if (!o.random) o.random = defaultRandom;
  w->o_ = o;
  w->starNum = o.starNum;
  auto& r = engine::rt();
  w->setPosition(r.contentWidth() / 2.0, r.contentHeight() / 2.0);
  w->background = engine::Image::make("images/mini/wheel.png");
  if (w->background) w->insert(w->background);
  w->cursor = engine::Image::make("images/mini/wheel-cursor.png");
  if (w->cursor) {
    w->cursor->name = "wheelCursor";
    w->insert(w->cursor);
  } else {
    // An empty group takes the place of a missing picture, so there is still a rotation to step
    // and to read the prize from.
    w->cursor = engine::Group::make();
    w->insert(w->cursor);
  }
  w->stopButton = pictureButton("images/mini/wheel-stop" + vutils::getLSuffix() + ".png");
  w->stopButton->name = "stopButton";
  w->insert(w->stopButton);
  {
    auto b = w->stopButton->contentBounds();
    auto c = w->localToContent(5, 6);
    w->stopButton->translate(c.x - (b.xMin + b.xMax) / 2, c.y - (b.yMin + b.yMax) / 2);
  }
  // The wheel owns the button, so a shared pointer in the handler would make a cycle that keeps
  // both alive.
  std::weak_ptr<Roulette> ww = w;
  w->stopButton->onRelease = [ww](ui::ButtonEvent&) {
    if (auto s = ww.lock()) s->stopSpin();
  };
  w->okButton = pictureButton("images/mini/wheel-ok.png");
  w->okButton->name = "wheelOkButton";
  r.stage().insert(w->okButton);
  {
    const auto& cb = ContentBounds();
    const double right = cb.width > 0 ? cb.right : r.contentWidth();
    const double bottom = cb.height > 0 ? cb.bottom : r.contentHeight();
    auto b = w->okButton->contentBounds();
    w->okButton->translate(right - 15 - b.xMax, bottom - 15 - b.yMax);
  }
  // Shrunk about its centre so that the growth in showResult() ends at the corner place worked out
  // above.
  w->okButton->setAlpha(0);
  scaleAboutCentre(*w->okButton, 0.1);
  w->okButton->disable(true);
  w->okButton->onRelease = [ww](ui::ButtonEvent&) {
    auto s = ww.lock();
    if (!s || !s->okButton) return;
    s->okButton->disable(true);
    auto p = cornerAtScale(*s->okButton, 0.1);
    kit().to(s->okButton, engine::TweenParams{}.xScale(0.1).yScale(0.1).alpha(0).x(p.x).y(p.y).withTime(200));
    s->close(true);
  };
  // A wheel larger than the visible area is shown smaller.
  {
    const auto vis = ui::VisibleArea();
    const double bw = w->background ? w->background->width() : 0, bh = w->background ? w->background->height() : 0;
    // A background 600 wide with 480 visible gives 0.95 * 480 / 600 = 0.76 for the width. The
    // smallest factor wins, and the 1 prevents enlarging.
    if (bw > 0 && bh > 0) w->baseScale = std::min({1.0, 0.95 * (vis.right - vis.left) / bw, 0.95 * (vis.bottom - vis.top) / bh});
  }
  w->setVisible(false);
  return w;
}

int Roulette::segment() const {
  // C++ keeps the sign of a remainder, hence the added 360: -30 gives 330 and segment 12. A
  // rotation of 90 gives 90 / 30 = 3, so segment 4.
  const int rot = static_cast<int>(std::lround(cursor ? cursor->rotation() : 0)) % 360;
  return 1 + ((rot + 360) % 360) / 30;
}

std::shared_ptr<Roulette> NewParentGate(RouletteOptions o) {
  auto w = NewRoulette(std::move(o));
  w->name = "parentgate";
  // Setting this after construction is enough, because NewRoulette() does not read it.
  w->older_ = true;
  return w;
}

// Brings the wheel into view but does not turn the cursor; that takes start(). onShow runs before
// the wheel is visible, onShowed when the 300 ms growth ends.
void Roulette::show() {
  std::weak_ptr<Roulette> w = std::static_pointer_cast<Roulette>(ptr());
  if (!older_) SetBackDeviceHandler([w] { if (auto s = w.lock()) s->stopSpin(); }, "[ROULETTE] STOP");
  RouletteEvent e{this};
  SafeExecute(o_.onShow, e);
  setVisible(true);
  toFront();
  setXScale(0.1 * baseScale), setYScale(0.1 * baseScale);
  kit().to(ptr(), engine::TweenParams{}.xScale(baseScale).yScale(baseScale).withTime(300).then([w] {
    if (auto s = w.lock()) {
      RouletteEvent ev{s.get()};
      SafeExecute(s->o_.onShowed, ev);
    }
  }));
}

// The first step happens at once, inside this call. The sound loops until the slowing part of
// spin() or a skip stops it.
void Roulette::start() {
  delay = 33;
  spin();
  sfx::loop(SCORING_SOUND, EFX_CHANNEL2);
}

void Roulette::spin() {
  // A step already booked is cancelled first, so that a second call cannot leave two chains
  // turning the cursor.
  kit().cancel(step_);
  step_ = {};
  if (cursor) {
    double rot = cursor->rotation() + 30;
    if (rot >= 360) rot -= 360;
    cursor->setRotation(rot);
  }
  std::weak_ptr<Roulette> w = std::static_pointer_cast<Roulette>(ptr());
  auto next = [w] {
    if (auto s = w.lock()) s->spin();
  };
  if (!isStopping()) {
    step_ = kit().performWithDelay(delay, next);
    return;
  }
  // The cursor has moved before this test, so the call that ends the spin turns it too: a limit of
  // 25 gives 26 moves.
  if (*spinCount < *spinLimit) {
    ++*spinCount;
    const int remaining = *spinLimit - *spinCount;
    // From a delay of 33, the thirteen steps with 16 to 4 remaining raise it to 462; the last four
    // add 100, 200, 300 and 400, ending at 1462 ms.
    if (remaining >= 4 && remaining <= 16) delay += 33;
    else if (remaining < 4) delay += 100 * (4 - remaining);
    if (remaining == 16) sfx::stop(EFX_CHANNEL2);
    if (remaining <= 16) sfx::play(SCORING_SOUND, EFX_CHANNEL2);
    step_ = kit().performWithDelay(delay, next);
  } else {
    spinCount.reset();
    spinLimit.reset();
    showResult();
  }
}

void Roulette::stop() {
  spinCount = 0;
  // Twelve consecutive limits, 25 to 36, span one full turn, so the cursor can end on any segment
  // wherever it was when stopped.
  spinLimit = 24 + o_.random(1, 12);
}

void Roulette::stopSpin() {
  // The limits are cleared when the result shows, so gain is what keeps a late call from starting
  // a second countdown.
  if (isStopping() || gain) return;
  std::weak_ptr<Roulette> w = std::static_pointer_cast<Roulette>(ptr());
  if (!older_) SetBackDeviceHandler([w] { if (auto s = w.lock()) s->skipToShowResult(); }, "[ROULETTE] SKIP");
  stop();
  if (stopButton) {
    stopButton->disable(true);
    sfx::play(WINK_SOUND, EFX_CHANNEL);
    auto p = cornerAtScale(*stopButton, 0.1);
    kit().to(stopButton, engine::TweenParams{}
                             .xScale(0.1)
                             .yScale(0.1)
                             .alpha(0)
                             .x(p.x)
                             .y(p.y)
                             .withTime(200)
                             .withEasing(engine::easing::inExpo));
  }
}

void Roulette::skipToShowResult() {
  if (!isStopping()) return;
  kit().cancel(step_);
  step_ = {};
  sfx::stop(EFX_CHANNEL2);
  // The angle comes from the limit alone, wherever the cursor is now: 25 gives 750 % 360 = 30,
  // segment 2. It has to be worked out before the limits are reset.
  if (cursor) cursor->setRotation((30 * *spinLimit) % 360);
  spinCount.reset();
  spinLimit.reset();
  showResult();
}

// The cursor must be at its final angle before this call, since the prize is taken from it.
void Roulette::showResult() {
  std::weak_ptr<Roulette> w = std::static_pointer_cast<Roulette>(ptr());
  if (!older_) SetBackDeviceHandler([w] { if (auto s = w.lock()) s->close(true); }, "[ROULETTE] CLOSE");
  const Segment& seg = wheelSegments()[segment() - 1];
  const bool starPrize = seg.coins == 0;
  gain = starPrize ? WheelPrize{.stars = starNum} : WheelPrize{.coins = seg.coins};

  SafeRemove(resultCard);
  resultCard = engine::Group::make();
  resultCard->name = "resultCard";
  insert(resultCard);
  if (cursor) resultCard->setPosition(cursor->x(), cursor->y());
  auto disc = engine::newCircle(*resultCard, 0, 0, 100);
  disc->setFillColor(ConvHexColorRGBA(seg.color));
  if (auto burst = engine::Image::make("images/mini/wheel-starbust.png")) {
    burst->name = "starburst";
    burst->setAlpha(0.25);
    resultCard->insert(burst);
    std::weak_ptr<engine::DisplayObject> wb = burst;
    burst_ = kit().performWithDelay(
        33, [wb] {
          if (auto b = wb.lock()) b->rotate(1);
        },
        0);
  }
  double borderH = 200;
  if (auto border = engine::Image::make("images/mini/circle-border.png")) {
    resultCard->insert(border);
    borderH = border->height();
  }
  const bool thai = Global().settings.lang() == Language::Thai;
  auto title = NewThaiText(std::string(Tx(YOU_RECEIVE, Global().settings.lang())), 0, 0,
                           older_ ? SECONARY_FONT() : thai ? TAVRIN_FONT() : std::string(ENGLISH_FONT),
                           older_ || thai ? 30 : 24);
  title->name = "youReceive";
  title->setAnchor(0.5, 0.5);
  title->setPosition(0, -borderH / 2 + 40);
  resultCard->insert(title);
  auto row = engine::Group::make();
  std::string amountText = "+";
  amountText += Commas(static_cast<double>(gain->amount()));
  auto amount = engine::Text::make(amountText, older_ ? SECONARY_FONT() : std::string(ENGLISH_FONT),
                                   older_ ? 36 : 24);
  amount->name = "prizeText";
  amount->setAnchor(0, 0.5);
  row->insert(amount);
  if (auto iconImg = engine::Image::make(starPrize ? "images/star-24x24.png" : "images/mini/small-coin.png")) {
    iconImg->name = starPrize ? "starIcon" : "coinIcon";
    iconImg->setAnchor(1, 0.5);
    iconImg->setX(-3);
    row->insert(iconImg);
  }
  resultCard->insert(row);
  // The number runs right from 0 and the icon runs left, so the middle of the pair has to be
  // measured before it can be centred.
  auto rb = row->contentBounds();
  auto rc = resultCard->localToContent(0, borderH / 2 - 35);
  row->translate(rc.x - (rb.xMin + rb.xMax) / 2, 0);
  row->setY(borderH / 2 - 35);

  SafeRemove(letterSprite);
  std::shared_ptr<spriteHelper::LetterSprite> sp;
  try {
    sp = spriteHelper::newSpriteFromLetter(seg.letter, true);
  } catch (const std::exception& e) {
    dbg(std::string("roulette: the letter's picture is left out: ") + e.what());  // the prize shows without it
  }
  if (sp) {
    letterSprite = sp;
    sp->setXScale(0.5), sp->setYScale(0.5);
    resultCard->insert(sp);
    sp->setPosition(4, -8 + (seg.letter == 3621 ? 12 : 0));
    sp->playSprite();
  }
  if (okButton) {
    okButton->toFront();
    auto p = cornerAtScale(*okButton, 1);
    okGrow_ = kit().to(okButton, engine::TweenParams{}.xScale(1).yScale(1).alpha(1).x(p.x).y(p.y).withTime(300));
    okButton->enable();
  }
  // On the newer wheel a star prize equals starNum and so gets the wink sound; with starNum 5, a
  // prize of 1000 coins gets the cash sound.
  sfx::play(gain->amount() > (older_ ? 3 : starNum.value()) ? CASH_SOUND : WINK_SOUND, EFX_CHANNEL2);
  RouletteEvent e{this, *gain};
  SafeExecute(o_.onShowResult, e);
}

// The OK button is on the stage, so removing the wheel alone would leave it there.
void Roulette::clean() {
  kit().cancel(burst_);
  kit().cancel(step_);
  kit().cancel(okGrow_);
  SafeRemove(okButton);
  SafeRemove(letterSprite);
  removeSelf();
}

void Roulette::close(bool cleanAfter) {
  // closing_ is not set back, so the OK button and the back key together still close the wheel
  // once. With cleanAfter false, calling clean() is left to the owner.
  if (closing_) return;
  closing_ = true;
  std::weak_ptr<Roulette> w = std::static_pointer_cast<Roulette>(ptr());
  kit().to(ptr(), engine::TweenParams{}
                      .xScale(0.1 * baseScale)
                      .yScale(0.1 * baseScale)
                      .alpha(0)
                      .withTime(300)
                      .then([w, cleanAfter] {
    // This strong pointer keeps the wheel alive through onClosed, even if the owner lets go of it
    // there. Closing before a result reports an empty prize.
    auto s = w.lock();
    if (!s) return;
    RouletteEvent e{s.get(), s->gain.value_or(WheelPrize{})};
    SafeExecute(s->o_.onClosed, e);
    if (cleanAfter) s->clean();
  }));
}

}  // namespace minigames
