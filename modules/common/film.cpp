/*
 * Builds and animates three overlay pieces: a dimming film, a popup showing one letter, and a
 * spinner. The popup draws on the film: it shows one as it zooms in, lets a tap on it close the
 * popup once the zoom is over, and fades it out on closing unless told to keep it. Zooming, the
 * picture's run and the OK button follow one another through completion callbacks, which hold weak
 * pointers and give up when the popup is gone or closing. Timers and zooms the popup starts are
 * kept in a list that closing cancels. Film and spinner fades run on the engine's own transitions
 * instead, so cancelling the kit's work does not freeze them halfway.
 */
#include "modules/common/film.h"

#include "engine/core/numeric.h"
#include "engine/core/runtime.h"
#include "engine/display/text.h"
#include "engine/display/fonts.h"
#include "foundation/constants.h"
#include "foundation/device.h"
#include "foundation/hooks/log.h"
#include "foundation/image_button.h"
#include "foundation/values.h"
#include "modules/common/layout.h"
#include "modules/common/sprite_helper.h"
#include "modules/common/tables.h"

// --- film rectangle -----------------------------------------------------------

std::shared_ptr<FilmRect> CreateFilmRect(double alpha, FilmOptions o) {
  auto& rt = engine::rt();
  auto f = std::make_shared<FilmRect>(rt.contentWidth(), rt.contentHeight());
  f->name = "filmRect";
  f->setPosition(rt.contentWidth() / 2.0, rt.contentHeight() / 2.0);
  f->setFillColor(ConvHexColorRGBA(o.color));
  f->setAlpha(alpha);
  // Kept apart from the current alpha because show resets that to 0 and needs a target to fade
  // back to.
  f->startAlpha = alpha;
  f->duration = o.duration;
  f->keepAlive = o.keepAlive;
  f->onTouch = std::move(o.onTouch);
  f->onRelease = std::move(o.onRelease);
  f->setVisible(false);
  // The film holds this listener itself, so capturing a shared_ptr here would keep the film alive
  // through its own callback.
  FilmRect* raw = f.get();
  // The qualified name is needed because the field onTouch hides the base class method. Both
  // callbacks are looked up at each event, so replacing them needs no new listener. An enabled
  // film returns true even with no callback set, which is what keeps touches from the objects
  // beneath.
  f->listener_ = f->engine::DisplayObject::onTouch([raw](engine::TouchEvent& e) {
    if (raw->disabled) return false;
    if (e.phase == engine::TouchPhase::Began && raw->onTouch) raw->onTouch(e);
    if (e.phase == engine::TouchPhase::Ended && raw->onRelease) raw->onRelease(e);
    return true;
  });
  return f;
}

// The ticket is an empty kit timer lasting ms + 1000, so a 300 ms fade gets one of 1300 ms. If it
// is no longer active when the transition ends, the kit's work was cancelled and fn is dropped.
// The extra second is the room for a late completion: one arriving after it is dropped too. The
// ticket is cancelled before fn runs, so a second call does nothing.
std::function<void()> KitGated(std::function<void()> fn, double ms) {
  if (!fn) return {};
  // A kit timer that outlasts the transition stands for fn in the kit.
  const engine::Handle ticket = engine::rt().kit().performWithDelay(ms + 1000, [] {});
  return [fn = std::move(fn), ticket] {
    if (!engine::rt().timers().isActive(ticket)) return;
    engine::rt().kit().cancel(ticket);
    fn();
  };
}

void FilmRect::show(std::function<void()> onComplete) {
  setVisible(true);
  setAlpha(0);
  // Modal from the first frame: a tap while it fades in from 0 would reach
  // the screen beneath and could change screens under the opening dialog.
  setHitTestable(true);
  if (transition) engine::rt().kit().cancel(transition);  // either layer's
  // On the engine's own transitions, as the fade-out: a screen's cancel of
  // the kit would leave the film half shown, dimming the next screen.
  transition = engine::rt().transitions().to(
      ptr(), engine::TweenParams{}.alpha(startAlpha).withTime(duration).then(KitGated(std::move(onComplete), duration)));
}

