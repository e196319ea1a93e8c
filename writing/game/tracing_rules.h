#pragma once
// The writing game's letter model and tracing rules, apart from any display.
//
// A letter's stroke data becomes a LetterModel: one pen per pencil, the
// ordered checkpoint markers (chained over the whole letter, each owned by
// the pen of its stroke), and the score points. TracingRules applies the
// rules while the child writes: which marker comes next, when the pen strays
// (more than MAX_ERROR_DISTANCE back from its closest approach to the target,
// or sideways from the line through the origin and the target, rounded up;
// more than BEYOND_STROKE_ENDS behind the pencil while making for the
// stroke's first marker, or past the lift while making for it), the close
// passes that score, lifts, combos and triggers, and the end of a stroke and
// of the letter.
//
// Overlaps are plain geometry in letter units along the pen's way: between
// two touch reports the pen sweeps the straight segment, and every rule runs
// at positions at most SWEEP_STEP apart on it (so the judgement does not
// depend on the report rate). The pen's sensor (radius 12) against the markers' sensor circles (radius 12),
// the pen's micro sensor (radius 3) against the markers' micro sensors and
// the score points (radius 3) and against the lift marker's sensor circle.
// A pen's overlap handlers are registered at its first press; pairs already
// overlapping then report nothing until they part and meet again. Within one
// move the drag tests run first, then the pen sensor's events, then the
// micro sensor's, each in marker order.
//
// Everything visible or timed (marker pops, sounds, the guide's ticker, the
// rollback delay, the re-focus ticker) goes through TracingHost, so the same
// rules drive the game scene and a scripted test (TraceLetter below).

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "foundation/constants.h"
#include "foundation/values.h"
#include "modules/script/letter_data.h"
#include "modules/script/stroke.h"
#include "writing/pen/marker_kind.h"

namespace writegame {

struct Marker {
  int index = 0;           // 1-based position of its entry in the letter's sensors, breaks counted
  std::string name;        // "sensor" + index
  writing::MarkerKind kind = writing::MarkerKind::Normal;  // the entry's "type", read once
  double x = 0, y = 0, rotation = 0;
  int colorIndex = 1;              // 1..10
  std::string text;                // the number on its face
  int pen = 0;                     // the pen of its stroke (position in LetterModel::pens)
  std::optional<int> scoreSensor;  // the score point it owns
  std::optional<int> last, next;   // neighbours in writing order over the whole letter
  bool isActive = false, shouldSkip = false, hasTrigger = false;
  std::optional<int> comboPoint;
  bool hidden = true;  // alpha 0 or invisible (isHidding)
  bool microActive = false, microHitted = false;
};

struct ScorePoint {
  int index = 0;  // position in the letter's scores
  double x = 0, y = 0;
  bool isActive = false, isHitted = false;
};

struct PenState {
  std::string id;  // "pen" + stroke number
  double startX = 0, startY = 0, x = 0, y = 0;
  std::vector<int> checkPoints;
  std::optional<int> firstCheckPoint, nextCheckPoint, lastCheckPoint, previousCheckPoint, next;
  bool liftAllowed = false;
  std::optional<double> lastDist;
  bool isFocus = false;    // held
  bool enabled = false;    // takes touches
  bool listening = false;  // overlap handlers registered
  bool finished = false;
  std::size_t points = 0;  // points recorded in the present stroke
  Stroke path;             // the recorded path (letter units)
};

struct LetterModel {
  LetterCode code = 0;
  int sensorEntries = 0;  // entries of the data's sensors, breaks included
  std::vector<PenState> pens;
  std::vector<Marker> markers;
  std::vector<ScorePoint> scores;
};

// The board's model of a letter (the order of prepareLetter). Malformed data
// (a pen whose run lacks its final "lift", checkpoints after the last lift,
// more lift runs than pencils, a position that is not a number) is refused
// with LetterDataError.
LetterModel BuildLetterModel(const LetterData& data, LetterCode code = 0);
// Marks the trigger point of the combo marker `combo` (whose next is set).
void autoCreateTriggerPoint(LetterModel& m, int combo);

// The display side of the rules. Every member may be left empty.
struct TracingHost {
  std::function<void(int soundId, int channel)> playSound;
  std::function<void(int marker)> markerReached;   // shrinks away (hide)
  std::function<void(int marker)> startFocusing;   // pulse (does nothing unless active and showing)
  std::function<void(int marker)> resetMarker;     // transitions cancelled, back to scale 1
  std::function<void(int marker)> rollbackMarker;  // hidden, transitions cancelled
  std::function<void(int marker)> showMarker;      // free writing: pops in, focusing afterwards
  std::function<void(int marker)> cancelOutlineTimer;
  // The guide has opened these markers (in order) and must pop them in; it
  // sets Marker::hidden through TracingRules::setShown as they show.
  std::function<void(const std::vector<int>& run)> guideRun;
  std::function<void()> cancelAllAnimation;
  std::function<void(int pen)> penWobble, penDisabled, penRolledBack, penEnabled, penFinished;
  // Timers: the rollback delay (once) and the re-focus ticker (repeating);
  // cancelRefocus stops the ticker.
  std::function<void(double ms, std::function<void()> fn)> startRollbackTimer;
  std::function<void(double ms, std::function<void()> fn)> startRefocusTicker;
  std::function<void()> cancelRefocus;
};

inline constexpr double ROLLBACK_DELAY = 1500;
inline constexpr double REFOCUS_INTERVAL = 1000;
// The largest step between two positions the rules look at while the pen
// sweeps from one touch report to the next (letter units).
inline constexpr double SWEEP_STEP = 1;
// How far the pen may go beyond the ends of its stroke before the stroke's
// lift is reached (letter units, along the line from the pencil to the first
// marker and from the lift's origin to the lift): a marker's reach. A pen
// that sets off backwards, or that passes the stroke's end beside the lift
// and comes back into it from beyond, has not traced the stroke.
inline constexpr double BEYOND_STROKE_ENDS = 2 * SENSOR_RADIUS;

class TracingRules {
 public:
  TracingRules(LetterModel& model, TracingHost host, bool freeWrite = false);

