/*
 * Builds two kinds of blue boxes from display objects and runs their life cycle. newDialog makes
 * the dialog and then calls build, which measures the body and the button row first, fixes W and H
 * from them, and places every part from these numbers; the result stays invisible until show.
 * createDialog does its layout in the constructor from a given size, and the box is visible at
 * once. Both open and close through pop, and a closing_ flag keeps a second close from starting
 * while the first one runs. Tween callbacks hold weak pointers, so a box that is gone by then is
 * left alone.
 */
#include "social/social_dialog.h"

#include <algorithm>
#include <cmath>

#include "engine/core/runtime.h"
#include "engine/display/image.h"
#include "engine/display/shapes.h"
#include "engine/display/text.h"
#include "foundation/constants.h"
#include "foundation/gametext.h"
#include "foundation/global.h"
#include "foundation/image_button.h"
#include "modules/common/layout.h"
#include "modules/common/safe.h"
#include "modules/script/thai_text.h"
#include "social/social_common.h"
#include "ui/vbutton.h"

namespace facebook_sender {

namespace {

engine::Runtime& rt() { return engine::Runtime::current(); }

void fillHex(engine::Rect& r, const std::string& hex, double alpha = 1) {
  auto c = ConvHexColor(hex);
  r.setFillColor(c[0], c[1], c[2], alpha);
}

std::shared_ptr<engine::RoundedRect> rounded(engine::Group& parent, double w, double h, double r, double x, double y,
                                             const std::string& hex, double alpha = 1) {
  // Anchor (0, 0) makes x and y the top-left corner, which the layout sums in build and in the
  // OldBox constructor rely on.
  auto rr = engine::RoundedRect::make(w, h, r);
  rr->setAnchor(0, 0);
  rr->setPosition(x, y);
  fillHex(*rr, hex, alpha);
  parent.insert(rr);
  return rr;
}

std::shared_ptr<engine::Rect> plain(engine::Group& parent, double w, double h, double x, double y, const std::string& hex) {
  auto r = std::make_shared<engine::Rect>(w, h);
  r->setAnchor(0, 0);
  r->setPosition(x, y);
  fillHex(*r, hex);
  parent.insert(r);
  return r;
}

std::shared_ptr<ThaiText> whiteText(engine::Group& parent, const std::string& s, const std::string& font, double size,
                                    double x, double y) {
  return social::PlacedText(parent, s, font, size, x, y, 1, 1, 1);
}

// The kit's pop: scale 0.1 and alpha 0 to the full object, or back.
engine::Handle pop(const std::shared_ptr<engine::DisplayObject>& o, bool in, double ms, std::function<void()> done) {
  // The start values are set by hand because the tween runs from whatever the object has at that
  // moment. No caller keeps the returned handle, so cancelTransition does not reach a running pop.
  if (in) {
    o->setXScale(0.1), o->setYScale(0.1), o->setAlpha(0);
  }
  engine::TweenParams p;
  p.time = ms;
  p.xScale(in ? 1 : 0.1).yScale(in ? 1 : 0.1).alpha(in ? 1 : 0);
  p.onComplete = std::move(done);
  return rt().kit().to(o, p);
}

std::shared_ptr<engine::DisplayObject> crossButton(std::function<void()> onRelease) {
  ImageButtonRequest r;
  r.image = "images/white-cross.png";
  r.onRelease = std::move(onRelease);
  // The result can be null, so both callers test it before placing the cross; such a box has no
  // cross.
  auto b = NewImageButton(r);
  if (b) b->setAnchor(0, 0);
  return b;
}

}  // namespace

// --- newButton -------------------------------------------------------------

SocialButton::SocialButton(const ButtonOptions& o) : textColor(o.textColor), o_(o) {
  // A caller's body replaces the drawn face and the label. text then stays null, setLabel returns
  // early and getLabel gives an empty string.
  if (o.body) {
    body = o.body;
    insert(body);
    return;
  }
  auto r = engine::RoundedRect::make(o.width, o.height, 6);
  fillHex(*r, o.color);
  auto sc = ConvHexColor(o.strokeColor);
  r->setStrokeColor(sc[0], sc[1], sc[2]);
  r->setStrokeWidth(3);
  body = r;
  insert(r);
  setLabel(o.label);
}

void SocialButton::setLabel(const std::string& label) {
  if (o_.body) return;
  // The text object is rebuilt rather than changed, so a new value in the public textColor shows
  // from the next setLabel on.
  SafeRemove(text);
  text = NewThaiText(label, 0, 0, std::string(PRIMARY_FONT), 30);
  auto c = ConvHexColor(textColor);
  text->setFillColor(c[0], c[1], c[2]);
  text->setPosition(body->x(), body->y() - 2);
  insert(text);
}

std::string SocialButton::getLabel() const { return text ? text->getText() : ""; }

void SocialButton::enable() {
  if (o_.enableAlpha) setAlpha(1);
  // Dropping the old listener first keeps a second enable from leaving two listeners on the body,
  // which would handle each touch twice. shared_from_this needs an owning shared_ptr, so enable
  // cannot run in the constructor; newButton calls it after make_shared.
  if (listener_) body->removeEventListener(listener_);
  std::weak_ptr<SocialButton> self = std::static_pointer_cast<SocialButton>(shared_from_this());
  listener_ = body->onTouch([self](engine::TouchEvent& e) {
    auto s = self.lock();
    return s && s->touch(e);
  });
}

void SocialButton::disable() {
  if (o_.enableAlpha) setAlpha(0.5);
  if (listener_) body->removeEventListener(listener_);
  listener_ = 0;
  // With the listener gone no end of the touch would arrive, so a press in progress is undone
  // here: the shift and the stage focus are given back.
  if (pressed_) back();
}

// Undoes one press. It must run once per press, since a second call would shift the button by
// downForce again; the callers test pressed_ first, and it is cleared here.
void SocialButton::back() {
  pressed_ = false;
  if (o_.enableAlpha) setAlpha(1);
  translate(-o_.downForce, -o_.downForce);
  rt().stage().setFocus(nullptr, touchId_);
}

bool SocialButton::touch(engine::TouchEvent& e) {
  SocialButtonEvent ev{&e, this};
  auto self = shared_from_this();  // a callback may remove the button
  if (e.phase == engine::TouchPhase::Began) {
    pressed_ = true;
    touchId_ = e.id;
    // The focus keeps the later phases of this touch coming to the body even when the finger
    // leaves it, which the drag-out test below needs.
    rt().stage().setFocus(body.get(), e.id);
    if (o_.enableAlpha) setAlpha(0.5);
    if (o_.onPress) o_.onPress(ev);
    translate(o_.downForce, o_.downForce);
    return true;
  }
  // After a drag-out pressed_ is false, so sliding back and lifting the finger on the button
  // releases nothing.
  if (!pressed_) return false;
  if (e.phase == engine::TouchPhase::Moved) {
    auto b = body->contentBounds();
    if (e.x < b.xMin || e.x > b.xMax || e.y < b.yMin || e.y > b.yMax) {
      back();
      if (o_.onDragOut) o_.onDragOut(ev);
    }
    return true;
  }
  // The button is restored and the focus freed before onRelease runs, because that callback may
  // remove the button or open another box. A cancelled touch gets this far too, but does not fire
  // onRelease.
  back();
  if (e.phase == engine::TouchPhase::Ended && o_.onRelease) o_.onRelease(ev);
  return true;
}

std::shared_ptr<SocialButton> newButton(const ButtonOptions& o) {
  auto b = std::make_shared<SocialButton>(o);
  b->enable();
  return b;
}

// --- newDialog -------------------------------------------------------------

SocialDialog::SocialDialog(DialogOptions o) : o_(std::move(o)) {}

std::shared_ptr<engine::Group> SocialDialog::messageGroup(const std::string& text, const std::string& icon) {
  auto g = std::make_shared<engine::Group>();
  auto t = NewThaiText(text, 0, 0, std::string(PRIMARY_FONT), 30);
  t->setAnchor(0, 0);
  t->setFillColor(0, 0, 0);
  t->name = "messageText";
  g->insert(t);
  if (!icon.empty())
    if (auto img = engine::Image::make(icon)) {
      img->setAnchor(0, 0);
      img->name = "iconImage";
      g->insert(img);
      // The text stands right of the icon and is centred on its height: an icon 40 high and a text
      // 30 high give y = 5. A text taller than the icon gets a negative y, which setBody evens out
      // by working from the bounds. Without an icon, or when it fails to load, the text stays at
      // (0, 0).
      t->setPosition(img->width() + o_.iconGap, (img->height() - t->height()) / 2);
    }
  return g;
}

std::shared_ptr<engine::DisplayObject> SocialDialog::iconOfBody() const {
  // Searches the direct children by the name that messageGroup gives. A body that is not a group
  // has no icon, and the blink methods then change nothing on it.
  auto* g = dynamic_cast<engine::Group*>(body.get());
  if (!g) return nullptr;
  for (auto& c : g->children())
    if (c->name == "iconImage") return c;
  return nullptr;
}

void SocialDialog::build() {
  const double r = o_.radius;
  // s must be set before any part is placed: it shifts the whole layout right and down to leave
  // room for the shadow, and is 0 without one.
  s = o_.enableShadow ? o_.shadowWidth : 0;
  auto b = o_.body ? o_.body : messageGroup(o_.message, o_.messageIcon);
  std::vector<std::string> labels = o_.labels.value_or(std::vector<std::string>{std::string(Tx(BUTTON_OK, Global().language))});
  buttonGroup = std::make_shared<engine::Group>();
  for (std::size_t i = 0; i < labels.size(); ++i) {
    ButtonOptions bo;
    bo.label = labels[i];
    bo.color = o_.buttonColor;
    bo.strokeColor = o_.buttonStrokeColor;
    bo.width = o_.buttonWidth;
    bo.height = o_.buttonHeight;
    bo.enableAlpha = true;
    const int index = int(i) + 1;
    // The index given to the listener counts from 1. A listener takes over the whole reaction, so
    // the dialog stays open until the listener closes it.
    bo.onRelease = [this, index](SocialButtonEvent&) {
      DialogButtonEvent ev{index, this};
      if (o_.listener) o_.listener(ev);
      else close();
    };
    auto btn = newButton(bo);
    // Half a button is added because the position is the button's middle. With the default sizes
    // the first two stand at x = 64 and x = 212, both at y = 20.
    btn->setPosition((o_.buttonWidth + o_.buttonGap) * double(i) + o_.buttonWidth / 2, o_.buttonHeight / 2);
    buttonGroup->insert(btn);
    buttons.push_back(btn);
  }
  // Two default buttons give 148 * 2 - 20 = 276, so a narrower body leads to W = 276 + 40 + 24 =
  // 340. An empty label list is set to 0, as the formula would give -20.
  const double rowW = labels.empty() ? 0 : (o_.buttonWidth + o_.buttonGap) * double(labels.size()) - o_.buttonGap;
  W = o_.width.value_or(std::max(rowW, b->contentWidth()) + 2 * o_.buttonGap + 2 * r);
  H = o_.height.value_or(b->contentHeight() + 40 + o_.buttonHeight + 2 * r + s + 2 * o_.buttonGap -
                         (o_.noButton ? o_.buttonHeight : 0));
  // Parts inserted later are drawn over earlier ones, so the order runs from shadow to frame,
  // panel and strip, then the title, cross, buttons and body.
  if (o_.enableShadow) {
    auto sh = rounded(*this, W + 2 * s, H + 2 * s, r, 0, 0, o_.shadowColor.empty() ? "ffffff" : o_.shadowColor, o_.shadowAlpha);
    shadow = sh;
  }
  frame = rounded(*this, W, H, r, s, s, o_.color);
  const double half = std::floor(r / 2);
  panel = rounded(*this, W - r, H - r - 40, r, half + s, 40 + half + s, "ffffff");
  // The strip covers the panel's rounded upper corners, so the white area meets the title band
  // with a straight edge.
  strip = plain(*this, W - r, r, half + s, 40 + half + s, "ffffff");
  if (o_.titleIcon.empty()) setTitle(o_.title);
  else setTitleIcon(o_.titleIcon);
  if (!o_.noCloseButton) {
    if ((closeButton = crossButton([this] { close(); }))) {
      closeButton->setPosition(W - 20 - r + s, r + s + 2);
      insert(closeButton);
    }
  }
  insert(buttonGroup);
  // The alignment reads the bounds of the filled group and needs H, so it comes after both. With
  // noButton the group is then taken out of the dialog, but buttons still holds its entries.
  setButtonAlign(o_.buttonAlignment);
  if (o_.noButton) buttonGroup->removeSelf();
  setVisible(false);
  setBody(b);
  // From here on the group is positioned by the middle of its children, which makes x and y in the
  // options the centre of the box.
  setAnchorChildren(true);
  setPosition(o_.x.value_or(rt().contentWidth() / 2.0), o_.y.value_or(rt().contentHeight() / 2.0));
}

void SocialDialog::disableButtons() {
  for (auto& b : buttons) b->disable();
}
void SocialDialog::enableButtons() {
  for (auto& b : buttons) b->enable();
}

void SocialDialog::blinkStep(bool down) {
  auto icon = iconOfBody();
  if (!icon) return;
  engine::TweenParams p;
  p.time = 800;
  p.alpha(down ? 0.1 : 1);
  std::weak_ptr<SocialDialog> self = std::static_pointer_cast<SocialDialog>(shared_from_this());
  // Each leg starts the next one with the direction turned round, fading between 0.1 and 1. The
  // chain ends by itself when the dialog is gone or the new body has no icon.
  p.onComplete = [self, down] {
    if (auto d = self.lock()) d->blinkStep(!down);
  };
  transition = rt().kit().to(icon, p);
}

void SocialDialog::startBlinkIcon() {
  // transition holds one handle. Starting a second chain without this cancel would leave the first
  // one running with nothing to stop it by.
  cancelTransition();
  blinkStep(true);
}

void SocialDialog::stopBlinkIcon() {
  cancelTransition();
  // The blink can stop at any point of a fade, so the icon is set back to full alpha.
  if (auto icon = iconOfBody()) icon->setAlpha(1);
}

// W and H keep the values from build; a message much longer than the first one can therefore run
// past the panel.
void SocialDialog::setContent(const std::string& text, const std::string& icon) { setBody(messageGroup(text, icon)); }

void SocialDialog::setTitle(const std::string& text) {
  SafeRemove(titleText);
  titleText = whiteText(*this, text, "", 22, o_.radius + s, o_.radius + s - 4);
}

void SocialDialog::setTitleIcon(const std::string& path) {
  SafeRemove(titleText);
  SafeRemove(titleIcon);
  titleText = nullptr;
  if ((titleIcon = engine::Image::make(path))) {
    titleIcon->setAnchor(0, 0);
    titleIcon->setPosition(o_.radius + s, o_.radius + s);
    insert(titleIcon);
  }
}

void SocialDialog::setButtonAlign(const std::string& a) {
  const double r = o_.radius;
  const auto cb = buttonGroup->childrenBounds();
  const double bottom = s + H - 2 * r;
  double x;
  if (a == "center") x = s + W / 2 - (cb.xMin + cb.xMax) / 2;
  else if (a == "left") x = s + 2 * r - cb.xMin;
  else if (a == "right") x = s + W - 2 * r - cb.xMax;
  else return;
  // The lowest child ends 2r above the frame's bottom edge: with H = 184, r = 12 and s = 0 that is
  // 160, so a row 40 high starts at y = 120. An unknown alignment returns earlier and leaves the
  // group where it was.
  buttonGroup->setPosition(x, bottom - cb.yMax);
}

void SocialDialog::setBody(const std::shared_ptr<engine::DisplayObject>& g) {
  // Passing the current body again does not remove it but centres it anew, which is useful after
  // its contents changed. A null body leaves the panel empty.
  if (body && body != g) body->removeSelf();
  body = g;
  if (!g) return;
  insert(g);
  const double r = o_.radius;
  const double panelMiddle = 40 + std::floor(r / 2) + s + (H - r - 40) / 2;
  const double cx = W / 2 + o_.xBodyShift;
  // With buttons the body moves up by half their height. For H = 184, r = 12 and s = 0 the panel
  // runs from 46 to 178, its middle is 112, and the body is centred on 92.
  const double cy = panelMiddle - (o_.noButton ? 0 : o_.buttonHeight / 2) + o_.yBodyShift;
  // Centre the body's own bounds (in this dialog's coordinates) on (cx, cy).
  auto* grp = dynamic_cast<engine::Group*>(g.get());
  engine::Bounds lb = grp ? grp->childrenBounds() : g->localBounds();
  g->setPosition(cx - (lb.xMin + lb.xMax) / 2, cy - (lb.yMin + lb.yMax) / 2);
}

void SocialDialog::cancelTransition() { rt().kit().cancel(transition); }

void SocialDialog::close() {
  if (closing_) return;
  // This flag is never cleared, so a dialog closes once, by close or by hardClose, whichever comes
  // first. To use a dialog again, take it away with hide instead.
  closing_ = true;
  if (o_.onClosing) o_.onClosing();
  strip->setVisible(false);
  std::weak_ptr<SocialDialog> self = std::static_pointer_cast<SocialDialog>(shared_from_this());
  pop(shared_from_this(), false, 150, [self] {
    auto d = self.lock();
    if (!d) return;
    d->cancelTransition();
    auto keep = d;
    // The dialog leaves its parent before onClose runs, so the callback can open another box with
    // this one already gone. The local shared pointer keeps the object alive until the callback
    // returns.
    d->removeSelf();
    if (d->o_.onClose) d->o_.onClose();
  });
}

void SocialDialog::hardClose() {
  if (closing_) return;
  closing_ = true;
  strip->setVisible(false);
  cancelTransition();
  // removeSelf may drop the last other reference, and o_ is still read after it. Unlike close,
  // this path has no animation and does not call onClosing.
  auto keep = shared_from_this();
  removeSelf();
  if (o_.onClose) o_.onClose();
}

// The dialog stays in its parent, shrunk and transparent, and show brings it back. onHide runs
// before the animation and onHided after it.
void SocialDialog::hide() {
  if (o_.onHide) o_.onHide();
  strip->setVisible(false);
  std::weak_ptr<SocialDialog> self = std::static_pointer_cast<SocialDialog>(shared_from_this());
  pop(shared_from_this(), false, 150, [self] {
    if (auto d = self.lock(); d && d->o_.onHided) d->o_.onHided(*d);
  });
}

void SocialDialog::show() {
  if (o_.onShow) o_.onShow();
  setVisible(true);
  setXScale(1), setYScale(1), setAlpha(1);
  // hide switched the strip off, so it has to come back here, or the panel would show its rounded
  // upper corners.
  strip->setVisible(true);
  toFront();
  std::weak_ptr<SocialDialog> self = std::static_pointer_cast<SocialDialog>(shared_from_this());
  pop(shared_from_this(), true, 150, [self] {
    if (auto d = self.lock(); d && d->o_.onShowed) d->o_.onShowed();
  });
}

std::shared_ptr<SocialDialog> newDialog(const DialogOptions& o) {
  auto d = std::make_shared<SocialDialog>(o);
  d->build();
  return d;
}

// --- createDialog ------------------------------------------------------------

OldBox::OldBox(const std::string& titleText, double w_, double h_, const std::string& text, std::function<void()> onShow,
               std::function<void()> onClose, std::optional<std::vector<OldButton>> list)
    : w(w_), h(h_), onShow_(std::move(onShow)), onClose_(std::move(onClose)) {
  frame = rounded(*this, w, h, 12, 0, 0, "3b5998");
  panel = rounded(*this, w - 12, h - 52, 12, 6, 46, "ffffff");
  strip = plain(*this, w - 12, 12, 6, 46, "ffffff");
  title = whiteText(*this, titleText, "", 22, 12, 12);
  auto line = engine::newText(text, 0, 0, "", 22);
  line->setAnchor(0.5, 0);
  line->setPosition(w / 2, 80);
  line->setFillColor(0, 0, 0);
  insert(line);
  messageLine = line;
  if ((closeCross = crossButton([this] { close(); }))) {
    closeCross->setPosition(w - 32, 12);
    insert(closeCross);
  }
  // No list means one OK button that closes the box, while an empty list means no buttons at all.
  std::vector<OldButton> pairs = list.value_or(std::vector<OldButton>{{"images/facebook/ok-button.png", nullptr}});
  buttonGroup = std::make_shared<engine::Group>();
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    ImageButtonRequest r;
    r.image = pairs[i].image;
    auto fn = pairs[i].onRelease;
    r.onRelease = [this, fn] {
      if (fn) fn();
      else close();
    };
    if (auto b = NewImageButton(r)) {
      b->setAnchor(0, 0);
      // The slot comes from the index in the list, so a picture that fails to load leaves its 140
      // px slot empty instead of moving the later buttons.
      b->setPosition(140.0 * double(i), 0);
      buttonGroup->insert(b);
      buttons.push_back(b);
    }
  }
  const auto cb = buttonGroup->childrenBounds();
  // The row is centred and its bottom edge stands 18 above the box's. In a box 400 wide, buttons
  // spanning 0 to 260 start at x = 70.
  buttonGroup->setPosition(w / 2 - (cb.xMin + cb.xMax) / 2, h - 18 - cb.yMax);
  insert(buttonGroup);
  // Every touch on the box stays on it.
  frame->onTouch([](engine::TouchEvent&) { return true; });
  setAnchorChildren(true);
}

