/*
 * Adds touch and orientation behaviours to display objects. Most setup functions fetch a record
 * for the object from an Attached table, fill it, and install a listener that holds only weak
 * pointers to the record and, where needed, the object. On each event the listener locks them,
 * returns early if one is gone, and carries state in the record from press to move to release. The
 * remove functions take off the listener and erase the record; several setup functions call them
 * first, so a second setup replaces the earlier one. A touch listener returns true to claim the
 * event.
 */
#include "modules/common/touch.h"

#include <cmath>
#include <iostream>

#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "foundation/global.h"
#include "modules/common/safe.h"

using engine::DisplayObject;
using engine::TouchEvent;
using engine::TouchPhase;

namespace {

engine::Stage& stageOf() { return engine::rt().stage(); }

Attached<MultiTapSupport> g_multiTap;
Attached<SwipeSupport> g_swipe;
Attached<DragSupport> g_drag;
// markX and markY hold the object's position at the press. dragging lets moves and releases act
// only after a press that this object received.
struct OldDrag {
  engine::ListenerId id = 0;
  bool dragging = false;
  double markX = 0, markY = 0;
};
Attached<OldDrag> g_dragOld;
// mark doubles as the pressed flag: it is set on press and emptied on release, so a release
// without a press moves nothing.
struct PressDown {
  engine::ListenerId id = 0;
  std::optional<engine::Point> mark, companionMark;
};
Attached<PressDown> g_pressDown;
Attached<PinchSupport> g_pinch;
struct Prevent {
  engine::ListenerId id = 0;
};
Attached<Prevent> g_prevent;
Attached<OrientationSupport> g_orientation;
Attached<RotateSupport> g_rotate;

std::weak_ptr<DisplayObject> weakOf(DisplayObject& obj) { return obj.weak_from_this(); }

}  // namespace

// --- multiple taps -------------------------------------------------------------

std::shared_ptr<MultiTapSupport> AddMultiTapSupport(DisplayObject& obj, MultiTapOptions opt) {
  auto st = g_multiTap.get(obj);
  st->listener = std::move(opt.listener);
  st->tapNums = opt.tapNums;
  st->interval = opt.interval;
  std::weak_ptr<MultiTapSupport> ws = st;
  obj.onTap([ws](engine::TapEvent&) {
    auto s = ws.lock();
    if (!s) return false;
    double now = engine::rt().getTimer();
    // Each gap is measured from the previous tap, not from the first. With tapNums 3 and interval
    // 300, taps at 0, 200 and 400 ms count 1, 2, 3 and the third one fires.
    if (!s->lastTapTime) {
      s->tapCount = 1;
    } else if (now - *s->lastTapTime < s->interval) {
      s->tapCount += 1;
      if (s->tapCount >= s->tapNums) {
        // The count is cleared before the listener runs, so the next series starts from nothing.
        // lastTapTime stays set, so a quick tap after the firing one counts as 1.
        s->tapCount = 0;
        s->lastTapTime = now;
        // Running a copy lets the listener replace s->listener on the record while it is being
        // called.
        auto fn = s->listener;
        SafeExecute(fn);
        return false;
      }
    } else {
      s->tapCount = 1;
    }
    s->lastTapTime = now;
    return false;
  });
  return st;
}

// --- swipes ---------------------------------------------------------------------