void FilmRect::hide(std::function<void()> onComplete, std::optional<double> time) {
  // Without keepAlive the listener goes at once, before the fade ends, and show does not add it
  // again. A film meant to be shown repeatedly therefore needs keepAlive.
  if (!keepAlive && listener_) {
    removeEventListener(listener_);
    listener_ = 0;
  }
  // Cleared for keepAlive films too, so their owner must set it again for the next show; onRelease
  // stays.
  onTouch = nullptr;
  setHitTestable(false);
  auto& rt = engine::rt();
  if (transition) rt.kit().cancel(transition);  // either layer's
  // One value serves both the fade and the gate, so a custom time also moves the gate's limit.
  const double ms = time.value_or(duration);
  std::weak_ptr<engine::DisplayObject> weak = weak_from_this();
  transition = rt.transitions().to(
      ptr(), engine::TweenParams{}.alpha(0).withTime(ms).then([weak, then = KitGated(std::move(onComplete), ms)] {
        // The follow-up runs after the removal, and also when the film has already been destroyed.
        auto self = std::static_pointer_cast<FilmRect>(weak.lock());
        if (self && !self->keepAlive) self->removeSelf();
        if (then) then();
      }));
}

// --- photo-letter popup -----------------------------------------------------------

namespace {

// labelOffset counts down from the frame's top edge, pictureY from its centre. In a frame 480 high
// the top is -240, so the "TH" label sits at -240 + 85 = -155.
struct LangLayout {
  std::string font1, font2;
  double labelSize, nameSize, spellingSize, labelOffset, pictureY;
};

// An unlisted code gives nullopt: the popup then has no text lines at all and its picture sits in
// the centre.
std::optional<LangLayout> layoutFor(const std::string& code) {
  if (code == "TH") return LangLayout{std::string(PRIMARY_FONT), engine::fonts::kSystemFontBold, 210, 64, 22, 85, -10};
  if (code == "LA") return LangLayout{std::string(LAOS_FONT), TAVRIN_FONT(), 165, 40, 36, 95, 10};
  if (code == "JP" || code == "KR")
    return LangLayout{engine::fonts::kSystemFont, engine::fonts::kSystemFont, 100, 36, 32, 105, 20};
  if (code == "EN") return LangLayout{engine::fonts::kSystemFont, TAVRIN_FONT(), 140, 42, 40, 105, 20};
  if (code == "CN") return LangLayout{engine::fonts::kSystemFont, engine::fonts::kSystemFont, 100, 48, 32, 105, 15};
  return std::nullopt;
}

std::shared_ptr<engine::Text> label(const std::string& text, const std::string& font, double size,
                                    const std::string& color, double y) {
  auto t = engine::Text::make(text, font, size);
  t->setFillColor(ConvHexColorRGBA(color));
  t->setPosition(0, y);
  return t;
}

}  // namespace