void OldBox::close() {
  if (closing_) return;
  closing_ = true;
  strip->setVisible(false);
  std::weak_ptr<OldBox> self = std::static_pointer_cast<OldBox>(shared_from_this());
  pop(shared_from_this(), false, 200, [self] {
    auto d = self.lock();
    if (!d) return;
    // Unlike a SocialDialog, this box is not removed from its parent and may be shown again. The
    // flag is cleared before onClose, so that callback can already call show or close.
    d->closing_ = false;
    if (d->cleanOnClose) d->clean();
    if (d->onClose_) d->onClose_();
  });
}

void OldBox::show() {
  if (onShow_) onShow_();
  setAlpha(1), setXScale(1), setYScale(1), setVisible(true);
  strip->setVisible(true);
  toFront();
  pop(shared_from_this(), true, 200, nullptr);
}

void OldBox::setTitleImg(const std::shared_ptr<engine::DisplayObject>& img) {
  SafeRemove(title);
  SafeRemove(titleImg);
  titleImg = img;
  if (!img) return;
  img->setAnchor(0, 0);
  img->setPosition(12, 12);
  insert(img);
}

void OldBox::setTitle(const std::string& text) {
  SafeRemove(title);
  title = whiteText(*this, text, std::string(PRIMARY_FONT), 22, 12, 12);
}

