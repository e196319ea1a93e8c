/*
 * Runs one letter's tracing session as a chain of tweens, timers and physics contacts. prepare
 * builds the board and its hidden demo markers, enterScene starts the demo shortly after, and the
 * last demo marker's tween brings in pen 1. From then on onCollision moves expected_ and penIndex_
 * forward, sharing the change of pen with onRelease where a stroke ends in a lift. Callbacks that
 * use the scene depend on a weak copy of alive_, which expires with it. Handles kept in moves_ and
 * waits_ let clear and leave stop what is still running.
 */
#include "writing/tracing/free_write_scene.h"

#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "engine/core/runtime.h"
#include "foundation/constants.h"
#include "foundation/global.h"
#include "foundation/hooks/log.h"
#include "foundation/hooks/sound.h"
#include "foundation/hooks/speech.h"
#include "foundation/profiler.h"
#include "foundation/sound_player.h"
#include "modules/common/layout.h"
#include "modules/common/safe.h"
#include "modules/common/sprite_helper.h"
#include "modules/common/vutils.h"
#include "modules/script/utf8.h"
#include "writing/tracing/mtouch.h"
#include "writing/game/writewordgame.h"

namespace freewrite {

namespace {

using engine::kit;
// Tweens and timers taken from these two are cancelled one by one through their handles. The
// delayed sounds go through kit() instead, keep no handle and end with cancelAll in leave.
engine::Transitions& plain() { return engine::rt().transitions(); }
engine::Timers& timers() { return engine::rt().timers(); }

// Without a sound player the call does nothing, so callers need no check of their own.
void play(int id, int channel) {
  if (auto& s = hooks::sound().soundPlayer) s->playOnChannel(id, channel, {});
}

}  // namespace

void FreeWriteScene::registerScene(engine::OldSceneManager& sb) {
  sb.addScene(NAME, [] { return std::make_shared<FreeWriteScene>(); });
}

FreeWriteScene::~FreeWriteScene() {
  *alive_ = false;
  // clear reaches the transitions and timers through the current runtime, so it is skipped when
  // the scene outlives that runtime.
  if (engine::Runtime::hasCurrent()) clear();
}

// Has to run before prepare, which colours background_ and turns voiceButton_.
void FreeWriteScene::createScene(engine::OldSceneEvent&) {
  engine::Group& v = *view();
  const double W = engine::rt().contentWidth(), H = engine::rt().contentHeight();
  background_ = engine::newRect(v, 0, 0, W, H);
  background_->setAnchor(0, 0);
  background_->name = "background";
  std::weak_ptr<bool> alive = alive_;
  auto corner = oldboard::newCornerButtons(
      v,
      [this, alive] {
        if (!alive.expired() && hooks::speech().speech) hooks::speech().speech->sayLetter(letter_, {}, false);
      },
      [this, alive] {
        if (!alive.expired() && board_ && !board_->isTurning()) board_->rotate();
      });
  voiceButton_ = corner.voice, rotateButton_ = corner.rotate;
}

// Resets the whole tracing state and builds a new board for the letter. The scene can be prepared
// again: clear drops the earlier board, demo markers and pending movements before the new ones are
// made.
void FreeWriteScene::prepare(const std::string& letter) {
  if (!view()) return;
  penIndex_ = 1, expected_ = 1, lastAccepted_.reset(), liftAllowed_ = false, done_ = false, demoDone_ = false;
  letter_ = letter;
  // Text that yields no code becomes letter code 0.
  code_ = CodeFromUTF8(letter).value_or(0);
  // One draw from 1 to 5 picks both the background and the demo marker colour. A draw of 3 reads
  // element 2 of BACKGROUND_COLORS and, further down, element 2 of SENSOR_COLORS_INDEX.
  bgIndex_ = oldboard::randomInt()(1, 5);
  background_->setFillColor(ConvHexColorRGBA(std::string(BACKGROUND_COLORS[std::size_t(bgIndex_ - 1)])));
  displayMode_ = oldboard::preferenceNumber("displayMode", 0);
  clear();
  oldboard::BoardOptions bo;
  bo.code = code_;
  bo.displayMode = displayMode_;
  bo.scoring = false;
  bo.alwaysEarse = false;
  std::weak_ptr<bool> alive = alive_;
  bo.onRelease = [this, alive](int pen, engine::TouchEvent&) {
    if (!alive.expired()) onRelease(pen);
  };
  bo.onActivate = [this, alive](int pen) {
    if (!alive.expired()) onActivate(pen);
  };
  bo.onDeactivate = [this, alive](int pen) {
    if (!alive.expired()) onDeactivate(pen);
  };
  // A letter whose stroke data is broken cannot be written: the child is
  // told so in the player's language and goes back once the message closes.
  try {
    board_ = oldboard::Board::make(bo);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "freewritescene: letter %ld: %s\n", static_cast<long>(code_), e.what());
    board_.reset();
    // enterScene returns early without a board and would not set these handlers, so the way out is
    // installed here.
    Global().homeButtonOnRelease = [this, alive] {
      if (!alive.expired()) leave();
    };
    Global().onDeviceBackBtn = Global().homeButtonOnRelease;
    vutils::TellLetterCannotBeShown(code_, [this, alive] {
      if (!alive.expired()) leave();
    });
    return;
  }
  // The demonstration: the first pen's start, then every checkpoint (a
  // separator stands for the next pen's start; the final one for nothing).
  struct Spot {
    double x, y;
    writing::MarkerKind kind;
  };
  // With two pens and the entries normal, lift, break, normal, break this gives five spots: pen
  // 1's start, entries 1 and 2, pen 2's start for the break at 3, and entry 4. The break at 5 is
  // last and adds none.
  std::vector<Spot> spots{{board_->pen(1).startX, board_->pen(1).startY, writing::MarkerKind::Normal}};
  int pen = 1;
  for (int i = 1; i <= board_->count(); ++i) {
    const engine::Point p = board_->entry(i);
    if (board_->type(i) == writing::MarkerKind::Break) {
      // The pen test keeps board_->pen(pen), which does no range check, inside the list when the
      // data has more breaks than pens.
      if (i < board_->count() && pen < int(board_->pens.size())) {
        ++pen;
        spots.push_back({board_->pen(pen).startX, board_->pen(pen).startY, writing::MarkerKind::Normal});
      }
    } else {
      spots.push_back({p.x, p.y, board_->type(i)});
    }
  }
  const int colour = SENSOR_COLORS_INDEX[std::size_t(bgIndex_ - 1)];
  // Demo numbers run on through the whole letter, while the board's own markers start again at 1
  // after each break.
  for (std::size_t k = 0; k < spots.size(); ++k) {
    const int n = static_cast<int>(k) + 1;
    auto m = write_helper::NewCheckPoint({.index = n,
                                          .label = double(n),
                                          .x = spots[k].x,
                                          .y = spots[k].y,
                                          .colourIndex = colour,
                                          .kind = spots[k].kind,
                                          .rotation = 0.0,
                                          .useColourSheet = true});
    m->name = "demo" + std::to_string(n);
    m->setVisible(false);
    // As children of the letter group the demo markers turn and zoom with the letter.
    board_->letterGroup->insert(m);
    demo_.push_back(m);
  }
  board_->autoScaleToFit(false);
  board_->letterGroup->setRotation(0);
  voiceButton_->setRotation(0);
  if (Global().backBtnGroup) Global().backBtnGroup->setRotation(0);
  oldboard::applyEffectVolume();
}

