/*
 * Turns a letter's stroke data into a model of pens, chained markers and score points, then judges
 * touches against it. Markers, pens and scores refer to each other by vector position, so these
 * vectors must not be reordered once built. `start` makes the first pen current; press, drag and
 * release then act on that pen. A drag is cut into small steps, each tested for straying and then
 * for overlaps, which advance the target marker or end the stroke. An error leads to a rollback of
 * that pen's stroke, while finished strokes keep their hits. `TraceLetter` runs the same rules
 * from scripted touches, and `getWriteResult` counts the hits left in the model.
 */
#include "writing/game/tracing_rules.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "foundation/checked_number.h"
#include "foundation/constants.h"
#include "modules/common/vutils.h"
#include "modules/common/vutils_minigame.h"

namespace writegame {

namespace {

// Reads a finite decimal, allowing blanks or tabs after it. "12 " gives 12, while "12px" counts as
// unreadable. With a default, a missing, empty or unreadable field yields that default; without
// one it throws, so required positions cannot silently become 0.
double number(const XmlRecord& r, const char* field, std::optional<double> def = std::nullopt) {
  auto t = r.text(field);
  if (t && !t->empty()) {
    char* end = nullptr;
    double v = std::strtod(t->c_str(), &end);
    while (end && (*end == ' ' || *end == '\t')) ++end;
    if (end && *end == '\0' && std::isfinite(v)) return v;
  }
  if (def) return *def;
  throw LetterDataError(std::string("letter data: ") + field + " is not a number");
}

double dist(double x1, double y1, double x2, double y2) { return std::hypot(x2 - x1, y2 - y1); }

// Whole thousandths first, so that a distance of exactly 45 computed as
// 45.0000000001 does not round up to 46.
double roundUp(double v) { return std::ceil(std::round(v * 1e6) / 1e6); }

// Tells where a guide run ends. A combo whose `shouldSkip` is set no longer stops it, which lets a
// run continue through the combo into the markers behind it.
bool isStop(const Marker& mk) {
  return mk.kind == writing::MarkerKind::Lift || (mk.kind == writing::MarkerKind::Combo && !mk.shouldSkip);
}

}  // namespace

// Looks back from the combo for an earlier marker at exactly the position of the marker after the
// combo; the successor of that earlier marker becomes the trigger. With the combo at 3, marker 4
// at (0,0) and marker 0 also at (0,0), marker 1 gets the trigger. When several match, the one
// nearest the combo wins. The walk follows `last`, so it can cross into earlier strokes.
void autoCreateTriggerPoint(LetterModel& m, int combo) {
  const Marker& c = m.markers[static_cast<std::size_t>(combo)];
  if (!c.next) return;
  const Marker& n = m.markers[static_cast<std::size_t>(*c.next)];
  for (std::optional<int> p = c.last; p; p = m.markers[static_cast<std::size_t>(*p)].last) {
    // The combo's direct predecessor is never taken as the match; the search starts one marker
    // further back.
    if (p == c.last) continue;
    const Marker& pm = m.markers[static_cast<std::size_t>(*p)];
    if (pm.x == n.x && pm.y == n.y && pm.next) {
      Marker& t = m.markers[static_cast<std::size_t>(*pm.next)];
      t.hasTrigger = true;
      t.comboPoint = combo;
      return;
    }
  }
}

// Walks the sensor entries once, giving each marker to the current pen until a lift moves on to
// the next pen. Two numberings result: `index` counts break entries, vector positions do not. The
// entries normal, break, lift give markers at positions 0 and 1 with indices 1 and 3.
LetterModel BuildLetterModel(const LetterData& data, LetterCode code) {
  LetterModel m;
  m.code = code ? code : static_cast<long>(data.id.value_or(0));
  m.sensorEntries = static_cast<int>(data.sensors.size());
  for (std::size_t i = 0; i < data.pencils.size(); ++i) {
    PenState p;
    p.id = "pen" + std::to_string(i + 1);
    p.startX = p.x = number(data.pencils[i], "x");
    p.startY = p.y = number(data.pencils[i], "y");
    m.pens.push_back(std::move(p));
  }
  for (std::size_t i = 0; i < data.scores.size(); ++i)
    m.scores.push_back({static_cast<int>(i), number(data.scores[i], "x"), number(data.scores[i], "y")});

  // `pen` counts the lifts passed and `k` the markers made. `prev` is not reset at a lift, so the
  // chain runs on from one stroke into the next.
  std::size_t pen = 0;
  int colorIndex = 1, text = 1;
  std::size_t k = 0;
  std::optional<int> prev;
  for (std::size_t i = 0; i < data.sensors.size(); ++i) {
    const XmlRecord& e = data.sensors[i];
    const writing::MarkerKind kind = writing::MarkerKindOf(e.textOr("type", ""));
    if (kind == writing::MarkerKind::Break) continue;
    if (pen >= m.pens.size()) throw LetterDataError("letter data: a checkpoint after the last pen's lift");
    Marker mk;
    mk.index = static_cast<int>(i + 1);
    mk.name = "sensor" + std::to_string(i + 1);
    mk.kind = kind;
    mk.x = number(e, "x");
    mk.y = number(e, "y");
    mk.rotation = number(e, "rotation", 0.0);
    mk.colorIndex = colorIndex;
    mk.text = std::to_string(text);
    mk.pen = static_cast<int>(pen);
    // Markers and score points are paired by order, not by position: the k-th marker owns the k-th
    // score point, and markers beyond the last score point own none.
    if (k < m.scores.size()) mk.scoreSensor = static_cast<int>(k);
    ++k;
    const int idx = static_cast<int>(m.markers.size());
    mk.last = prev;
    m.markers.push_back(std::move(mk));
    if (prev) {
      m.markers[static_cast<std::size_t>(*prev)].next = idx;
      // A combo is handled one marker late, because the search needs the position of its
      // successor, which is known only now.
      if (m.markers[static_cast<std::size_t>(*prev)].kind == writing::MarkerKind::Combo) autoCreateTriggerPoint(m, *prev);
    }
    PenState& p = m.pens[pen];
    p.checkPoints.push_back(idx);
    if (!p.firstCheckPoint) p.firstCheckPoint = p.nextCheckPoint = idx;
    if (kind == writing::MarkerKind::Lift) {
      p.lastCheckPoint = idx;
      if (pen + 1 < m.pens.size()) p.next = static_cast<int>(pen + 1);
      ++pen;
      colorIndex = 1, text = 1;
    } else {
      // Cycles through 1 to the number of colours: with ten colours, 9 % 10 + 1 gives 10 and 10 %
      // 10 + 1 gives 1 again. The face number keeps counting, and both restart at 1 after a lift.
      colorIndex = colorIndex % static_cast<int>(CHECKPOINT_COLORS.size()) + 1;
      ++text;
    }
    prev = idx;
  }
  // Each lift advances `pen` by one, so equality here means exactly one lift per pencil. A letter
  // with no pencils and no checkpoints passes as an empty model.
  if (pen != m.pens.size()) throw LetterDataError("letter data: a pen whose checkpoints end without a lift");
  return m;
}

// --- the rules ----------------------------------------------------------------

TracingRules::TracingRules(LetterModel& model, TracingHost host, bool freeWrite)
    : m_(model), host_(std::move(host)), freeWrite_(freeWrite) {}

void TracingRules::play(int soundId, int channel) {
  if (host_.playSound) host_.playSound(soundId, channel);
}

// With no pens nothing becomes current, so later touches are ignored and `complete` stays false.
void TracingRules::start() {
  if (m_.pens.empty()) return;
  current_ = 0;
  m_.pens[0].enabled = true;
  if (host_.penEnabled) host_.penEnabled(0);
  // Free writing has no guide: its first marker opens, and each marker
  // reached opens the next.
  if (freeWrite_) {
    if (const auto first = m_.pens[0].nextCheckPoint) {
      Marker& mk = m_.markers[static_cast<std::size_t>(*first)];
      mk.isActive = true;
      mk.hidden = false;
      if (host_.showMarker) host_.showMarker(*first);
    }
    return;
  }
  animateCheckPoints();
}

// The flag also steers the guide: `animateCheckPoints` begins its next run at the first marker
// still hidden, so a host that shows markers gradually must report each one here.
void TracingRules::setShown(int marker, bool shown) { m_.markers[static_cast<std::size_t>(marker)].hidden = !shown; }

// Compares data indices, so with the target at index 5, marker 4 is passed and marker 5 is not.
// Once the lift is reached there is no target, and the markers of this pen and of earlier pens
// count as passed. With no current pen everything does.
bool TracingRules::passed(int marker) const {
  if (!current_) return true;
  const PenState& p = m_.pens[static_cast<std::size_t>(*current_)];
  const Marker& mk = m_.markers[static_cast<std::size_t>(marker)];
  if (!p.nextCheckPoint) return mk.pen <= *current_;
  return m_.markers[static_cast<std::size_t>(*p.nextCheckPoint)].index > mk.index;
}

// Starts at the first hidden marker from the pen's target onward and opens markers up to and
// including the next stop. They become active at once, before the host has shown them, so the
// overlap rules already react to them.
std::vector<int> TracingRules::animateCheckPoints() {
  std::vector<int> run;
  if (!current_) return run;
  std::optional<int> s = m_.pens[static_cast<std::size_t>(*current_)].nextCheckPoint;
  while (s && !m_.markers[static_cast<std::size_t>(*s)].hidden) s = m_.markers[static_cast<std::size_t>(*s)].next;
  if (!s) return run;
  int c = *s;
  m_.markers[static_cast<std::size_t>(c)].isActive = true;
  run.push_back(c);
  while (!isStop(m_.markers[static_cast<std::size_t>(c)]) && m_.markers[static_cast<std::size_t>(c)].next) {
    c = *m_.markers[static_cast<std::size_t>(c)].next;
    m_.markers[static_cast<std::size_t>(c)].isActive = true;
    run.push_back(c);
  }
  if (host_.guideRun) host_.guideRun(run);
  return run;
}

bool TracingRules::onPenPress(double x, double y) {
  if (!current_) return false;
  const int pen = *current_;
  PenState& p = m_.pens[static_cast<std::size_t>(pen)];
  if (!p.enabled) return false;
  p.isFocus = true;
  p.x = x, p.y = y;
  // A path of one point is left from a tap and is dropped, so that repeated taps do not add up to
  // a movement. A longer path is kept, which lets free writing resume after the pen was raised.
  if (p.path.size() <= 1) p.path.clear();
  p.path.push_back({x, y});
  p.points = p.path.size();
  p.lastDist.reset();
  if (p.nextCheckPoint) {
    Marker& next = m_.markers[static_cast<std::size_t>(*p.nextCheckPoint)];
    if (host_.startFocusing) host_.startFocusing(*p.nextCheckPoint);
    // The target's score point opens as soon as the marker becomes the target. For a stroke's
    // first marker that happens here; for later ones `reach` does it.
    if (next.scoreSensor) m_.scores[static_cast<std::size_t>(*next.scoreSensor)].isActive = true;
  }
  // Stops an earlier ticker before starting a new one, so repeated presses do not stack tickers.
  // The callback holds `this`, so the rules object must outlive the ticker, and it does nothing
  // once another pen is current.
  if (host_.cancelRefocus) host_.cancelRefocus();
  if (host_.startRefocusTicker)
    host_.startRefocusTicker(REFOCUS_INTERVAL, [this, pen] {
      if (current_ != pen) return;
      auto n = m_.pens[static_cast<std::size_t>(pen)].nextCheckPoint;
      if (n && !(isFocusing && isFocusing(*n)) && host_.startFocusing) host_.startFocusing(*n);
    });
  // Must come after the position is set, since the first overlap snapshot is taken from `p.x` and
  // `p.y`.
  registerListeners(p);
  return true;
}

void TracingRules::onPenDrag(double x, double y) {
  if (!current_) return;
  const int pen = *current_;
  PenState& p = m_.pens[static_cast<std::size_t>(pen)];
  if (!p.isFocus) return;
  // The path records just the reported positions; the interpolated steps below are not added to
  // it.
  p.path.push_back({x, y});
  p.points = p.path.size();
  // The pen's sensors sweep the way from the last reported position: the
  // rules see every position along it, at most SWEEP_STEP apart, so a stroke
  // is judged by its path and not by how often the screen reports.
  const double fromX = p.x, fromY = p.y;
  // At least one step, so a report without movement is still judged. A move of 2.5 units gives
  // ceil(2.5 / 1) = 3 steps of about 0.83 each.
  const int n = std::max(1, static_cast<int>(std::ceil(dist(fromX, fromY, x, y) / SWEEP_STEP)));
  for (int k = 1; k <= n; ++k) {
    const double f = static_cast<double>(k) / n;
    p.x = fromX + (x - fromX) * f, p.y = fromY + (y - fromY) * f;
    // A step can raise an error, end the stroke or make another pen current. The rest of the
    // segment must then not be judged, or it would count against the wrong state.
    if (!dragStep(pen) || !p.isFocus || current_ != pen) break;
  }
  p.x = x, p.y = y;
}

// The straying tests need a guide and a target, so free writing and the way after a reached lift
// go straight to the overlaps. A step that fails a test returns before the overlaps, so it cannot
// also reach a marker.
bool TracingRules::dragStep(int pen) {
  PenState& p = m_.pens[static_cast<std::size_t>(pen)];
  if (!freeWrite_ && p.nextCheckPoint) {
    const Marker& t = m_.markers[static_cast<std::size_t>(*p.nextCheckPoint)];
    // The line being traced starts at the pencil's start for the first marker and at the
    // previously reached marker after that.
    engine::Point o{p.startX, p.startY};
    if (p.nextCheckPoint != p.firstCheckPoint && p.previousCheckPoint) {
      const Marker& pm = m_.markers[static_cast<std::size_t>(*p.previousCheckPoint)];
      o = {pm.x, pm.y};
    }
    const double d = dist(p.x, p.y, t.x, t.y);
    // `lastDist` holds the closest approach to the present target, not the previous distance, so
    // slow drifting back adds up. It is reset whenever the target changes or the pen is pressed.
    if (!p.lastDist) p.lastDist = d;
    if (d < *p.lastDist) {
      p.lastDist = d;
    } else if (d > *p.lastDist && d - *p.lastDist > MAX_ERROR_DISTANCE) {
      onWriteError();
      return false;
    }
    // When origin and target coincide there is no line to measure from, so the sideways test is
    // left out.
    if ((o.x != t.x || o.y != t.y) && roundUp(PointToLineDistance(o, {t.x, t.y}, {p.x, p.y})) > MAX_ERROR_DISTANCE) {
      onWriteError();
      return false;
    }
    // Beyond the stroke's ends: behind the pencil, against the way to the
    // first marker, or past the lift, along the way to it.
    const double way = dist(o.x, o.y, t.x, t.y);
    // Guards the division for the unit vector (ux, uy). The dot products give signed travel along
    // the stroke. With the start at (0,0), the first marker at (100,0) and a limit of 24, x = -24
    // still passes and x = -25 is an error.
    if (way > 0) {
      const double ux = (t.x - o.x) / way, uy = (t.y - o.y) / way;
      const bool behind =
          p.nextCheckPoint == p.firstCheckPoint && (p.x - p.startX) * ux + (p.y - p.startY) * uy < -BEYOND_STROKE_ENDS;
      const bool past =
          p.nextCheckPoint == p.lastCheckPoint && (p.x - t.x) * ux + (p.y - t.y) * uy > BEYOND_STROKE_ENDS;
      if (behind || past) {
        onWriteError();
        return false;
      }
    }
  }
  updateOverlaps(pen);
  return true;
}

// Distinguishes four cases in order. A tap costs nothing and leaves the pen ready; a release after
// the lift was reached ends the stroke; free writing keeps its progress and waits for the next
// press; any other release in guided writing is an error. A pen no longer held, as after an error
// or a finished stroke, is ignored.
void TracingRules::onPenRelease(double x, double y, std::optional<bool> moved) {
  if (!current_) return;
  const int pen = *current_;
  PenState& p = m_.pens[static_cast<std::size_t>(pen)];
  if (!p.isFocus) return;
  p.x = x, p.y = y;
  p.isFocus = false;
  if (!moved.value_or(p.path.size() > 1)) {
    if (host_.cancelRefocus) host_.cancelRefocus();
    if (p.nextCheckPoint && host_.resetMarker) host_.resetMarker(*p.nextCheckPoint);
    if (host_.penWobble) host_.penWobble(pen);
    return;
  }
  if (p.liftAllowed) {
    strokeEnd(pen);
    return;
  }
  if (freeWrite_) {
    if (host_.cancelRefocus) host_.cancelRefocus();
    if (p.nextCheckPoint) {
      if (host_.resetMarker) host_.resetMarker(*p.nextCheckPoint);
      m_.markers[static_cast<std::size_t>(*p.nextCheckPoint)].isActive = true;
    }
    if (host_.penWobble) host_.penWobble(pen);
    return;
  }
  onWriteError();
}

// Disabling the pen makes `onPenPress` refuse touches until the rollback runs. `nextCheckPoint` is
// left in place until then, so the caller can still see which marker was missed. If the host has
// no rollback timer, the rollback happens before this returns.
void TracingRules::onWriteError() {
  if (!current_) return;
  const int pen = *current_;
  PenState& p = m_.pens[static_cast<std::size_t>(pen)];
  ++errors_;
  if (host_.cancelAllAnimation) host_.cancelAllAnimation();
  if (host_.cancelRefocus) host_.cancelRefocus();
  play(NEGATIVE_SOUND, EFX_CHANNEL2);
  p.enabled = false;
  p.isFocus = false;
  p.lastDist.reset();
  if (host_.penDisabled) host_.penDisabled(pen);
  if (p.nextCheckPoint && host_.resetMarker) host_.resetMarker(*p.nextCheckPoint);
  auto fn = [this, pen] { rollback(pen); };
  if (host_.startRollbackTimer) host_.startRollbackTimer(ROLLBACK_DELAY, fn);
  else fn();
}

// Puts one pen's stroke back to its beginning; the error count and the other pens' hits stay.
// Clearing `listening` and the shared overlap sets makes the next press take a fresh snapshot.
void TracingRules::rollback(int pen) {
  PenState& p = m_.pens[static_cast<std::size_t>(pen)];
  p.listening = false;
  sensorOverlaps_.clear(), microOverlaps_.clear();
  p.x = p.startX, p.y = p.startY;
  p.path.clear();
  p.points = 0;
  p.liftAllowed = false;
  p.previousCheckPoint.reset();
  p.lastDist.reset();
  if (host_.penRolledBack) host_.penRolledBack(pen);
  p.enabled = true;
  if (host_.penEnabled) host_.penEnabled(pen);
  p.nextCheckPoint = p.firstCheckPoint;
  for (int i : p.checkPoints) {
    Marker& mk = m_.markers[static_cast<std::size_t>(i)];
    mk.hidden = true;
    mk.isActive = mk.shouldSkip = false;
    mk.microActive = mk.microHitted = false;
    if (mk.scoreSensor) {
      ScorePoint& s = m_.scores[static_cast<std::size_t>(*mk.scoreSensor)];
      // Hits earned in the failed attempt are withdrawn, so the result does not count them.
      s.isActive = s.isHitted = false;
    }
    if (host_.rollbackMarker) host_.rollbackMarker(i);
  }
  // Has to be last: the guide starts from `nextCheckPoint` at the first hidden marker, so the
  // target must be reset and the markers hidden before it runs.
  animateCheckPoints();
}

// --- overlaps -----------------------------------------------------------------

std::set<TracingRules::Pair> TracingRules::overlapsOfSensor(const PenState& p) const {
  std::set<Pair> out;
  for (std::size_t i = 0; i < m_.markers.size(); ++i)
    if (dist(p.x, p.y, m_.markers[i].x, m_.markers[i].y) < 2 * SENSOR_RADIUS)
      out.insert({static_cast<int>(Body::Sensor), static_cast<int>(i)});
  return out;
}

// With radii 3 and 12, micro sensors and score points meet below 6 units and the lift's circle
// below 15. The lift circle is tested for this pen's own last marker alone.
std::set<TracingRules::Pair> TracingRules::overlapsOfMicro(const PenState& p) const {
  std::set<Pair> out;
  for (std::size_t i = 0; i < m_.markers.size(); ++i) {
    const double d = dist(p.x, p.y, m_.markers[i].x, m_.markers[i].y);
    if (d < 2 * MICROS_SENSOR_RADIUS) out.insert({static_cast<int>(Body::Micro), static_cast<int>(i)});
    if (p.lastCheckPoint == static_cast<int>(i) && d < MICROS_SENSOR_RADIUS + SENSOR_RADIUS)
      out.insert({static_cast<int>(Body::LiftCircle), static_cast<int>(i)});
  }
  for (std::size_t i = 0; i < m_.scores.size(); ++i)
    if (dist(p.x, p.y, m_.scores[i].x, m_.scores[i].y) < MICROS_SENSOR_RADIUS + SCORE_SENSOR_RADIUS)
      out.insert({static_cast<int>(Body::Score), static_cast<int>(i)});
  return out;
}

void TracingRules::registerListeners(PenState& p) {
  if (p.listening) return;
  p.listening = true;
  sensorOverlaps_ = overlapsOfSensor(p);
  microOverlaps_ = overlapsOfMicro(p);
}

// Compares the present overlaps with the stored ones and reports pairs that began or ended. Sensor
// events precede micro events because `reach` must set `microActive` before a micro overlap can
// score.
void TracingRules::updateOverlaps(int pen) {
  PenState& p = m_.pens[static_cast<std::size_t>(pen)];
  if (!p.listening) return;
  auto diff = [](const std::set<Pair>& a, const std::set<Pair>& b) {
    std::vector<Pair> out;
    std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(out));
    return out;
  };
  auto s = overlapsOfSensor(p);
  auto mi = overlapsOfMicro(p);
  const auto sBegan = diff(s, sensorOverlaps_), sEnded = diff(sensorOverlaps_, s);
  const auto mBegan = diff(mi, microOverlaps_), mEnded = diff(microOverlaps_, mi);
  // Stored before the handlers run, because `strokeEnd` and `rollback` clear these sets; storing
  // afterwards would bring old overlaps back. The event lists are separate copies and stay valid.
  sensorOverlaps_ = std::move(s);
  microOverlaps_ = std::move(mi);
  for (const auto& o : sBegan) onPenSensorCollision(pen, true, o);
  for (const auto& o : sEnded) onPenSensorCollision(pen, false, o);
  for (const auto& o : mBegan) onPenMicroSensorCollision(pen, true, o);
  for (const auto& o : mEnded) onPenMicroSensorCollision(pen, false, o);
}