std::shared_ptr<SwipeSupport> AddSwipeSupport(DisplayObject& obj, SwipeOptions opt) {
  // This also drops the old pressTime, so a renewed setup accepts its first press without waiting.
  RemoveSwipeSupport(obj);
  auto st = g_swipe.get(obj);
  st->onSwipeRight = std::move(opt.onSwipeRight);
  st->onSwipeLeft = std::move(opt.onSwipeLeft);
  st->onSwipeDown = std::move(opt.onSwipeDown);
  st->onSwipeUp = std::move(opt.onSwipeUp);
  st->onTap = std::move(opt.onTap);
  st->distance = opt.distance;
  st->delay = opt.delay;
  std::weak_ptr<SwipeSupport> ws = st;
  st->listenerId = obj.onTouch([ws](TouchEvent& e) {
    auto s = ws.lock();
    if (!s) return true;
    switch (e.phase) {
      case TouchPhase::Began: {
        long long now = engine::rt().wallSeconds();
        // The clock counts whole seconds: with delay 2, a press accepted at 10 blocks one at 11
        // and allows one at 12. A refused press leaves pressTime alone, so it does not lengthen
        // the wait.
        if (s->pressTime && now - *s->pressTime < s->delay) {
          std::clog << "Swipe too fast!\n";
          return true;
        }
        s->pressTime = now;
        s->isFocus = true;
        break;
      }
      case TouchPhase::Moved: {
        if (!s->isFocus) break;
        double dx = e.x - e.xStart, dy = e.y - e.yStart;
        std::function<void()> fire;
        // swiped is kept apart from fire so that a direction with no callback still ends the
        // gesture, and its release is not taken for a tap.
        bool swiped = true;
        if (dx >= s->distance) fire = s->onSwipeRight;
        else if (-dx >= s->distance) fire = s->onSwipeLeft;
        else if (dy >= s->distance) fire = s->onSwipeDown;
        else if (-dy >= s->distance) fire = s->onSwipeUp;
        else swiped = false;
        if (swiped) {
          // Clearing the focus before the callback makes later moves and the release of this touch
          // do nothing, so one press fires at most one swipe.
          s->isFocus = false;
          SafeExecute(fire);
        }
        break;
      }
      case TouchPhase::Ended:
        if (s->isFocus) {
          s->isFocus = false;
          auto fn = s->onTap;
          SafeExecute(fn);
        }
        break;
      case TouchPhase::Cancelled:
        break;
    }
    return true;
  });
  return st;
}

void RemoveSwipeSupport(DisplayObject& obj) {
  if (auto st = g_swipe.find(obj)) {
    obj.removeEventListener(st->listenerId);
    g_swipe.erase(obj);
  }
}

// --- dragging -------------------------------------------------------------------

void DragSupport::install() {
  // obj_ must be set and the record must already be in g_drag, because the listener's weak pointer
  // is taken from that table. SetDrag sees to both before it calls this.
  auto o = obj_.lock();
  if (!o) return;
  std::weak_ptr<DragSupport> ws = std::static_pointer_cast<DragSupport>(g_drag.find(*o));
  std::weak_ptr<DisplayObject> wo = obj_;
  listenerId_ = o->onTouch([ws, wo](TouchEvent& e) {
    auto s = ws.lock();
    auto self = wo.lock();
    if (!s || !self) return false;
    switch (e.phase) {
      case TouchPhase::Began:
        if (s->disabled) return false;
        s->markX = self->x();
        s->markY = self->y();
        s->isFocus = true;
        // With the focus, this touch keeps coming to the object even when the finger runs ahead of
        // it.
        stageOf().setFocus(self.get(), e.id);
        SafeExecute(s->opt.onPress, e);
        if (s->opt.alwaysOnTop) self->toFront();
        // Followers are raised after the object, so they end up above it, the last in the list on
        // top.
        for (auto& c : s->opt.childs)
          if (auto cp = c.lock()) cp->toFront();
        break;
      case TouchPhase::Moved:
        if (!s->isFocus) break;
        // The place is worked out from the press, not from the last move, so no error builds up.
        // An object at x 100 pressed at 120 goes to 130 when the finger reaches 150.
        self->setPosition(s->markX + e.x - e.xStart, s->markY + e.y - e.yStart);
        for (auto& c : s->opt.childs)
          if (auto cp = c.lock()) {
            // Followers are placed from the object's new position, so onDrag finds the object and
            // its followers already moved.
            cp->setPosition(self->x() + s->opt.childXShift, self->y() + s->opt.childYShift);
            cp->toFront();
          }
        SafeExecute(s->opt.onDrag, e);
        break;
      case TouchPhase::Ended:
        if (!s->isFocus) break;
        // The focus and the flag are given up before onRelease, so the callback finds the drag
        // over and may remove the drag or the object.
        stageOf().setFocus(nullptr, e.id);
        s->isFocus = false;
        SafeExecute(s->opt.onRelease, e);
        break;
      case TouchPhase::Cancelled:
        break;
    }
    return false;
  });
}