void OldBox::setText(const std::string& text) {
  // Nothing happens when the message line is null or is not an engine::Text.
  if (auto* t = dynamic_cast<engine::Text*>(messageLine.get())) t->setText(text);
}

void OldBox::setBody(const std::shared_ptr<engine::DisplayObject>& g, double top) {
  SafeRemove(messageLine);
  SafeRemove(body);
  body = g;
  if (!g) return;
  insert(g);
  auto* grp = dynamic_cast<engine::Group*>(g.get());
  engine::Bounds lb = grp ? grp->childrenBounds() : g->localBounds();
  // Subtracting the minima makes the result independent of the body's own origin. In a box 400
  // wide, bounds of -50 to 50 give x = 200 and a left edge at 150; with yMin = -20 and top = 70, y
  // is 90.
  g->setPosition((w - (lb.xMax - lb.xMin)) / 2 - lb.xMin, top - lb.yMin);
}

void OldBox::clean() {
  for (auto* o : {&frame, &panel, &strip, &title, &messageLine, &body, &titleImg, &closeCross}) SafeRemove(*o);
  for (auto& b : buttons) SafeRemove(b);
}

std::shared_ptr<OldBox> createDialog(const std::string& title, double width, double height, const std::string& text,
                                     std::function<void()> onShow, std::function<void()> onClose,
                                     std::optional<std::vector<OldButton>> buttons) {
  return std::make_shared<OldBox>(title, width, height, text, std::move(onShow), std::move(onClose), std::move(buttons));
}

}  // namespace facebook_sender