std::shared_ptr<PhotoLetterPopup> ShowPhotoLetter(const LetterData& letter, PhotoLetterOptions o) {
  auto& rt = engine::rt();
  engine::Group& view = o.view ? *o.view : static_cast<engine::Group&>(rt.stage());
  auto frame = engine::Image::make("images/frames/frame" + std::to_string(RandomInt(1, 7)) + ".png");
  // The fallback size keeps the layout below working when the frame image could not be made.
  const double fw = frame ? frame->width() : 480, fh = frame ? frame->height() : 480;
  auto popup = std::make_shared<PhotoLetterPopup>(fw, fh);
  popup->name = "photoLetter";
  popup->opt_ = o;
  popup->setPosition(rt.contentWidth() / 2.0, rt.contentHeight() / 2.0);
  if (frame) popup->insert(frame);
  popup->frameImg = frame;

  const double t = -fh / 2;
  const auto lay = layoutFor(o.writingLanguage);
  const std::string labelStr = letter.label.value_or("");
  if (lay) {
    popup->labelText = label(labelStr, lay->font1, lay->labelSize, "131313", t + lay->labelOffset);
    popup->nameText = label(letter.pronoun.value_or(labelStr), lay->font1, lay->nameSize, "131313", t + fh - 100);
    popup->spellingText = label(letter.spelling.value_or(""), lay->font2, lay->spellingSize, "212121", t + fh - 62);
  }
  const LetterCode spriteCode = engine::checkedCast(letter.spriteId.value_or(letter.id.value_or(0)), 0L);
  // A failure here costs only the picture: photoSprite stays null and the popup still opens, going
  // straight to its OK button or onSpritePlayed.
  try {
    popup->photoSprite = spriteHelper::newSpriteFromLetter(spriteCode, true);
  } catch (const std::exception& e) {
    dbg(std::string("ShowPhotoLetter: ") + e.what());
  }
  if (popup->photoSprite) popup->photoSprite->setPosition(0, lay ? lay->pictureY : 0);
  if (letter.translation && popup->spellingText) {
    auto tr = engine::Text::make("(" + *letter.translation + ")", engine::fonts::kSystemFont, 16);
    tr->setFillColor(0, 0, 0);
    const double below = popup->spellingText->y() + popup->spellingText->height() / 2 + 8;
    tr->setPosition(0, below + tr->height() / 2);
    // It stays on the frame's light inside (the frames' border is 23 px
    // deep): where it would reach the border, the lines above it move up
    // with it.
    constexpr double kFrameBorder = 23, kMargin = 4;
    // With fh 480 the lowest allowed edge is 240 - 27 = 213. A translation 20 high centred at 216
    // ends at 226, so name, spelling and translation all move up by 13; the large label stays put.
    const double over = tr->y() + tr->height() / 2 - (fh / 2 - kFrameBorder - kMargin);
    if (over > 0)
      for (engine::DisplayObject* line : {popup->nameText.get(), popup->spellingText.get(), static_cast<engine::DisplayObject*>(tr.get())})
        if (line) line->setY(line->y() - over);
    popup->translationText = tr;
  }
  for (const auto& child : {popup->labelText, std::shared_ptr<engine::DisplayObject>(popup->photoSprite),
                            popup->spellingText, popup->nameText, popup->translationText})
    if (child) popup->insert(child);

  // The button and the touch listener live as long as the popup holds them, so they get a weak
  // pointer to avoid a cycle.
  std::weak_ptr<engine::DisplayObject> weak = popup;
  auto closeIt = [weak] {
    if (auto p = std::static_pointer_cast<PhotoLetterPopup>(weak.lock())) p->close();
  };
  popup->okButton = NewImageButton({"images/mini/wheel-ok.png", 3, closeIt});
  // The button goes into the view, not the popup, so it does not zoom along with it; close has to
  // remove it separately.
  if (popup->okButton) {
    const auto& cb = ContentBounds();
    popup->okButton->name = "photoLetterOk";
    popup->okButton->setPosition(cb.right - popup->okButton->width() / 2 - 10,
                                 cb.bottom - popup->okButton->height() / 2 - 10);
    popup->okButton->setVisible(false);
    view.insert(popup->okButton);
  }
  // A film passed in is not inserted here: the caller must already have placed it. The button is
  // raised afterwards because a new film has just been inserted above it.
  if (o.filmRect) {
    popup->film_ = o.filmRect;
  } else {
    popup->film_ = popup->filmRect = CreateFilmRect(0.5);
    view.insert(popup->film_);
  }
  if (popup->okButton) popup->okButton->toFront();
  view.insert(popup);
  popup->toFront();
  // A tap on the popup closes it even during the zoom, while taps on the film do so only after it.
  popup->onTouch([closeIt](engine::TouchEvent& e) {
    if (e.phase == engine::TouchPhase::Began) closeIt();
    return true;
  });
  // Runs before show, which then overwrites the popup's own scale and alpha; changes to its parts
  // remain.
  if (o.onCreate) o.onCreate(*popup);
  popup->show();
  return popup;
}