// The focus and pen checks drop events still queued after one of them ended the stroke or raised
// an error. Touching the target reaches it; touching another active marker means the order was
// broken. Reached markers are inactive, so crossing them again is no error.
void TracingRules::onPenSensorCollision(int pen, bool began, const Pair& other) {
  PenState& p = m_.pens[static_cast<std::size_t>(pen)];
  if (!p.isFocus || current_ != pen) return;
  const int i = other.second;
  if (began) {
    if (!p.nextCheckPoint) return;
    if (i == *p.nextCheckPoint) reach(pen, i);
    else if (m_.markers[static_cast<std::size_t>(i)].isActive && !freeWrite_) onWriteError();
  } else if (p.lastCheckPoint == i && !p.nextCheckPoint) {
    strokeEnd(pen);
  }
}

// A marker's micro sensor scores only after the marker was reached, while its score point is
// already open as the target. Leaving the lift's circle after reaching the lift ends the stroke.
void TracingRules::onPenMicroSensorCollision(int pen, bool began, const Pair& other) {
  PenState& p = m_.pens[static_cast<std::size_t>(pen)];
  if (!p.isFocus || current_ != pen) return;
  const auto body = static_cast<Body>(other.first);
  const auto i = static_cast<std::size_t>(other.second);
  if (began) {
    if (body == Body::Micro && m_.markers[i].microActive && !m_.markers[i].microHitted)
      m_.markers[i].microHitted = true;
    if (body == Body::Score && m_.scores[i].isActive && !m_.scores[i].isHitted) m_.scores[i].isHitted = true;
  } else if (body == Body::LiftCircle && !p.nextCheckPoint) {
    strokeEnd(pen);
  }
}

