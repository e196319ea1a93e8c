/*
 * Assembles the result frame from a picture, stars, caption, buttons and body, then animates it
 * into place. The factory builds the frame only once a shared pointer owns it, because the
 * callbacks made during building hold weak pointers to it. The picture's size is the base for the
 * layout and, once recorded, for the box the frame is anchored by. Showing the frame takes its
 * current position as the destination, moves it off the screen, and slides it back after a short
 * timer.
 */
#include "ui/scoreframe.h"

#include <cmath>
#include <iostream>

#include "engine/core/runtime.h"
#include "foundation/constants.h"
#include "foundation/global.h"
#include "modules/common/layout.h"
#include "ui/common.h"

namespace ui {

ScoreFrame::ScoreFrame(const ScoreFrameOptions& o) : background(o.background), o_(o) {
  if (o_.fontName.empty()) o_.fontName = std::string(ENGLISH_FONT);
}

ScoreFrame::~ScoreFrame() {
  if (!engine::Runtime::hasCurrent()) return;
  for (auto* h : {&transition, &pop_, &captionAnim_, &startTimer_}) CancelKit(*h);
}

std::shared_ptr<ScoreFrame> NewScoreFrame(const ScoreFrameOptions& o) {
  auto f = std::make_shared<ScoreFrame>(o);
  f->build();
  ScoreFrameEvent e{f.get()};
  // Called after build, so the handler finds all parts in place, though the caller has not yet
  // received the frame. The event carries a plain pointer and does not keep the frame alive.
  if (o.onCreate) o.onCreate(e);
  return f;
}

// Until build records the picture's size there is no box of its own to give, and nullopt is
// returned.
std::optional<engine::Bounds> ScoreFrame::anchorBox() const {
  if (realWidth <= 0 || realHeight <= 0) return std::nullopt;
  return engine::Bounds{0, 0, realWidth, realHeight, false};
}

double ScoreFrame::centreX() const { return bgImage ? bgImage->width() / 2 : 0; }

void ScoreFrame::build() {
  auto& rt = engine::rt();
  std::weak_ptr<ScoreFrame> self = std::static_pointer_cast<ScoreFrame>(shared_from_this());
  bgImage = Picture(background, 520, 600, 0, 0);
  insert(bgImage);
  double bw = bgImage->width(), bh = bgImage->height();

  starsGroup = threestars::New();
  engine::Bounds sb = starsGroup->localBounds();
  // The gauge is placed by its bounds, not its origin: its middle comes to the picture's middle
  // and its top edge to y = 7. With bounds of 0 to 200 across and a 520 px picture, x is 260 - 100
  // = 160.
  starsGroup->setPosition(bw / 2 - (sb.xMin + sb.xMax) / 2, 7 - sb.yMin);
  insert(starsGroup);

  caption = engine::Text::make(o_.caption, o_.fontName, o_.fontSize);
  caption->setFillColor(0, 0, 0);
  captionXStart = bw / 2;
  captionYStart = 125;
  caption->setPosition(captionXStart, captionYStart);
  insert(caption);

  if (!o_.buttons.empty()) {
    buttonPresent = true;
    buttonGroup = engine::Group::make();
    double x = 0;
    for (std::size_t i = 0; i < o_.buttons.size(); ++i) {
      ButtonOptions bo;
      bo.bodyImage = o_.buttons[i];
      bo.enableAlpha = true;
      bo.downForce = 1;
      int index = static_cast<int>(i) + 1;
      // The weak pointer keeps a button from holding the frame that owns it. The handler is read
      // from the options at each release.
      bo.onRelease = [self, index](ButtonEvent& e) {
        auto f = self.lock();
        if (!f || !f->o_.onButton) return;
        ScoreFrameButtonEvent be{&e, index, f.get()};
        f->o_.onButton(be);
      };
      auto b = vbutton::New(bo);
      // Tops aligned, 5 px apart.
      b->setPosition(x + b->width() / 2, b->height() / 2);
      x += b->width() + 5;
      buttonGroup->insert(b);
      buttons.push_back(b);
    }
    buttonGroup->setAnchorChildren(true);
    // Leaves 35 px under the row: in a 600 px picture a 60 px high row is centred at 535 and ends
    // at 565.
    buttonGroup->setPosition(bw / 2, bh - 35 - buttonGroup->height() / 2);
    insert(buttonGroup);
  }
  // Comes after the caption and buttons, since setBody reads their positions to find the space
  // between them.
  if (o_.body) setBody(o_.body);

  touch = [self](engine::TouchEvent& e) {
    auto f = self.lock();
    if (f && e.phase == engine::TouchPhase::Began) {
      std::clog << "touch\n";
      if (f->o_.onTouch) f->o_.onTouch();
    }
    return true;  // nothing under the frame receives it
  };
  // Every part of the frame takes the touch; the frame's own listener is looked up each time.
  auto listen = [self](engine::TouchEvent& e) {
    auto f = self.lock();
    // With `touch` emptied the event still counts as handled.
    return f && f->touch ? f->touch(e) : true;
  };
  bgImage->onTouch(listen);

  // Recorded before the frame is positioned, so that anchorBox already answers with the picture's
  // box.
  realWidth = bw;
  realHeight = bh;
  setAnchorChildren(true);
  setPosition(o_.x.value_or(rt.contentWidth() / 2.0), o_.y.value_or(rt.contentHeight() / 2.0));
}

void ScoreFrame::showButtons(double delay) {
  if (!buttonPresent) return;
  // The small, transparent state is set at once, so the buttons stay unseen during the delay.
  buttonGroup->setXScale(0.1);
  buttonGroup->setYScale(0.1);
  buttonGroup->setAlpha(0);
  CancelKit(pop_);
  pop_ = kit().to(buttonGroup, engine::TweenParams{}.xScale(1).yScale(1).alpha(1).withTime(300).withDelay(delay));
}

void ScoreFrame::setCaptionText(const std::string& text, double xShift) {
  if (!caption || caption->isRemoved()) return;
  caption->setText(text);
  // Measured from the picture's centre each time, so shifts from repeated calls do not add up.
  caption->setX(centreX() + xShift);
}

// Replaces the current body; a null object just removes it.
void ScoreFrame::setBody(const std::shared_ptr<engine::DisplayObject>& object, double xShift, double yShift) {
  if (body) body->removeSelf();
  body = object;
  if (!object) return;
  double y;
  if (buttonPresent) {
    // Halfway between caption and buttons: with the caption at 125 and the row at 535, y is 330.
    // Without buttons the middle lies between 90 and the frame's height.
    y = (caption->y() + buttonGroup->y()) / 2 + yShift;
  } else {
    std::clog << "button no exist\n";
    y = (90 + height()) / 2 + yShift;
  }
  insert(object);
  engine::Bounds b = object->localBounds();
  // The object's middle is converted to frame coordinates and moved by the difference, so its own
  // anchor or origin does not matter. A middle at (50, 40) wanted at (260, 330) moves by (210,
  // 290).
  engine::Point mid = object->localMatrix().apply((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
  object->translate(centreX() + xShift - mid.x, y - mid.y);
}

void ScoreFrame::showCaption(double delay) {
  caption->setXScale(0.1);
  caption->setYScale(0.1);
  caption->setAlpha(0);
  CancelKit(captionAnim_);
  captionAnim_ = kit().to(caption, engine::TweenParams{}.xScale(1).yScale(1).alpha(1).withTime(300).withDelay(delay));
}

void ScoreFrame::hideCaption(std::function<void()> onDone) {
  // Shares its handle with showCaption, so a hide replaces a running show and the reverse.
  CancelKit(captionAnim_);
  captionAnim_ = kit().to(caption, engine::TweenParams{}.xScale(0.1).yScale(0.1).alpha(0).withTime(300).then(onDone));
}

void ScoreFrame::show(std::function<void(ScoreFrameEvent&)> onShown) {
  auto& rt = engine::rt();
  // The frame must stand at its resting place when this is called, as the slide ends here.
  double endX = x(), endY = y();
  double screenH = rt.contentHeight(), screenW = rt.contentWidth();
  if (Global().isSimulator && screenH > screenW) screenH = screenW;  // portrait simulator: the width stands in
  double half = contentHeight() / 2;
  // Brings the angle into 0 to 360, as fmod keeps the sign: -90 becomes 270 and 450 becomes 90. An
  // angle other than the four below leaves the start equal to the end, so the frame appears
  // without travelling.
  double rot = std::fmod(std::fmod(rotation(), 360) + 360, 360);
  double startX = endX, startY = endY;
  if (rot == 0) startY = -half;
  else if (rot == 180) startY = screenH + half;
  else if (rot == 90) startX = screenW + half;  // from beyond the right edge
  else if (rot == 270) startX = -half;         // from beyond the left edge
  toFront();
  setVisible(true);
  setAlpha(1);
  setPosition(startX, startY);
  std::weak_ptr<ScoreFrame> self = std::static_pointer_cast<ScoreFrame>(shared_from_this());
  // The slide has two stages, the 33 ms wait and the transition, and an earlier call may be in
  // either, so both are cancelled.
  CancelKit(startTimer_);
  CancelKit(transition);
  startTimer_ = kit().performWithDelay(33, [self, endX, endY, onShown] {
    auto f = self.lock();
    if (!f) return;
    f->transition = kit().to(f, engine::TweenParams{}
                                    .x(endX)
                                    .y(endY)
                                    .withTime(1100)
                                    .withEasing(engine::easing::outExpo)
                                    .then([self, onShown] {
                                      auto g = self.lock();
                                      if (!g) return;
                                      ScoreFrameEvent e{g.get()};
                                      // The callback of this call runs before the one from the
                                      // options, and both get the same event.
                                      if (onShown) onShown(e);
                                      if (g->o_.onShowed) g->o_.onShowed(e);
                                    }));
  });
}

// Drops the frame's references without removing anything from the display. Afterwards
// setCaptionText and the star methods do nothing, and centreX gives 0.
void ScoreFrame::clean() {
  buttons.clear();
  bgImage = nullptr;
  starsGroup = nullptr;
  caption = nullptr;
  buttonGroup = nullptr;
}

}  // namespace ui