void PhotoLetterPopup::show() {
  auto& kit = engine::rt().kit();
  if (film_) film_->show();
  setVisible(true);
  setXScale(0.1), setYScale(0.1);
  setAlpha(0);
  std::weak_ptr<engine::DisplayObject> weak = weak_from_this();
  track(kit.to(ptr(), engine::TweenParams{}
                          .xScale(1)
                          .yScale(1)
                          .alpha(1)
                          .withDelay(opt_.delay)
                          .withTime(800)
                          .withEasing(engine::easing::outQuad)
                          .then([weak] {
                            auto self = std::static_pointer_cast<PhotoLetterPopup>(weak.lock());
                            if (!self || self->shouldRemove) return;
                            if (self->opt_.onShowed) self->opt_.onShowed();
                            // Replaces whatever handler a given film had; close later clears it
                            // instead of restoring the old one.
                            if (self->film_) self->film_->onTouch = [weak](engine::TouchEvent&) {
                              if (auto p = std::static_pointer_cast<PhotoLetterPopup>(weak.lock())) p->close();
                            };
                            self->track(engine::rt().kit().performWithDelay(33, [weak] {
                              auto p = std::static_pointer_cast<PhotoLetterPopup>(weak.lock());
                              if (!p || p->shouldRemove) return;
                              auto played = [weak] {
                                auto q = std::static_pointer_cast<PhotoLetterPopup>(weak.lock());
                                if (!q || q->shouldRemove) return;
                                // A caller that sets onSpritePlayed takes over this step and must
                                // call showOkButton itself if the button is wanted.
                                if (q->opt_.onSpritePlayed) q->opt_.onSpritePlayed(*q);
                                else q->showOkButton();
                              };
                              // A letter shown as text has no run to wait for.
                              if (!p->photoSprite || p->photoSprite->isText) {
                                if (p->photoSprite) p->photoSprite->playSprite();
                                played();
                              } else {
                                p->photoSprite->playSprite({.onComplete = played});
                              }
                            }));
                          })));
}

void PhotoLetterPopup::showOkButton(double delay) {
  if (shouldRemove || !okButton) return;
  okButton->setVisible(true);
  okButton->setXScale(0.1), okButton->setYScale(0.1);
  okButton->setAlpha(0);
  track(engine::rt().kit().to(okButton,
                              engine::TweenParams{}.xScale(1).yScale(1).alpha(1).withTime(300).withDelay(delay)));
}

// A second call returns at once, so a tap on both button and popup runs onClose a single time. The
// flag is set before the sprite is skipped, so a completion triggered from there finds it and
// stops.
void PhotoLetterPopup::close() {
  if (shouldRemove) return;
  // Only what the popup itself started: the screen's clocks, gauges and
  // timers on the kit keep running.
  auto& kit = engine::rt().kit();
  for (auto h : started_) kit.cancel(h);
  started_.clear();
  shouldRemove = true;
  auto self = ptr();  // keeps the popup alive through onClose
  if (photoSprite) {
    photoSprite->pauseSprite();
    photoSprite->skip();
    photoSprite->stopSound();
    photoSprite->removeSelf();
  }
  if (okButton) okButton->removeSelf();
  removeSelf();
  auto onClose = opt_.onClose;
  std::weak_ptr<engine::DisplayObject> weak = self;
  auto done = [weak, onClose] {
    if (auto p = weak.lock(); p && onClose) onClose(*p);
  };
  if (film_) film_->onTouch = nullptr;
  if (!opt_.keepFilmRect && film_) {
    // The popup has left the view by now, so this capture keeps it alive until the film has faded
    // and onClose has received it. Through the film's gate, onClose is dropped if the kit's work
    // is cancelled during the fade. With keepFilmRect it runs before close returns.
    auto keep = self;
    film_->hide([keep, onClose] {
      if (onClose) onClose(*keep);
    });
  } else {
    done();
  }
}

