/*
 * Builds the tracing board of one letter from its data records, then scales, turns and dismantles
 * it as a single display group. make() works in a fixed order: sensors and markers per entry, then
 * triggers, pens, the measured extent, and the physics bodies last. The extent yields the letter
 * size and the pivot, which fitScale() and place() read on every later zoom, turn or refit. Tweens
 * and pinch callbacks hold a bare Board pointer, so the destructor cancels the tweens and remove()
 * detaches the pinch detector. The remaining functions set volumes and make buttons for the
 * screens around the board.
 */
#include "writing/tracing/old_board.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>

#include "engine/core/runtime.h"
#include "engine/physics/physics.h"
#include "engine/time/easing.h"
#include "foundation/constants.h"
#include "foundation/global.h"
#include "foundation/hooks/sound.h"
#include "foundation/hooks/speech.h"
#include "foundation/profiler.h"
#include "foundation/sound_player.h"
#include "modules/common/safe.h"
#include "modules/common/tables.h"
#include "writing/tracing/mtouch.h"

namespace oldboard {

using writing::MarkerKind;

namespace {

// A missing key and text without a leading number both give 0, while "12px" gives 12. A caller
// that must tell "absent" from 0 has to test the key first, as make() does for "rotation".
double numberOf(const XmlRecord& r, const char* key) {
  auto t = r.text(key);
  if (!t) return 0;
  char* end = nullptr;
  const double v = std::strtod(t->c_str(), &end);
  return end == t->c_str() ? 0 : v;
}

SensorPtr newSensor(engine::Group& parent, double x, double y, double radius) {
  auto s = std::make_shared<SensorCircle>(radius);
  s->setPosition(x, y);
  s->setVisible(false);
  parent.insert(s);
  return s;
}

// Without a physics world the sensor stays a plain hidden circle and the board still builds. The
// radius is handed over in letter units, with the letter group as the body's space.
void addBody(const std::shared_ptr<engine::Group>& space, const SensorPtr& s) {
  auto& world = Global().physics;
  if (!world) return;
  engine::physics::BodyOptions b;
  b.isSensor = true;
  b.shape = engine::physics::Shape::Circle;
  b.radius = s->radius();
  b.space = space;
  world->addBody(s, b);
}

}  // namespace

std::unique_ptr<Board> Board::make(const BoardOptions& o) {
  std::unique_ptr<Board> b(new Board());
  b->code = o.code;
  b->data = LoadLetterData(o.code);
  b->letterGroup = engine::Group::make();
  b->letterGroup->name = "letterGroup";
  b->letterGroup->setVisible(false);
  engine::Group& g = *b->letterGroup;
  b->picture = engine::newImage(g, std::string(LETTER_DIR) + "single/" + std::to_string(o.code) + ".png");
  if (b->picture) b->picture->setAnchor(0, 0), b->picture->setPosition(0, 0);

  const bool numbers = o.displayMode == DISPLAY_NUMBER || o.displayMode == DISPLAY_MIX;
  int number = 1, colour = 1;
  // The vectors are filled in step, one element per entry, so the 1-based index i finds the same
  // entry in sensors, markers and micros.
  for (std::size_t k = 0; k < b->data.sensors.size(); ++k) {
    const XmlRecord& e = b->data.sensors[k];
    const int i = static_cast<int>(k) + 1;
    const double x = numberOf(e, "x"), y = numberOf(e, "y");
    const MarkerKind type = writing::MarkerKindOf(e.textOr("type", ""));
    auto s = newSensor(g, x, y, SENSOR_RADIUS);
    s->index = i, s->kind = type;
    s->name = "sensor" + std::to_string(i);
    b->sensors.push_back(s);
    std::optional<double> rot;
    // Left empty when the record has no rotation, so that NewCheckPoint leaves the sprite's angle
    // alone instead of setting it to 0.
    if (e.text("rotation")) rot = numberOf(e, "rotation");
    auto m = write_helper::NewCheckPoint(
        {.index = i, .label = double(number), .x = x, .y = y, .colourIndex = colour, .kind = type, .rotation = rot});
    m->name = "marker" + std::to_string(i);
    m->setAlpha(0);
    m->setIndexTextVisible(numbers);
    b->markers.push_back(m);
    SensorPtr micro;
    if (o.scoring && type != MarkerKind::Break) {
      micro = newSensor(g, x, y, MICROS_SENSOR_RADIUS);
      micro->index = i, micro->micro = true;
    }
    // A null is pushed for a "break" and for every entry without scoring; skipping it would shift
    // the later micros against their entries.
    b->micros.push_back(micro);
    if (type == MarkerKind::Break) {
      number = 1, colour = 1;
    } else {
      ++number;
      colour = colour % 10 + 1;
    }
  }
  if (o.scoring)
    for (std::size_t j = 0; j < b->data.scores.size(); ++j) {
      auto s = newSensor(g, numberOf(b->data.scores[j], "x"), numberOf(b->data.scores[j], "y"), SCORE_SENSOR_RADIUS);
      // Score points carry micro as well as score, so a contact handler has to test score to tell
      // them from micro sensors.
      s->index = static_cast<int>(j) + 1, s->micro = true, s->score = true;
      b->scores.push_back(s);
    }
  // Triggers: the marker after the earlier entry where a combo's next entry
  // comes back to (when that marker is no combo itself).
  const int n = b->count();
  // The last entry is left out because entry(i + 1) must exist. Example: entry 4 is a combo and
  // entry 5 has the coordinates of entry 1, so the backward search stops at j = 1 and marker 2
  // becomes the trigger. The search takes the nearest earlier match whose following entry is no
  // combo. Only the marker's kind changes; type() still reports the sensor's original one.
  for (int i = 1; i < n; ++i) {
    if (b->type(i) != MarkerKind::Combo) continue;
    const engine::Point next = b->entry(i + 1);
    for (int j = i - 1; j >= 1; --j) {
      const engine::Point pj = b->entry(j);
      if (pj.x == next.x && pj.y == next.y && b->type(j + 1) != MarkerKind::Combo) {
        b->marker(j + 1).kind = MarkerKind::Trigger;
        b->hasTriggers = true;
        break;
      }
    }
  }

  b->markerLayer = engine::Group::make();
  b->markerLayer->name = "markerLayer";
  for (std::size_t k = 0; k < b->data.pencils.size(); ++k) {
    const int pen = static_cast<int>(k) + 1;
    drawsmooth::PenOptions po;
    po.id = "pencil" + std::to_string(pen);
    po.x = numberOf(b->data.pencils[k], "x"), po.y = numberOf(b->data.pencils[k], "y");
    po.parent = b->letterGroup;
    po.canvas = b->markerLayer;
    po.sensor = true;
    po.alwaysEarse = o.alwaysEarse;
    // Each callback is copied into a closure with its 1-based pen number, so the pens do not
    // depend on the options object after make() returns. A callback that was not given leaves the
    // pen's slot unset.
    if (o.onPress) po.onPress = [f = o.onPress, pen](engine::TouchEvent& e) { f(pen, e); };
    if (o.onDrag) po.onDrag = [f = o.onDrag, pen](engine::TouchEvent& e) { f(pen, e); };
    if (o.onRelease) po.onRelease = [f = o.onRelease, pen](engine::TouchEvent& e) { f(pen, e); };
    if (o.onActivate) po.onActivate = [f = o.onActivate, pen] { f(pen); };
    if (o.onDeactivate) po.onDeactivate = [f = o.onDeactivate, pen] { f(pen); };
    auto p = drawsmooth::newPen(po);
    p->setAlpha(0);
    b->pens.push_back(p);
  }
  // Pens go in before markers, so the markers are drawn over them.
  for (auto& p : b->pens) b->markerLayer->insert(p);
  for (auto& m : b->markers) b->markerLayer->insert(m);
  // The extent of the pens and markers at rest (pen pictures 72 x 72,
  // markers 30 x 30), measured in letter units.
  double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
  // Widens the extent by a square of the given half side around a centre. Example: two markers
  // alone at (50, 60) and (150, 260) with half side 15 span x 35 to 165 and y 45 to 275, giving a
  // width of 130, a height of 230 and the pivot (100, 160).
  auto cover = [&](double x, double y, double half) {
    x0 = std::min(x0, x - half), y0 = std::min(y0, y - half);
    x1 = std::max(x1, x + half), y1 = std::max(y1, y + half);
  };
  for (auto& p : b->pens) cover(p->x(), p->y(), 180 * drawsmooth::PEN_SCALE / 2);
  for (auto& m : b->markers) cover(m->x(), m->y(), write_helper::MARKER_SIZE / 2);
  b->letterWidth = x1 - x0, b->letterHeight = y1 - y0;
  if (!b->picture) {
    // The pens map touches by the group's bounds, which must begin at the
    // origin as the picture does: an unseen area stands in for it.
    auto area = engine::newRect(g, 0, 0, x1, y1);
    area->setAnchor(0, 0);
    area->setFillColor(engine::Color{1, 1, 1, 0});
    area->toBack();
  }
  b->markerLayer->setAnchor(0, 0);
  b->pivot_ = {(x0 + x1) / 2, (y0 + y1) / 2};
  g.insert(b->markerLayer);
  b->markerLayer->toFront();
  for (auto& s : b->sensors) addBody(b->letterGroup, s);
  for (auto& s : b->micros)
    if (s) addBody(b->letterGroup, s);
  for (auto& s : b->scores) addBody(b->letterGroup, s);
  return b;
}

// Both tweens call setters that use this board, so they must not outlive it. The check comes first
// because a board may be destroyed after the runtime has gone, when there is nothing left to
// cancel.
Board::~Board() {
  if (!engine::Runtime::hasCurrent()) return;
  engine::rt().transitions().cancel(fitTween_);
  engine::rt().transitions().cancel(turnTween_);
}

int Board::microCount() const {
  return static_cast<int>(std::count_if(micros.begin(), micros.end(), [](const SensorPtr& s) { return s != nullptr; }));
}

// A start below 1 is treated as 1. The fallback can lie before start, and runFrom() then returns
// an empty run.
int Board::findStopIndex(int start, bool skipCombos) const {
  for (int p = std::max(1, start); p <= count(); ++p)
    if (type(p) == MarkerKind::Lift || (!skipCombos && type(p) == MarkerKind::Combo)) return p;
  return count() - 1;
}

std::vector<int> Board::runFrom(int start, bool skipCombos) const {
  std::vector<int> run;
  for (int i = start; i <= findStopIndex(start, skipCombos); ++i) run.push_back(i);
  return run;
}

// Example with the types normal, normal, combo, normal, lift, break: from 1 the run is 1 2 3 and
// the window {1, 3}; from 4 the run is 4 5 and the window {4, 6}. An empty run gives {0, 0}, which
// is no valid entry number.
std::pair<int, int> Board::windowOf(const std::vector<int>& run) const {
  if (run.empty()) return {0, 0};
  const int last = run.back();
  return {run.front(), type(last) == MarkerKind::Combo ? last : last + 1};
}

// Example: a visible area of 480 x 320 and a letter 200 wide and 400 high. Upright, min(288 / 400,
// 432 / 200) gives 0.72; turned, min(288 / 200, 432 / 400) gives 1.08. An extent without size
// gives 1, which avoids a division by zero.
double Board::fitScale() const {
  const double W = engine::rt().contentWidth() - 2 * Bleeds().x, H = engine::rt().contentHeight() - 2 * Bleeds().y;
  const double tall = rotation == 0 ? letterHeight : letterWidth, wide = rotation == 0 ? letterWidth : letterHeight;
  if (tall <= 0 || wide <= 0) return 1;
  // The width counts too, so that a wide letter stays on a narrow screen.
  return std::min(0.9 * H / tall, 0.9 * W / wide);
}

// Must run after every change of scale or rotation, since both act about the group's origin and
// not about the pivot. Example: pivot (100, 50), scale 2 and 90 degrees turn the pivot's offset
// into (-100, 200), so the group is set 100 right of and 200 above the screen's centre.
void Board::place() {
  const double s = letterGroup->xScale(), r = letterGroup->rotation() * M_PI / 180;
  const double px = pivot_.x * s, py = pivot_.y * s;
  // A point (u, v) of the group stands at position + R(r) (u, v) s.
  letterGroup->setPosition(engine::rt().contentWidth() / 2.0 - (px * std::cos(r) - py * std::sin(r)),
                           engine::rt().contentHeight() / 2.0 - (px * std::sin(r) + py * std::cos(r)));
}

void Board::autoScaleToFit(bool animated) {
  auto& tr = engine::rt().transitions();
  // An earlier fit is stopped even for an immediate one, or its next step would overwrite the new
  // scale.
  tr.cancel(fitTween_);
  const double target = fitScale();
  auto setScale = [this](double v) {
    letterGroup->setXScale(v), letterGroup->setYScale(v);
    place();
  };
  if (!animated) {
    setScale(target);
    return;
  }
  engine::TweenTarget t{[this] { return letterGroup->xScale(); }, setScale};
  fitTween_ = tr.toValues({{t, target}}, engine::TweenParams{}.withTime(500).withEasing(engine::easing::inOutExpo),
                          letterGroup);
}

// A step that would reach the limit is refused, not shortened, so the scale can stop just under
// it.
void Board::zoomIn() {
  const double s = letterGroup->xScale() * 1.01;
  if (s >= MAX_SCALE_RATIO) return;
  letterGroup->setXScale(s), letterGroup->setYScale(letterGroup->yScale() * 1.01);
  place();
}

// At 1.005 a step would give about 0.995, so nothing happens. A board whose fit lies at or below 1
// is therefore not shrunk by pinching.
void Board::zoomOut() {
  const double s = letterGroup->xScale() / 1.01;
  if (s <= 1) return;
  letterGroup->setXScale(s), letterGroup->setYScale(letterGroup->yScale() / 1.01);
  place();
}

bool Board::isTurning() const { return engine::rt().transitions().isActive(turnTween_); }

bool Board::rotate() {
  if (isTurning()) return false;
  // The field takes the final angle at once, so the refit below already measures the turned
  // letter. The turn takes 300 ms and the refit 500 ms; each step of either calls place() with the
  // current scale and angle, which keeps the letter centred while they overlap.
  rotation = rotation == 0 ? 90 : 0;
  engine::TweenTarget t{[this] { return letterGroup->rotation(); },
                        [this](double v) {
                          letterGroup->setRotation(v);
                          place();
                        }};
  turnTween_ = engine::rt().transitions().toValues({{t, rotation}}, engine::TweenParams{}.withTime(300), letterGroup);
  autoScaleToFit(true);
  return true;
}

engine::Point Board::toScreen(double u, double v) const {
  const engine::Point p = letterGroup->localToContent(u, v);
  return {std::ceil(p.x), std::ceil(p.y)};
}

void Board::remove() {
  // Only this board's own detector is cleared, so removing an old board leaves the zoom of a newer
  // one working.
  if (mtouch::getZoomObject() == letterGroup) {
    mtouch::clean();
    mtouch::setOnZoomIn({});
    mtouch::setOnZoomOut({});
  }
  for (auto& p : pens) p->remove();
  for (auto& m : markers) m->removeSelf();
  for (auto& s : sensors) SafeRemove(s);
  for (auto& s : micros) SafeRemove(s);
  for (auto& s : scores) SafeRemove(s);
  // After this count() is 0 and the 1-based accessors have no valid index.
  pens.clear(), markers.clear(), sensors.clear(), micros.clear(), scores.clear();
  SafeRemove(letterGroup);
}

// Returns the stored function by reference, so assigning to the result changes the draw for every
// later caller. Both bounds are included.
std::function<int(int lo, int hi)>& randomInt() {
  static std::function<int(int, int)> fn = [](int lo, int hi) {
    return std::uniform_int_distribution<int>(lo, hi)(AppRandom());
  };
  return fn;
}

ContentRect visibleArea() {
  if (ContentBounds().width > 0) return ContentBounds();
  const double W = engine::rt().contentWidth(), H = engine::rt().contentHeight();
  return ContentRect{0, 0, H, W, W, H};
}

// The callbacks keep the board's address, so call remove() before the board is destroyed. One
// detector is shared: attaching a board replaces the previous one.
void attachZoom(Board& b) {
  mtouch::clean();
  mtouch::setZoomObject(b.letterGroup);
  Board* board = &b;
  mtouch::setOnZoomIn([board](const mtouch::Report&) { board->zoomIn(); });
  mtouch::setOnZoomOut([board](const mtouch::Report&) { board->zoomOut(); });
}

// The default also stands in for a stored value that is not a number, but a stored 0 is kept.
double preferenceNumber(const std::string& key, double def) {
  if (!Global().preference) return def;
  return StoredNumber(Global().preference->get(key)).value_or(def);
}

// The sound channels take the stored value as it is, while speech takes a fraction: 80 becomes
// 0.8. A sound player of another type is passed over, and speech is still set.
void applyEffectVolume() {
  const double fx = preferenceNumber("fxVolume", 80);
  if (auto* sp = dynamic_cast<SoundPlayer*>(hooks::sound().soundPlayer.get()))
    for (int ch : {EFX_CHANNEL, EFX_CHANNEL2, EFX_CHANNEL3, EFX_CHANNEL4}) sp->setVolume(fx, ch);
  if (auto& speech = hooks::speech().speech) speech->setVolume(fx / 100);
}

// With the default of 80 the music fades to 0.2 * 80 / 100 = 0.16 within a second.
void applyEnterVolumes() {
  if (auto& s = hooks::sound().soundPlayer) s->fade(BGM_CHANNEL, 1000, 0.2 * preferenceNumber("bgmVolume", 80) / 100);
  applyEffectVolume();
}

std::shared_ptr<ui::Button> pictureButton(const std::string& image, std::function<void()> onRelease) {
  ui::ButtonOptions o;
  o.bodyImage = image;
  o.downForce = 3;
  o.onRelease = [fn = std::move(onRelease)](ui::ButtonEvent&) { SafeExecute(fn); };
  return ui::vbutton::New(o);
}

CornerButtons newCornerButtons(engine::Group& parent, std::function<void()> onVoice, std::function<void()> onRotate) {
  CornerButtons b;
  const ContentRect area = visibleArea();
  b.voice = pictureButton("images/buttons/black-voice-button.png", std::move(onVoice));
  b.voice->name = "voiceButton";
  parent.insert(b.voice);
  // The back button's size, when there is one, decides the place, so the voice button's centre
  // falls where that button's would. Example: a right edge at 480 and a width of 60 give x = 480 -
  // 10 - 30 = 440.
  const double bw = Global().backBtnGroup ? Global().backBtnGroup->width() : b.voice->width();
  const double bh = Global().backBtnGroup ? Global().backBtnGroup->height() : b.voice->height();
  b.voice->setPosition(area.right - 10 - bw / 2, area.bottom - 10 - bh / 2);
  b.voice->setVisible(false);
  b.rotate = pictureButton("images/buttons/black-rotate-button.png", std::move(onRotate));
  b.rotate->name = "rotateButton";
  parent.insert(b.rotate);
  b.rotate->setPosition(area.left + 10 + b.rotate->width() / 2, area.bottom - 10 - b.rotate->height() / 2);
  b.rotate->setVisible(false);
  return b;
}

}  // namespace oldboard
