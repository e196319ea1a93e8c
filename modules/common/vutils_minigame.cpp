// vutils: the pieces the minigames are built from.

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/runtime.h"
#include "engine/display/container.h"
#include "engine/display/image.h"
#include "engine/display/shapes.h"
#include "engine/display/text.h"
#include "engine/physics/physics.h"
#include "engine/scene/old_scene_manager.h"
#include "foundation/constants.h"
#include "foundation/global.h"
#include "foundation/hooks/log.h"
#include "foundation/hooks/scenes.h"
#include "foundation/hooks/sound.h"
#include "foundation/hooks/speech.h"
#include "modules/common/layout.h"
#include "modules/common/safe.h"
#include "modules/common/sprite_helper.h"
#include "modules/common/tables.h"
#include "modules/script/thai_text.h"
#include "modules/script/thai_validation.h"
#include "modules/script/utf8.h"
#include "modules/common/vutils_display.h"
#include "modules/common/vutils_minigame.h"

namespace vutils {

namespace {

// The tile is both what a LetterCard shows and, after addCollisionDetect, what carries its physics
// body.
constexpr const char* kTile = "images/mini/block-bg.png";
constexpr const char* kQuizTile = "images/mini/block-alpha.png";
constexpr const char* kLockMark = "images/mini/cancel.png";
constexpr const char* kSpeaker = "images/mini/speaker.png";
constexpr double kSensorSide = 60;  // px, the letter card's drop sensor

using engine::kit;

// One timer serves the whole module, so at most one speak call is waiting at a time and a newer
// call takes the place of an older one.
engine::Handle g_speakTimer;
// The onComplete of the speak call waiting in g_speakTimer.
std::function<void()> g_speakPendingDone;
// An empty optional means the file has not been read yet. A failed read is stored as an empty
// list, so it is not tried again until clearMinigameCaches runs.
std::optional<std::vector<XmlRecord>> g_vowels, g_words, g_letters;

// Finds a sensor by the object it was added to. The reference is weak, so this table does not keep
// a sensor alive once the stage has let go of it.
Attached<std::weak_ptr<Sensor>> g_sensors;

std::shared_ptr<engine::DisplayObject> picture(const std::string& path) {
  auto img = engine::Image::make(path);
  return img;
}

engine::physics::World* world() { return Global().physics.get(); }

// Returns the stored list itself, not a copy, so a caller that reorders it changes what later
// callers see.
std::vector<XmlRecord>& cached(std::optional<std::vector<XmlRecord>>& cache, const std::string& file,
                               const std::string& tag) {
  if (!cache) cache = loadRecords(file, tag);
  return *cache;
}

// Shuffles the stored list in place and copies its first n records, so one draw does not repeat a
// position of the list.
std::vector<XmlRecord> pick(std::optional<std::vector<XmlRecord>>& cache, const std::string& file,
                            const std::string& tag, std::size_t n) {
  return drawFirst(cached(cache, file, tag), n);
}

}  // namespace

void fadeTo(const std::shared_ptr<engine::DisplayObject>& obj, double alpha, double ms, double delay,
            std::function<void()> done) {
  // Without an object there is nothing to wait for: done runs at once, ignoring ms and delay.
  // Chains such as the one in VoiceQuizCard::solve therefore go on when a picture could not be
  // made.
  if (!obj) {
    if (done) done();
    return;
  }
  kit().to(obj, engine::TweenParams{}.alpha(alpha).withTime(ms).withDelay(delay).then(std::move(done)));
}

// --- letter cards --------------------------------------------------------------

std::string VowelCardText(const std::string& text) {
  // A text that already has its dash is left alone, so passing a finished card text through again
  // does not add a second one.
  if (text.find('-') != std::string::npos) return text;
  // The letters ฤ and ฦ stand without a dash.
  if (text == CodeToUTF8(0x0E24) || text == CodeToUTF8(0x0E26)) return text;
  // The dash marks the consonant's place: behind the text for KTypeLV and KTypeLV2, in front of it
  // for the other types.
  const int type = GetType(text);
  return (type == KTypeLV || type == KTypeLV2) ? text + "-" : "-" + text;
}

void LetterCard::addText() {
  SafeRemove(text);
  std::shared_ptr<engine::Text> t = NewThaiText(str, 0, 0, std::string(PRIMARY_FONT), fontSize.value_or(100));
  if (!fontSize) limitSize(*t, cardType == CardKind::Vowel ? 72 : (background ? background->width() : 100));
  auto c = ConvHexColorRGBA("707070");
  t->setFillColor(c);
  t->setPosition(0, -7);
  insert(t);
  text = t;
}

void LetterCard::hideBackground() {
  // The tile is made transparent, not removed, because addCollisionDetect attaches the physics
  // body to it.
  if (background) background->setAlpha(0);
  if (text) text->setFillColor(1, 1, 1);
}

// Sends the card back to its start position. The touch focus is dropped first, so a finger still
// down no longer holds the card. An axis without a recorded start keeps its present value.
void LetterCard::restore(std::function<void()> done, bool animate) {
  if (auto* st = stage()) st->clearFocusOf(this);
  const double hx = xStart.value_or(x()), hy = yStart.value_or(y());
  if (sensor) {
    auto* p = parent();
    // The start position is in the parent's coordinates while the sensor sits on the stage, so it
    // is converted first. The sensor jumps there at once, even when the card itself takes 100 ms
    // to glide back.
    const engine::Point c = p ? p->localToContent(hx, hy) : engine::Point{hx, hy};
    sensor->setPosition(c.x, c.y);
  }
  if (animate) {
    auto self = std::static_pointer_cast<DisplayObject>(shared_from_this());
    engine::rt().transitions().to(self, engine::TweenParams{}.x(hx).y(hy).withTime(100).then(std::move(done)));
  } else {
    setPosition(hx, hy);
  }
}

void LetterCard::addImages() {
  SafeRemove(lockImage);
  lockImage = picture(kLockMark);
  if (!lockImage) return;
  const double w = background ? background->width() : 0, h = background ? background->height() : 0;
  // Half the tile less half the mark puts the mark into the corner: with a tile 100 wide and a
  // mark 30 wide, x is 35 and the mark's far edge is at 50.
  lockImage->setPosition(w / 2 - lockImage->width() / 2, h / 2 - lockImage->height() / 2);
  // The mark is added transparent, so it takes its place on the card without showing yet.
  lockImage->setAlpha(0);
  insert(lockImage);
}

void LetterCard::addCollisionDetect(std::function<void(LetterCard&, engine::physics::CollisionEvent&)> listener) {
  // Set before the early return, so the card has its key even when there is no physics world or no
  // tile. For a vowel card, str already includes the dash.
  key = str;
  auto* w = world();
  if (!background || !w) return;
  engine::physics::BodyOptions b;
  b.isSensor = true;
  b.width = kSensorSide;
  b.height = kSensorSide;
  // The body belongs to the tile, not to the card group, so collisions are registered on the tile
  // and handed on to the listener with the card.
  w->addBody(background, b);
  // The physics world keeps the listener. A weak reference stops it from keeping the card alive,
  // and a collision after the card is gone does nothing.
  std::weak_ptr<engine::DisplayObject> weak = weak_from_this();
  w->addCollisionListener(background.get(), [weak, listener](engine::physics::CollisionEvent& e) {
    auto self = std::dynamic_pointer_cast<LetterCard>(weak.lock());
    if (self && listener) listener(*self, e);
  });
}

std::shared_ptr<LetterCard> createLetterCard(const std::string& text, const CardOptions& o) {
  auto c = std::make_shared<LetterCard>();
  c->name = "letterCard";
  c->setAnchorChildren(true);
  c->background = picture(kTile);
  if (c->background) c->insert(c->background);
  c->id = o.id;
  c->fontSize = o.fontSize;
  c->cardType = o.cardType;
  c->str = c->cardType == CardKind::Vowel ? VowelCardText(text) : text;
  c->addText();
  c->addImages();
  return c;
}

// --- sound-quiz cards ------------------------------------------------------------

std::pair<double, double> VoiceQuizCard::getActualSize() const {
  // These are sizes on screen, with scaling included, unlike the tile's own width and height. A
  // card without a tile reports 0 by 0.
  if (!background) return {0, 0};
  return {background->contentWidth(), background->contentHeight()};
}

namespace {
// The pixels t draws kept within share of box's width and height, their
// middle on the box's: shrunk when larger (a "?" or a letter with a tail
// below the line, ญ ฎ ฐ, would leave the tile or be cut by its clip).
void fitInk(engine::Text& t, const engine::DisplayObject& box, double share) {
  // The text must already be in a group, because its position is converted through the parent.
  // Text that draws no pixels is left untouched, which also avoids dividing by zero below.
  auto* parent = t.parent();
  const engine::Bounds ink = engine::contentInkBounds(t), b = box.contentBounds();
  if (!parent || ink.empty || ink.width() <= 0 || ink.height() <= 0) return;
  // Measures how many content pixels one parent unit covers. In a parent scaled to 0.5, unit is
  // 0.5, so a shift of 10 content pixels needs a translate of 20.
  const auto o = parent->localToContent(0, 0), u = parent->localToContent(1, 0);
  const double unit = std::hypot(u.x - o.x, u.y - o.y);
  if (unit <= 0) return;
  // The 1.0 keeps small text from being enlarged. For a box of 100 by 100, a share of 0.7 and ink
  // of 140 by 70, the candidates are 1, 0.5 and 1, so s is 0.5.
  const double s = std::min({1.0, share * b.width() / ink.width(), share * b.height() / ink.height()});
  // Scaling happens around the text's own position, so the ink's middle moves towards it. With the
  // position at 50, the middle at 60 and s at 0.5, the middle ends at 55. Working this out
  // beforehand saves measuring the ink again.
  const auto at = parent->localToContent(t.x(), t.y());
  const double cx = at.x + s * ((ink.xMin + ink.xMax) / 2 - at.x), cy = at.y + s * ((ink.yMin + ink.yMax) / 2 - at.y);
  t.setXScale(t.xScale() * s), t.setYScale(t.yScale() * s);
  t.translate(((b.xMin + b.xMax) / 2 - cx) / unit, ((b.yMin + b.yMax) / 2 - cy) / unit);
}
}  // namespace

void VoiceQuizCard::addText() {
  SafeRemove(quizTxt);
  SafeRemove(text);
  auto* into = container ? static_cast<engine::Group*>(container.get()) : this;
  quizTxt = NewThaiText("?", 0, -3, std::string(PRIMARY_FONT), 132);
  into->insert(quizTxt);
  text = NewThaiText(str, 0, -7, std::string(PRIMARY_FONT), 120);
  if (cardType == CardKind::Vowel) limitSize(*text, 86);
  text->setAlpha(0);
  into->insert(text);
  if (background) {
    fitInk(*quizTxt, *background, 0.7);
    fitInk(*text, *background, 0.75);
  }
}

// The speaker is placed next to the card in the given group, or on the stage, and not inside the
// card. It copies the card's position and scale at this moment, so the card must be placed and
// scaled first.
void VoiceQuizCard::addImage(engine::Group* parent) {
  SafeRemove(speakerImg);
  speakerImg = picture(kSpeaker);
  if (!speakerImg) return;
  speakerImg->setXScale(xScale());
  speakerImg->setYScale(yScale());
  // Puts the speaker near the lower left corner: a card at x 200 that is 120 wide gives 200 - 60 +
  // 8 = 148.
  speakerImg->setPosition(x() - contentWidth() / 2 + 8, y() + contentHeight() / 2 - 12);
  (parent ? *parent : engine::rt().stage()).insert(speakerImg);
}

void VoiceQuizCard::speak(std::function<void()> done, bool noSubtitle) {
  SpeakOptions o;
  o.noSubtitle = noSubtitle;
  o.onComplete = std::move(done);
  if (cardType == CardKind::Vowel) {
    o.speakType = SpeakKind::Vowel;
    vutils::speak(id, o);
  } else {
    o.speakType = SpeakKind::Letter;
    vutils::speak(str, o);
  }
}

void VoiceQuizCard::spriteToStart() {
  if (auto ls = std::dynamic_pointer_cast<spriteHelper::LetterSprite>(quizSprite)) ls->reload(std::nullopt, {});
}

void VoiceQuizCard::playSprite(bool noSound, std::function<void()> done) {
  auto ls = std::dynamic_pointer_cast<spriteHelper::LetterSprite>(quizSprite);
  // Without a sprite that can play, done runs at once, so the caller's chain is not held up.
  if (!ls) {
    if (done) done();
    return;
  }
  spriteHelper::PlayOptions p;
  p.noSound = noSound;
  p.onComplete = std::move(done);
  ls->playSprite(p);
}

// Runs as a chain: the question mark fades, the picture grows and plays, the letter takes its
// place, and the letter is spoken, after which done is called. If the card is gone when a step is
// due, the chain stops there and done is not called.
void VoiceQuizCard::solve(std::function<void()> done, SolveOptions o) {
  solved = true;
  fadeTo(quizTxt, 0, 200);
  fadeTo(background, 0.4, 300);
  fadeTo(speakerImg, 0, 100);
  if (!o.noSfx && hooks::sound().soundPlayer) hooks::sound().soundPlayer->playOnChannel(WINK_SOUND, EFX_CHANNEL2, nullptr);
  std::weak_ptr<engine::DisplayObject> weak = weak_from_this();
  auto self = [weak] { return std::dynamic_pointer_cast<VoiceQuizCard>(weak.lock()); };
  auto reveal = [self, done] {
    auto c = self();
    if (!c) return;
    auto textIn = [self, done] {
      if (auto c2 = self()) c2->speak(done);
    };
    // The letter waits for the picture to leave: the picture fades from 300 to 600 ms and the
    // letter from 450 to 750 ms, so they overlap for 150 ms.
    if (c->quizSprite) {
      fadeTo(c->quizSprite, 0, 300, 300);
      fadeTo(c->text, 1, 300, 450, textIn);
    } else {
      fadeTo(c->text, 1, 300, 0, textIn);
    }
  };
  // The wait lets the fades above finish first, the longest of which takes 300 ms. A card without
  // a picture goes straight on to its letter.
  kit().performWithDelay(400, [self, reveal] {
    auto c = self();
    if (!c) return;
    if (!c->quizSprite) return reveal();
    c->quizSprite->setXScale(0.1);
    c->quizSprite->setYScale(0.1);
    kit().to(c->quizSprite, engine::TweenParams{}.xScale(0.4).yScale(0.4).alpha(1).withTime(200));
    c->playSprite(false, reveal);
  });
}

// Shows the letter and hides the picture, but leaves solved as it is. With isDone set, a replay
// still under way finds itself finished and does not call its onComplete.
void VoiceQuizCard::reset() {
  if (quizSprite) {
    spriteToStart();
    quizSprite->setAlpha(0);
  }
  if (text) text->setAlpha(1);
  isBusy = false;
  isDone = true;
}

void VoiceQuizCard::hint() {
  setAlpha(0);
  kit().to(std::static_pointer_cast<DisplayObject>(shared_from_this()), engine::TweenParams{}.alpha(1).withTime(1000));
  // Spoken with noSubtitle set, as release does for an unsolved card.
  speak({}, true);
}

// Speaks the letter, then swaps it for the picture and plays that. A call during a running replay
// is dropped, and its onComplete is not called.
void VoiceQuizCard::replay(ReplayOptions o) {
  if (isBusy) return;
  isBusy = true;
  isDone = false;
  // Tells replays apart. If reset cuts off run 1 and run 2 starts, a late finish of run 1 finds
  // replayRun_ at 2 and returns, so it cannot end run 2.
  const std::uint64_t run = ++replayRun_;
  std::weak_ptr<engine::DisplayObject> weak = weak_from_this();
  auto self = [weak] { return std::dynamic_pointer_cast<VoiceQuizCard>(weak.lock()); };
  // Finishing happens once per replay.
  auto finish = [self, run, onComplete = o.onComplete] {
    auto c = self();
    if (!c || c->replayRun_ != run || c->isDone) return;
    c->isDone = true;
    c->isBusy = false;
    if (onComplete) onComplete();
  };
  if (text) {
    text->setAlpha(0);
    fadeTo(text, 1, 500);
  }
  speak([self, finish, o] {
    auto c = self();
    if (!c) return;
    // A card without a picture is finished once its letter has been spoken, and the letter stays
    // visible.
    if (!c->quizSprite) return finish();
    c->spriteToStart();
    fadeTo(c->text, 0, 200);
    fadeTo(c->quizSprite, 1, 300);
    c->spriteToStart();
    c->playSprite(o.noSound, [self, finish, o] {
      auto c2 = self();
      if (!c2) return;
      // With recoverText the letter comes back and finish runs when its fade ends, 750 ms later.
      // noWait calls finish now as well, and the later call is then ignored because isDone is set.
      // Without recoverText the picture stays in view.
      if (o.recoverText) {
        fadeTo(c2->quizSprite, 0, 300, 300);
        fadeTo(c2->text, 1, 300, 450, finish);
        if (o.noWait) finish();
      } else {
        finish();
      }
    });
  });
}

// A solved card shows its picture again and returns to the letter. An unsolved one is only spoken,
// without the subtitle, and its letter stays hidden.
void VoiceQuizCard::release() {
  if (solved) {
    ReplayOptions o;
    o.recoverText = true;
    replay(o);
  } else {
    speak({}, true);
  }
}

std::shared_ptr<VoiceQuizCard> createVoiceQuizCard(const std::string& text, const CardOptions& o) {
  auto c = std::make_shared<VoiceQuizCard>();
  c->name = "voiceQuizCard";
  c->setAnchorChildren(true);
  c->cardType = o.cardType;
  c->id = o.id;
  c->str = text;
  c->background = picture(kQuizTile);
  const double w = c->background ? c->background->width() : 120, h = c->background ? c->background->height() : 120;
  c->container = std::make_shared<engine::Container>(w, h);
  c->insert(c->container);
  if (c->background) c->container->insert(c->background);
  if (c->cardType == CardKind::Letter) {
    if (auto code = CodeFromUTF8(text)) {
      try {
        auto ls = spriteHelper::newSpriteFromLetter(*code, true);
        // A letter without a picture has nothing to show here.
        if (ls && !ls->isText) {
          ls->setXScale(0.4);
          ls->setYScale(0.4);
          ls->setPosition(0, -10);
          ls->setAlpha(0);
          c->container->insert(ls);
          c->quizSprite = ls;
        } else {
          SafeRemove(ls);
        }
      } catch (const std::exception& e) {
        dbg(std::string("vutils: no picture for the card: ") + e.what());
      }
    }
  }
  c->addText();
  // A button with itself as body: pushed down 2 px while pressed, acts on a
  // release inside it.
  std::weak_ptr<engine::DisplayObject> weak = c;
  c->onTouch([weak](engine::TouchEvent& e) {
    auto card = std::dynamic_pointer_cast<VoiceQuizCard>(weak.lock());
    if (!card) return false;
    auto* st = card->stage();
    if (e.phase == engine::TouchPhase::Began) {
      card->pressed_ = true;
      card->translate(0, 2);
      if (st) st->setFocus(card.get(), e.id);
    } else if (card->pressed_ && (e.phase == engine::TouchPhase::Ended || e.phase == engine::TouchPhase::Cancelled)) {
      card->pressed_ = false;
      card->translate(0, -2);
      if (st) st->setFocus(nullptr, e.id);
      if (e.phase == engine::TouchPhase::Ended && card->containsContentPoint(e.x, e.y)) card->release();
    }
    return true;
  });
  return c;
}

// --- sensors -------------------------------------------------------------------

std::shared_ptr<Sensor> sensorOf(const engine::DisplayObject& obj) {
  // Gives null both for an object that never had a sensor and for one whose sensor has since been
  // destroyed.
  auto st = g_sensors.find(obj);
  return st ? st->lock() : nullptr;
}

void removeSensor(engine::DisplayObject& obj) {
  // The strong reference keeps the sensor alive until its listeners and body, which are looked up
  // by its address, have been taken out of the physics world.
  auto s = sensorOf(obj);
  if (auto* card = dynamic_cast<LetterCard*>(&obj)) card->sensor.reset();
  g_sensors.erase(obj);
  if (!s) return;
  if (auto* w = world()) {
    w->removeCollisionListeners(s.get());
    w->removeBody(s.get());
  }
  SafeRemove(s);
}

// Creates an invisible collision area for obj on the stage. Without a physics world the sensor
// still exists but reports no collisions.
std::shared_ptr<Sensor> addSensor(const std::shared_ptr<engine::DisplayObject>& obj, SensorOptions o) {
  if (!obj) return nullptr;
  // An earlier sensor is removed first, so an object has one at most.
  removeSensor(*obj);
  // The default is a square with half the object's width on screen: 120 wide gives 60 by 60, and
  // with only a height of 40 given, 60 by 40.
  const double side = o.size.value_or(obj->contentWidth() / 2);
  const double w = o.width.value_or(side), h = o.height.value_or(side);
  double ox = 0, oy = 0;
  // Shifts the sensor when the visible body is smaller than the whole object. An object of 100 by
  // 140 with a body of 100 by 100 gives ox 0 and oy -20, which is 20 px up.
  if (o.body) {
    ox = (obj->width() - o.body->width()) / 2;
    oy = -(obj->height() - o.body->height()) / 2;
  }
  auto s = std::make_shared<Sensor>();
  s->name = "sensor";
  // Gives the otherwise empty group its extent of w by h.
  auto r = engine::Rect::make(w, h);
  s->insert(r);
  s->setAnchorChildren(true);
  s->setAnchor(obj->anchorX(), obj->anchorY());
  // Converted to content coordinates because the sensor goes on the stage. It is not a child of
  // obj, so it does not move along with it; LetterCard::restore repositions it for that reason.
  const engine::Point p = obj->localToContent(0, 0);
  s->setPosition(p.x + ox, p.y + oy);
  s->setVisible(false);
  s->id = o.id;
  s->stype = o.stype;
  s->owner = obj;
  engine::rt().stage().insert(s);
  if (auto* wd = world()) {
    engine::physics::BodyOptions b;
    b.isSensor = true;
    wd->addBody(s, b);
    std::weak_ptr<engine::DisplayObject> weak = s;
    auto fn = o.onCollision;
    wd->addCollisionListener(s.get(), [weak, fn](engine::physics::CollisionEvent& e) {
      auto self = std::dynamic_pointer_cast<Sensor>(weak.lock());
      if (self && fn) fn(*self, e);
    });
  }
  *g_sensors.get(*obj) = s;
  if (auto* card = dynamic_cast<LetterCard*>(obj.get())) card->sensor = s;
  return s;
}

// --- speech ----------------------------------------------------------------------

void speak(const std::string& text, SpeakOptions o) {
  auto& g = Global();
  const double level = g.settings.bgmVolume * 0.3;
  if (hooks::sound().soundPlayer) hooks::sound().soundPlayer->fade(BGM_CHANNEL, 500, level / 10);
  // A call still waiting is replaced: it says nothing, but its caller is
  // told it is over (on the next frame), so nothing chained on it stalls.
  if (g_speakTimer && kit().holds(g_speakTimer) && g_speakPendingDone && engine::Runtime::hasCurrent())
    engine::rt().post(std::move(g_speakPendingDone));
  g_speakPendingDone = o.onComplete;
  SafeCancel(g_speakTimer);
  g_speakTimer = kit().performWithDelay(100, [text, o] {
    g_speakTimer = {};
    g_speakPendingDone = nullptr;
    auto restoreMusic = [] {
      auto& g3 = Global();
      if (hooks::speech().speech && hooks::speech().speech->isSpeaking()) return;
      if (hooks::sound().soundPlayer) hooks::sound().soundPlayer->fade(BGM_CHANNEL, 500, g3.settings.bgmVolume * 0.3);
    };
    auto done = [onComplete = o.onComplete, restoreMusic] {
      if (onComplete) onComplete();
      restoreMusic();
    };
    auto sp = hooks::speech().speech;
    const bool sub = o.noSubtitle;
    if (o.speakType == SpeakKind::Letter) {
      if (sp) sp->sayLetter(text, done, sub);
    } else if (o.speakType == SpeakKind::Vowel) {
      std::variant<int, std::string> v = text;
      if (!text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        v = std::stoi(text);
      if (sp) sp->sayVowel(v, done, sub);
    } else if (o.speakType == SpeakKind::Word || o.speakType == SpeakKind::Number) {
      if (sp) sp->sayWord(text, done, sub);
    } else if (o.speakType == SpeakKind::Initial) {
      if (sp) sp->pronounceLetter(text, done);
    } else {
      // Nothing to say: the music need not stay down.
      restoreMusic();
      return;
    }
    // Without a speech module nothing is said; the speech "ends" at once.
    if (!sp) done();
  });
}

// --- random picks and text ----------------------------------------------------------

std::vector<XmlRecord> loadRecords(const std::string& file, const std::string& tag) {
  std::vector<XmlRecord> list;
  std::string err;
  // The records are copied out because the loaded document ends with this block. A file that
  // cannot be read is logged and gives an empty list.
  if (auto t = xmlLoader::tryLoadXML(file, &err)) {
    for (const XmlRecord* r : t->all(tag)) list.push_back(*r);
  } else {
    dbg("vutils: " + err);
  }
  return list;
}

// Shuffles the caller's own list and returns copies from its front. Asking for 10 out of 4 gives
// all 4.
std::vector<XmlRecord> drawFirst(std::vector<XmlRecord>& list, std::size_t n) {
  Shuffle(list);
  return {list.begin(), list.begin() + static_cast<std::ptrdiff_t>(std::min(n, list.size()))};
}

std::vector<XmlRecord> getRandomVowels(std::size_t n) { return pick(g_vowels, "vowels.xml", "vowel", n); }
// Returns a copy of the list shared with getRandomWords, so its order is whatever the last draw
// left.
std::vector<XmlRecord> getAllWords() { return cached(g_words, "minigame3.xml", "word"); }
std::vector<XmlRecord> getRandomWords(std::size_t n) { return pick(g_words, "minigame3.xml", "word", n); }
std::vector<XmlRecord> getRandomLetters(std::size_t n) { return pick(g_letters, "minigame4.xml", "word", n); }

// The next request reads the files again. Lists already handed out are copies and stay valid.
void clearMinigameCaches() {
  g_vowels.reset();
  g_words.reset();
  g_letters.reset();
}

std::string detectLanguage(const std::string& text) {
  // Only the first character decides, so a text that opens with a digit or a space is "Not
  // Defined" whatever follows.
  auto c = CodeFromUTF8(SubAtIndex(text, 1));
  if (!c) return "Not Defined";
  // The limits must run from high to low, since the first one reached wins. ก is 3585 and gives
  // "TH". A character between two limits falls to the lower one: é is 233 and gives "EN".
  if (*c >= 19968) return "CN";
  if (*c >= 12593) return "KR";
  if (*c >= 12354) return "JP";
  if (*c >= 3713) return "LA";
  if (*c >= 3585) return "TH";
  if (*c >= 65) return "EN";
  return "Not Defined";
}

// Counts code points by skipping UTF-8 continuation bytes, which have the form 10xxxxxx. กา is 6
// bytes and counts as 2. Thai vowel signs and tone marks count as characters of their own.
std::size_t getLength(const std::string& text) {
  std::size_t n = 0;
  for (unsigned char b : text)
    if ((b & 0xC0) != 0x80) ++n;
  return n;
}

void returnToMinigameMenu(ReturnOptions o) {
  auto& g = Global();
  // The back buttons go and the loading badge shows for the change (the
  // badge is shown after HideBackButton, which hides it too).
  HideBackButton();
  if (g.loadingGroup) g.loadingGroup->setVisible(true);
  g.nextScene = "minigame-scene";
  g.previousScene = "minigame" + std::to_string(o.gameId.value());
  auto sb = g.storyboard;
  if (!sb || !sb->hasScene("minigame-scene")) {
    dbg("returnToMinigameMenu: no minigame menu scene");
    return;
  }
  auto* scene = sb->loadScene("minigame-scene");
  if (o.starCount > 0)
    if (auto* r = dynamic_cast<RouletteScene*>(scene)) r->loadRoulette(o.starCount);
  sb->gotoScene("minigame-scene", "flipFadeOutIn", 300,
                engine::makeParams(nlohmann::json{{"previousStars", o.starCount}, {"previousGameId", o.gameId.value()}}));
}

}  // namespace vutils