// The "label" parameter is the fallback for a caller that has not run prepare. If it is missing or
// not a string, the scene enters without a board and the later phases do nothing with the letter.
void FreeWriteScene::willEnterScene(engine::OldSceneEvent& e) {
  if (!board_) {
    const nlohmann::json& p = e.paramsJson();
    if (p.is_object() && p.contains("label") && p["label"].is_string()) prepare(p["label"].get<std::string>());
  }
  oldboard::applyEnterVolumes();
  if (!board_) return;
  board_->letterGroup->setVisible(true);
  view()->insert(board_->letterGroup);
}

void FreeWriteScene::enterScene(engine::OldSceneEvent&) {
  if (!board_) return;
  oldboard::attachZoom(*board_);
  mtouch::setDragForward([] { dbg("freewritescene: drag forward"); });
  mtouch::setDragBackward([] { dbg("freewritescene: drag backward"); });
  std::weak_ptr<bool> alive = alive_;
  if (displayMode_ == DISPLAY_MIX)
    mixTimer_ = timers().performWithDelay(
        3000,
        [this, alive] {
          // clear does not cancel this timer, so the callback has to allow for a board that is
          // gone.
          if (alive.expired() || !board_) return;
          for (auto& m : board_->markers)
            if (m->kind != writing::MarkerKind::Break) m->setIndexTextVisible(true, true);
        },
        0);
  Global().homeButtonOnRelease = [this, alive] {
    if (!alive.expired()) leave();
  };
  Global().onDeviceBackBtn = Global().homeButtonOnRelease;
  // The demo, the collision listener and the corner buttons all wait for this one timer. leave
  // cancels it, so a quick exit starts none of them.
  startTimer_ = timers().performWithDelay(33, [this, alive] {
    if (alive.expired() || !board_) return;
    startDemo(0);
    if (Global().physics)
      Global().physics->setGlobalCollisionListener([this, alive](engine::physics::CollisionEvent& c) {
        if (!alive.expired()) onCollision(c);
      });
    if (Global().backBtnGroup) Global().backBtnGroup->setVisible(true);
    for (auto& b : {voiceButton_, rotateButton_}) b->toFront(), b->setVisible(true);
  });
}

