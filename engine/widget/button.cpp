/*
 * Builds a touchable widget from sheet slices, a picture file or a label alone, and turns raw
 * touch phases into press and release callbacks. The constructor picks the look and records in ok_
 * whether its required pictures were found; make turns a failure into null. In onTouchEvent,
 * tracking_ and touchId_ say which touch the button owns, and pressed_ whether that touch is over
 * it. showOver only changes the look, so each path that gives a touch up must reset both flags as
 * well.
 */
#include "engine/widget/button.h"

#include <algorithm>
#include <cmath>

#include "engine/display/image.h"
#include "engine/display/text.h"
#include "engine/widget/scroll_view.h"
#include "engine/widget/theme.h"

namespace engine {

Button::Button(const ButtonOptions& o) : opts_(o), enabled_(o.isEnabled) {
  const WidgetTheme& t = theme();
  if (opts_.sheet) {
    w_ = opts_.width;
    h_ = opts_.height;
    // Both looks are built up front in the same place. Without overFrames they are identical, so a
    // press changes only the label's colour.
    ok_ = buildSlices(opts_.frames, normal_) && buildSlices(opts_.overFrames.value_or(opts_.frames), over_);
  } else if (!opts_.defaultFile.empty()) {
    picture_ = Image::make(opts_.defaultFile);
    ok_ = picture_ != nullptr;
    if (ok_) {
      w_ = opts_.width > 0 ? opts_.width : picture_->naturalWidth();
      h_ = opts_.height > 0 ? opts_.height : picture_->naturalHeight();
      picture_->setSize(w_, h_);
      Group::insert(picture_);
      if (!opts_.overFile.empty()) {
        // A missing over picture does not fail the button: overPicture_ stays null and showOver
        // tints the default picture instead.
        overPicture_ = Image::make(opts_.overFile);
        if (overPicture_) {
          overPicture_->setSize(w_, h_);
          overPicture_->setVisible(false);
          Group::insert(overPicture_);
        }
      }
    }
  } else {
    w_ = opts_.width;
    h_ = opts_.height;
  }
  if (normal_) Group::insert(normal_);
  if (over_) {
    over_->setVisible(false);
    Group::insert(over_);
  }
  if (!opts_.label.empty()) {
    label_ = Text::make(opts_.label, opts_.font.empty() ? t.font : opts_.font,
                        opts_.fontSize > 0 ? opts_.fontSize : t.fontSize);
    label_->setFillColor(opts_.labelColor.value_or(t.labelColor));
    label_->name = "button.label";
    Group::insert(label_);
  }
  if (opts_.left) setX(*opts_.left + w_ / 2);
  else setX(opts_.x);
  if (opts_.top) setY(*opts_.top + h_ / 2);
  else setY(opts_.y);
  onTouch(this, &Button::onTouchEvent);
}

std::shared_ptr<Button> Button::make(const ButtonOptions& o) {
  auto b = std::make_shared<Button>(o);
  return b->ok() ? b : nullptr;
}

// Needs opts_.sheet, w_ and h_ set beforehand. Every frame number is checked before any is looked
// up; on false, into may be only partly filled.
bool Button::buildSlices(const std::array<int, 9>& frames, std::shared_ptr<Group>& into) {
  const ImageSheet& sh = *opts_.sheet;
  for (int f : frames)
    if (f < 1 || f > sh.numFrames()) return false;
  auto fw = [&](int i) { return static_cast<double>(sh.frame(frames[static_cast<std::size_t>(i)]).width); };
  auto fh = [&](int i) { return static_cast<double>(sh.frame(frames[static_cast<std::size_t>(i)]).height); };
  // Corner sizes, shrunk when the button is smaller than two corners.
  double lw = fw(0), rw = fw(2), th = fh(0), bh = fh(6);
  // A button 30 wide with corners of 20 and 20 gets sx = 30 / 40 = 0.75, so the corners become 15
  // each and midW is 0. At 100 wide, sx is 1, midW is 60 and the columns start at -50, -30 and 30.
  double sx = std::min(1.0, w_ / std::max(1.0, lw + rw)), sy = std::min(1.0, h_ / std::max(1.0, th + bh));
  lw *= sx, rw *= sx, th *= sy, bh *= sy;
  double midW = std::max(0.0, w_ - lw - rw), midH = std::max(0.0, h_ - th - bh);
  const double colX[3] = {-w_ / 2, -w_ / 2 + lw, w_ / 2 - rw};
  const double colW[3] = {lw, midW, rw};
  const double rowY[3] = {-h_ / 2, -h_ / 2 + th, h_ / 2 - bh};
  const double rowH[3] = {th, midH, bh};
  into = Group::make();
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) {
      auto img = Image::make(opts_.sheet, frames[static_cast<std::size_t>(r * 3 + c)]);
      if (!img) return false;
      img->setAnchor(0, 0);
      img->setSize(colW[c], rowH[r]);
      img->setPosition(colX[c], rowY[r]);
      img->setVisible(colW[c] > 0 && rowH[r] > 0);
      into->insert(img);
    }
  }
  return true;
}

