// The legacy engine's choices (pressed or dragged onto an answer), the
// pairing of a choice with its answer, and the voice and letter cards.

#include <cmath>

#include "engine/core/runtime.h"
#include "engine/display/image.h"
#include "engine/physics/physics.h"
#include "foundation/constants.h"
#include "foundation/values.h"
#include "legacy/kit_internal.h"
#include "legacy/minigame.h"
#include "legacy/builders.h"
#include "modules/common/layout.h"
#include "modules/common/safe.h"
#include "modules/common/sprite_helper.h"
#include "modules/script/thai_validation.h"
#include "modules/script/utf8.h"
#include "thai/thairender.h"

namespace legacy {

// --- choice operations -------------------------------------------------------------

Choice::~Choice() = default;

// Both handles are emptied after the cancel, so a later restore or hideLock starts from a clear
// handle. The sensor is dropped before the base class finishes the removal.
void Choice::onRemoved() {
  // The mark's fade and the flight home are plain transitions: they go with
  // the choice, and so does its sensor (which lives in the game group).
  SafeCancel(lockFade), SafeCancel(restoreMove);
  lockFade = {}, restoreMove = {};
  DropSensor(sensor);
  engine::Group::onRemoved();
}

// With noMark set the look is left alone and only the flag and the drag change, which is how
// releaseChoice holds a choice that has just landed. Otherwise the cancel mark shows the lock, or
// half opacity does when the choice has no mark.
void Choice::disable(bool noMark) {
  disabled = true;
  if (!noMark) {
    if (lockImage) {
      // A fade started by hideLock may still be running and would pull the mark back to alpha 0.
      SafeCancel(lockFade);
      lockImage->setAlpha(1);
      lockImage->setVisible(true);
    } else {
      setAlpha(0.5);
    }
  }
  if (drag_) drag_->disable();
}

// Undoes the look that disable gave, but not the disabled flag or the drag. The mark fades over
// 200 ms and keeps its visible flag; a choice without a mark goes straight back to full alpha.
void Choice::hideLock() {
  if (lockImage) {
    SafeCancel(lockFade);
    lockFade = plain().to(lockImage, engine::TweenParams{}.alpha(0).withTime(200));
  } else {
    setAlpha(1);
  }
}

void Choice::enable() {
  hideLock();
  disabled = false;
  if (drag_) drag_->enable();
}

// Sends the choice back to xStart, yStart, which must have been stored after the layout. The
// sensor jumps there at once, even when the choice itself takes 100 ms to fly.
void Choice::restore(bool animated) {
  SafeCancel(restoreMove);
  restoreMove = {};
  if (sensor) sensor->setPosition(xStart, yStart);
  if (!animated) {
    setPosition(xStart, yStart);
    return;
  }
  // Worked out now and captured as a plain bool, so the completion needs neither the choice nor
  // the game type of that later moment. Only a dragged choice in vowel completion brings the
  // word's dash back.
  const bool vowel = draggable && minigame().gameType == GameType::VowelCompletion;
  restoreMove = plain().to(ptr(), engine::TweenParams{}.x(xStart).y(yStart).withTime(100).then([vowel] {
    if (!vowel) return;
    auto& w = minigame().wordCompletion().word;
    if (w && w->word && w->word->dash)
      kit().to(w->word->dash, engine::TweenParams{}.alpha(1).withTime(300));
  }));
}

// The sensor's key follows the text, so a key that differs from the text has to be set with setKey
// afterwards; the next setText overwrites it.
void Choice::setText(const std::string& t) {
  if (text) text->setText(t);
  if (sensor) sensor->key = t;
}
void Choice::setKey(const std::string& k) {
  if (sensor) sensor->key = k;
}
void Choice::removeDrag() {
  RemoveDrag(*this);
  drag_.reset();
}
void Choice::removeSensor() { DropSensor(sensor); }

// --- making choices ------------------------------------------------------------------

namespace {
// Puts the hidden mark at the lower right corner, 4 units past the edge. With w 105 and a mark 30
// wide, x is 52.5 - 15 + 4 = 41.5. If the image can't be made, lockImage stays empty and disable
// dims the whole choice instead.
void addCancelMark(Choice& c, double w, double h) {
  auto mark = engine::Image::make("images/mini/cancel.png");
  if (!mark) return;
  mark->setPosition(w / 2 - mark->width() / 2 + 4, h / 2 - mark->height() / 2 + 4);
  mark->setVisible(false);
  mark->setAlpha(0);
  c.insert(mark);
  c.lockImage = mark;
}
}  // namespace

// Makes a choice that answers to a tap. A null choice is handed back as it is, and a choice size
// of zero counts as 105 when the mark is placed.
ChoicePtr Minigame::createPressableChoice(ChoicePtr c, ChoiceOptions o) {
  if (!c) return c;
  addCancelMark(*c, choiceWidth ? choiceWidth : 105, choiceHeight ? choiceHeight : 105);
  c->options = std::move(o);
  // The listener belongs to the choice, so it holds the choice weakly; a strong pointer would make
  // the choice keep itself alive.
  std::weak_ptr<Choice> weak = c;
  c->onTouch([weak](engine::TouchEvent& e) {
    auto self = weak.lock();
    if (!self) return false;
    if (e.phase == engine::TouchPhase::Began) {
      if (self->disabled) return true;
      // Remembers that the choice was moved down by 3. The release looks at this flag and not at
      // disabled, because onPress may disable the choice while the finger is still down, and it
      // must still come back up.
      self->pressed_ = true;
      self->translate(0, 3);
      auto keep = self;
      SafeExecute(self->options.onPress, e);
    } else if (e.phase == engine::TouchPhase::Ended || e.phase == engine::TouchPhase::Cancelled) {
      if (self->pressed_) self->translate(0, -3);
      self->pressed_ = false;
    }
    return true;
  });
  return c;
}

// Gives the choice a mark, a keyed sensor and a drag. The game's choice size and sensor shape must
// be set before the call, since there is no fallback size here. Without a game group the choice
// comes back unchanged.
ChoicePtr Minigame::createDragableChoice(ChoicePtr c, ChoiceOptions o) {
  if (!c || !gameGroup) return c;
  addCancelMark(*c, choiceWidth, choiceHeight);
  // Read before o is moved into the choice's options below. Without an explicit key, the choice's
  // own letter is what must match the answer's key.
  const std::string key = o.key ? *o.key : c->letterStr;
  c->sensor = MakeSensor(*gameGroup, choiceWidth, choiceHeight, c->x(), c->y(), "choice", key, c, choiceSensorShape);
  c->options = std::move(o);
  c->draggable = true;
  DragOptions d;
  d.alwaysOnTop = true;
  if (c->sensor) d.childs = {c->sensor};
  std::weak_ptr<Choice> weak = c;
  std::weak_ptr<bool> alive = alive_;
  // Each drag starts with matchSuccess cleared, otherwise the verdict of the previous drag could
  // score this one. The handler holds the choice and the engine's alive_ token weakly, as either
  // may be gone when it runs.
  d.onPress = [this, weak, alive](engine::TouchEvent&) {
    auto self = weak.lock();
    if (!self || alive.expired()) return;
    if (self->sensor) self->sensor->toFront();
    currentChoice = self;
    matchSuccess = false;
    SafeExecute(choicePressHook);
  };
  d.onRelease = [this, weak, alive](engine::TouchEvent& e) {
    auto self = weak.lock();
    if (self && !alive.expired()) releaseChoice(*self, e);
  };
  c->drag_ = SetDrag(*c, d);
  return c;
}

// Snaps the choice and its sensor onto the answer and freezes the board: choices, answers, clock
// and gauge. Nothing here thaws it; that is left to the result callbacks in releaseChoice.
void Minigame::land(Choice& c, engine::DisplayObject& ansObj) {
  PlaySound(DROP_SOUND, EFX_CHANNEL, {});
  auto* ans = AsAnswer(&ansObj);
  // By default the choice sits one unit above the answer's position, so an answer at (200, 300)
  // gives (200, 299). The answer's own spot is used only when both xChoice and yChoice are set.
  double x = ansObj.x(), y = ansObj.y() - 1;
  if (ans && ans->xChoice && ans->yChoice) x = *ans->xChoice, y = *ans->yChoice;
  c.setPosition(x, y);
  if (c.sensor) c.sensor->setPosition(x, y);
  // The speaker would show beside the landed choice. After a wrong match showBadResult makes it
  // visible again.
  if (ans && ans->speaker) ans->speaker->setVisible(false);
  disableAllChoices(&c);
  if (gameWatch) gameWatch->pause();
  if (timeGague) timeGague->pause();
  StopChannel(EFX_CHANNEL2);
  disableAll(answers);
  if (wordCompletion().word) wordCompletion().word->disable();
}

// Settles a drag in one of three ways: a match, a wrong answer, or no answer hit. It works on
// currentChoice, which the press handler set, and choiceReleaseHook runs at the end of all three,
// but not after the two early returns.
void Minigame::releaseChoice(Choice& c, engine::TouchEvent& e) {
  auto cur = currentChoice.lock();
  if (!cur) return;
  auto own = cur->answer.lock();
  if (!own) return;  // a lure stays where it was let go
  std::weak_ptr<bool> alive = alive_;
  // The delayed steps need the choice, so they hold it strongly, while the answer is held weakly
  // and looked up again. The event is copied because the caller's one is only a reference.
  auto keepChoice = std::static_pointer_cast<Choice>(cur->ptr());
  engine::TouchEvent ev = e;
  auto hit = hittingAnswer.lock();
  if (matchSuccess && (hit || own)) {
    // When no hit is recorded, a successful match falls back to the choice's own paired answer.
    auto target = hit ? hit : own;
    land(*cur, *target);
    cur->disable(true);
    auto* ans = AsAnswer(target.get());
    if (ans) ans->disable();
    // Both sensors go, so a solved pair takes no further part in collisions. A wrong match keeps
    // them, because its choice returns to play.
    cur->removeSensor();
    if (ans) DropSensor(ans->sensor);
    // Left set, this answer could be taken for a hit by the next release and turn a plain cancel
    // into a wrong match.
    hittingAnswer.reset();
    std::weak_ptr<engine::DisplayObject> weakAns = target;
    // After a second, onMatchSuccess runs first, then the answer shows its result, and the choice
    // shrinks away over 400 ms whether or not the answer still exists.
    kit().performWithDelay(1000, [this, alive, keepChoice, weakAns, ev]() mutable {
      if (alive.expired()) return;
      auto t = weakAns.lock();
      SafeExecute(keepChoice->options.onMatchSuccess, ev, *keepChoice, t.get());
      if (auto* a = t ? AsAnswer(t.get()) : nullptr)
        a->showResult([this, alive] {
          if (alive.expired()) return;
          if (gameType == GameType::LetterCompletion) hideLockAll(choices);
          // After the last success the board stays frozen. With a goal of 5, results one to four
          // thaw it and the fifth returns here. The marks are lifted before this test, so they
          // fade on the last letter too.
          if (successCount == successGoal) return;
          // Matching alone gets its choices and clock back here; the other game types get just the
          // answers.
          if (gameType == GameType::Matching) {
            enableAllChoices();
            if (gameWatch) gameWatch->resume();
          }
          enableAll(answers);
        });
      kit().to(keepChoice, engine::TweenParams{}.xScale(0.1).yScale(0.1).alpha(0).withTime(400));
    });
  } else if (hit) {
    cur->disable(true);
    land(*cur, *hit);
    auto* ans = AsAnswer(hit.get());
    if (ans) ans->disable();
    // Unlike onMatchSuccess, the failure callback runs at once, before the one-second wait.
    SafeExecute(cur->options.onMatchFail, ev, *cur, hit.get());
    std::weak_ptr<engine::DisplayObject> weakAns = hit;
    kit().performWithDelay(1000, [this, alive, keepChoice, weakAns] {
      auto t = weakAns.lock();
      auto* a = t ? AsAnswer(t.get()) : nullptr;
      if (alive.expired() || !a) return;
      // The board thaws only when the bad result is over. A voice card calls back after 1200 ms,
      // so play resumes about 2200 ms after the release, with the choice flying home.
      a->showBadResult([this, alive, keepChoice, weakAns] {
        if (alive.expired()) return;
        if (gameWatch) gameWatch->resume();
        if (timeGague) timeGague->resume();
        enableAllChoices();
        enableAll(answers);
        keepChoice->restore(true);
        if (auto t2 = weakAns.lock())
          if (auto* a2 = AsAnswer(t2.get())) a2->enable();
      });
    });
  } else {
    // Nothing was hit, so the board was never frozen and there is nothing to resume. The callback
    // gets a null answer.
    cur->restore(true);
    SafeExecute(cur->options.onMatchCancel, ev, *cur, nullptr);
  }
  SafeExecute(choiceReleaseHook);
}

// Ties an answer to a choice and gives it a keyed sensor. Null, invisible and non-answer objects
// come back untouched. The choice may be null, which gives an answer with a key but no partner.
std::shared_ptr<engine::DisplayObject> Minigame::createAnswerForChoice(const std::shared_ptr<engine::DisplayObject>& obj,
                                                                       const ChoicePtr& choice,
                                                                       std::optional<std::string> key) {
  auto* ans = AsAnswer(obj.get());
  if (!obj || !ans || !obj->isVisible()) return obj;
  if (choice) {
    choice->answer = obj;
    ans->choice = choice;
  }
  const std::string k = key ? *key : ans->answerLetter;
  // The sensor is made once; a repeated call only changes its key. Without a game group no sensor
  // is made, but the key is still stored on the answer.
  if (!ans->sensor && gameGroup)
    ans->sensor = MakeSensor(*gameGroup, answerWidth, answerHeight, obj->x(), obj->y(), "answer", k, obj,
                             pairSensorShape);
  else if (ans->sensor)
    ans->sensor->key = k;
  ans->key = k;
  return obj;
}

// --- cards ------------------------------------------------------------------------------

std::shared_ptr<LetterCard> Minigame::createLetterCard(const std::string& letter, const std::string& caption,
                                                       LetterCode letterId) {
  auto c = std::make_shared<LetterCard>();
  c->background = Picture(*c, "images/mini/block-bg.png");
  const int type = GetType(letter);
  std::string shown = letter;
  double size = 100;
  // A consonant stands alone at size 100. The two KTypeLV kinds get a dash after them and the rest
  // a dash before them, and the longer text is drawn at 72.
  if (type == KTypeCons) {
  } else if (type == KTypeLV || type == KTypeLV2) {
    shown = letter + "-", size = 72;
  } else {
    shown = "-" + letter, size = 72;
  }
  auto t = Label(c.get(), shown, std::string(PRIMARY_FONT), size);
  t->setFillColor(ConvHexColorRGBA("707070"));
  t->setPosition(0, -7);
  c->shownText = shown, c->fontSize = size;
  // letterStr keeps the bare letter without the dash. Guessing compares it with the asked letter,
  // so the shown text must not end up here.
  c->letterStr = letter, c->letterId = letterId, c->captionStr = caption;
  c->name = "letter-card-" + letter;
  return c;
}

// Builds a card that can be both a choice and an answer, hence the same letter in letterStr and
// answerLetter. The sprite is optional, and the other methods test each part before using it.
std::shared_ptr<VoiceCard> Minigame::createVoiceCard(const std::string& letter, bool hidden) {
  auto c = std::make_shared<VoiceCard>();
  c->background = Picture(*c, "images/mini/block-alpha.png");
  c->letterStr = letter;
  c->answerLetter = letter;
  c->hiddenCard = hidden;
  c->name = "voice-card-" + letter;
  // A hidden card has no text, sprite or touch listener, and createAnswerForChoice passes over it
  // for as long as it is invisible.
  if (hidden) {
    c->setVisible(false);
    return c;
  }
  auto q = Label(c.get(), "?", std::string(PRIMARY_FONT), 128);
  q->setPosition(0, -3);
  c->qText = q;
  auto t = Label(c.get(), letter, std::string(PRIMARY_FONT), 116);
  t->setPosition(0, -7);
  t->setVisible(false);
  c->textObj = t;
  // A letter that can't be decoded is looked up as code 0, and an exception just leaves the card
  // without a sprite; showSprite then goes straight on to its callback.
  try {
    if (auto s = spriteHelper::newSpriteFromLetter(CodeFromUTF8(letter).value_or(0), true)) {
      s->setXScale(0.4), s->setYScale(0.4);
      s->setPosition(0, -10);
      s->setVisible(false);
      c->insert(s);
      c->sprite = s;
    }
  } catch (const std::exception&) {
  }
  std::weak_ptr<VoiceCard> weak = c;
  c->onTouch([weak](engine::TouchEvent& e) {
    auto self = weak.lock();
    if (!self || self->touchOff) return false;
    // The tap counts on release. While touchOff is set the listener returns false and the card
    // does nothing.
    if (e.phase == engine::TouchPhase::Ended) self->tap();
    return true;
  });
  return c;
}

// The speaker hangs 14 units out past the card's left edge: a background 105 wide gives x = -66.5.
// The anchor is the top left corner, which replaceSpeakerWithSprite relies on to find the centre.
void VoiceCard::addSpeakerImage(std::optional<double> scale) {
  auto s = engine::Image::make("images/mini/speaker.png");
  if (!s) return;
  s->setAnchor(0, 0);
  double w = background ? background->width() : 105;
  s->setPosition(-w / 2 - 14, 20);
  if (scale) s->setXScale(*scale), s->setYScale(*scale);
  insert(s);
  speaker = s;
}

void VoiceCard::showSprite(std::function<void()> cb, bool keep, bool noSound) {
  auto* ls = dynamic_cast<spriteHelper::LetterSprite*>(sprite.get());
  if (!ls) {
    // Without a letter sprite the callback still comes, and still later rather than inside this
    // call, so chains such as showResult go on in the same order.
    kit().performWithDelay(1, [cb] { SafeExecute(cb); });
    return;
  }
  sprite->setVisible(true), sprite->setAlpha(1);
  sprite->setXScale(0.1), sprite->setYScale(0.1);
  std::weak_ptr<engine::DisplayObject> weak = sprite;
  kit().to(sprite, engine::TweenParams{}.xScale(0.4).yScale(0.4).withTime(200).then([weak, cb, keep, noSound] {
    if (auto s = weak.lock()) PlayThenFade(s, cb, keep, noSound);
  }));
}

void VoiceCard::showTextAndSpeak(std::function<void()> cb) {
  if (textObj) {
    textObj->setVisible(true);
    textObj->setAlpha(0);
    kit().to(textObj, engine::TweenParams{}.alpha(1).withTime(300));
  }
  minigame().speakLetter(letterStr, cb);
}

// Speech, sprite and text follow one another through callbacks. touchOff covers the whole chain,
// so a second tap can't start an overlapping one; it is cleared only when the sprite is done.
void VoiceCard::speakAndShowSprite() {
  touchOff = true;
  std::weak_ptr<VoiceCard> weak = std::static_pointer_cast<VoiceCard>(std::static_pointer_cast<Choice>(Choice::ptr()));
  minigame().speakLetter(letterStr, [weak] {
    auto self = weak.lock();
    if (!self) return;
    if (self->textObj) kit().to(self->textObj, engine::TweenParams{}.alpha(0).withTime(200));
    self->showSprite([weak] {
      auto s = weak.lock();
      if (!s || s->cleaned) return;
      if (s->textObj) {
        s->textObj->setAlpha(0);
        kit().to(s->textObj, engine::TweenParams{}.alpha(1).withTime(300));
      }
      s->touchOff = false;
    });
  });
}

void VoiceCard::replaceSpeakerWithSprite() {
  if (speaker) kit().to(speaker, engine::TweenParams{}.alpha(0).withTime(300));
  if (!sprite) return;
  if (speaker) {
    // The speaker's centre goes through content coordinates into the card's own space, where the
    // sprite is placed, and is raised by 15. Without a speaker the sprite keeps its position.
    auto at = speaker->localToContent(speaker->width() / 2, speaker->height() / 2);
    auto l = contentToLocal(at.x, at.y - 15);
    sprite->setPosition(l.x, l.y);
  }
  sprite->setXScale(0.33), sprite->setYScale(0.33);
  sprite->setVisible(true), sprite->setAlpha(0);
  kit().to(sprite, engine::TweenParams{}.alpha(1).withTime(300));
}

void VoiceCard::speakAndZoomTextShowSprite(std::function<void()> cb, bool keep) {
  if (textObj) kit().to(textObj, engine::TweenParams{}.xScale(1.3).yScale(1.3).withTime(300));
  std::weak_ptr<VoiceCard> weak = std::static_pointer_cast<VoiceCard>(std::static_pointer_cast<Choice>(Choice::ptr()));
  minigame().speakLetter(letterStr, [weak, cb, keep] {
    auto self = weak.lock();
    if (!self || self->cleaned) return;
    if (self->textObj) kit().to(self->textObj, engine::TweenParams{}.xScale(0.1).yScale(0.1).alpha(0).withTime(300));
    // The sprite is asked for no sound, since the letter has just been spoken. It gets no
    // callback: cb runs right away, while the sprite is still growing.
    self->showSprite({}, keep, true);
    SafeExecute(cb);
  });
}

// While the question mark is fully shown, a tap only speaks the letter and the answer stays
// hidden. Once showResult has faded it and shown the text, a tap plays the sprite too. In between,
// a tap does nothing.
void VoiceCard::tap() {
  if (qText && qText->isVisible() && qText->alpha() >= 1) minigame().speakLetter(letterStr, {}, true);
  else if (textObj && textObj->isVisible()) speakAndShowSprite();
}

namespace {
// A sign of the engine at the card's place, to the front.
void showSignAt(const std::shared_ptr<engine::DisplayObject>& sign, engine::DisplayObject& at, double delay) {
  if (!sign) return;
  // The sign may sit in another group than the card, so the card's centre is carried over through
  // content coordinates.
  auto* p = sign->parent();
  auto c = at.localToContent(0, 0);
  auto l = p ? p->contentToLocal(c.x, c.y) : c;
  sign->setPosition(l.x, l.y);
  sign->setAlpha(1), sign->setVisible(true);
  sign->toFront();
  kit().to(sign, engine::TweenParams{}.alpha(0).withTime(200).withDelay(delay));
}
engine::Point contentOf(engine::DisplayObject& o) { return o.localToContent(0, 0); }
}  // namespace

// The sign and notice come at once and the sprite after 400 ms. Then cb thaws the board, and the
// text is shown and spoken. checkGameEnd is passed on as the end of that speech, so it comes after
// cb.
void VoiceCard::showResult(std::function<void()> cb) {
  auto& m = minigame();
  if (correctTrans) SafeCancel(correctTrans), SafeCancel(correctTimer);
  m.doCorrect();
  showSignAt(m.correctSign, *this, 400);
  if (qText) kit().to(qText, engine::TweenParams{}.alpha(0).withTime(200));
  if (background) kit().to(background, engine::TweenParams{}.alpha(0.4).withTime(300));
  if (speaker) kit().to(speaker, engine::TweenParams{}.alpha(0).withTime(100));
  auto p = contentOf(*this);
  m.showTimeNotify(1, p.x, p.y - 75);
  std::weak_ptr<VoiceCard> weak = std::static_pointer_cast<VoiceCard>(std::static_pointer_cast<Choice>(Choice::ptr()));
  correctTimer = kit().performWithDelay(400, [weak, cb] {
    auto self = weak.lock();
    if (!self) return;
    self->showSprite([weak, cb] {
      SafeExecute(cb);
      if (auto s = weak.lock()) s->showTextAndSpeak([] { minigame().checkGameEnd(); });
    });
  });
}

void VoiceCard::showBadResult(std::function<void()> cb) {
  auto& m = minigame();
  m.doWrong();
  if (m.wrongSign) {
    showSignAt(m.wrongSign, *this, 1000);
  }
  // Matches the wrong sign, which waits 1000 ms and fades for 200, and the speaker, which returns
  // over the same span. The board is handed back when both are finished.
  kit().performWithDelay(1200, [cb] { SafeExecute(cb); });
  if (speaker) {
    speaker->setVisible(true);
    speaker->setAlpha(0);
    kit().to(speaker, engine::TweenParams{}.alpha(1).withTime(200).withDelay(1000));
  }
  auto p = contentOf(*this);
  m.showTimeNotify(-1, p.x, p.y - 80);
}

void VoiceCard::disable() {
  if (speaker) speaker->setAlpha(0.5);
  touchOff = true;
}
void VoiceCard::enable() {
  if (speaker) speaker->setAlpha(1);
  touchOff = false;
}

}  // namespace legacy