// Shows demo marker k, counted from 0, and calls itself for k + 1 when the pop-in ends. The chain
// stops at the last marker or as soon as the board is gone.
void FreeWriteScene::startDemo(std::size_t k) {
  if (!board_ || k >= demo_.size()) return;
  std::weak_ptr<bool> alive = alive_;
  auto m = demo_[k];
  // The tween below runs from the given values to the present ones, so the final look has to be
  // set first.
  m->setVisible(true), m->setAlpha(1), m->setXScale(1), m->setYScale(1);
  m->focus();
  play(POP_SOUND, EFX_CHANNEL);
  // The previous marker fades out while the new one pops in, so the two overlap.
  if (k > 0) moves_.push_back(plain().to(demo_[k - 1], engine::TweenParams{}.alpha(0).withTime(600)));
  const bool last = k + 1 == demo_.size();
  moves_.push_back(plain().from(m, engine::TweenParams{}
                                       .xScale(0.1)
                                       .yScale(0.1)
                                       .alpha(0)
                                       .withTime(ANIMATION_DELAY)
                                       .then([this, alive, k, last] {
                                         if (alive.expired() || !board_) return;
                                         if (!last) return startDemo(k + 1);
                                         moves_.push_back(
                                             plain().to(demo_[k], engine::TweenParams{}.alpha(0).withTime(600)));
                                         demoDone_ = true;
                                         // Capturing this alone is enough, because showPen checks
                                         // alive before it runs the callback.
                                         showPen(1, [this] { focusCheckpoint(expected_, false); });
                                       })));
}