  LetterModel& model() { return m_; }
  std::optional<int> currentPen() const { return current_; }
  bool freeWrite() const { return freeWrite_; }
  int errors() const { return errors_; }
  // The letter's last stroke has ended: set within the onPenDrag or
  // onPenRelease that ended it, which the caller checks after each.
  bool complete() const { return complete_; }
  std::function<bool(int marker)> isFocusing;  // the marker pulses; default never

  // Makes the first pen current and enabled and runs the guide.
  void start();
  // The guide's opening: returns the run opened (empty when none) and hands
  // it to the host.
  std::vector<int> animateCheckPoints();
  void setShown(int marker, bool shown);
  // The current pen has got past this marker of its stroke: its next marker
  // comes later in writing order, or it has none left (the lift reached).
  // The guide then starts over from the pen's progress instead of popping
  // the marker back in.
  bool passed(int marker) const;

  // Touch phases of the current pen, at positions in letter units.
  bool onPenPress(double x, double y);
  void onPenDrag(double x, double y);
  // moved: whether the pen recorded more than one point (default: the
  // model's own count of press and drag positions).
  void onPenRelease(double x, double y, std::optional<bool> moved = std::nullopt);
  void onWriteError();

 private:
  enum class Body { Sensor, Micro, Score, LiftCircle };
  using Pair = std::pair<int, int>;  // (Body, index)
  std::set<Pair> overlapsOfSensor(const PenState& p) const;
  std::set<Pair> overlapsOfMicro(const PenState& p) const;
  void registerListeners(PenState& p);
  void updateOverlaps(int pen);
  // The drag tests and the overlaps at the pen's present position; false
  // after an error.
  bool dragStep(int pen);
  void onPenSensorCollision(int pen, bool began, const Pair& other);
  void onPenMicroSensorCollision(int pen, bool began, const Pair& other);
  void reach(int pen, int marker);
  void strokeEnd(int pen);
  void rollback(int pen);
  void play(int soundId, int channel);

  LetterModel& m_;
  TracingHost host_;
  bool freeWrite_ = false;
  std::optional<int> current_;
  std::set<Pair> sensorOverlaps_, microOverlaps_;
  int errors_ = 0;
  bool complete_ = false;
};

// --- scripted tracing -----------------------------------------------------

// One touch of the current pen: pressed at the first point, dragged through
// the rest, released at the last. An empty path is skipped.
struct TraceReport {
  bool complete = false;
  int errors = 0;
  int strokesDone = 0;
  int hits = 0;
  int accurate = 0;
  // For each error: the touch it arose in (0-based) and the marker that was
  // the pen's target then (its index in the data, 0 when none).
  std::vector<std::pair<int, int>> errorAt;
};
// Drives the real rules over a letter with scripted touches; the guide opens
// its runs and shows them at once, and the rollback of an error runs before
// the next touch.
TraceReport TraceLetter(const LetterData& data, const std::vector<Stroke>& touches);
// The letter's ideal touches: each pen from its start through its markers'
// centres in order, with points at most `step` apart, offset sideways by
// `offset` units (left of the direction of travel when positive).
std::vector<Stroke> IdealTouches(const LetterData& data, double step = 4, double offset = 0);

// --- result -----------------------------------------------------------------

struct WriteResult {
  int accurate = 0;
  Coins coins = 0;
  Score score = 0;
  double exp = 0;
  double time = 0;  // ms
  int hits = 0;
  std::string data;
};
// The result of an attempt that took timeMs: hits over the markers' micro
// sensors and their score points, over markers plus score points.
WriteResult getWriteResult(const LetterModel& m, double timeMs, std::string data = {});

}  // namespace writegame
