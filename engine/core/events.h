#pragma once
// Event objects handed to listeners. A listener returns true when it handled
// the event; for touches and taps that stops the event going to objects beneath.

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>

namespace engine {

class DisplayObject;

struct Event {
  std::string name;                 // "touch", "tap", "key", "enterFrame", "sprite", ...
  DisplayObject* target = nullptr;  // the object the event is being delivered to (may be null)
  explicit Event(std::string n) : name(std::move(n)) {}
  virtual ~Event() = default;
};

using Listener = std::function<bool(Event&)>;
using ListenerId = std::uint64_t;

enum class TouchPhase { Began, Moved, Ended, Cancelled };
const char* touchPhaseName(TouchPhase p);

struct TouchEvent : Event {
  TouchPhase phase = TouchPhase::Began;
  double x = 0, y = 0;            // content coordinates
  double xStart = 0, yStart = 0;  // where this touch began
  std::int64_t id = 0;            // touch id: 0 for the mouse, SDL finger ids otherwise
  double time = 0;                // ms since start
  TouchEvent() : Event("touch") {}
};

struct TapEvent : Event {
  double x = 0, y = 0;
  int numTaps = 1;  // taps in quick succession at about the same place
  TapEvent() : Event("tap") {}
};

enum class KeyPhase { Down, Up };

struct KeyEvent : Event {
  std::string keyName;  // "back" for Escape and AC_Back; otherwise SDL's lower-case key name
  KeyPhase phase = KeyPhase::Down;
  KeyEvent() : Event("key") {}
};

// One object for all per-frame handlers of a frame: a field written by one
// handler is visible to the handlers after it in the same frame.
struct FrameEvent : Event {
  double time = 0;          // ms since start at the frame
  std::uint64_t frame = 0;  // frame number
  std::unordered_map<std::string, double> fields;
  FrameEvent() : Event("enterFrame") {}
};

struct OrientationEvent : Event {
  std::string type;  // "portrait", "portraitUpsideDown", "landscapeLeft", "landscapeRight", "faceUp", ...
  double delta = 0;  // turn in degrees from the previous orientation
  OrientationEvent() : Event("orientation") {}
};

struct TextInputEvent : Event {
  std::string text;     // committed UTF-8 text ("textinput") or the IME composition ("textediting")
  bool editing = false; // true while composing
  TextInputEvent() : Event("text") {}
};

struct ErrorEvent : Event {
  std::string errorMessage;
  ErrorEvent() : Event("unhandledError") {}
};

}  // namespace engine
