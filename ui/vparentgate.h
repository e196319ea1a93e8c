#pragma once
// The gate an adult passes before the app leaves the child's part: a card
// names one of three shapes shown on it and asks for that shape to be
// touched and held for 2 seconds, while a small countdown spinner runs.
// Holding the named shape to the end passes; holding another fails; the
// close button, the film and the device back key cancel. A child tapping
// at random passes rarely: a tap is no hold, and only one shape in three
// is right.
//
// A failed gate makes the next gate wait before its shapes take a press (they
// show dimmed until then): kFailWaitMs after one failure, twice as long after
// each further failure in a row, at most kFailWaitMaxMs; a pass starts over.
// So guessing one shape after another soon gets slow. The failures in a row
// and the end of the wait are kept with the records ("parentgate.json" in
// the documents directory), so leaving and starting the game again does not
// start over either.
//
// Each outcome callback runs with no argument after the gate has closed.
// The gate takes the back key while it shows (SetBackDeviceHandler) and gives it
// back when it starts closing.

#include <functional>
#include <memory>
#include <vector>

#include "engine/display/display_object.h"
#include "engine/display/text.h"
#include "engine/time/timers.h"
#include "foundation/back_key.h"
#include "foundation/language.h"
#include "modules/common/film.h"
#include "ui/spinner.h"
#include "ui/vbutton.h"

namespace ui {

struct ParentGateOptions {
  std::function<void()> onSuccess, onFail, onCancel;
};

class ParentGate : public engine::Group {
 public:
  explicit ParentGate(const ParentGateOptions& o);
  ~ParentGate() override;

  // Seconds the named shape must be held.
  static constexpr int kHoldSeconds = 2;
  // The wait (ms, on the runtime's clock) after a failure, and its cap.
  static constexpr double kFailWaitMs = 2000, kFailWaitMaxMs = 30000;
  // The failures in a row counted at most (the wait is at its cap long before).
  static constexpr int kMaxFailures = 1000;
  // ms left before this gate's shapes take a press; 0 when they do.
  static double waitLeft();
  // Forgets the failures in a row, in the records too (tests).
  static void resetFailures();

  std::function<void()> onSuccess, onFail, onCancel;
  std::shared_ptr<FilmRect> filmRect;
  std::shared_ptr<engine::DisplayObject> card;
  ButtonPtr closeBtn;
  std::shared_ptr<engine::Text> title, titleShadow;
  SpinnerPtr countdown;
  std::vector<ButtonPtr> shapes;  // the three shown, numbered 1 to 3 in their row
  std::vector<int> shapeFrames;   // their frames in the shape sheet (1 hexagon .. 4 triangle)
  int target = 1;                 // 1..3
  int pressed = 0;                // 0: none yet
  bool verdict = false;
  std::shared_ptr<engine::Group> instruction;
  std::shared_ptr<engine::DisplayObject> sign;

  void showSign(std::function<void()> then);
  void show(bool noFilm = false);
  void close(std::function<void()> then);
  bool isClosing() const { return closing_; }
  // Closes the gate as its close button does (onCancel follows).
  void cancel();
  // Takes the gate and its film away at once, with nothing left running
  // (its screen is being left: the next one may cancel every animation);
  // onCancel follows unless a verdict or a close came first.
  void closeNow();
  // The shape's name in the gate's language, by frame.
  static std::string shapeName(int frame, Language language);

 private:
  friend std::shared_ptr<ParentGate> NewParentGate(const ParentGateOptions&);
  void build();
  void press(int number);
  void letGo();
  void judge();
  Language language_ = Language::Thai;
  bool closing_ = false;
  BackHandlerToken backKey_ = 0;
  std::vector<engine::Handle> anims_;
  engine::Handle waitTimer_;  // a plain timer: a kit cancel-all must not leave the shapes off
};

using ParentGatePtr = std::shared_ptr<ParentGate>;
std::shared_ptr<ParentGate> NewParentGate(const ParentGateOptions& o);

namespace vparentgate {
// A hidden gate, its film on the stage beneath it.
inline ParentGatePtr New(const ParentGateOptions& o = {}) { return NewParentGate(o); }
}  // namespace vparentgate

}  // namespace ui
