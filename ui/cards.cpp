/*
 * Assembles word and letter cards and runs their playback as chains of callbacks: picture or
 * speech first, then a delay where there is one, then the caller's onDone. The makers insert each
 * card into the stage, and the caller may move it to another group. Timers and tap handlers hold
 * cards weakly, so a card that goes away ends its chain there. The ending group combines letter
 * cards with a tap turn that grows, speaks, plays and shrinks.
 */
#include "ui/cards.h"

#include <algorithm>

#include "engine/core/runtime.h"
#include "foundation/constants.h"
#include "foundation/hooks/speech.h"
#include "modules/common/layout.h"
#include "modules/common/safe.h"
#include "modules/common/sprite_helper.h"
#include "modules/script/utf8.h"
#include "ui/common.h"
#include "ui/game_ui.h"

namespace ui {

namespace {

constexpr const char* kFrameImage = "images/mini/card-bg.png";
constexpr const char* kTickImage = "images/mini/accept.png";

// Gives null both for no picture and for a picture without letter animation; callers handle the
// two alike.
spriteHelper::LetterSprite* letterSprite(const std::shared_ptr<engine::DisplayObject>& p) {
  return dynamic_cast<spriteHelper::LetterSprite*>(p.get());
}

// Vowel records whose pronunciation card stands lower on the screen.
bool lowVowelRecord(long id) { return id == 13 || id == 14 || id == 26 || id == 27; }

}  // namespace

// --- word card ---------------------------------------------------------------------

std::shared_ptr<WordCard> GameUi::createWordCard(const std::string& text, const WordCardOptions& o) {
  auto c = std::make_shared<WordCard>();
  c->name = "wordCard";
  c->id = o.id;
  c->key = o.key;
  c->tts = o.tts;
  c->pronoun = o.pronoun;
  // From here on isVowel means "no picture", so a noSprite card also gets the vowel placement
  // below.
  c->isVowel = o.isVowel || o.noSprite;

  double wordLeft = 0;
  if (!c->isVowel && o.id) {
    // The frame is there for its size only: the picture stands on it and the
    // word starts at its right edge.
    c->frame = Picture(kFrameImage, thairender::CELL_SIZE, thairender::CELL_SIZE, 0, 0);
    c->frame->setVisible(false);
    c->insert(c->frame);
    wordLeft = c->frame->width();
  }
  c->word = thairender::newWord(text, {.x = wordLeft, .y = 0, .id = o.id, .pronoun = o.pronoun});
  c->word->setBlockAlpha(0);
  c->insert(c->word);
  if (c->frame) {
    // Can come back null; the card then keeps its frame and the word's offset but has no picture,
    // and play falls through to the pronunciation.
    c->sprite = LetterPicture(*o.id, true);
    if (c->sprite) {
      c->sprite->setXScale(1.5);
      c->sprite->setYScale(1.5);
      c->sprite->setPosition(c->frame->width() / 2 - 10, c->frame->height() / 2 - 45);
      c->insert(c->sprite);
    }
  }
  c->actualHeight = c->word->getActualHeight();
  c->setAnchorChildren(true);  // the card's position is its centre

  // The card owns this listener, so a strong reference would keep the card alive through itself.
  std::weak_ptr<WordCard> self = std::static_pointer_cast<WordCard>(c->ptr());
  // The base class has to be named because the onTouch field of WordCard hides the method.
  c->engine::DisplayObject::onTouch([self](engine::TouchEvent& e) {
    auto s = self.lock();
    return s ? s->touch(e) : false;
  });
  engine::rt().stage().insert(c);

  if (!o.raw) {
    auto& rt = engine::rt();
    double y = rt.contentHeight() / 2.0 - 15;
    if (c->word->isContainWithBelowVowel) y += 25;
    if (c->isVowel && o.id && lowVowelRecord(*o.id)) y += 50;
    c->setPosition(rt.contentWidth() / 2.0, y);
    // The resting place is recorded here only, so a raw card keeps 0, 0.
    c->xOld = c->x(), c->yOld = c->y();
    VisibleRect v = VisibleArea();
    double maxWidth = o.maxWidth.value_or((v.right - v.left) * 0.9);
    double maxHeight = o.maxHeight.value_or(v.bottom - v.top);
    // maxScale is the ceiling and each limit can only lower it. A card 1200 wide in a visible
    // width of 1000 gets 900 / 1200 = 0.75 if its height allows that. Zero sizes are skipped to
    // avoid dividing by them.
    double s = o.maxScale;
    if (c->width() > 0) s = std::min(s, maxWidth / c->width());
    if (c->actualHeight > 0) s = std::min(s, maxHeight / c->actualHeight);
    c->setXScale(s);
    c->setYScale(s);
  }
  return c;
}

WordCard::~WordCard() { CancelKit(pronounTimer_); }

void WordCard::remove() {
  // Stops the pending step of play, so its onDone isn't called after removal.
  CancelKit(pronounTimer_);
  SafeRemove(sprite);
  // The text is a sibling of the card, not a child, so removeSelf alone would leave it on the
  // screen.
  SafeRemove(pronounTxt);
  removeSelf();
}

void WordCard::reloadSprite() {
  if (auto* s = letterSprite(sprite)) s->reload(std::nullopt, {});
}

void WordCard::play(std::function<void()> onDone, bool keepPronoun) {
  if (sprite) {
    auto* s = letterSprite(sprite);
    if (!s) return SafeExecute(onDone);  // a letter without data: nothing to play
    // Rewinds first, so that a second play starts from the beginning.
    s->reload(std::nullopt, {});
    s->playSprite({.onComplete = [onDone] { SafeExecute(onDone); }});
    return;
  }
  if (pronoun.empty()) return SafeExecute(onDone);

  // Clears what an earlier play left behind. If its timer was still running, that call's onDone is
  // never run.
  SafeRemove(pronounTxt);
  CancelKit(pronounTimer_);
  pronounTxt = NewThaiText(pronoun, 0, 0, std::string(PRIMARY_FONT), 76);
  pronounTxt->name = "pronounText";
  pronounTxt->setFillColor(0.1, 0.1, 0.1);
  if (IsWideScreen()) {
    VisibleRect v = VisibleArea();
    pronounTxt->setPosition(v.left + 15 + pronounTxt->width() / 2, v.bottom - pronounTxt->height() / 2);
  } else {
    // Under the card where the visible area leaves room for it, so that it
    // covers neither the letters nor the strokes written over them; else
    // its middle one text height above the card's bottom edge.
    const double bottom = contentBounds().yMax, h = pronounTxt->height();
    const double below = bottom + 10 + h / 2;
    // With the card's bottom at 600 and a text 100 high, below is 660 and the text ends at 710. A
    // visible bottom of 720 leaves room; with 700 the centre goes to 500 instead.
    pronounTxt->setPosition(engine::rt().contentWidth() / 2.0,
                            below + h / 2 <= VisibleArea().bottom ? below : bottom - h);
  }
  // Put beside the card rather than in it, so the card's scale doesn't apply to the text.
  engine::Group* into = parent() ? parent() : &engine::rt().stage();
  into->insert(pronounTxt);
  pronounTxt->setAlpha(0);
  kit().to(pronounTxt, engine::TweenParams{}.alpha(1).withTime(500));
  // Speech is optional and isn't waited for: the timer below runs its fixed time with or without
  // it.
  if (id && hooks::speech().speech) hooks::speech().speech->sayVowel(static_cast<int>(*id), {}, false);

  std::weak_ptr<WordCard> self = std::static_pointer_cast<WordCard>(ptr());
  pronounTimer_ = kit().performWithDelay(1600, [self, onDone, keepPronoun] {
    auto s = self.lock();
    if (!s) return;
    s->pronounTimer_ = {};
    if (!keepPronoun && s->pronounTxt) {
      // The fading text is handed over to the tween and the field is cleared at once, so a new
      // play can make its own text while this one disappears. onDone runs as the fade starts, not
      // after it.
      std::weak_ptr<engine::DisplayObject> txt = s->pronounTxt;
      kit().to(s->pronounTxt, engine::TweenParams{}.alpha(0).withTime(500).then([txt] {
        if (auto t = txt.lock()) t->removeSelf();
      }));
      s->pronounTxt.reset();
    }
    SafeExecute(onDone);
  });
}

void WordCard::setTextAlpha(double alpha, thairender::TextAlphaOptions o) {
  if (word) word->setTextAlpha(alpha, std::move(o));
}

bool WordCard::touch(engine::TouchEvent& e) {
  // Only the start of a touch is taken, and only with a handler set; everything else is left to
  // other objects.
  if (e.phase == engine::TouchPhase::Began && onTouch) {
    onTouch(e);
    return true;
  }
  return false;
}

// --- letter card ---------------------------------------------------------------------

std::shared_ptr<LetterCard> GameUi::createLineMatchGameCard(LetterCode letterId, const LetterCardOptions& o) {
  auto c = std::make_shared<LetterCard>();
  c->name = "letterCard";
  c->options = o;
  c->letterId = letterId;
  c->letterStr = CodeToUTF8(letterId);
  c->bgRect = engine::RoundedRect::make(o.width, o.height, o.round);
  c->bgRect->setFillColor(1, 1, 1, 1);
  c->bgRect->setAlpha(0.3);
  c->bgRect->setHitTestable(true);  // the card takes touches even when fully transparent
  c->insert(c->bgRect);
  c->okImage = Picture(kTickImage, 48, 48);
  c->okImage->name = "letterCardTick";
  c->okImage->setXScale(1.5);
  c->okImage->setYScale(1.5);
  // Half sizes are taken after scaling, so the tick's edges stay 20 px from the card's right and
  // bottom. On a 319 by 218 card the 72 px tick is centred at (103.5, 53).
  double half = c->okImage->contentWidth() / 2, halfH = c->okImage->contentHeight() / 2;
  c->okImage->setPosition(o.width / 2 - 20 - half, o.height / 2 - 20 - halfH);
  c->okImage->setAlpha(0);
  c->insert(c->okImage);
  engine::rt().stage().insert(c);
  return c;
}

void LetterCard::addText(const std::string& side) {
  SafeRemove(text);
  auto t = NewThaiText(letterStr, 0, 0, std::string(PRIMARY_FONT), 340);
  t->setFillColor(0.07, 0.07, 0.07);
  double w = options.width;
  if (side == "left") t->setAnchor(0, 0.5), t->setPosition(-w / 2 + 15, 0);
  else if (side == "right") t->setAnchor(1, 0.5), t->setPosition(w / 2 - 15, 0);
  else t->setPosition(0, 0);
  text = t;
  insert(text);
  // The letter was inserted last and would cover the tick.
  okImage->toFront();
}

void LetterCard::showCorrect() {
  // Cancelling first keeps a running fade of hideCorrect from pulling the same alpha the other
  // way.
  CancelKit(okTrans_);
  okTrans_ = kit().to(okImage, engine::TweenParams{}.alpha(1).withTime(300));
}

void LetterCard::hideCorrect(double ms) {
  CancelKit(okTrans_);
  okTrans_ = kit().to(okImage, engine::TweenParams{}.alpha(0).withTime(ms));
}

void LetterCard::playWith(bool noSound, std::function<void()> onDone) {
  auto* s = letterSprite(sprite);
  // Without an animated picture nothing is played and onDone isn't called, unlike in
  // WordCard::play.
  if (!s) return;
  std::weak_ptr<engine::DisplayObject> self = weak_from_this();
  s->playSprite({.noSound = noSound, .onComplete = [self, onDone] {
                   if (self.expired()) return;
                   kit().performWithDelay(500, [self, onDone] {
                     // A card can be removed yet still held by someone, so being alive isn't
                     // enough for onDone to run.
                     if (auto c = self.lock(); c && !c->isRemoved()) SafeExecute(onDone);
                   });
                 }});
}

void LetterCard::playNoSound(std::function<void()> onDone) { playWith(true, std::move(onDone)); }
void LetterCard::play(std::function<void()> onDone) { playWith(false, std::move(onDone)); }

void LetterCard::addSprite(const std::string& side, double yShift) {
  // The button wraps the old picture, so it goes before the picture itself.
  SafeRemove(spriteButton);
  SafeRemove(sprite);
  spriteButton.reset();
  sprite = LetterPicture(letterId, true);
  if (!sprite) return;
  auto* ls = letterSprite(sprite);
  bool isText = !ls || ls->isText;
  double w = options.width, pw = sprite->contentWidth();
  double x = 0;
  if (side == "left") x = -w / 2 + 15;
  else if (side == "right") x = w / 2 - 15 - pw / 2;
  // Text pictures and letter 3621 have fixed heights and ignore yShift. For the others the ending
  // group's -18 gives y = -33.
  double y = isText ? -60 : letterId == 3621 ? 0 : yShift - 15;
  sprite->setPosition(x, y);
  insert(sprite);
  if (ls) pronoun = ls->pronoun, spelling = ls->spelling;
  if (options.onSpriteTouch) {
    ButtonOptions bo;
    bo.body = sprite;
    // Copies the callback instead of capturing the card, so the button doesn't refer back to its
    // owner.
    bo.onRelease = [cb = options.onSpriteTouch](ButtonEvent&) { SafeExecute(cb); };
    spriteButton = vbutton::New(bo);
  }
  okImage->toFront();
}

void LetterCard::remove() {
  CancelKit(okTrans_);
  SafeRemove(spriteButton);
  SafeRemove(sprite);
  removeSelf();
}

// --- ending group --------------------------------------------------------------------

std::shared_ptr<engine::Group> GameUi::createLetterGameEndingGroup(const std::vector<EndingLetter>& letters) {
  auto g = engine::Group::make();
  g->name = "letterGameEndingGroup";
  std::vector<std::shared_ptr<engine::DisplayObject>> cards;
  for (const auto& l : letters) {
    LetterCardOptions lo;
    lo.width = 400;
    auto c = createLineMatchGameCard(l.id, lo);
    c->addText("left");
    c->addSprite("right", -18);
    // The rectangle is invisible here but still hit-testable, so it can receive the tap.
    c->bgRect->setAlpha(0);
    g->insert(c);
    cards.push_back(c);
    std::weak_ptr<LetterCard> weak = c;
    // One flag per card, shared by its callbacks: it blocks a second tap on the same card, not a
    // tap on another.
    auto busy = std::make_shared<bool>(false);
    // The card's rectangle takes the tap: the tall boxes of the big letters
    // reach into the row above.
    c->bgRect->onTap([weak, busy](engine::TapEvent&) {
      auto card = weak.lock();
      // A tap during a turn is still consumed, so it doesn't reach what lies beneath.
      if (!card || *busy) return true;  // one turn at a time
      *busy = true;
      kit().to(card, engine::TweenParams{}.xScale(1.35).yScale(1.35).withTime(300));
      SpeakLetter(card->letterStr, [weak, busy] {
        auto c2 = weak.lock();
        if (!c2) return;
        // Ends the turn on both paths below. busy is cleared before the shrink starts, so a tap
        // during those 300 ms begins a new turn.
        auto shrink = [weak, busy] {
          *busy = false;
          if (auto c3 = weak.lock(); c3 && !c3->isRemoved())
            kit().to(c3, engine::TweenParams{}.xScale(1).yScale(1).withTime(300));
        };
        auto* s = letterSprite(c2->sprite);
        if (!s) return shrink();
        s->playSprite({.onComplete = shrink});
      });
      return true;
    });
  }
  ArrangeOptions ao;
  ao.xStart = 0, ao.yStart = 0;
  ao.width = 400, ao.height = 218;
  ao.xSpacing = 250, ao.ySpacing = 110;
  ao.columns = 4;
  AutoArrangeObjects(cards, ao);
  engine::rt().stage().insert(g);
  return g;
}

}  // namespace ui