// --- spinner group -----------------------------------------------------------

std::shared_ptr<SpinnerGroup> CreateSpinnerGroup(const std::string& arrowImage) {
  auto& rt = engine::rt();
  auto g = std::make_shared<SpinnerGroup>();
  g->name = "spinner";
  g->loaderImg = engine::Image::make("images/spinner.png");
  if (g->loaderImg) g->insert(g->loaderImg);
  g->arrowImg = engine::Image::make(arrowImage);
  if (g->arrowImg) {
    g->arrowImg->setXScale(0.75), g->arrowImg->setYScale(0.75);
    g->arrowImg->setX(10);
    g->insert(g->arrowImg);
  }
  g->setPosition(rt.contentWidth() / 2.0, rt.contentHeight() / 2.0);
  return g;
}

void SpinnerGroup::setFillColor(const std::string& hex) {
  auto c = ConvHexColorRGBA(hex);
  if (loaderImg) loaderImg->setFillColor(c);
  if (arrowImg) arrowImg->setFillColor(c);
}

// A second call while turning must not register another listener: its id would overwrite the
// first, which stop could then no longer remove. At 3 degrees a frame a full turn takes 120
// frames.
void SpinnerGroup::play() {
  if (tick_) return;
  std::weak_ptr<engine::DisplayObject> weak = weak_from_this();
  tick_ = engine::rt().addEnterFrame([this, weak](engine::FrameEvent&) {
    if (!weak.expired() && loaderImg) loaderImg->rotate(3);
  });
}

void SpinnerGroup::stop() {
  if (tick_) engine::rt().removeEnterFrame(tick_);
  tick_ = 0;
}

// The spinner keeps turning while it shrinks. Its former scale is put back at the end, with alpha
// left at 0, so that a later showAndPlay reads that scale as its target and not 0.01.
void SpinnerGroup::hideAndStop(double time) {
  auto& tr = engine::rt().transitions();
  if (fade_) tr.cancel(fade_);
  const double sx = xScale(), sy = yScale();
  std::weak_ptr<engine::DisplayObject> weak = weak_from_this();
  fade_ = tr.to(ptr(), engine::TweenParams{}.alpha(0).xScale(0.01).yScale(0.01).withTime(time).then([weak, sx, sy] {
    auto self = std::static_pointer_cast<SpinnerGroup>(weak.lock());
    if (!self) return;
    self->setXScale(sx), self->setYScale(sy);
    self->stop();
  }));
}

// The scale is read before it is set to 0.01, as it is the size to grow back to. Turning starts
// only when the fade-in ends. A custom time needs the placeholder first: showAndPlay(nullptr,
// 100).
void SpinnerGroup::showAndPlay(std::nullptr_t, double time) {
  auto& tr = engine::rt().transitions();
  if (fade_) tr.cancel(fade_);
  const double sx = xScale(), sy = yScale();
  setAlpha(0);
  setXScale(0.01), setYScale(0.01);
  std::weak_ptr<engine::DisplayObject> weak = weak_from_this();
  fade_ = tr.to(ptr(), engine::TweenParams{}.alpha(1).xScale(sx).yScale(sy).withTime(time).then([weak] {
    if (auto self = std::static_pointer_cast<SpinnerGroup>(weak.lock())) self->play();
  }));
}

// The frame listener belongs to the runtime, not to this group, so it would go on being called
// after the removal.
void SpinnerGroup::onRemoved() {
  stop();
  engine::Group::onRemoved();
}