Bounds Button::localBounds() const { return Bounds{-w_ / 2, -h_ / 2, w_ / 2, h_ / 2, false}; }

// Children get the first chance; the button adds itself only when none was hit, so gaps in the
// look still take touches.
void Button::collectHits(double px, double py, double parentAlpha, std::vector<DisplayObject*>& out) {
  std::size_t before = out.size();
  Group::collectHits(px, py, parentAlpha, out);
  if (out.size() == before && isVisible() && parentAlpha * alpha() > 0 && inside(px, py)) out.push_back(this);
}

bool Button::inside(double x, double y) const {
  Point p = contentToLocal(x, y);
  return localBounds().contains(p.x, p.y);
}

void Button::showOver(bool over) {
  const WidgetTheme& t = theme();
  if (normal_ && over_) {
    normal_->setVisible(!over);
    over_->setVisible(over);
  }
  if (picture_) {
    if (overPicture_) {
      picture_->setVisible(!over);
      overPicture_->setVisible(over);
    } else {
      picture_->setFillColor(over ? t.overTint : Color{1, 1, 1, 1});
    }
  }
  if (label_) label_->setFillColor(over ? opts_.labelOverColor.value_or(t.labelOverColor)
                                        : opts_.labelColor.value_or(t.labelColor));
}

// Disabling in mid-touch must give the touch up here, because onTouchEvent ignores a disabled
// button and would leave the pressed look on. No onRelease follows.
void Button::setEnabled(bool on) {
  enabled_ = on;
  if (!on && tracking_) {
    tracking_ = false;
    pressed_ = false;
    showOver(false);
    if (Stage* s = stage()) s->setFocus(nullptr, touchId_);
  }
}

void Button::setLabel(const std::string& s) {
  if (label_) {
    label_->setText(s);
  } else if (!s.empty()) {
    const WidgetTheme& t = theme();
    label_ = Text::make(s, opts_.font.empty() ? t.font : opts_.font, opts_.fontSize > 0 ? opts_.fontSize : t.fontSize);
    label_->setFillColor(opts_.labelColor.value_or(t.labelColor));
    Group::insert(label_);
  }
}

std::string Button::getLabel() const { return label_ ? label_->text() : std::string(); }

bool Button::onTouchEvent(TouchEvent& e) {
  if (!enabled_) return false;
  if (e.phase != TouchPhase::Began && (!tracking_ || e.id != touchId_)) return false;
  ButtonEvent ev;
  ev.phase = touchPhaseName(e.phase);
  ev.x = e.x, ev.y = e.y, ev.xStart = e.xStart, ev.yStart = e.yStart;
  ev.touch = &e;
  ev.target = this;
  // Keeps the button alive until the method returns, since a callback may drop the last other
  // reference to it.
  auto keep = shared_from_this();
  Stage* st = stage();
  bool callerOnly = opts_.onEvent && opts_.onEvent(ev);

  switch (e.phase) {
    case TouchPhase::Began:
      tracking_ = true;
      touchId_ = e.id;
      // onEvent may already have given this touch to another object. That choice is kept, and the
      // next move notices it and lets go.
      if (st && st->focus(e.id) == nullptr) st->setFocus(this, e.id);
      if (callerOnly) return true;
      pressed_ = true;
      showOver(true);
      if (opts_.onPress) opts_.onPress(ev);
      return true;
    case TouchPhase::Moved: {
      // The caller may have handed the touch on already.
      if (st && st->focus(e.id) != this) {
        tracking_ = pressed_ = false;
        showOver(false);
        return true;
      }
      if (callerOnly) return true;
      // Only axes with more content than window count. With scrollHandOver at 10, a move of 11
      // hands over and one of 10 does not. takeFocus starts the drag at the current point, so the
      // content does not jump by the distance already moved.
      if (ScrollView* sv = ScrollView::enclosing(this); sv && opts_.scrollHandOver > 0 && !sv->isLocked()) {
        double d = 0;
        if (sv->scrollHeight() > sv->viewHeight()) d = std::max(d, std::fabs(e.y - e.yStart));
        if (sv->scrollWidth() > sv->viewWidth()) d = std::max(d, std::fabs(e.x - e.xStart));
        if (d > opts_.scrollHandOver) {
          tracking_ = pressed_ = false;
          showOver(false);
          sv->takeFocus(e);
          return true;
        }
      }
      bool in = inside(e.x, e.y);
      if (in != pressed_) {
        pressed_ = in;
        showOver(in);
      }
      return true;
    }
    case TouchPhase::Ended:
    case TouchPhase::Cancelled: {
      // Saved before the reset because the release test needs it. Flags, look and focus are
      // settled first, so onRelease finds the button at rest.
      bool wasPressed = pressed_;
      tracking_ = pressed_ = false;
      showOver(false);
      if (st && st->focus(e.id) == this) st->setFocus(nullptr, e.id);
      if (callerOnly) return true;
      if (e.phase == TouchPhase::Ended && wasPressed && inside(e.x, e.y) && opts_.onRelease) opts_.onRelease(ev);
      return true;
    }
  }
  return true;
}

}  // namespace engine