void DragSupport::disable() {
  if (disabled) return;
  if (auto o = obj_.lock()) o->removeEventListener(listenerId_);
  listenerId_ = 0;
  disabled = true;
}

void DragSupport::enable() {
  if (!disabled) return;
  // The flag has to be cleared as well, since the listener ignores a press while disabled is true.
  disabled = false;
  install();
}

std::shared_ptr<DragSupport> SetDrag(DisplayObject& obj, DragOptions opt) {
  RemoveDrag(obj);
  auto st = g_drag.get(obj);
  st->opt = std::move(opt);
  // install locks obj_ and returns without adding a listener when it is empty, so this must come
  // first.
  st->obj_ = weakOf(obj);
  st->install();
  return st;
}

void RemoveDrag(DisplayObject& obj) {
  if (auto st = g_drag.find(obj)) {
    obj.removeEventListener(st->listenerId_);
    // The caller may still hold the record returned by SetDrag, so the followers are let go here
    // rather than with its last owner.
    st->opt.childs.clear();
    g_drag.erase(obj);
  }
}

void SetDragOld(DisplayObject& obj, DragOldOptions opt) {
  RemoveDragOld(obj);
  auto st = g_dragOld.get(obj);
  std::weak_ptr<OldDrag> ws = st;
  std::weak_ptr<DisplayObject> wo = weakOf(obj);
  // The options move into the listener and not into the record, so changing a callback takes
  // another SetDragOld call.
  st->id = obj.onTouch([ws, wo, opt = std::move(opt)](TouchEvent& e) {
    auto s = ws.lock();
    auto self = wo.lock();
    if (!s || !self) return false;
    if (e.phase == TouchPhase::Began) {
      s->markX = self->x();
      s->markY = self->y();
      s->dragging = true;
      stageOf().setFocus(self.get(), e.id);
      SafeExecute(opt.onPress);
    } else if (e.phase == TouchPhase::Moved && s->dragging) {
      self->setPosition(s->markX + e.x - e.xStart, s->markY + e.y - e.yStart);
      SafeExecute(opt.onDrag);
    } else if (e.phase == TouchPhase::Ended && s->dragging) {
      stageOf().setFocus(nullptr, e.id);
      s->dragging = false;
      SafeExecute(opt.onRelease);
    }
    return false;
  });
}

void RemoveDragOld(DisplayObject& obj) {
  if (auto st = g_dragOld.find(obj)) {
    obj.removeEventListener(st->id);
    g_dragOld.erase(obj);
  }
}

// --- press looks ---------------------------------------------------------------

void AddTouchEffect(DisplayObject& obj, TouchEffectOptions opt) {
  // The flag sits behind a shared pointer so that the const lambda can change it and copies of the
  // lambda share one state.
  auto pressed = std::make_shared<bool>(false);
  std::weak_ptr<DisplayObject> wo = weakOf(obj);
  obj.onTouch([wo, opt, pressed](TouchEvent& e) {
    auto self = wo.lock();
    if (!self) return false;
    // Alpha goes back to 1, whatever it was before the press. The shift is undone by an equal move
    // the other way, so movement made by other code during the press is kept.
    auto release = [&] {
      *pressed = false;
      stageOf().setFocus(nullptr, e.id);
      if (opt.alpha) self->setAlpha(1);
      if (opt.down) self->translate(-*opt.down, -*opt.down);
    };
    if (e.phase == TouchPhase::Began) {
      *pressed = true;
      stageOf().setFocus(self.get(), e.id);
      if (opt.alpha) self->setAlpha(*opt.alpha);
      if (opt.down) self->translate(*opt.down, *opt.down);
    } else if (*pressed) {
      if (e.phase == TouchPhase::Moved) {
        // Sliding off the object ends the pressed look. Sliding back does not restore it, because
        // pressed is false until the next press.
        if (!self->contentBounds().contains(e.x, e.y)) release();
      } else {
        release();
      }
    }
    return false;
  });
}

