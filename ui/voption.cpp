/*
 * Shows a caption between two arrows and moves a 1-based index through a list of captions and
 * their matching values. A touch on an arrow, or a tap or swipe on the area between them, ends in
 * step(), which wraps the index, swaps the caption at once or slides it inside a window, and then
 * tells one listener. Caption, value and index change together in setIndex(); a slide calls it
 * only when the incoming caption has arrived, and isBusy turns touches away until then.
 */
#include "ui/voption.h"

#include <charconv>

#include "engine/core/runtime.h"
#include "engine/display/mask.h"
#include "engine/display/shapes.h"
#include "foundation/global.h"
#include "modules/script/thai_text.h"
#include "ui/common.h"

namespace ui {

OptionSelector::OptionSelector(const OptionOptions& o)
    : listener(o.listener), nextListener(o.nextListener), backListener(o.backListener), o_(o) {
  if (o_.font.empty()) o_.font = NOKLAE_FONT;
  if (o.pageNums) {
    for (int i = 1; i <= *o.pageNums; ++i) {
      captions_.emplace_back(std::to_string(i) + "/" + std::to_string(*o.pageNums));
      values_.push_back(std::to_string(i));
    }
  } else {
    captions_ = o.keys;
    // values_ gets exactly one entry per caption, so setIndex() can check a position against
    // count() and use it in both lists. Surplus values are ignored, and a pair without a value
    // takes its first string whatever the language.
    for (std::size_t i = 0; i < captions_.size(); ++i) {
      if (i < o.values.size()) values_.push_back(o.values[i]);
      else values_.push_back(std::holds_alternative<std::string>(captions_[i]) ? std::get<std::string>(captions_[i])
                                                                               : std::get<1>(captions_[i])[0]);
    }
  }
  lowerBound = o.lowerBound.value_or(1);
  upperBound = o.upperBound.value_or(count());
}

OptionSelector::~OptionSelector() {
  if (!engine::Runtime::hasCurrent()) return;
  for (auto* h : {&slideIn_, &slideOut_, &blinkL_, &blinkR_}) CancelKit(*h);
}

// shared_from_this() works only once a shared_ptr owns the object, so the children and their
// handlers are made in build() and not in the constructor.
std::shared_ptr<OptionSelector> NewOptionSelector(const OptionOptions& o) {
  auto s = std::make_shared<OptionSelector>(o);
  s->build();
  return s;
}

std::string OptionSelector::captionOf(int i) const {
  if (i < 1 || i > count()) return "";
  const OptionKey& k = captions_[static_cast<std::size_t>(i - 1)];
  if (auto* plain = std::get_if<std::string>(&k)) return *plain;
  return Tx(std::get<1>(k), Global().settings.lang());
}

std::shared_ptr<engine::Text> OptionSelector::makeCaption(int i) {
  return NewThaiText(captionOf(i), 0, 0, o_.font, o_.fontSize);
}

void OptionSelector::build() {
  // Weak, because the handlers below sit in buttons this group owns: a strong pointer would close
  // a cycle and keep the selector alive for good.
  std::weak_ptr<OptionSelector> self = std::static_pointer_cast<OptionSelector>(shared_from_this());
  auto bg = Picture("images/option-bg.png", 300, 72, 0, 0);
  TintPicture(*bg, Hex(o_.bgColor));
  bg->setAlpha(o_.bgAlpha);
  insert(bg);
  background = bg;
  double bw = bg->width(), bh = bg->height(), cx = bw / 2, cy = bh / 2;

  auto arrow = [&](bool right) {
    ButtonOptions bo;
    bo.bodyImage = o_.defaultImage;
    bo.downForce = 2;
    bo.onRelease = [self, right](ButtonEvent&) {
      auto s = self.lock();
      if (!s || s->isBusy) return;
      right ? s->forward() : s->backward();
    };
    auto b = vbutton::New(bo);
    if (!right) b->body()->setXScale(-1);
    b->setPosition(cx + (right ? 1 : -1) * o_.width / 2, cy);
    insert(b);
    return b;
  };
  prevBtn = arrow(false);
  nextBtn = arrow(true);

  double arrowW = nextBtn->width();
  // The arrows' centres are o_.width apart, so this leaves half an arrow free on each side: with
  // width 300 and arrows of 40 the inner edges are 260 apart and the area is 220 wide. Arrows too
  // wide for the width give 0, not a negative size.
  auto area = engine::Rect::make(std::max(0.0, o_.width - 2 * arrowW), bh);
  area->setAlpha(0.01);  // nearly transparent, still takes touches
  ButtonOptions ao;
  ao.body = area;
  ao.onRelease = [self](ButtonEvent&) {
    if (auto s = self.lock(); s && !s->isBusy) s->forward();
  };
  ao.onSwipe = [self](ButtonEvent& e) {
    auto s = self.lock();
    if (!s || s->isBusy) return;
    if (e.direction == "left") s->forward();
    else if (e.direction == "right") s->backward();
  };
  captionBg = vbutton::New(ao);
  captionBg->setPosition(cx + o_.xShift, cy);
  insert(captionBg);

  captionTxt = makeCaption(1);
  if (o_.maskFile) {
    // The window sits where the caption would, so a caption at x = 0 inside it is at rest; step()
    // works in these coordinates.
    window_ = engine::Group::make();
    window_->setPosition(cx + o_.xShift, cy + o_.yShift);
    if (auto m = engine::Mask::make("images/gallery-menu-mask.png")) {
      window_->setMask(m);
      window_->setMaskScale(o_.maskWidth / m->width(), 1);
    }
    window_->insert(captionTxt);
    insert(window_);
  } else {
    captionTxt->setPosition(cx + o_.xShift, cy + o_.yShift);
    insert(captionTxt);
  }
  index = 1;
  value = values_.empty() ? "" : values_.front();

  setAnchorChildren(true);
  setPosition(width() / 2, height() / 2);
}

void OptionSelector::setButtonAlpha(double a) {
  nextBtn->setAlpha(a);
  prevBtn->setAlpha(a);
}

void OptionSelector::enable() {
  nextBtn->enable();
  prevBtn->enable();
  captionBg->enable();
}

// The caption area stays active, so taps and swipes still step.
void OptionSelector::hideButtons() {
  nextBtn->setVisible(false);
  prevBtn->setVisible(false);
}

void OptionSelector::disable() {
  nextBtn->disable(true);
  prevBtn->disable(true);
  captionBg->disable(true);
}

// Does not move the index; the new range counts from the next step() or setIndex() on.
void OptionSelector::limitRange(int lower, int upper) {
  lowerBound = lower;
  upperBound = upper;
}

// Goes back to the whole list, not to bounds given in the options.
void OptionSelector::releaseRange() {
  lowerBound = 1;
  upperBound = count();
}

// With the range 1 to 5, 6 gives 1, 0 gives 5, and 3 stays 3.
int OptionSelector::getNextIndex(int i) const {
  if (i > upperBound) return 1;
  if (i < lowerBound) return upperBound;
  return i;
}

// Text that does not start with a number leaves i at 0 and is then treated like the index 0.
int OptionSelector::getNextIndex(const std::string& s) const {
  int i = 0;
  std::from_chars(s.data(), s.data() + s.size(), i);
  return getNextIndex(i);
}

void OptionSelector::setIndex(int i) {
  i = getNextIndex(i);
  // The cast holds because captionTxt is only ever set from makeCaption(), which makes Thai texts.
  static_cast<ThaiText&>(*captionTxt).setText(captionOf(i));
  if (i >= 1 && i <= count()) value = values_[static_cast<std::size_t>(i - 1)];
  index = i;
}

void OptionSelector::step(int direction) {
  int target = getNextIndex(index + direction);
  OptionEvent e;
  e.target = this;
  if (!window_) {
    setIndex(index + direction);
  } else {
    isBusy = true;
    auto incoming = makeCaption(target);
    double half = o_.maskWidth / 2;
    // Starts just outside the window on the side stepped towards: with a mask of 200 and a caption
    // of 80, forward starts at x = 140 and backward at -140.
    incoming->setPosition(direction * (half + incoming->width() / 2), 0);
    incoming->setAlpha(0);
    window_->insert(incoming);
    auto outgoing = captionTxt;
    std::weak_ptr<OptionSelector> self = std::static_pointer_cast<OptionSelector>(shared_from_this());
    slideOut_ = kit().to(outgoing, engine::TweenParams{}
                                       .x(-direction * (half + outgoing->width() / 2))
                                       .alpha(0)
                                       .withTime(160)
                                       .withEasing(engine::easing::inExpo));
    slideIn_ = kit().to(incoming, engine::TweenParams{}.x(0).alpha(1).withTime(160).withEasing(engine::easing::inExpo).then(
                                      [self, outgoing, incoming, target] {
                                        auto s = self.lock();
                                        if (!s) return;
                                        outgoing->removeSelf();
                                        // Must come before setIndex(), which writes into
                                        // captionTxt and would otherwise change the caption just
                                        // removed.
                                        s->captionTxt = incoming;
                                        s->setIndex(target);
                                        s->isBusy = false;
                                      }));
  }
  // Without a window the index has already moved; with one it moves when the slide ends. Stepping
  // forward from 2 to 3 thus reports index 3 or 2, while nextIndex is 3 either way. A listener for
  // the direction takes the place of the general one.
  e.index = index;
  const OptionListener& own = direction > 0 ? nextListener : backListener;
  if (own) {
    own(e);
  } else if (listener) {
    e.nextIndex = target;
    listener(e);
  }
}

void OptionSelector::forward() { step(1); }
void OptionSelector::backward() { step(-1); }

void OptionSelector::stopBlinkArrow() {
  CancelKit(blinkL_);
  CancelKit(blinkR_);
  // A blink cancelled halfway would leave the arrows dim.
  setButtonAlpha(1);
}

void OptionSelector::blinkArrow(double alpha) {
  stopBlinkArrow();
  engine::TweenParams p;
  p.alpha(alpha).withTime(250);
  p.reverse = true;
  p.iterations = 0;
  blinkL_ = kit().to(prevBtn, p);
  blinkR_ = kit().to(nextBtn, p);
}

double OptionSelector::getActualHeight() const { return background->contentHeight(); }

}  // namespace ui
