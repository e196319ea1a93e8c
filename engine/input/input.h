#pragma once
// Input routing. Events are queued (by the SDL backend or by tests, the same
// way) and delivered at the start of the next frame.
//
// Touches go to the per-touch focus object when one is set; otherwise to the
// objects under the point, front to back (a group after the hit children it
// holds), until a listener returns true; then to the runtime-wide "touch"
// listeners. A tap is synthesised when a touch ends near where it began.
// With multitouch off, only the first of several simultaneous touches counts.
//
// A touch the system stops reporting is cancelled: its listeners (the focus
// object, or the objects under its last point) get "cancelled" and its focus
// is cleared. That happens when the window loses focus or the app goes to the
// background (cancelTouches), when a touch begins again with the id of one
// still running (its end was lost), and, with multitouch off, when a new
// touch begins while the one that counts has been silent for kStaleTouchMs.
// So a lost finger-up never leaves the app deaf to new touches.

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "engine/core/events.h"

namespace engine {

class Runtime;
class DisplayObject;

class Input {
 public:
  explicit Input(Runtime& rt) : rt_(rt) {}

  // Queues events, delivered in the next frame, in order.
  void touch(TouchPhase phase, double x, double y, std::int64_t id = 0);
  void key(const std::string& keyName, KeyPhase phase);
  void text(const std::string& utf8, bool editing = false);
  void orientation(const std::string& type);
  // Queues the cancel of every running touch (focus lost, app in the background).
  void cancelTouches();

  void setMultitouch(bool on) { multitouch_ = on; }
  bool multitouch() const { return multitouch_; }
  const std::string& currentOrientation() const { return orientation_; }

  // Delivers the queued events (called by the runtime at the frame's start).
  void dispatchQueued();
  bool hasQueued() const { return !queue_.empty(); }

  // Taps within this distance (content px) of the touch's start count.
  static constexpr double kTapSlop = 10;
  // Taps within this time (ms) and distance (px) of the previous add to numTaps.
  static constexpr double kMultiTapMs = 300;
  static constexpr double kMultiTapSlop = 20;
  // With multitouch off, a running touch without an event for this long (ms)
  // gives way to a new one: it is cancelled first.
  static constexpr double kStaleTouchMs = 5000;

 private:
  struct Queued {
    enum Kind { Touch, Key, Text, Orientation, CancelTouches } kind = Touch;
    TouchPhase phase = TouchPhase::Began;
    double x = 0, y = 0;
    std::int64_t id = 0;
    std::string s;
    KeyPhase keyPhase = KeyPhase::Down;
    bool editing = false;
  };
  struct Active {
    std::int64_t id;
    double xStart, yStart, startTime;
    double x, y, lastTime;  // the latest event's point and time
  };
  void deliverTouch(const Queued& q);
  // Delivers the touch's phase at (x, y) to its focus object or the objects there.
  void send(const Active& a, TouchPhase phase, double x, double y);
  // Sends "cancelled" for the active touch at it, clears its focus and drops it.
  void cancel(std::vector<Active>::iterator it);
  bool deliverToHits(Event& e, double x, double y);
  void maybeTap(double x, double y, const Active& a);

  Runtime& rt_;
  std::deque<Queued> queue_;
  std::vector<Active> active_;
  bool multitouch_ = false;
  std::string orientation_ = "portrait";
  double lastTapTime_ = -1e9, lastTapX_ = 0, lastTapY_ = 0;
  int tapCount_ = 0;
};

}  // namespace engine
