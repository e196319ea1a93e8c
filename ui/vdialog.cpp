/*
 * Builds a dialog once from its options, then animates it in, out of sight or away for good.
 * build() measures the body and the button row, fixes the frame size from them and places the rest
 * around the frame's middle, so the top edge is at -h_ / 2; changing the title or body later does
 * not resize the frame. show(), hide() and close() share one transition handle, and each cancels
 * the running animation before it starts its own. close() ends in finishClose(), while hardClose()
 * skips the animation; both set finished_, so the end is not run twice. Animation and button
 * callbacks hold the dialog weakly and do nothing once it is gone.
 */
#include "ui/vdialog.h"

#include <algorithm>
#include <cmath>

#include "engine/core/runtime.h"
#include "engine/display/image.h"
#include "engine/display/shapes.h"
#include "engine/widget/scroll_view.h"
#include "foundation/constants.h"
#include "foundation/device.h"
#include "modules/common/film.h"
#include "modules/script/thai_text.h"
#include "ui/common.h"

namespace ui {

namespace {
constexpr double kTitleGap = 40;  // the title bar's height above the corner radius

// The middle of obj's box in its parent's coordinates.
engine::Point middleOf(const engine::DisplayObject& obj) {
  // Going through the local matrix counts the object's scale, rotation and anchor, so the result
  // holds for a box that is not centred on its origin.
  engine::Bounds b = obj.localBounds();
  return obj.localMatrix().apply((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
}
// Moves obj so that its box's middle stands at (x, y) of its parent.
void putMiddleAt(engine::DisplayObject& obj, std::optional<double> x, std::optional<double> y) {
  // An axis given as nullopt is left where it is. The move is relative: a middle at 30 with a
  // target of 100 shifts the object by 70, wherever its own origin lies.
  engine::Point m = middleOf(obj);
  obj.translate(x ? *x - m.x : 0, y ? *y - m.y : 0);
}

// Empty pieces are kept: "a;b" gives two lines, "a;" gives "a" and an empty line, and an empty
// text gives one empty line, so the result has at least one entry.
std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> out;
  std::size_t from = 0;
  for (;;) {
    std::size_t at = text.find(';', from);
    out.push_back(text.substr(from, at == std::string::npos ? std::string::npos : at - from));
    if (at == std::string::npos) break;
    from = at + 1;
  }
  return out;
}
}  // namespace

// The options are kept whole in o_. The fields copied here can be changed by callers afterwards;
// effect, for one, is read anew at each show, hide and close.
Dialog::Dialog(const DialogOptions& o) : o_(o) {
  radius = o.radius;
  scaleRatio = o.scaleRatio;
  effect = o.effect;
  onClose = o.onClose;
}

Dialog::~Dialog() {
  // A dialog may be destroyed after the engine runtime has been torn down, and then there is
  // nothing left to cancel on.
  if (!engine::Runtime::hasCurrent()) return;
  CancelKit(transition);
  CancelKit(closeTimer_);
  CancelKit(blink_);
}

std::shared_ptr<Dialog> NewDialog(const DialogOptions& o) {
  auto d = std::make_shared<Dialog>(o);
  // build() calls shared_from_this(), which needs an owning shared_ptr, so it cannot run in the
  // constructor. onCreate comes after it and finds all the parts in place.
  d->build();
  DialogEvent e;
  e.dialog = e.target = d.get();
  if (o.onCreate) o.onCreate(e);
  return d;
}

Dialog::MessageBody Dialog::buildMessage(const DialogMessage& message, const std::string& iconPath,
                                         std::shared_ptr<engine::DisplayObject> iconObject) const {
  MessageBody mb;
  mb.group = engine::Group::make();
  mb.group->setAnchorChildren(true);  // centred on its own middle
  // A display object wins over a path, and a path without ".png" gives no icon.
  if (!iconObject && iconPath.find(".png") != std::string::npos) iconObject = Picture(iconPath, 64, 64, 0, 0);
  if (iconObject) {
    iconObject->setAnchor(0, 0);
    iconObject->setPosition(0, 0);
    mb.icon = iconObject;
  }
  // With an icon 64 px wide and the default gap of 10, the text starts at x = 74; without an icon
  // it starts at 0.
  double x0 = mb.icon ? mb.icon->width() + o_.iconGap : 0;
  bool oneText = std::holds_alternative<std::string>(message);
  std::vector<std::string> texts = oneText ? splitLines(std::get<std::string>(message))
                                           : std::get<std::vector<std::string>>(message);
  double spacing = oneText ? 40 : o_.lineHeight;
  auto lines = engine::Group::make();
  double widest = 0;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    auto t = NewThaiText(texts[i], 0, 0, std::string(PRIMARY_FONT), 30);
    t->setFillColor(0, 0, 0);
    t->setAnchor(0, 0);
    t->setPosition(0, static_cast<double>(i) * spacing);
    lines->insert(t);
    mb.lines.push_back(t);
    widest = std::max(widest, t->width());
  }
  if (o_.textAlign == "center")
    for (auto& t : mb.lines) t->setX((widest - t->width()) / 2);
  // Measured before the lines go into a scroll view, whose fixed height then replaces it. The
  // "middle" icon alignment below uses the result: a 200 px view and a 64 px icon put the icon at
  // y = 68.
  double linesH = lines->childrenBounds().yMax;
  std::shared_ptr<engine::DisplayObject> text = lines;
  // A message given as a list ignores scrollHeight.
  if (oneText && o_.scrollHeight) {
    engine::ScrollViewOptions so;
    so.width = widest;
    so.height = *o_.scrollHeight;
    so.horizontalScrollDisabled = true;
    so.hideScrollBar = true;
    so.hideBackground = true;
    auto sv = engine::ScrollView::make(so);
    sv->setAnchor(0, 0);
    sv->insert(lines);
    text = sv;
    linesH = *o_.scrollHeight;
  }
  text->setPosition(x0, 0);
  if (mb.icon) {
    if (o_.iconAlign == "middle") mb.icon->setY((linesH - mb.icon->height()) / 2);
    mb.group->insert(mb.icon);
  }
  mb.group->insert(text);
  return mb;
}

// The lower edge of the white area, measured from the dialog's middle. With the default sizes both
// cases leave 6 px of frame below it: the shadow width, or floor(12 / 2).
double Dialog::contentBottom() const { return h_ / 2 - (o_.enableShadow ? o_.shadowWidth : std::floor(radius / 2)); }

void Dialog::build() {
  std::weak_ptr<Dialog> self = std::static_pointer_cast<Dialog>(shared_from_this());
  const double s = shadow(), r = radius;

  // 1. The body.
  std::shared_ptr<engine::DisplayObject> theBody = o_.body;
  // A given body replaces the message altogether; the message options are then unused and
  // bodyIcon_ stays null, so the blink calls do nothing.
  if (!theBody) {
    MessageBody mb = buildMessage(o_.message, o_.messageIcon, o_.messageIconObject);
    messageGroup = mb.group;
    msgIcon = mb.icon;
    bodyIcon_ = mb.icon;
    theBody = mb.group;
  }
  contentGroup = theBody;

  // 2. The button row.
  buttonGroup = engine::Group::make();
  buttonGroup->setAnchorChildren(true);
  double nextX = 0;
  for (std::size_t i = 0; i < o_.labels.size(); ++i) {
    ButtonOptions bo;
    bo.label = o_.labels[i];
    bo.color = o_.buttonColor;
    // There may be fewer icons than labels; the remaining buttons get none.
    if (i < o_.icons.size()) bo.icon = o_.icons[i];
    bo.strokeColor = o_.buttonStrokeColor;
    bo.enableAlpha = true;
    bo.autoSize = o_.autoSizeButton;
    bo.width = o_.buttonWidth;
    bo.height = o_.buttonHeight;
    bo.fontSize = o_.buttonFontSize;
    bo.padding = o_.buttonPadding;
    int index = static_cast<int>(i) + 1;
    // The dialog owns the buttons and they own this callback, so a strong pointer here would be a
    // cycle that keeps the dialog alive. A listener takes the place of the default close: it has
    // to close the dialog itself.
    bo.onRelease = [self, index](ButtonEvent&) {
      auto d = self.lock();
      if (!d) return;
      DialogEvent e;
      e.dialog = e.target = d.get();
      e.index = index;
      if (d->o_.listener) d->o_.listener(e);
      else d->close();
    };
    auto b = vbutton::New(bo);
    // Two buttons of 128 px: the first stands at 0 and leaves nextX at 64; the second adds its own
    // half width and 7 and stands at 135, so its left edge is at 71, 7 px from the first.
    double bw = b->body()->width();
    // Each next middle is the previous right edge plus half the previous width plus 7.
    if (i > 0) nextX += bw / 2 + 7;
    b->setPosition(nextX, 0);
    nextX += bw / 2;
    buttonGroup->insert(b);
    buttons.push_back(b);
  }

  // 3. Size.
  double rowW = o_.noButton ? 0 : buttonGroup->width();
  double contentW = std::max(rowW, theBody->contentWidth());
  w_ = o_.width.value_or(contentW + 2 * o_.buttonGap + 2 * r);
  double hh = theBody->contentHeight() + kTitleGap + o_.buttonHeight + 2 * r + s + o_.paddingSize;
  if (o_.noButton) hh -= o_.buttonHeight;
  h_ = o_.height.value_or(hh);

  // 4. Shadow, frame, content area and the strip that squares its top corners.
  if (o_.enableShadow) {
    auto sh = engine::RoundedRect::make(w_ + 2 * s, h_ + 2 * s, r);
    sh->setFillColor(Hex(o_.shadowColor, o_.shadowAlpha));
    insert(sh);
    shadowRect = sh;
  }
  auto frame = engine::RoundedRect::make(w_, h_, r);
  frame->setFillColor(Hex(o_.color));
  insert(frame);
  borderRect = frame;
  // For h_ = 200 and r = 12: ch is 148, the content runs from -54 to 94, and middleTopBarY becomes
  // (-100 - 54) / 2 - 2 = -79. The title and the close button are placed from that value, so it
  // must be set before step 5.
  double cw = w_ - r, ch = h_ - r - kTitleGap;
  auto content = engine::RoundedRect::make(cw, ch, r);
  content->setFillColor(1, 1, 1);
  content->setPosition(0, contentBottom() - ch / 2);
  insert(content);
  contentRect = content;
  double contentTop = contentBottom() - ch;
  auto st = engine::Rect::make(cw, r);
  st->setFillColor(1, 1, 1);
  st->setPosition(0, contentTop + r / 2);
  insert(st);
  strip = st;
  barHeight = h_ - ch;
  middleTopBarY = (-h_ / 2 + contentTop) / 2 - 2;

  // 5. Title, close button, row.
  if (!o_.titleIcon.empty()) setTitleIcon(o_.titleIcon, o_.title);
  else setTitle(o_.title);
  if (!o_.noCloseButton) {
    ButtonOptions co;
    co.bodyImage = "images/buttons/close-button.png";
    co.downForce = 1;
    co.onRelease = [self](ButtonEvent&) {
      if (auto d = self.lock()) d->close();
    };
    closeButton = vbutton::New(co);
    closeButton->setPosition(w_ / 2 - 6 - closeButton->width() / 2, middleTopBarY);
    insert(closeButton);
  }
  insert(buttonGroup);
  setButtonAlign(o_.buttonAlignment);

  // 6. Hidden, with its body, at its place.
  setVisible(false);
  setBody(theBody);
  auto& rt = engine::rt();
  // yStart is the resting height that the slide in show() returns to, so moving the dialog by its
  // y alone does not change where it lands.
  xStart = o_.x.value_or(rt.contentWidth() / 2.0);
  yStart = o_.y.value_or(rt.contentHeight() / 2.0);
  setPosition(xStart, yStart);
}

void Dialog::disableButtons() {
  // Covers the row only; the close button in the title bar keeps working.
  for (auto& b : buttons) b->disable();
}

void Dialog::enableButtons() {
  for (auto& b : buttons) b->enable();
}

// Swaps the body inside the existing frame. bodyIcon_ follows the new message so that a later
// blink acts on the icon now shown, while messageGroup and msgIcon keep pointing to the first one.
void Dialog::setMessage(const DialogMessage& message, const std::string& icon) {
  MessageBody mb = buildMessage(message, icon);
  setBody(mb.group);
  bodyIcon_ = mb.icon;
}

void Dialog::setTitle(const std::string& text) {
  if (titleText) titleText->removeSelf();
  auto t = engine::Text::make(text, "", 22);
  t->setFillColor(1, 1, 1);
  t->setAnchor(0, 0.5);
  // 5 px inside the left edge of the white area: for w_ = 300 and radius 12, x = -139.
  t->setPosition(-(w_ - radius) / 2 + 5, middleTopBarY + 2);
  insert(t);
  titleText = t;
}

void Dialog::setTitleIcon(const std::string& path, const std::string& text) {
  // The old text goes even when no new one is given, so an empty text leaves the icon alone in the
  // bar.
  if (titleText) titleText->removeSelf(), titleText = nullptr;
  if (titleIcon) titleIcon->removeSelf(), titleIcon = nullptr;
  const double s = shadow();
  auto ic = Picture(path, 32, 32, 0, 0.5);
  // radius + s right of the dialog's left edge, the shadow included.
  ic->setPosition(-(w_ / 2 + s) + radius + s, middleTopBarY + 2);
  insert(ic);
  titleIcon = ic;
  if (!text.empty()) {
    auto t = engine::Text::make(text, "", 22);
    t->setFillColor(1, 1, 1);
    t->setAnchor(0, 0.5);
    t->setPosition(ic->x() + ic->width() + 5, middleTopBarY + 2);
    insert(t);
    titleText = t;
  }
}

void Dialog::setButtonAlign(const std::string& alignment) {
  if (o_.noButton) {
    buttonGroup->removeSelf();
    return;
  }
  // The shadow width cancels out in both sums. For w_ = 300, radius 12 and a row of 128, "right"
  // gives x = 62, which leaves 24 px to the frame's edge; "left" gives -62 plus xButtonShift. Any
  // other value centres the row.
  const double s = shadow();
  double rowW = buttonGroup->width(), rowH = buttonGroup->height();
  double y = contentBottom() - 10 - rowH / 2;
  double x = 0;
  if (alignment == "right") x = (w_ / 2 + s) - (2 * radius + s) - rowW / 2;
  else if (alignment == "left") x = -(w_ / 2 + s) + 2 * radius + s + o_.xButtonShift + rowW / 2;
  buttonGroup->setPosition(0, 0);
  putMiddleAt(*buttonGroup, x, y);
}

void Dialog::setBody(const std::shared_ptr<engine::DisplayObject>& object) {
  // Passing the current body again keeps it and just places it anew; null removes the body and
  // leaves the content area empty.
  if (body && body != object) body->removeSelf();
  body = object;
  if (!object) return;
  insert(object);
  placeBody(object);
}

void Dialog::placeBody(const std::shared_ptr<engine::DisplayObject>& object) {
  // With a button row the body keeps its own x and its middle goes to yBodyShift. Without one it
  // is centred by xBodyShift, and for h_ = 200 and radius 12 its middle is at 100 - 74 - 12 = 14
  // plus yBodyShift.
  if (!o_.noButton) {
    putMiddleAt(*object, std::nullopt, o_.yBodyShift);
  } else {
    double contentH = h_ - radius - kTitleGap;
    putMiddleAt(*object, o_.xBodyShift, h_ / 2 - contentH / 2 - radius + o_.yBodyShift);
  }
}

void Dialog::cancelTransition() { CancelKit(transition); }

void Dialog::show() {
  DialogEvent e;
  e.dialog = e.target = this;
  // onShow runs while a new dialog is still hidden, so changes made there are in place before the
  // first frame is seen.
  if (o_.onShow) o_.onShow(e);
  setVisible(true);
  strip->setVisible(true);
  setAlpha(1);
  toFront();
  std::weak_ptr<Dialog> self = std::static_pointer_cast<Dialog>(shared_from_this());
  auto showed = [self] {
    auto d = self.lock();
    if (!d || !d->o_.onShowed) return;
    DialogEvent ev;
    ev.dialog = ev.target = d.get();
    d->o_.onShowed(ev);
  };
  CancelKit(transition);
  if (effect == "slideDown") {
    // Starts with the frame's lower edge on the top edge of the visible area, just out of sight.
    setY(ContentBounds().top - h_ / 2);
    transition = kit().to(
        ptr(), engine::TweenParams{}.y(yStart).withTime(1200).withDelay(33).withEasing(engine::easing::outBack).then(
                   showed));
  } else {
    setXScale(0.01);
    setYScale(0.01);
    setAlpha(0);
    // The grow-in runs on the engine's own transitions: a screen's cancel of
    // the kit as the dialog opens would leave it frozen tiny and see-through,
    // yet in front and taking every touch. What follows it stays the kit's.
    transition = engine::rt().transitions().to(
        ptr(), engine::TweenParams{}.xScale(1).yScale(1).alpha(1).withTime(200).withDelay(33).then(
                   KitGated(showed, 233)));
  }
}

// Plays the way out but keeps the dialog in its parent and leaves onClosing and onClose alone, so
// show() can bring it back; show() also turns the strip on again.
void Dialog::hide() {
  if (o_.onHide) o_.onHide();
  strip->setVisible(false);
  std::weak_ptr<Dialog> self = std::static_pointer_cast<Dialog>(shared_from_this());
  auto hided = [self] {
    if (auto d = self.lock(); d && d->o_.onHided) d->o_.onHided();
  };
  CancelKit(transition);
  if (effect == "slideDown") {
    transition = kit().to(ptr(), engine::TweenParams{}
                                     .y(ContentBounds().top - h_ / 2)
                                     .withTime(1500)
                                     .withDelay(33)
                                     .withEasing(engine::easing::inOutBack)
                                     .then(hided));
  } else {
    transition =
        kit().to(ptr(), engine::TweenParams{}.xScale(0.01).yScale(0.01).alpha(0).withTime(200).withDelay(33).then(hided));
  }
}

void Dialog::close(std::function<void()> onDone) {
  // close() may be called again while the animation runs: onClosing is not repeated, but the
  // animation starts over with the new call's onDone.
  if (!closingRan_) {
    closingRan_ = true;
    DialogEvent e;
    e.dialog = e.target = this;
    if (o_.onClosing) o_.onClosing(e);
  }
  closing_ = true;
  std::weak_ptr<Dialog> self = std::static_pointer_cast<Dialog>(shared_from_this());
  auto finish = [self, onDone] {
    if (auto d = self.lock()) d->finishClose(onDone);
  };
  CancelKit(transition);
  CancelKit(closeTimer_);
  if (effect == "slideDown") {
    // The dialog is gone after 1200 ms, before the 1500 ms slide would end.
    transition = kit().to(ptr(), engine::TweenParams{}
                                     .y(ContentBounds().top - h_ / 2)
                                     .withTime(1500)
                                     .withDelay(33)
                                     .withEasing(engine::easing::inOutBack));
    closeTimer_ = kit().performWithDelay(1200, finish);
  } else {
    transition =
        kit().to(ptr(), engine::TweenParams{}.xScale(0.01).yScale(0.01).alpha(0).withTime(200).withDelay(33).then(finish));
  }
}

void Dialog::finishClose(std::function<void()> onDone) {
  // Reached again after the end, this returns before any callback, onDone included.
  if (finished_) return;
  finished_ = true;
  // removeSelf() can drop the parent's reference, which may be the last one; this pointer keeps
  // the members valid through the callbacks below.
  auto keep = shared_from_this();
  CancelKit(transition);
  CancelKit(blink_);
  removeSelf();
  // The field runs once.
  if (auto cb = std::move(onClose)) {
    // A moved-from std::function has an unspecified state, so the field is emptied explicitly
    // before the callback can look at it.
    onClose = nullptr;
    cb(this);
  }
  if (onDone) onDone();
}

void Dialog::hardClose(bool noCallback) {
  // Same need as in finishClose(): the object must outlive its removal from the parent.
  auto keep = shared_from_this();
  CancelKit(transition);
  CancelKit(closeTimer_);
  CancelKit(blink_);
  // A dialog that has closed already has had its onClose: not a second time.
  const bool closedBefore = finished_;
  finished_ = true;
  removeSelf();
  // finishClose() empties the onClose field but not the copy in o_, so closedBefore is what stops
  // a second call here.
  if (!noCallback && !closedBefore && o_.onClose) o_.onClose(nullptr);
}

void Dialog::startBlinkIcon() {
  if (!bodyIcon_) return;
  // Ends an earlier blink first, so that two tweens never pull at the icon's alpha together.
  CancelKit(blink_);
  engine::TweenParams p;
  p.alpha(0.3).withTime(700);
  p.reverse = true;
  p.iterations = 0;
  blink_ = kit().to(bodyIcon_, p);
}

void Dialog::stopBlinkIcon() {
  if (!bodyIcon_) return;
  CancelKit(blink_);
  // Cancelling can stop the tween anywhere between 0.3 and 1, so full opacity is set by hand.
  bodyIcon_->setAlpha(1);
}

}  // namespace ui