void AddPressDownEffect(DisplayObject& obj, double offset, std::shared_ptr<DisplayObject> companion) {
  RemovePressDownEffect(obj);
  auto st = g_pressDown.get(obj);
  std::weak_ptr<PressDown> ws = st;
  std::weak_ptr<DisplayObject> wo = weakOf(obj);
  // The listener does not keep the companion alive; once it is gone, the object goes on with the
  // effect alone.
  std::weak_ptr<DisplayObject> wc = companion;
  st->id = obj.onTouch([ws, wo, wc, offset](TouchEvent& e) {
    auto s = ws.lock();
    auto self = wo.lock();
    if (!s || !self) return false;
    auto comp = wc.lock();
    if (e.phase == TouchPhase::Began) {
      s->mark = engine::Point{self->x(), self->y()};
      self->translate(offset, offset);
      if (comp) {
        s->companionMark = engine::Point{comp->x(), comp->y()};
        comp->translate(offset, offset);
      }
      stageOf().setFocus(self.get(), e.id);
    } else if (e.phase == TouchPhase::Ended && s->mark) {
      // Positions are put back as they were marked, not shifted back, so any other movement made
      // during the press is undone too.
      self->setPosition(s->mark->x, s->mark->y);
      if (comp && s->companionMark) comp->setPosition(s->companionMark->x, s->companionMark->y);
      s->mark.reset();
      s->companionMark.reset();
      stageOf().setFocus(nullptr, e.id);
    }
    return false;
  });
}

void RemovePressDownEffect(DisplayObject& obj) {
  if (auto st = g_pressDown.find(obj)) {
    obj.removeEventListener(st->id);
    g_pressDown.erase(obj);
  }
}

// --- two-finger scaling ----------------------------------------------------------

std::shared_ptr<PinchSupport> AddPinchZoomSupport(DisplayObject& obj) {
  // Callers must expect a null result here; multitouch is then left as it was and no listener is
  // added.
  if (Global().isSimulator) {
    std::clog << "pinch zoom not support simulator\n";
    return nullptr;
  }
  // Pinching needs more than the first finger.
  engine::rt().input().setMultitouch(true);
  auto st = g_pinch.get(obj);
  std::weak_ptr<PinchSupport> ws = st;
  std::weak_ptr<DisplayObject> wo = weakOf(obj);
  // Each finger that comes down on the object itself is held by it alone
  // (a finger another object took, such as a pen's, stays with that object
  // and never counts); two such fingers zoom.
  obj.onTouch([ws, wo](TouchEvent& e) {
    auto s = ws.lock();
    auto self = wo.lock();
    if (!s || !self) return true;
    auto otherOf = [&]() -> const TouchEvent* {
      for (auto& [id, t] : s->previousTouches)
        if (id != e.id) return &t;
      return nullptr;
    };
    auto dist = [](const TouchEvent& a, const TouchEvent& b) { return std::hypot(a.x - b.x, a.y - b.y); };
    if (e.phase == TouchPhase::Began) {
      stageOf().setFocus(self.get(), e.id);
      s->previousTouches[e.id] = e;
      if (!s->isFocus && s->previousTouches.size() == 2) {
        if (const TouchEvent* o = otherOf()) {
          double d = dist(e, *o);
          // Two fingers on the same point give 0, which would become the divisor in the moved
          // phase, so no pinch starts.
          if (d > 0) {
            s->isFocus = true;
            s->distance = d;
            s->xScaleOriginal = self->xScale();
            s->yScaleOriginal = self->yScale();
          }
        }
      }
    } else if (e.phase == TouchPhase::Moved) {
      if (!s->previousTouches.count(e.id)) return true;
      // The newest place is stored even when no pinch runs, so the other finger, or one that lands
      // later, measures its distance to where this one is now.
      s->previousTouches[e.id] = e;
      if (s->isFocus && s->previousTouches.size() == 2) {
        if (const TouchEvent* o = otherOf()) {
          // The factor applies to the scale at the start of the pinch, so moves do not multiply
          // up. Starting at distance 100 and scale 1.5, a spread of 200 gives factor 2 and scale
          // 3. A factor of 0 is skipped, since it would shrink the object to nothing.
          double factor = dist(e, *o) / s->distance;
          if (factor > 0) {
            self->setXScale(s->xScaleOriginal * factor);
            self->setYScale(s->yScaleOriginal * factor);
          }
        }
      }
    } else {
      s->previousTouches.erase(e.id);
      stageOf().setFocus(nullptr, e.id);
      // Lifting a finger ends the pinch. If one finger stays down, it remains in the map, and a
      // second one landing starts a new pinch from the present scale.
      s->isFocus = false;
      if (s->previousTouches.empty()) {
        s->distance = 0;
        s->xScaleOriginal = s->yScaleOriginal = 1;
      }
    }
    s->numPreviousTouches = static_cast<int>(s->previousTouches.size());
    return true;
  });
  return st;
}

