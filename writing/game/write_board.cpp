/*
 * Ties the tracing rules of one letter to the screen: pen touches go into TracingRules, which
 * answers through the TracingHost callbacks by changing markers, pens and timers. The model's
 * markers, dots_ and pulses_ share one index, as do the model's pens, pens_ and pressedAt_. start
 * sets the time origin before the rules run, and the touch that ends the letter leads to complete,
 * which builds the result and passes it on. Timers and tweens capture the board itself, so they
 * must be cancelled before it goes.
 */
#include "writing/game/write_board.h"

#include "engine/core/runtime.h"
#include "engine/display/fonts.h"
#include "foundation/constants.h"
#include "foundation/hooks/sound.h"
#include "modules/common/layout.h"
#include "modules/common/safe.h"
#include "modules/script/stroke.h"

namespace writegame {

namespace {
using engine::kit;
}  // namespace

std::unique_ptr<WriteBoard> WriteBoard::make(const LetterData& data, Options o, WriteVisit& visit) {
  return std::unique_ptr<WriteBoard>(new WriteBoard(data, std::move(o), visit));
}

// The visit is held by reference and must outlive the board. o_ is declared before model_, so
// o_.code is ready here although o has been moved from.
WriteBoard::WriteBoard(const LetterData& data, Options o, WriteVisit& visit)
    : o_(std::move(o)), visit_(visit), model_(BuildLetterModel(data, o_.code)) {
  // The callbacks find pens_, dots_ and pulses_ by index when they run, and those are filled
  // further down, so the rules must not be driven before the constructor ends.
  TracingHost h;
  h.playSound = [](int id, int channel) {
    if (auto& s = hooks::sound().soundPlayer) s->playOnChannel(id, channel, {});
  };
  h.guideRun = [this](const std::vector<int>& run) {
    // A handler replaces the default entirely: the board then shows none of the run's markers
    // itself.
    if (o_.guideRun) {
      o_.guideRun(run);
      return;
    }
    for (int i : run) showMarker(i, true);
  };
  h.markerReached = [this](int i) {
    hideMarker(i);
    if (o_.markerReached) o_.markerReached(i);
  };
  h.rollbackMarker = [this](int i) {
    stopPulse(i);
    showMarker(i, false);
  };
  h.resetMarker = [this](int i) { stopPulse(i, true); };
  h.startFocusing = [this](int i) { startFocusing(i); };
  h.cancelOutlineTimer = [this](int i) { SafeExecute(o_.cancelOutlineTimer, i); };
  // Free writing: the next marker pops in; the first of a later stroke
  // 300 ms after its pen.
  h.showMarker = [this](int i) {
    auto pop = [this, i] {
      if (o_.popMarker) o_.popMarker(i);
      else showMarker(i, true);
    };
    const Marker& mk = model_.markers[static_cast<std::size_t>(i)];
    // If pen 1 begins at marker 5, marker 5 waits 300 ms and marker 6 pops at once. Pen 0 has no
    // stroke before it, so its first marker does not wait either.
    if (mk.pen > 0 && model_.pens[static_cast<std::size_t>(mk.pen)].firstCheckPoint == i)
      showTimer_ = kit().performWithDelay(300, pop);
    else
      pop();
  };
  h.cancelAllAnimation = [this] {
    kit().cancel(refocusTimer_);
    SafeExecute(o_.cancelAllAnimation);
  };
  h.startRollbackTimer = [this](double ms, std::function<void()> fn) {
    rollbackTimer_ = kit().performWithDelay(ms, std::move(fn));
  };
  h.startRefocusTicker = [this](double ms, std::function<void()> fn) {
    // The final 0 repeats the ticker until it is cancelled; the rollback timer above runs once.
    refocusTimer_ = kit().performWithDelay(ms, std::move(fn), 0);
  };
  h.cancelRefocus = [this] { kit().cancel(refocusTimer_); };
  h.penDisabled = [this](int i) { pens_[static_cast<std::size_t>(i)]->disable(); };
  h.penEnabled = [this](int i) {
    auto& p = pens_[static_cast<std::size_t>(i)];
    p->enable();
    p->setAlpha(1);
  };
  h.penRolledBack = [this](int i) { pens_[static_cast<std::size_t>(i)]->rollback(); };
  h.penWobble = [this](int i) { pens_[static_cast<std::size_t>(i)]->startFocusing(); };
  h.penFinished = [this](int i) {
    auto& p = pens_[static_cast<std::size_t>(i)];
    p->disable();
    p->smoothen();
    p->hide();
  };
  rules_ = std::make_unique<TracingRules>(model_, std::move(h), o_.freeWrite);
  // Focusing is read from the marker's latest pulse tween, so pulse has to store the handle of
  // each new tween in pulses_.
  rules_->isFocusing = [this](int i) {
    return engine::rt().transitions().isActive(pulses_[static_cast<std::size_t>(i)]);
  };
  pulses_.resize(model_.markers.size());

  for (const Marker& mk : model_.markers) {
    std::shared_ptr<engine::Group> dot;
    // Without a canvas a null dot is still pushed below, which keeps dots_ in step with the
    // markers; code that uses a dot tests it first.
    if (o_.canvas) {
      dot = engine::Group::make();
      dot->name = mk.name;
      o_.canvas->insert(dot);
      dot->setPosition(mk.x, mk.y);
      auto c = engine::newCircle(*dot, 0, 0, SENSOR_RADIUS);
      // colorIndex counts from 1, so colour 1 is entry 0 of the table.
      c->setFillColor(ConvHexColorRGBA(std::string(CHECKPOINT_COLORS[static_cast<std::size_t>(mk.colorIndex - 1)])));
      c->setStrokeWidth(2);
      c->setStrokeColor(engine::Color{1, 1, 1, 1});
      engine::TextOptions t;
      t.text = mk.text;
      t.font = engine::fonts::kSystemFontBold;
      t.fontSize = 14;
      t.align = engine::TextAlign::Center;
      auto n = engine::newText(*dot, t);
      n->setAnchor(0.5, 0.5);
      dot->setAlpha(0);
    }
    dots_.push_back(dot);
  }
  for (std::size_t i = 0; i < model_.pens.size(); ++i) {
    const PenState& ps = model_.pens[i];
    drawsmooth::PenOptions po;
    po.id = ps.id;
    po.x = ps.startX, po.y = ps.startY;
    po.parent = o_.letter;
    po.canvas = o_.canvas;
    po.sensor = false;  // overlaps are the rules' own geometry
    const int pen = static_cast<int>(i);
    po.onPress = [this, pen](engine::TouchEvent&) {
      // The pen records the press after this: what it holds now is what
      // earlier touches left.
      pressedAt_[static_cast<std::size_t>(pen)] = pens_[static_cast<std::size_t>(pen)]->points.size();
      if (rules_->currentPen() == pen)
        rules_->onPenPress(pens_[static_cast<std::size_t>(pen)]->x(), pens_[static_cast<std::size_t>(pen)]->y());
    };
    po.onDrag = [this, pen](engine::TouchEvent&) {
      // Touches on a pen that is not the current one never reach the rules.
      if (rules_->currentPen() != pen) return;
      auto& p = pens_[static_cast<std::size_t>(pen)];
      rules_->onPenDrag(p->x(), p->y());
      // The letter's last stroke can end on the way (past its lift).
      if (rules_->complete()) return complete();
      // The current pen is asked for again because onPenDrag may have ended this stroke and gone
      // on to the next.
      if (o_.onPenMoved && rules_->currentPen() == pen) o_.onPenMoved(pen, p->x(), p->y());
    };
    po.onRelease = [this, pen](engine::TouchEvent&) {
      auto& p = pens_[static_cast<std::size_t>(pen)];
      if (rules_->currentPen() != pen) return;
      // A tap (no move after the press) leaves nothing on the pen: its point
      // goes, so however many taps come, the next stroke starts afresh and
      // the rules see a touch that did not move.
      const std::size_t before = pressedAt_[static_cast<std::size_t>(pen)];
      // With 10 points held before the press, a tap makes 11, which is not above 11, and is cut
      // back to 10. One dragged point makes 12 and counts as a move.
      const bool moved = p->points.size() > before + 1;
      if (!moved && p->points.size() > before) p->points.resize(before);
      rules_->onPenRelease(p->x(), p->y(), moved);
      if (rules_->complete()) return complete();
      // Free writing goes on with the next press: the stroke so far is smoothed.
      if (o_.freeWrite && rules_->currentPen() == pen && moved) p->smoothen();
    };
    auto p = drawsmooth::newPen(po);
    if (o_.canvas) o_.canvas->insert(p);
    p->setAlpha(0);
    pens_.push_back(p);
  }
  pressedAt_.resize(pens_.size());
}

WriteBoard::~WriteBoard() { cancelTimers(); }

// Sets the rules' view and the dot together so that they agree. The scale returns to 1 because
// hideMarker leaves a dot at 0.1.
void WriteBoard::showMarker(int i, bool shown) {
  rules_->setShown(i, shown);
  if (auto& d = dots_[static_cast<std::size_t>(i)]) {
    d->setAlpha(shown ? 1 : 0);
    if (shown) d->setXScale(1), d->setYScale(1);
  }
}

void WriteBoard::hideMarker(int i) {
  // The pulse goes first, or its tweens would work against the shrinking. The rules count the
  // marker as hidden at once, not after the 300 ms.
  stopPulse(i);
  rules_->setShown(i, false);
  if (auto& d = dots_[static_cast<std::size_t>(i)])
    kit().to(d, engine::TweenParams{}.xScale(0.1).yScale(0.1).alpha(0).withTime(300));
}

void WriteBoard::startFocusing(int i) {
  const Marker& mk = model_.markers[static_cast<std::size_t>(i)];
  auto& dot = dots_[static_cast<std::size_t>(i)];
  // A marker that already pulses is left alone: a second chain would overwrite the first one's
  // handle, and stopPulse could no longer cancel it.
  if (!dot || !mk.isActive || mk.hidden || engine::rt().transitions().isActive(pulses_[static_cast<std::size_t>(i)]))
    return;
  // While its pop runs, the pulse waits for the pop's end (the pop asks again).
  if (dot->xScale() < 1) return;
  pulse(i);
}

// One cycle: the focus ring, then after 100 ms up to 1.13 in 400 ms, after
// 100 ms more back to 1 in 400 ms, and again.
void WriteBoard::pulse(int i) {
  auto& dot = dots_[static_cast<std::size_t>(i)];
  if (!dot) return;
  SafeExecute(o_.pulseCycle, i);
  // The weak reference ends the chain when the dot is gone. It does not cover this, which is why
  // cancelTimers cancels the pulses.
  std::weak_ptr<engine::Group> weak = dot;
  pulses_[static_cast<std::size_t>(i)] =
      kit().to(dot, engine::TweenParams{}.xScale(1.13).yScale(1.13).withDelay(100).withTime(400).then([this, i, weak] {
        auto d = weak.lock();
        if (!d) return;
        pulses_[static_cast<std::size_t>(i)] =
            kit().to(d, engine::TweenParams{}.xScale(1).yScale(1).withDelay(100).withTime(400).then([this, i, weak] {
              if (!weak.expired()) pulse(i);
            }));
      }));
}

void WriteBoard::stopPulse(int i, bool eased) {
  auto& h = pulses_[static_cast<std::size_t>(i)];
  // An id of 0 means no pulse was stored. Cancelling leaves the dot at whatever scale it had
  // reached, so the code below brings it back to 1.
  if (h.id) {
    kit().cancel(h);
    h = {};
  }
  auto& d = dots_[static_cast<std::size_t>(i)];
  if (!d) return;
  if (eased) {
    if (d->xScale() != 1 || d->yScale() != 1) kit().to(d, engine::TweenParams{}.xScale(1).yScale(1).withTime(200));
  } else {
    d->setXScale(1), d->setYScale(1);
  }
}

// Calling this again restarts the measured time: with the origin at 2000 and completion at 9500,
// the result gets 7500 ms.
void WriteBoard::onWriteStart() { origin_ = engine::rt().clock().nowMs(); }

void WriteBoard::start() {
  onWriteStart();
  rules_->start();
}

// Reached from the drag or release that ends the letter. onWriteComplete runs before the delayed
// save, so its handler sees the latest attempt in the visit but not yet the stars, score or best
// accuracy that saving adds.
void WriteBoard::complete() {
  std::vector<PenPoints> strokes;
  for (auto& p : pens_) strokes.push_back({p->points});
  result_ = getWriteResult(model_, engine::rt().clock().nowMs() - origin_, ExtractWriteDataFromPencils(strokes));
  calculateWriteResult(visit_, result_);
  if (o_.letterMode && !o_.freeWrite) {
    // The copy keeps the delayed save independent of result_. A cancelTimers call within the 300
    // ms drops the save too.
    const WriteResult r = result_;
    saveTimer_ = kit().performWithDelay(300, [this, r] { saveWriting(visit_, r, model_.code, o_.rankConsole); });
  }
  if (o_.onWriteComplete) o_.onWriteComplete(result_);
}

void WriteBoard::cancelTimers() {
  // The kit belongs to the current runtime, so with none there is nothing to cancel. The shrink
  // and ease-back tweens are not tracked here; they have no callback into the board.
  if (!engine::Runtime::hasCurrent()) return;
  kit().cancel(rollbackTimer_);
  kit().cancel(refocusTimer_);
  kit().cancel(saveTimer_);
  kit().cancel(showTimer_);
  // The pulses chain through this board: none outlives it.
  for (auto& h : pulses_) kit().cancel(h), h = {};
}

void WriteBoard::clear() {
  // Timers go first, so no pulse or delayed pop looks up a dot by index after the lists are
  // emptied. The rules must not be driven on this board afterwards, for the same reason.
  cancelTimers();
  for (auto& p : pens_) p->remove();
  for (auto& d : dots_) SafeRemove(d);
  pens_.clear();
  dots_.clear();
}

}  // namespace writegame