// Grows pen number pen (from 1) out of a tenth of its size. It is enabled only when the 300 ms
// tween ends, and then runs after that, so the next checkpoint lights up once the pen can be used.
void FreeWriteScene::showPen(int pen, std::function<void()> then) {
  auto p = board_->pens[std::size_t(pen - 1)];
  p->setVisible(true), p->setAlpha(1);
  p->setXScale(drawsmooth::PEN_SCALE), p->setYScale(drawsmooth::PEN_SCALE);
  p->toFront();
  play(HIGH_POP_SOUND, EFX_CHANNEL);
  std::weak_ptr<drawsmooth::Pen> wp = p;
  std::weak_ptr<bool> alive = alive_;
  moves_.push_back(plain().from(p, engine::TweenParams{}
                                       .xScale(drawsmooth::PEN_SCALE * 0.1)
                                       .yScale(drawsmooth::PEN_SCALE * 0.1)
                                       .alpha(0)
                                       .withTime(300)
                                       .then([wp, alive, then] {
                                         auto q = wp.lock();
                                         if (!q || alive.expired()) return;
                                         q->enable();
                                         q->startFocus();
                                         SafeExecute(then);
                                       })));
}

// Switches the pen off before shrinking it, so it takes no further part while it fades. It stays
// in board_->pens, which keeps the numbering of the later pens valid.
void FreeWriteScene::hidePen(int pen) {
  auto p = board_->pens[std::size_t(pen - 1)];
  p->disable();
  p->deactivate();
  p->setAlpha(1), p->setXScale(drawsmooth::PEN_SCALE), p->setYScale(drawsmooth::PEN_SCALE);
  p->toFront();
  moves_.push_back(plain().to(p, engine::TweenParams{}
                                     .xScale(drawsmooth::PEN_SCALE * 0.1)
                                     .yScale(drawsmooth::PEN_SCALE * 0.1)
                                     .alpha(0)
                                     .withTime(300)));
}

// Draws attention to checkpoint i with an elastic bounce. With pulse the marker starts focusing
// when the bounce ends; without it, focus is called at once. Numbers out of range and breaks are
// ignored, so callers may pass i + 1 without looking at what follows.
void FreeWriteScene::focusCheckpoint(int i, bool pulse) {
  if (!board_ || i < 1 || i > board_->count() || board_->type(i) == writing::MarkerKind::Break) return;
  auto m = board_->markers[std::size_t(i - 1)];
  if (!pulse) m->focus();
  std::weak_ptr<write_helper::CheckPoint> wm = m;
  waits_.push_back(timers().performWithDelay(33, [wm, pulse] {
    auto mk = wm.lock();
    if (!mk) return;
    mk->setAlpha(1);
    ElasticOutOptions eo;
    if (pulse) eo.onComplete = [wm] {
      if (auto q = wm.lock()) q->startFocusing();
    };
    ElasticOut(mk, eo);
  }));
}

void FreeWriteScene::onActivate(int) {
  // expected_ is count() + 1 once the last entry has been accepted, and type() does no range
  // check, so the comparison must come first.
  if (board_ && expected_ <= board_->count() && board_->type(expected_) != writing::MarkerKind::Break)
    board_->marker(expected_).startFocusing();
}

void FreeWriteScene::onDeactivate(int) {
  if (!board_) return;
  if (expected_ <= board_->count() && board_->type(expected_) != writing::MarkerKind::Break) {
    auto m = board_->markers[std::size_t(expected_ - 1)];
    if (m->focusing) {
      m->stopFocusing();
    } else {
      // A pulse queued by focusCheckpoint may not have begun yet. Stopping 300 ms later gives it
      // time to start and still be ended.
      std::weak_ptr<write_helper::CheckPoint> wm = m;
      waits_.push_back(timers().performWithDelay(300, [wm] {
        if (auto q = wm.lock()) q->stopFocusing();
      }));
    }
  }
  if (penIndex_ <= int(board_->pens.size())) board_->pen(penIndex_).startFocus();
}

void FreeWriteScene::finish(int) {
  // From here on onCollision ignores all contacts.
  done_ = true;
  if (hooks::speech().speech) hooks::speech().speech->sayLetter(letter_, {}, false);
}