// Closes the marker and moves the target along the chain. The distance record is dropped because
// it belonged to the old target.
void TracingRules::reach(int pen, int marker) {
  PenState& p = m_.pens[static_cast<std::size_t>(pen)];
  Marker& mk = m_.markers[static_cast<std::size_t>(marker)];
  mk.isActive = false;
  mk.microActive = true;
  play(POSITIVE_SOUND, EFX_CHANNEL2);
  mk.hidden = true;
  if (host_.markerReached) host_.markerReached(marker);
  p.lastDist.reset();
  // Returns before following `next`, which at a lift leads to another pen's stroke. The stroke is
  // not over yet: it ends when the pen leaves the lift or is released.
  if (p.lastCheckPoint == marker) {
    if (host_.cancelOutlineTimer) host_.cancelOutlineTimer(marker);
    p.nextCheckPoint.reset();
    p.liftAllowed = true;
    return;
  }
  if (!mk.next) {
    p.nextCheckPoint.reset();
    return;
  }
  const int n = *mk.next;
  Marker& next = m_.markers[static_cast<std::size_t>(n)];
  if (next.scoreSensor) m_.scores[static_cast<std::size_t>(*next.scoreSensor)].isActive = true;
  p.nextCheckPoint = n;
  p.previousCheckPoint = marker;
  if (freeWrite_ && next.hidden) {
    next.isActive = true;
    next.hidden = false;
    if (host_.showMarker) host_.showMarker(n);
    return;
  }
  // The flag must be set before the guide runs, so that the combo no longer stops it. If the first
  // run ended at combo 3 and is fully shown, reaching trigger 1 opens marker 4 and onward while
  // the pen is still before the combo.
  if (mk.hasTrigger && mk.comboPoint) {
    m_.markers[static_cast<std::size_t>(*mk.comboPoint)].shouldSkip = true;
    animateCheckPoints();
  }
  // A combo that was not skipped has held back the markers behind it, so they open now. Otherwise
  // the next marker was already opened by an earlier run and just gets the focus.
  if (mk.kind == writing::MarkerKind::Combo && !mk.shouldSkip) animateCheckPoints();
  else if (host_.startFocusing) host_.startFocusing(n);
}

