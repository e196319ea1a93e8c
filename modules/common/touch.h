#pragma once
// Touch behaviours for any display object: multiple taps, swipes with an
// optional tap, dragging with followers, press looks, two-finger scaling,
// touch blocking, and turning groups with the device's orientation.
//
// Each Add/Set function installs a listener on the object and keeps the
// gesture's state in a support record for that object, returned so the
// caller can read it or replace callbacks on the live object. Times are ms
// of the runtime clock unless said; distances are content px.
//
// Removing the object from inside one of these callbacks is allowed.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/events.h"
#include "engine/display/display_object.h"
#include "engine/time/timers.h"

// --- multiple taps ---------------------------------------------------------
struct MultiTapOptions {
  std::function<void()> listener;  // called when tapNums taps follow each other
  int tapNums = 7;                 // taps needed
  double interval = 300;           // ms: a longer gap starts the count again
};
struct MultiTapSupport {
  std::function<void()> listener;
  int tapNums = 7;
  double interval = 300;
  int tapCount = 0;
  std::optional<double> lastTapTime;  // ms; none before the first tap
};
// Taps are not claimed.
std::shared_ptr<MultiTapSupport> AddMultiTapSupport(engine::DisplayObject& obj, MultiTapOptions opt);

// --- swipes ---------------------------------------------------------------------
struct SwipeOptions {
  std::function<void()> onSwipeRight, onSwipeLeft, onSwipeDown, onSwipeUp, onTap;
  double distance = 30;  // px of travel from the touch's start that makes a swipe
  int delay = 0;         // whole wall-clock seconds a new press must wait after an accepted one
};
struct SwipeSupport {
  std::function<void()> onSwipeRight, onSwipeLeft, onSwipeDown, onSwipeUp, onTap;
  double distance = 30;
  int delay = 0;
  std::optional<long long> pressTime;  // wall-clock seconds of the last accepted press
  bool isFocus = false;                // a gesture is running
  engine::ListenerId listenerId = 0;
};
// Claims every touch event. A move of at least `distance` right, left, down
// or up (tested in that order, so horizontal wins) fires its callback and
// ends the gesture; a release without a swipe is a tap. No touch focus is
// taken: the object sees the touch only while the finger is over it.
std::shared_ptr<SwipeSupport> AddSwipeSupport(engine::DisplayObject& obj, SwipeOptions opt);
void RemoveSwipeSupport(engine::DisplayObject& obj);

// --- dragging ----------------------------------------------------------------------
struct DragOptions {
  std::function<void(engine::TouchEvent&)> onPress, onDrag, onRelease;
  bool alwaysOnTop = false;  // bring the object to the front on press
  std::vector<std::weak_ptr<engine::DisplayObject>> childs;  // followers
  double childXShift = 0, childYShift = 0;                   // followers' offset from the object
};
class DragSupport {
 public:
  DragOptions opt;
  bool isFocus = false;  // dragging
  double markX = 0, markY = 0;
  bool disabled = false;
  // Removes the listener (only when enabled) / adds it again (only when disabled).
  void disable();
  void enable();

 private:
  friend std::shared_ptr<DragSupport> SetDrag(engine::DisplayObject&, DragOptions);
  friend void RemoveDrag(engine::DisplayObject&);
  void install();
  std::weak_ptr<engine::DisplayObject> obj_;
  engine::ListenerId listenerId_ = 0;
};
// The object follows the finger from where it was pressed. Events are not claimed.
std::shared_ptr<DragSupport> SetDrag(engine::DisplayObject& obj, DragOptions opt);
void RemoveDrag(engine::DisplayObject& obj);

// The older drag: no followers, no disabled state, callbacks without arguments.
struct DragOldOptions {
  std::function<void()> onPress, onDrag, onRelease;
};
void SetDragOld(engine::DisplayObject& obj, DragOldOptions opt);
void RemoveDragOld(engine::DisplayObject& obj);

// --- press looks ----------------------------------------------------------------------
struct TouchEffectOptions {
  std::optional<double> alpha;  // alpha while pressed
  std::optional<double> down;   // px moved right and down while pressed
};
// Stays for the object's life. Events are not claimed.
void AddTouchEffect(engine::DisplayObject& obj, TouchEffectOptions opt);

// Moves the object (and the companion) right and down by offset while pressed.
void AddPressDownEffect(engine::DisplayObject& obj, double offset = 5,
                        std::shared_ptr<engine::DisplayObject> companion = nullptr);
void RemovePressDownEffect(engine::DisplayObject& obj);

// --- two-finger scaling ---------------------------------------------------------------
struct PinchSupport {
  bool isFocus = false;  // a pinch runs
  std::map<std::int64_t, engine::TouchEvent> previousTouches;
  int numPreviousTouches = 0;
  double distance = 0;
  double xScaleOriginal = 1, yScaleOriginal = 1;
};
// Claims every event. A finger that comes down on the object is held by it
// (its own touch only: a finger another object holds, a pen's, is never
// taken and never counts); while exactly two such fingers are down the scale
// follows their spread. Not installed on the simulator (Global().isSimulator).
std::shared_ptr<PinchSupport> AddPinchZoomSupport(engine::DisplayObject& obj);

// --- touch blocking -------------------------------------------------------------------
// Claims the event: a listener other modules add and remove themselves.
bool preventThroughTouch(engine::Event& e);
void setThroughTouchPrevent(engine::DisplayObject& obj);
void removeTouchPrevent(engine::DisplayObject& obj);

// --- orientation -------------------------------------------------------------------------
struct OrientationSupport {
  double currentRotation = 0;
  bool following = false;  // orientationSupport: the group follows orientation events
  engine::ListenerId listenerId = 0;
};
// Turns the group to the device's orientation; the older screens are laid
// out for landscape right.
void fixOrientation(engine::DisplayObject& group, bool animate = false);
void AddOrientationChangeSupport(engine::DisplayObject& group, bool animate = false);
void RemoveOrientationChangeSupport(engine::DisplayObject& group, std::optional<double> rotation = std::nullopt);
std::shared_ptr<OrientationSupport> GetOrientationSupport(engine::DisplayObject& group);

// --- quarter turns -------------------------------------------------------------------------
struct RotateSupport {
  bool isBusy = false;
  engine::Handle transition;
  // Turns an upright object to 90 (or any other back to 0), placed 15 px in
  // from the right and bottom of ContentBounds, over 300 ms (a kit transition).
  std::function<void()> rotate;
};
std::shared_ptr<RotateSupport> AddRotateSupport(engine::DisplayObject& obj);
// Turns to rotation in time ms (nothing when already there or busy); an
// invisible object is set at once.
void AnimateRotate(engine::DisplayObject& obj, double rotation, double time = 300);