// --- touch blocking -----------------------------------------------------------------

bool preventThroughTouch(engine::Event&) { return true; }

void setThroughTouchPrevent(DisplayObject& obj) {
  removeTouchPrevent(obj);
  // The id is kept so that removal takes off just this listener and not one that other code added
  // with the same function.
  g_prevent.get(obj)->id = obj.addEventListener("touch", preventThroughTouch);
}

void removeTouchPrevent(DisplayObject& obj) {
  if (auto st = g_prevent.find(obj)) {
    obj.removeEventListener(st->id);
    g_prevent.erase(obj);
  }
}

// --- orientation ------------------------------------------------------------------------

std::shared_ptr<OrientationSupport> GetOrientationSupport(DisplayObject& group) { return g_orientation.get(group); }

namespace {
// An animated turn returns before the angle is reached, so callers keep the target in
// currentRotation and do not read it from the object.
void turnTo(DisplayObject& obj, double rotation, bool animate) {
  if (animate && obj.isVisible()) {
    engine::TweenParams p;
    p.time = 300;
    p.rotation(rotation);
    engine::rt().transitions().to(obj.ptr(), p);
  } else {
    obj.setRotation(rotation);
  }
}
}  // namespace

void fixOrientation(DisplayObject& group, bool animate) {
  auto st = g_orientation.get(group);
  // The turn starts from upright, so an animated one runs from 0 and not from the previous angle.
  group.setRotation(0);
  const std::string& o = engine::rt().input().currentOrientation();
  double stageRot = engine::rt().stage().rotation();
  if (o == "landscapeRight") st->currentRotation = 0;
  else if (o == "landscapeLeft") st->currentRotation = 180;
  else if (o == "portrait" || o == "portraitUpsideDown") {
    bool up = o == "portrait";
    // In portrait the angle also depends on how the stage is turned: "portrait" gives 90 at stage
    // rotation -180 and -90 at 0. With another stage rotation, or another orientation name, the
    // last currentRotation is used again.
    if (stageRot == -180) st->currentRotation = up ? 90 : -90;
    else if (stageRot == 0) st->currentRotation = up ? -90 : 90;
  }
  turnTo(group, st->currentRotation, animate);
}