// Closes the pen and hands over to `p.next`; having none completes the letter. The overlap sets
// are shared by all pens, so they are emptied for the next pen's first press.
void TracingRules::strokeEnd(int pen) {
  PenState& p = m_.pens[static_cast<std::size_t>(pen)];
  if (host_.cancelAllAnimation) host_.cancelAllAnimation();
  if (host_.cancelRefocus) host_.cancelRefocus();
  play(WINK_SOUND, EFX_CHANNEL2);
  p.enabled = false;
  p.isFocus = false;
  p.finished = true;
  p.listening = false;
  sensorOverlaps_.clear(), microOverlaps_.clear();
  if (host_.penFinished) host_.penFinished(pen);
  current_ = p.next;
  if (!current_) {
    complete_ = true;
    return;
  }
  PenState& q = m_.pens[static_cast<std::size_t>(*current_)];
  q.enabled = true;
  if (host_.penEnabled) host_.penEnabled(*current_);
  if (freeWrite_) {
    play(HIGH_POP_SOUND, EFX_CHANNEL);
    if (host_.penWobble) host_.penWobble(*current_);
    if (q.nextCheckPoint) {
      Marker& n = m_.markers[static_cast<std::size_t>(*q.nextCheckPoint)];
      n.isActive = true;
      n.hidden = false;
      if (host_.showMarker) host_.showMarker(*q.nextCheckPoint);
    }
  } else {
    animateCheckPoints();
  }
}

