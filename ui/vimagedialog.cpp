/*
 * Shows a picture as a modal dialog and takes it down again, coordinating the dialog group with a
 * film and an OK button that live outside it. build() prepares everything hidden, show() starts
 * the entrance and takes the back key, and close() starts the exit, whose last step is finish().
 * The film, both buttons and the back key all lead to close(), and closing_ lets the first of them
 * through. finished_ guards the end, so onClosed runs at most once, and remove() skips the
 * animated exit and its callbacks.
 */
#include "ui/vimagedialog.h"

#include "engine/core/runtime.h"
#include "engine/display/shapes.h"
#include "modules/common/utils.h"
#include "ui/common.h"
#include "foundation/back_key.h"
#include "foundation/device.h"

namespace ui {

namespace {
// The dialog that owns an OK button.
std::shared_ptr<ImageDialog> ownerOf(const ButtonEvent& e) {
  // Gives null when the event has no button, the owner is already freed, or the owner is not an
  // ImageDialog.
  return e.button ? std::dynamic_pointer_cast<ImageDialog>(e.button->owner.lock()) : nullptr;
}
}  // namespace

ImageDialog::ImageDialog(const ImageDialogOptions& o)
    : effect(o.effect),
      onShowing(o.onShowing),
      onShowed(o.onShowed),
      onClosing(o.onClosing),
      onClosed(o.onClosed),
      duration_(o.duration) {}

ImageDialog::~ImageDialog() {
  // Back key and transitions belong to the running engine, so there is nothing to give back once
  // it has gone.
  if (!engine::Runtime::hasCurrent()) return;
  RestoreBackDeviceHandler(backKey_);
  for (auto* h : {&anim_, &filmAnim_, &okButtonTran}) CancelKit(*h);
}

std::shared_ptr<ImageDialog> NewImageDialog(const ImageDialogOptions& o) {
  auto d = std::make_shared<ImageDialog>(o);
  d->build(o);
  return d;
}

void ImageDialog::build(const ImageDialogOptions& o) {
  auto& rt = engine::rt();
  std::weak_ptr<ImageDialog> self = std::static_pointer_cast<ImageDialog>(shared_from_this());

  // The film: every touch on it is swallowed; a release closes the dialog.
  ownFilm_ = !o.filmRect;
  filmRect = o.filmRect ? o.filmRect : CreateFilmRect(0.5);
  // A film passed in with a parent stays in the group where the caller put it.
  if (!filmRect->parent()) rt.stage().insert(filmRect);
  // This replaces any release callback that a film from the options already had.
  filmRect->onRelease = [self](engine::TouchEvent&) {
    if (auto d = self.lock()) d->close();
  };

  background = Picture(o.background, 600, 400, 0, 0);
  insert(background);
  double bw = background->width();

  if (!o.noCloseBtn) {
    ButtonOptions co;
    co.bodyImage = o.closeBtnSrc;
    co.enableAlpha = true;
    co.onRelease = [self](ButtonEvent&) {
      if (auto d = self.lock()) d->close();
    };
    closeBtn = vbutton::New(co);
    // Measured from the picture's top-left corner: width 600, padding 12 and a button 40 wide give
    // x = 600 - 12 - 20 = 568.
    closeBtn->setPosition(bw - o.padding - closeBtn->width() / 2, o.padding + closeBtn->height() / 2);
    insert(closeBtn);
  }

  if (!o.onOkButton) {
    ButtonOptions ko;
    ko.bodyImage = "images/mini/wheel-ok.png";
    ko.downForce = 3;
    ko.onRelease = [](ButtonEvent& e) { VImageDialog::onOKButtonRelease(e); };
    okButton = vbutton::New(ko);
    // The button is on the stage, not inside the dialog, so its release handler finds the dialog
    // through this link. ownerOf() has to lock it, so it does not keep the dialog alive.
    okButton->owner = shared_from_this();
    const ContentRect& cb = ContentBounds();
    double right = cb.width > 0 ? cb.right : rt.contentWidth(), bottom = cb.height > 0 ? cb.bottom : rt.contentHeight();
    okButton->setPosition(right - okButton->width() / 2 - 10, bottom - okButton->height() / 2 - 10);
    okButton->setVisible(false);
    rt.stage().insert(okButton);
  }

  setAnchorChildren(true);
  setPosition(rt.contentWidth() / 2.0, rt.contentHeight() / 2.0);
  setVisible(false);
}

void ImageDialog::show(bool noFilm, ImageDialogShowOptions options) {
  auto& rt = engine::rt();
  std::weak_ptr<ImageDialog> self = std::static_pointer_cast<ImageDialog>(shared_from_this());
  // With noFilm the film's visibility and alpha are left as they are.
  if (!noFilm) {
    filmRect->setVisible(true);
    filmRect->setAlpha(0);
    filmAnim_ = kit().to(filmRect, engine::TweenParams{}.alpha(0.7).withTime(duration_));
  }
  if (okButton) {
    okButton->setVisible(true);
    okButton->setAlpha(0);
    okButton->setXScale(0.1);
    okButton->setYScale(0.1);
    okButton->toFront();
    // The 1200 ms delay plus 300 ms of growth brings the button to full size 1500 ms after show().
    okButtonTran = kit().to(okButton, engine::TweenParams{}.alpha(1).xScale(1).yScale(1).withTime(300).withDelay(1200));
  }
  double target = 1;
  // On larger screens without forceScale the target stays 1, as it does when scaleByScreen returns
  // no value.
  if (options.forceScale || isSmallScreen()) target = scaleByScreen(this, options.scale, true).value_or(1);
  auto showed = [self] {
    if (auto d = self.lock(); d && d->onShowed) d->onShowed();
  };
  setVisible(true);
  toFront();
  // Runs after toFront(), so the draw order it checks is the final one.
  putFilmBehind();
  if (effect == "slideDown") {
    setXScale(target);
    setYScale(target);
    // Starts just above the visible area: height 400, scale 0.5 and top 0 give y = -100, half the
    // scaled height.
    setY(ContentBounds().top - height() * target / 2);
    anim_ = kit().to(ptr(), engine::TweenParams{}
                                .y(rt.contentHeight() / 2.0)
                                .withTime(1200)
                                .withDelay(33)
                                .withEasing(engine::easing::outBack)
                                .then(showed));
  } else {
    setXScale(0.01);
    setYScale(0.01);
    setAlpha(0);
    anim_ = kit().to(
        ptr(), engine::TweenParams{}.xScale(target).yScale(target).alpha(1).withTime(duration_).withDelay(33).then(showed));
  }
  // An earlier token is given back before being overwritten; a repeated show() would otherwise
  // lose it.
  RestoreBackDeviceHandler(backKey_);
  backKey_ = SetBackDeviceHandler(
      [self] {
        if (auto d = self.lock()) d->close();
      },
      "CloseImageDialog");
  if (onShowing) onShowing();
}

namespace {
// Whether a is drawn before b (both on one tree).
bool drawnBefore(const engine::DisplayObject& a, const engine::DisplayObject& b) {
  // The chain from a up to its root, a itself first.
  std::vector<const engine::DisplayObject*> up;
  for (const engine::DisplayObject* o = &a; o; o = o->parent()) up.push_back(o);
  for (const engine::DisplayObject* o = &b; o && o->parent(); o = o->parent()) {
    const engine::Group* p = o->parent();
    // Starting at 1 keeps up[i - 1] valid: it is the child of the shared group on a's side, and o
    // is the one on b's side. Their indexes decide, so a in slot 2 and b nested in slot 5 gives
    // true.
    for (std::size_t i = 1; i < up.size(); ++i)
      if (up[i] == p) return p->indexOf(up[i - 1]) < p->indexOf(o);
  }
  // Reached when no group is shared, for example with separate trees.
  return false;
}
}  // namespace

void ImageDialog::putFilmBehind() {
  // A dialog inserted into a screen's view or the top layer after it was
  // made would otherwise be drawn under its film, left on the stage.
  engine::Group* p = parent();
  // A film supplied by the caller is never moved, and one already drawn earlier needs no move.
  if (!ownFilm_ || !p || !filmRect->parent() || drawnBefore(*filmRect, *this)) return;
  filmRect->parent()->remove(filmRect.get());
  // Taking the dialog's own index puts the film directly behind it: a dialog at 3 moves to 4.
  p->insertAt(p->indexOf(this), filmRect);
  auto& rt = engine::rt();
  // The new group may be shifted or scaled, so the screen centre is converted to its coordinates
  // to keep the film centred.
  const auto centre = p->contentToLocal(rt.contentWidth() / 2.0, rt.contentHeight() / 2.0);
  filmRect->setPosition(centre.x, centre.y);
}

void ImageDialog::quickHide() {
  // Film, animations and back key are not touched by the quick pair.
  setVisible(false);
  if (okButton) okButton->setVisible(false);
}

void ImageDialog::quickShow() {
  setVisible(true);
  if (okButton) okButton->setVisible(true);
}

void ImageDialog::remove() {
  // Leaving the display tree may drop the last other reference, so this one keeps the object alive
  // to the end of the method.
  auto keep = shared_from_this();
  // Both flags are set so that a later close() or finish() returns at once.
  closing_ = finished_ = true;
  for (auto* h : {&anim_, &filmAnim_, &okButtonTran}) CancelKit(*h);
  RestoreBackDeviceHandler(backKey_);
  if (okButton) okButton->removeSelf();
  filmRect->removeSelf();
  removeSelf();
}

void ImageDialog::close(const std::string& eff) {
  if (closing_) return;
  closing_ = true;
  auto keep = std::static_pointer_cast<ImageDialog>(shared_from_this());
  filmRect->onRelease = nullptr;  // a further touch on the film does nothing
  RestoreBackDeviceHandler(backKey_);
  if (onClosing) onClosing();
  std::string how = eff.empty() ? effect : eff;
  std::weak_ptr<ImageDialog> self = keep;
  auto done = [self] {
    if (auto d = self.lock()) d->finish();
  };
  auto film = filmRect;
  auto removeFilm = [film] { film->removeSelf(); };
  // An entrance still running would drive the same properties against the exit.
  CancelKit(anim_);
  CancelKit(filmAnim_);
  // The film fades out on the engine's own transitions, after the dialog
  // has gone (and maybe been freed): neither the dialog nor a screen that
  // cancels the kit's work as it changes may leave it half faded.
  auto fadeFilm = engine::TweenParams{}.alpha(0).withTime(300).then(removeFilm);
  if (how == "slideDown") {
    anim_ = kit().to(ptr(), engine::TweenParams{}
                                .y(ContentBounds().top - contentHeight() / 2)
                                .withTime(1500)
                                .withDelay(33)
                                .withEasing(engine::easing::inOutBack)
                                .then(done));
    // The film waits 1200 ms and fades for 300, ending at 1500 ms, close to the dialog's own end
    // at 1533.
    engine::rt().transitions().to(filmRect, fadeFilm.withDelay(1200));
  } else {
    anim_ = kit().to(ptr(), engine::TweenParams{}.xScale(0.1).yScale(0.1).alpha(0).withTime(200).then(done));
    engine::rt().transitions().to(filmRect, fadeFilm);
  }
  if (okButton) {
    // The button needs 300 ms but the zoom out takes 200, after which the dialog may be freed. The
    // callback therefore holds the button itself, and the handle is not stored where the
    // destructor would cancel it.
    auto ok = okButton;
    CancelKit(okButtonTran);
    kit().to(ok, engine::TweenParams{}.xScale(0.1).yScale(0.1).alpha(0).withTime(300).then([ok] {
      ok->removeSelf();
    }));
  }
}

void ImageDialog::finish() {
  if (finished_) return;
  finished_ = true;
  // onClosed is a member and is called after removeSelf(), which may release the last other
  // reference.
  auto keep = shared_from_this();
  removeSelf();
  if (onClosed) onClosed();
  CancelKit(okButtonTran);
}

namespace VImageDialog {
void onOKButtonRelease(ButtonEvent& e) {
  if (auto d = ownerOf(e)) d->close();
}
}  // namespace VImageDialog

}  // namespace ui