void AddOrientationChangeSupport(DisplayObject& group, bool animate) {
  auto st = g_orientation.get(group);
  if (st->following) return;
  // This sets the starting angle from which the listener subtracts each delta.
  fixOrientation(group, animate);
  std::weak_ptr<OrientationSupport> ws = st;
  std::weak_ptr<DisplayObject> wo = weakOf(group);
  // The listener belongs to the runtime and not to the group, so it has to be removed through the
  // runtime.
  st->listenerId = engine::rt().addEventListener("orientation", [ws, wo](engine::Event& ev) {
    auto s = ws.lock();
    auto g = wo.lock();
    auto* oe = dynamic_cast<engine::OrientationEvent*>(&ev);
    if (!s || !g || !oe || g->isRemoved()) return false;
    // A turn still under way is finished at once, so the next angle builds on its target. With
    // target 90, the group at 40 and delta 90, the result is 0; from the halfway angle it would be
    // -50.
    if (g->rotation() != s->currentRotation) {
      engine::rt().transitions().cancelOn(g.get());
      g->setRotation(s->currentRotation);
    }
    s->currentRotation = g->rotation() - oe->delta;
    turnTo(*g, s->currentRotation, true);
    return false;
  });
  st->following = true;
}

void RemoveOrientationChangeSupport(DisplayObject& group, std::optional<double> rotation) {
  auto st = g_orientation.find(group);
  // Without a rotation, a record that is not following is kept, along with the angle from
  // fixOrientation. With one, an existing record is erased either way and the group is set without
  // animation.
  if ((st && st->following) || rotation) {
    if (st) {
      engine::rt().removeEventListener(st->listenerId);
      g_orientation.erase(group);
    }
    if (rotation) group.setRotation(*rotation);
  }
}

// --- quarter turns ------------------------------------------------------------------------

std::shared_ptr<RotateSupport> AddRotateSupport(DisplayObject& obj) {
  auto st = g_rotate.get(obj);
  std::weak_ptr<RotateSupport> ws = st;
  std::weak_ptr<DisplayObject> wo = weakOf(obj);
  // The function is stored in the record itself, so a shared pointer to the record in it would
  // form a cycle and keep the record alive.
  st->rotate = [ws, wo] {
    auto s = ws.lock();
    auto o = wo.lock();
    if (!s || !o || s->isBusy) return;
    const ContentRect& b = ContentBounds();
    engine::TweenParams p;
    p.time = 300;
    // At 90 degrees width and height change places. For right 400, bottom 800 and an object 200
    // wide and 100 high, x is 400 - 50 - 15 = 335 and y is 800 - 100 - 15 = 685. The half sizes
    // suit an object anchored at its centre.
    if (o->rotation() == 0) {
      p.rotation(90).x(b.right - o->height() / 2 - 15).y(b.bottom - o->width() / 2 - 15);
    } else {
      p.rotation(0).x(b.right - o->width() / 2 - 15).y(b.bottom - o->height() / 2 - 15);
    }
    p.onComplete = [ws] {
      if (auto s2 = ws.lock()) s2->isBusy = false;
    };
    // Set before the transition starts, so that it cannot overwrite the false written by
    // onComplete.
    s->isBusy = true;
    s->transition = engine::rt().kit().to(o, p);
  };
  return st;
}

void AnimateRotate(DisplayObject& obj, double rotation, double time) {
  auto st = g_rotate.get(obj);
  // The busy flag is shared with the rotate function of AddRotateSupport, so while either turn
  // runs on the object, a request for the other is dropped and not queued.
  if (obj.rotation() == rotation || st->isBusy) return;
  if (!obj.isVisible()) {
    obj.setRotation(rotation);
    return;
  }
  std::weak_ptr<RotateSupport> ws = st;
  engine::TweenParams p;
  p.time = time;
  p.rotation(rotation);
  p.onComplete = [ws] {
    if (auto s = ws.lock()) s->isBusy = false;
  };
  st->isBusy = true;
  st->transition = engine::rt().transitions().to(obj.ptr(), p);
}