// --- scripted tracing -----------------------------------------------------

TraceReport TraceLetter(const LetterData& data, const std::vector<Stroke>& touches) {
  LetterModel m = BuildLetterModel(data);
  std::function<void()> pending;
  TracingHost host;
  host.guideRun = [&m](const std::vector<int>& run) {
    for (int i : run) m.markers[static_cast<std::size_t>(i)].hidden = false;
  };
  // Holds the rollback back instead of running it, so that `target` can still read the marker the
  // pen was making for when the error arose.
  host.startRollbackTimer = [&pending](double, std::function<void()> fn) { pending = std::move(fn); };
  TracingRules rules(m, host);
  TraceReport r;
  rules.start();
  for (std::size_t t = 0; t < touches.size(); ++t) {
    // Empties `pending` before the call, so each rollback runs once.
    if (pending) std::exchange(pending, {})();
    const Stroke& touch = touches[t];
    if (touch.empty() || !rules.currentPen()) continue;
    const int pen = *rules.currentPen();
    const int before = rules.errors();
    auto target = [&] {
      auto n = m.pens[static_cast<std::size_t>(pen)].nextCheckPoint;
      return n ? m.markers[static_cast<std::size_t>(*n)].index : 0;
    };
    rules.onPenPress(touch.front().x, touch.front().y);
    // Stops at the first error. If the stroke ends midway, the remaining points do nothing,
    // because the next pen has not been pressed.
    for (std::size_t i = 1; i < touch.size() && rules.errors() == before; ++i) rules.onPenDrag(touch[i].x, touch[i].y);
    if (rules.errors() == before) rules.onPenRelease(touch.back().x, touch.back().y);
    if (rules.errors() != before) r.errorAt.push_back({static_cast<int>(t), target()});
  }
  r.complete = rules.complete();
  r.errors = rules.errors();
  for (const PenState& p : m.pens) r.strokesDone += p.finished ? 1 : 0;
  const WriteResult res = getWriteResult(m, 0);
  r.hits = res.hits;
  r.accurate = res.accurate;
  return r;
}

