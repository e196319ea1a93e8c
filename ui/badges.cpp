/*
 * Builds small overlays from engine shapes, pictures and text and puts them in the stage, or, for
 * the blink, in a given group. The coin pill starts at alpha 0, so it stays unseen until show
 * fades it in; layout can run again at any time because it derives width, children and position
 * from the text. The blink circle is remembered through a weak reference, which lets a new one
 * replace one still fading.
 */
#include "ui/badges.h"

#include "engine/core/runtime.h"
#include "engine/display/image.h"
#include "foundation/constants.h"
#include "foundation/gametext.h"
#include "foundation/global.h"
#include "foundation/hooks/level.h"
#include "modules/common/numbers.h"
#include "modules/script/thai_text.h"
#include "ui/common.h"
#include "ui/game_ui.h"

namespace ui {

namespace {
std::string bonusText(double b) {
  std::string t = "+";
  t += NumberText(b);
  t += '%';
  return t;
}
}  // namespace

// --- coin-bonus pill ----------------------------------------------------------------

std::shared_ptr<CoinsBonusGroup> GameUi::createCoinsBonusGroup(std::optional<double> bonus) {
  // A bonus passed in serves the first layout only; show and refresh read GetCoinBonus again.
  double b = bonus.value_or(GetCoinBonus());
  auto g = std::make_shared<CoinsBonusGroup>(0, 36);
  g->name = "coinsBonusGroup";
  g->rect = engine::RoundedRect::make(0, 36, 8);
  g->rect->setFillColor(0, 0, 0, 0.33);
  g->coin = Picture("images/coins-16.png", 16, 16);
  g->coin->setXScale(1.2);
  g->coin->setYScale(1.2);
  g->text = engine::Text::make("", std::string(ENGLISH_FONT), 22);
  g->text->setAnchor(0, 0.5);
  g->insert(g->rect);
  g->insert(g->coin);
  g->insert(g->text);
  g->layout(b);
  engine::rt().stage().insert(g);
  g->setAlpha(0);
  return g;
}

// Children are placed from the pill's centre. With a text 60 wide and a coin width of 16, w is
// 106: the coin's centre is at -35 and the text runs from -17 to 43, leaving 10 px to the right
// edge at 53.
void CoinsBonusGroup::layout(double b) {
  bonus = b;
  text->setText(bonusText(b));
  double cw = coin->width();
  double w = text->width() + cw + 30;
  setWidth(w);
  rect->setWidth(w);
  coin->setPosition(-w / 2 + 10 + cw / 2, -18 + 18);
  text->setPosition(-w / 2 + 10 + cw + 10, 0);
  VisibleRect v = VisibleArea();
  // The position is the pill's centre, so half the width and half the 36 px height are added to
  // the 10 px margins.
  setPosition(v.left + 10 + w / 2, v.bottom - 10 - 18);
}

CoinsBonusGroup::~CoinsBonusGroup() {
  // Handles are cancelled only while a runtime is current; a pill destroyed after it leaves them
  // alone.
  if (!engine::Runtime::hasCurrent()) return;
  CancelKit(trans);
  CancelKit(timer);
}

void CoinsBonusGroup::refresh() {
  double now = GetCoinBonus();
  // A full layout is needed here because a new text width also moves the centre if the left edge
  // is to stay put.
  if (now != bonus) layout(now);
}

void CoinsBonusGroup::show(bool autoHide) {
  // Both handles go first: otherwise the timer of an earlier show(true) would fade out a pill that
  // is now meant to stay.
  CancelKit(trans);
  CancelKit(timer);
  // Only the text changes; the bonus field keeps its old value, so a later refresh still notices
  // the difference and rebuilds the width.
  text->setText(bonusText(GetCoinBonus()));
  setAlpha(0);
  setVisible(true);
  trans = kit().to(ptr(), engine::TweenParams{}.alpha(1).withTime(300));
  if (!autoHide) return;
  // The timer holds the pill weakly, so waiting for the fade-out doesn't keep it alive.
  std::weak_ptr<CoinsBonusGroup> self = std::static_pointer_cast<CoinsBonusGroup>(ptr());
  timer = kit().performWithDelay(1500, [self] {
    auto s = self.lock();
    if (!s) return;
    s->timer = {};
    CancelKit(s->trans);
    s->trans = kit().to(s, engine::TweenParams{}.alpha(0).withTime(300));
  });
}

// --- blink effect --------------------------------------------------------------------

void GameUi::showBlinkEffect(double x, double y, BlinkOptions o) {
  // One blink at a time: an earlier circle is taken out before the new one is made.
  clearEffect();
  auto c = engine::Circle::make(70);
  c->name = "blinkEffect";
  c->setFillColor(1, 1, 1);
  c->setAlpha(0.6);
  c->setPosition(x, y);
  if (o.group) o.group->insert(c);
  else engine::rt().stage().insert(c);
  effect_ = c;
  std::weak_ptr<engine::DisplayObject> weak = c;
  // The callback uses this, so the GameUi has to outlive the fade.
  kit().to(c, engine::TweenParams{}.xScale(o.scale).yScale(o.scale).alpha(0).withTime(o.duration).then([this, weak] {
    auto e = weak.lock();
    if (!e) return;
    e->removeSelf();
    // By now effect_ may refer to a newer circle, which must stay registered.
    if (effect_.lock() == e) effect_.reset();
  }));
}

void GameUi::clearEffect() {
  if (auto e = effect_.lock()) {
    engine::rt().transitions().cancelOn(e.get());
    e->removeSelf();
  }
  effect_.reset();
}

// --- reward icon ----------------------------------------------------------------------

std::shared_ptr<engine::Group> GameUi::createRewardIcon(const std::string& kind) {
  auto g = engine::Group::make();
  g->name = "rewardIcon";
  auto pic = Picture("images/rewards.png", 80, 80, 0, 0.5);
  g->insert(pic);
  // Other kinds give the plain picture without a badge.
  std::string badge = kind == "+" ? "images/add.png" : kind == "-" ? "images/delete.png" : kind == "!" ? "images/warn.png" : "";
  if (!badge.empty()) {
    auto b = Picture(badge, 32, 32, 0, 0);
    // The picture is anchored at its left middle, so with a width of 80 the badge's corner lands
    // at (45, 5), right of and below its centre.
    b->setPosition(pic->width() / 2 + 5, 5);
    g->insert(b);
  }
  engine::rt().stage().insert(g);
  return g;
}

// --- policy pill -------------------------------------------------------------------------

std::shared_ptr<engine::Group> GameUi::createPolicyGroup(std::optional<std::string> text) {
  std::string t = text.value_or(std::string(Tx(FB_NO_POST, Global().language)));
  auto label = NewThaiText(t, 0, 0, TAVRIN_FONT(), 28);
  auto icon = Picture("images/lock-icon.png", 40, 40, 0, 0.5);
  // A label 200 wide beside the 40 px icon gives w 270 and h 60: 10 px at each side, 10 px between
  // them, and 10 px above and below the icon.
  double w = label->width() + icon->width() + 30, h = icon->height() + 20;
  auto g = engine::Container::make(w, h);
  g->name = "policyGroup";
  auto r = engine::RoundedRect::make(w, h, 10);
  r->setFillColor(0, 0, 0, 0.66);
  g->insert(r);
  icon->setPosition(-w / 2 + 10, 0);
  g->insert(icon);
  label->setAnchor(1, 0.5);
  label->setPosition(w / 2 - 10, 0);
  g->insert(label);
  VisibleRect v = VisibleArea();
  g->setPosition(engine::rt().contentWidth() / 2.0, v.bottom - 10 - h / 2);
  engine::rt().stage().insert(g);
  return g;
}

// --- picture frame ---------------------------------------------------------------------

std::shared_ptr<engine::Group> GameUi::createFrameForImage(std::shared_ptr<engine::DisplayObject> picture,
                                                           const FrameForImageOptions& o) {
  auto g = engine::Group::make();
  g->name = "frameForImage";
  // Without a picture the frame is made for a 50 by 50 one.
  double pw = picture ? picture->width() : 50, ph = picture ? picture->height() : 50;
  auto r = engine::Rect::make(pw + 2 * o.borderWidth, ph + 2 * o.borderWidth);
  r->setAnchor(0, 0);
  r->setFillColor(Hex(o.frameColor));
  r->setStrokeColor(Hex(o.strokeColor));
  r->setStrokeWidth(o.strokeWidth);
  g->insert(r);
  if (picture) {
    // The caller's picture gets a new anchor and position. A 100 by 80 picture with a border of 6
    // stands at (6, 6) in a 112 by 92 rectangle, leaving the same border on all four sides.
    picture->setAnchor(0, 0);
    picture->setPosition(o.borderWidth, o.borderWidth);
    g->insert(picture);
  }
  engine::rt().stage().insert(g);
  return g;
}

}  // namespace ui