// Smooths the current pen's line on each release, also in the middle of a stroke. The stroke ends
// here only if its lift checkpoint was reached; otherwise the child can go on with the same pen.
void FreeWriteScene::onRelease(int pen) {
  if (!board_ || pen != penIndex_) return;
  mtouch::clean();
  mtouch::restore();
  board_->pen(pen).smoothen();
  if (!liftAllowed_) return;
  kit().performWithDelay(100, [] { play(WINK_SOUND, EFX_CHANNEL2); });
  hidePen(pen);
  liftAllowed_ = false;
  if (pen < int(board_->pens.size())) {
    // Past the separator that follows the lift.
    const int next = lastAccepted_.value_or(0) + 2;
    ++penIndex_;
    expected_ = next;
    std::weak_ptr<bool> alive = alive_;
    showPen(penIndex_, [this, alive, next] {
      if (!alive.expired()) focusCheckpoint(next, false);
    });
  } else {
    finish(pen);
  }
}

// Judges a contact between a pen's sensor and a checkpoint. It counts only if the pen is active
// and the checkpoint is the expected one; the state then moves on at once, before any animation,
// so the next contact is measured against the new expected_.
void FreeWriteScene::onCollision(engine::physics::CollisionEvent& e) {
  if (e.phase != engine::physics::CollisionPhase::Began || !board_ || done_) return;
  drawsmooth::PenSensor* ps = dynamic_cast<drawsmooth::PenSensor*>(e.object1);
  oldboard::SensorCircle* cp = dynamic_cast<oldboard::SensorCircle*>(e.object2);
  // A contact may report its two bodies in either order, so the second attempt swaps them.
  if (!ps || !cp) {
    ps = dynamic_cast<drawsmooth::PenSensor*>(e.object2);
    cp = dynamic_cast<oldboard::SensorCircle*>(e.object1);
  }
  if (!ps || !cp || cp->index <= 0) return;
  auto owner = ps->owner.lock();
  // Touching the checkpoint accepted last again changes nothing. Before the first acceptance
  // lastAccepted_ is empty and equals no index.
  if (!owner || !owner->active || lastAccepted_ == cp->index) return;
  const int i = cp->index;
  write_helper::CheckPoint& m = board_->marker(i);
  // A marker two entries ahead is only raised, never accepted. With expected_ at 3 and a pen
  // picture 180 wide, touching entry 5 brings it to the front if its centre is less than 90 from
  // the pen's; 90 also serves when there is no picture.
  if (i == expected_ + 2 && penIndex_ <= int(board_->pens.size())) {
    drawsmooth::Pen& inUse = board_->pen(penIndex_);
    const double half = inUse.picture ? inUse.picture->width() / 2 : 90;
    if (std::hypot(m.x() - inUse.x(), m.y() - inUse.y()) < half) m.toFront();
    return;
  }
  if (i != expected_) return;
  m.stopFocusing();
  const writing::MarkerKind type = board_->type(i);
  if (type != writing::MarkerKind::Break) m.explode(300);
  kit().performWithDelay(100, [] { play(POSITIVE_SOUND, EFX_CHANNEL2); });
  // Kept because penIndex_ may move on below, while the finished pen still has to be hidden.
  const int pen = penIndex_;
  expected_ = i + 1;
  lastAccepted_ = i;
  if (type == writing::MarkerKind::Break) {
    owner->deactivate();
    owner->disable();
    // A pen can run over the break before it is let go after a lift. Clearing the flag keeps
    // onRelease from ending the same stroke a second time.
    liftAllowed_ = false;
    if (i < board_->count() && pen < int(board_->pens.size())) {
      std::weak_ptr<bool> alive = alive_;
      // Moves on at once, although the pens change places 100 ms later. A release of the old pen
      // in between no longer matches penIndex_ and is ignored.
      ++penIndex_;
      waits_.push_back(timers().performWithDelay(100, [this, alive, pen, i] {
        if (alive.expired() || !board_) return;
        play(WINK_SOUND, EFX_CHANNEL2);
        hidePen(pen);
        showPen(penIndex_, [this, alive, i] {
          if (!alive.expired()) focusCheckpoint(i + 1, false);
        });
      }));
    } else {
      mtouch::clean();
      finish(pen);
      play(WINK_SOUND, EFX_CHANNEL);
      moves_.push_back(plain().to(board_->pens[std::size_t(pen - 1)], engine::TweenParams{}
                                                                        .xScale(drawsmooth::PEN_SCALE * 0.2)
                                                                        .yScale(drawsmooth::PEN_SCALE * 0.2)
                                                                        .alpha(0)
                                                                        .withTime(300)
                                                                        .withDelay(100)));
    }
  } else if (type == writing::MarkerKind::Lift) {
    // The pen stays in use and expected_ now points at the entry after the lift. onRelease changes
    // pens when the finger goes up.
    liftAllowed_ = true;
  } else {
    focusCheckpoint(i + 1, true);
  }
}