// Moves from centre to centre and shifts each point along the segment's normal. From (0,0) to
// (10,0) with step 4 and offset 2, n = ceil(2.5) = 3 and the points are about (3.33,2), (6.67,2)
// and (10,2). The starting point itself is not shifted.
std::vector<Stroke> IdealTouches(const LetterData& data, double step, double offset) {
  const LetterModel m = BuildLetterModel(data);
  std::vector<Stroke> out;
  for (const PenState& p : m.pens) {
    Stroke s{{p.startX, p.startY}};
    engine::Point at{p.startX, p.startY};
    for (int i : p.checkPoints) {
      const Marker& mk = m.markers[static_cast<std::size_t>(i)];
      const double len = dist(at.x, at.y, mk.x, mk.y);
      const int n = std::max(1, static_cast<int>(std::ceil(len / step)));
      // A segment of zero length has no direction, so its normal is set to zero instead of
      // dividing by `len`.
      const double nx = len > 0 ? -(mk.y - at.y) / len : 0, ny = len > 0 ? (mk.x - at.x) / len : 0;
      for (int j = 1; j <= n; ++j) {
        const double f = static_cast<double>(j) / n;
        s.push_back({at.x + (mk.x - at.x) * f + nx * offset, at.y + (mk.y - at.y) * f + ny * offset});
      }
      // Continues from the true centre rather than the shifted point, so offsets do not
      // accumulate.
      at = {mk.x, mk.y};
    }
    out.push_back(std::move(s));
  }
  return out;
}

// --- result -----------------------------------------------------------------

WriteResult getWriteResult(const LetterModel& m, double timeMs, std::string data) {
  WriteResult r;
  for (const Marker& mk : m.markers) {
    if (mk.microHitted) ++r.hits;
    if (mk.scoreSensor && m.scores[static_cast<std::size_t>(*mk.scoreSensor)].isHitted) ++r.hits;
  }
  // Counts every score point, including those beyond the last marker, which no marker owns and
  // which therefore cannot be hit.
  const std::size_t total = m.markers.size() + m.scores.size();
  // Divided first, in double precision: 29 of 50 gives 57.999... and so 57.
  r.accurate = total ? static_cast<int>(std::floor(static_cast<double>(r.hits) / static_cast<double>(total) * 100)) : 0;
  r.coins = r.accurate * SCORE_MULIPLY + r.hits * COINS_PER_HIT;
  r.time = timeMs;
  r.score = vutils::WriteScore(r.accurate, timeMs, m.sensorEntries);
  r.exp = std::floor(r.hits * static_cast<double>(EXP_MULTIPLE));
  r.data = std::move(data);
  return r;
}

}  // namespace writegame