// Stops everything that could still act on the board, then changes scene 33 ms later with the
// loading group showing. The leave timer is made after all the cancelling, so none of it can take
// the timer away.
void FreeWriteScene::leave() {
  if (Global().physics) Global().physics->setGlobalCollisionListener({});
  timers().cancel(mixTimer_);
  timers().cancel(startTimer_);
  for (auto& h : moves_) plain().cancel(h);
  for (auto& h : waits_) timers().cancel(h);
  moves_.clear(), waits_.clear();
  if (board_) {
    // Markers and pens also run transitions of their own, whose handles are not in moves_.
    for (auto& m : board_->markers) m->cancelTransition();
    for (auto& p : board_->pens) p->cancelTransition();
  }
  kit().cancelAll();
  if (Global().loadingGroup) Global().loadingGroup->setVisible(true);
  std::weak_ptr<bool> alive = alive_;
  leaveTimer_ = timers().performWithDelay(33, [alive] {
    if (alive.expired()) return;
    writegame::LeaveWriting("selectscene", "fade", 0, nlohmann::json::object());
  });
}

// The back button, loading group, sound channels and mtouch state are shared beyond this scene, so
// they are put to rest here. The corner buttons must still exist, which means destroyScene has to
// come later.
void FreeWriteScene::exitScene(engine::OldSceneEvent&) {
  if (Global().backBtnGroup) Global().backBtnGroup->setVisible(false);
  if (Global().loadingGroup) Global().loadingGroup->setVisible(false);
  voiceButton_->setVisible(false);
  rotateButton_->setVisible(false);
  if (auto& s = hooks::sound().soundPlayer) s->stopChannel(EFX_CHANNEL), s->stopChannel(EFX_CHANNEL2);
  mtouch::reset();
}

void FreeWriteScene::didExitScene(engine::OldSceneEvent&) {
  // Every visit starts from a fresh create phase.
  if (auto& sb = Global().storyboard; sb && sb->hasScene(NAME)) sb->purgeScene(NAME);
}

// Cancels movements and timers first so that none runs on objects being removed, then takes the
// demo markers out before the board removes the letter group that holds them. A second call finds
// empty lists and no board and does nothing, which lets prepare, destroyScene and the destructor
// all use it.
void FreeWriteScene::clear() {
  for (auto& h : moves_) plain().cancel(h);
  for (auto& h : waits_) timers().cancel(h);
  moves_.clear(), waits_.clear();
  for (auto& d : demo_) d->removeSelf();
  demo_.clear();
  if (board_) board_->remove();
  board_.reset();
}

void FreeWriteScene::destroyScene(engine::OldSceneEvent&) {
  clear();
  voiceButton_.reset(), rotateButton_.reset(), background_.reset();
}

}  // namespace freewrite
