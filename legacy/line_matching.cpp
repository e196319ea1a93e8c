// Legacy line matching: letters on the left, their pictures on the right in
// another order; a pen beside each letter draws a line across the open
// middle to the pulsing ring of its picture. A line at the right ring stays;
// a wrong ring, a wall or a pen let go on the way takes it back.

#include <algorithm>

#include "engine/display/image.h"
#include "engine/physics/physics.h"
#include "foundation/constants.h"
#include "legacy/kit_internal.h"
#include "legacy/minigame.h"
#include "legacy/builders.h"
#include "modules/common/layout.h"
#include "modules/common/safe.h"
#include "modules/common/tables.h"
#include "modules/script/utf8.h"
#include "ui/cards.h"
#include "ui/game_ui.h"
#include "writing/pen/pen.h"
#include "foundation/device.h"

namespace legacy {

// --- rings ----------------------------------------------------------------------------

void Ring::move(double x, double y) {
  // The sensor is a child of the lines group, not of the ring, so it does not follow the ring by
  // itself. Both use that group's coordinates and take the same numbers; moving the ring alone
  // would leave its hit area behind.
  setPosition(x, y);
  if (sensor) sensor->setPosition(x, y);
}
void Ring::startFocus() {
  SafeCancel(fcTransition);
  engine::TweenParams p = engine::TweenParams{}.xScale(1.2).yScale(1.2).withTime(400).withDelay(100);
  p.iterations = 0, p.reverse = true;
  fcTransition = kit().to(ptr(), p);
}
void Ring::pauseFocus() { kit().pause(fcTransition); }
void Ring::stopFocus(bool animate) {
  SafeCancel(fcTransition);
  fcTransition = {};
  // A ring that has disappeared has alpha 0 and is left alone; otherwise a later
  // stopFocusAnswerRings would bring the rings of matched pairs back.
  if (!isVisible() || alpha() <= 0) return;
  if (animate) kit().to(ptr(), engine::TweenParams{}.xScale(1).yScale(1).alpha(1).withTime(300));
  else setXScale(1), setYScale(1), setAlpha(1);
}
void Ring::disappear(std::function<void()> cb) {
  SafeCancel(fcTransition);
  fcTransition = {};
  kit().to(ptr(), engine::TweenParams{}.xScale(2.2).yScale(2.2).alpha(0).withTime(500).then(std::move(cb)));
}
void Ring::onRemoved() {
  SafeCancel(fcTransition);
  DropSensor(sensor);
  engine::Group::onRemoved();
}

void LineMatching::clean() {
  for (auto& p : pens)
    if (p && p->pen) {
      if (auto* w = World()) {
        if (p->pen->microSensor) w->removeCollisionListeners(p->pen->microSensor.get());
      }
      SafeRemove(p->marker), SafeRemove(p->endMarker);
      p->pen->remove();
    }
  pens.clear();
  SafeRemoveAll(ansRings);
  SafeRemoveAll(walls);
  SafeRemove(linesGroup);
  linesGroup.reset();
}

// --- building ---------------------------------------------------------------------------

void LineMatching::create(LineMatchingOptions o) {
  m_.gameType = GameType::LineMatching;
  m_.onGameFinish = o.onGameFinish;
  m_.successGoal = static_cast<int>(o.letters.size());
  if (!IsTablet()) m_.smallerGameWatch();
  letters = o.letters;
  lineSuccessCount = 0;
  std::weak_ptr<bool> alive = m_.alive_;
  // On time-up the unmatched pens are disabled and cancelled, while matched lines, known by their
  // endMarker, stay. The handler holds this as a raw pointer, so alive tells whether it may still
  // be used.
  m_.onTimeOut = [this, alive] {
    if (alive.expired()) return;
    for (auto& p : pens)
      if (!p->endMarker) {
        p->pen->disable();
        p->pen->cancel();
      }
    stopFocusAnswerRings(true);
  };
  if (!m_.gameGroup) return;
  lineAnswers.clear(), lineChoices.clear(), pens.clear(), ansRings.clear();
  linesGroup = engine::Group::make();
  linesGroup->name = "legacy-lines-group";
  auto& lg = *linesGroup;
  const std::size_t n = letters.size();
  for (std::size_t i = 0; i < n; ++i) {
    auto ans = ui::game_ui().createLineMatchGameCard(letters[i].id, {});
    auto cho = ui::game_ui().createLineMatchGameCard(letters[i].id, {});
    ans->name = "line-answer-" + std::to_string(letters[i].id);
    cho->name = "line-choice-" + std::to_string(letters[i].id);
    lineAnswers.push_back(ans), lineChoices.push_back(cho);

    auto lp = std::make_shared<LinePen>();
    lp->row = static_cast<int>(i);
    drawsmooth::PenOptions po;
    po.id = "pen" + std::to_string(i + 1);
    po.parent = linesGroup, po.canvas = linesGroup;
    po.sensor = true, po.smoothOnRelease = true;
    // The callbacks are handed to the pen, which the LinePen owns; a strong pointer in them would
    // form a cycle and keep both alive.
    std::weak_ptr<LinePen> weak = lp;
    po.onPress = [this, alive, weak](engine::TouchEvent&) {
      auto p = weak.lock();
      if (!p || alive.expired()) return;
      disableAllPens(p->pen.get());
      startFocusAnswerRings();
      // One listener per stroke: listening stays true until a match, an abort or a plain tap ends
      // it, so a second press cannot add another listener and have one touch judged twice.
      if (auto* w = World(); w && p->pen->microSensor && !p->listening) {
        p->listening = true;
        w->addCollisionListener(p->pen->microSensor.get(), [this, alive, weak](engine::physics::CollisionEvent& e) {
          auto p2 = weak.lock();
          auto* other = dynamic_cast<KitSensor*>(e.other);
          if (!p2 || alive.expired() || !other || !p2->listening) return;
          onPenSensorCollision(e, *p2, *other);
        });
      }
    };
    po.onDrag = [this, alive, weak](engine::TouchEvent&) {
      auto p = weak.lock();
      if (!p || alive.expired() || p->marker || p->endMarker) return;
      p->marker = Picture(*linesGroup, "images/mini/ring.png");
      if (p->marker) p->marker->setPosition(p->pen->x(), p->pen->y());
    };
    po.onRelease = [this, alive, weak](engine::TouchEvent&) {
      auto p = weak.lock();
      if (!p || alive.expired() || p->endMarker) return;
      // A pen let go after moving counts as a failed line. One merely tapped undoes what onPress
      // did, without sound or delay: the other pens come back, the rings rest and the listener
      // goes.
      if (p->pen->isMoved()) return abortPen(*p);
      disableAllPens();
      SafeRemove(p->marker);
      p->marker.reset();
      stopFocusAnswerRings(true);
      if (auto* w = World(); w && p->pen->microSensor) w->removeCollisionListeners(p->pen->microSensor.get());
      p->listening = false;
    };
    lp->pen = drawsmooth::newPen(po);
    lp->pen->setVisible(false);
    lg.insert(lp->pen);
    pens.push_back(lp);

    auto ring = std::make_shared<Ring>();
    ring->name = "line-ring-" + std::to_string(letters[i].id);
    ring->image = Picture(*ring, "images/mini/ring.png");
    lg.insert(ring);
    // Made at 0, 0 and put in place by Ring::move once the columns are laid out. Its key is the
    // letter id as text, which the pen's key is later compared with.
    ring->sensor = MakeSensor(lg, 10, 50, 0, 0, "answer", std::to_string(letters[i].id), ring, {}, linesGroup);
    if (ring->sensor) ring->sensor->card = ans, ring->sensor->pair = cho;
    ring->setVisible(false);
    ansRings.push_back(ring);
  }
  // Only the choices are shuffled. Rings keep the order of letters, as the answers do, while each
  // pen gets its card and key from the shuffled row further down.
  Shuffle(lineChoices);

  // Two columns facing each other across the open middle; on a narrow
  // screen the columns and the middle shrink with the width.
  const auto v = Visible();
  const double W = ContentW();
  // At a content width of 320 the offset is 83.2 and a column gets at most 160 - 83.2 - 8 = 68.8,
  // so the answers end by 312, 8 short of the edge. From about 770 up the offset stays at 200.
  const double offset = std::min(200.0, W * 0.26);
  const double colW = std::min(190.0, W / 2 - offset - 8);
  auto column = [&](const std::vector<std::shared_ptr<ui::LetterCard>>& list) {
    auto g = engine::Group::make();
    std::vector<std::shared_ptr<engine::DisplayObject>> objs(list.begin(), list.end());
    for (auto& c : list) g->insert(c);
    ArrangeOptions ao;
    ao.width = 319, ao.height = 218, ao.spacing = 20, ao.columns = 1, ao.xStart = 0, ao.yStart = 0;
    AutoArrangeObjects(objs, ao);
    m_.gameGroup->insert(g);
    ScaleTo(*g, colW, v.height - 120);
    return g;
  };
  auto ansCol = column(lineAnswers), choCol = column(lineChoices);
  const double top = v.top + 100 + (IsTablet() ? 48 - Bleeds().y : 0);
  auto place = [&](engine::Group& g, double leftEdge) {
    auto b = g.contentBounds();
    g.translate(leftEdge - b.xMin, top - b.yMin);
  };
  place(*ansCol, W / 2 + offset);
  place(*choCol, W / 2 - offset - choCol->contentWidth());
  const auto cb = choCol->contentBounds(), ab = ansCol->contentBounds();
  const double h = lineChoices.empty() ? 0 : lineChoices[0]->contentHeight();
  const double g = n > 1 ? (cb.height() - 4 * h) / 3 : 0;
  for (std::size_t i = 0; i < n; ++i) {
    // The middle of row i. With four rows starting at y 100, 460 high in all, and cards of 100,
    // the gap is (460 - 400) / 3 = 20 and row 2 lies at 100 + 50 + 2 * 120 = 390.
    const double y = cb.yMin + h / 2 + static_cast<double>(i) * (h + g);
    auto p = lg.contentToLocal(cb.xMax + 40, y);
    pens[i]->pen->move(p.x, p.y);
    auto r = lg.contentToLocal(ab.xMin - 45, y);
    ansRings[i]->move(r.x, r.y);
  }
  // Texts and pictures are added after the columns were measured, so they have no part in the
  // scale or the row positions. Until here both kinds of card were made alike.
  for (std::size_t i = 0; i < n; ++i) {
    lineChoices[i]->addText();
    lineAnswers[i]->addSprite();
  }
  for (std::size_t i = 0; i < n; ++i) {
    pens[i]->pen->update();
    pens[i]->card = lineChoices[i];
    pens[i]->key = std::to_string(lineChoices[i]->letterId);
  }

  // Walls around the open middle.
  auto wall = [&](double x0, double y0, double x1, double y1) {
    auto a = lg.contentToLocal(x0, y0), b = lg.contentToLocal(x1, y1);
    auto s = MakeSensor(lg, std::max(1.0, b.x - a.x), std::max(1.0, b.y - a.y), (a.x + b.x) / 2, (a.y + b.y) / 2,
                        "wall", "wall", nullptr, {}, linesGroup);
    if (s) walls.push_back(s);
  };
  const double H = ContentH();
  wall(0, 0, W, cb.yMin - 25);
  // The side walls cover the card columns. A pen starts 40 px to the right of the left one and a
  // ring stands 45 px before the right one, so a line drawn straight across meets the ring first.
  wall(0, 0, cb.xMax, H);
  wall(ab.xMin, 0, ab.xMin + cb.xMax, H);
  wall(0, v.bottom - 3, W, v.bottom);

  for (auto* col : {ansCol.get(), choCol.get()}) {
    auto list = col == ansCol.get() ? lineAnswers : lineChoices;
    // The cards move to the game group before the emptied columns are removed, as they would
    // otherwise go with them. The sign shown on an answer later is placed by the card's own x and
    // y.
    for (auto& c : list) IsolateFromGroup(c, *col, m_.gameGroup.get());
  }
  SafeRemove(ansCol), SafeRemove(choCol);
  m_.gameGroup->insert(linesGroup);
}

// --- pens and rings ------------------------------------------------------------------------

void LineMatching::enableAllPens() {
  for (auto& p : pens) {
    if (p->endMarker) continue;
    p->pen->setVisible(true);
    p->pen->enable();
    p->pen->show(false, true, {}, true);
  }
}

// Does two opposite things. With except, as a stroke begins, the other unmatched pens shrink out
// of sight. Without it, every unmatched pen is rolled back, given its scale and alpha again,
// enabled and focused, in spite of the method's name.
void LineMatching::disableAllPens(drawsmooth::Pen* except) {
  for (auto& p : pens) {
    if (p->pen.get() == except || p->endMarker) continue;
    p->pen->rollback();
    if (except) {
      kit().to(p->pen, engine::TweenParams{}.xScale(0.1).yScale(0.1).alpha(0).withTime(300));
    } else {
      p->pen->setAlpha(1);
      p->pen->setXScale(drawsmooth::PEN_SCALE), p->pen->setYScale(drawsmooth::PEN_SCALE);
      p->pen->enable();
      p->pen->startFocusing();
    }
  }
}

void LineMatching::showAnswerRings() {
  for (auto& r : ansRings) {
    r->setVisible(true);
    ElasticOutOptions eo;
    eo.factor = 0.5;
    ElasticOut(r, eo);
  }
}
void LineMatching::startFocusAnswerRings() {
  for (auto& r : ansRings) r->startFocus();
}
void LineMatching::pauseFocusAnswerRings() {
  for (auto& r : ansRings) r->pauseFocus();
}
void LineMatching::stopFocusAnswerRings(bool animate) {
  for (auto& r : ansRings) r->stopFocus(animate);
}

// Ends a stroke at a wall, a wrong ring or a release on the way. The pen is disabled at once, but
// hiding the sign, removing the marker and bringing the pens back wait 1000 ms.
void LineMatching::abortPen(LinePen& p) {
  PlaySound(NEGATIVE_SOUND, EFX_CHANNEL2, {});
  p.pen->disable();
  std::weak_ptr<bool> alive = m_.alive_;
  // p.marker is emptied below so that the next stroke can place its own; the delayed call reaches
  // the old picture through this weak pointer.
  std::weak_ptr<engine::DisplayObject> marker = p.marker;
  kit().performWithDelay(1000, [this, alive, marker] {
    if (alive.expired()) return;
    m_.hideSignImage(SignKind::Wrong, true);
    disableAllPens();
    if (auto m = marker.lock()) SafeRemove(m);
  });
  p.marker.reset();
  stopFocusAnswerRings(true);
  if (auto* w = World(); w && p.pen->microSensor) w->removeCollisionListeners(p.pen->microSensor.get());
  p.listening = false;
}

// Only the "began" phase of an overlap at the pen's tip is judged: the
// "ended" phase of the same meeting neither counts a line twice nor aborts
// a matched one.
void LineMatching::onPenSensorCollision(engine::physics::CollisionEvent& e, LinePen& p, KitSensor& other) {
  if (e.phase != engine::physics::CollisionPhase::Began || p.endMarker || !p.listening) return;
  if (other.type == "wall") return abortPen(p);
  if (other.type != "answer") return;
  auto ring = std::dynamic_pointer_cast<Ring>(other.owner.lock());
  auto answer = std::dynamic_pointer_cast<ui::LetterCard>(other.card.lock());
  if (!ring || !answer) return;
  SignOptions so;
  so.x = answer->x(), so.y = answer->y(), so.w = answer->contentWidth(), so.h = answer->contentHeight();
  so.startAlpha = 0.8;
  // Paused for both outcomes: a right line resumes it once the letter is spoken and the pens are
  // back, a wrong one after 1000 ms, and the line that completes the game not at all.
  if (m_.gameWatch) m_.gameWatch->pause();
  auto rc = ring->localToContent(0, 0);
  std::weak_ptr<bool> alive = m_.alive_;
  // Both keys are letter ids as text: if row 0 shows the choice card of letter 9, its pen has "9"
  // and fits the ring of letter 9, in whatever row that stands.
  if (p.key == other.key) {
    PlaySound(WINK_SOUND, EFX_CHANNEL2, {});
    if (m_.gameWatch) m_.gameWatch->addTime(5, true);
    m_.showSignImage(SignKind::Correct, so);
    m_.showTimeNotify(1, rc.x, rc.y - 45);
    auto choice = p.card.lock();
    for (auto* c : {answer.get(), choice.get()})
      if (c && c->bgRect) kit().to(c->bgRect, engine::TweenParams{}.alpha(0.1).withTime(300));
    p.pen->smoothen();
    p.pen->disable();
    p.pen->deactivate();
    p.listening = false;
    stopFocusAnswerRings(true);
    if (!p.endMarker) {
      p.endMarker = Picture(*linesGroup, "images/mini/ring.png");
      if (auto last = p.pen->getLastPoint(); last && p.endMarker) p.endMarker->setPosition(last->x, last->y);
      // endMarker is also the flag that a pen is done, tested throughout this code, so an empty
      // group stands in when the picture is missing.
      if (!p.endMarker) p.endMarker = engine::Group::make();
      p.pen->setVisible(false);
    }
    // Each step starts from the callback of the one before: ring gone, card played, 500 ms, both
    // cards marked, letter spoken. The cards are held weakly and alive is tested again on the way,
    // since the game may end in between.
    std::weak_ptr<ui::LetterCard> wa = answer, wc = choice;
    ring->disappear([this, alive, wa, wc] {
      auto a = wa.lock();
      if (alive.expired() || !a) return;
      a->play([this, alive, wa, wc] {
        kit().performWithDelay(500, [this, alive, wa, wc] {
          auto a2 = wa.lock();
          if (alive.expired() || !a2) return;
          a2->showCorrect();
          if (auto c = wc.lock()) c->showCorrect();
          m_.speakLetter(a2->letterStr, [this, alive] {
            if (alive.expired()) return;
            // The line counts only after the speech. With four pens the fourth makes 4 >= 4 and
            // ends the game before the pens or the clock are brought back.
            ++lineSuccessCount;
            if (lineSuccessCount >= static_cast<int>(pens.size())) return SafeExecute(m_.onGameFinish);
            bool any = false;
            for (auto& q : pens) {
              if (q->endMarker) continue;
              q->pen->rollback();
              q->pen->setAlpha(1), q->pen->setVisible(true);
              q->pen->show(false, true, {}, true);
              any = true;
            }
            // The remaining pens are shown first; they are enabled and the clock resumes only 300
            // ms later.
            kit().performWithDelay(any ? 300 : 1, [this, alive] {
              if (alive.expired()) return;
              for (auto& q : pens)
                if (!q->endMarker) q->pen->enable();
              if (m_.gameWatch) m_.gameWatch->resume();
            });
          });
        });
      });
    });
  } else {
    m_.showSignImage(SignKind::Wrong, so);
    m_.showTimeNotify(-1, rc.x, rc.y - 45);
    abortPen(p);
    if (m_.gameWatch) m_.gameWatch->minusTime(5);
    // The same 1000 ms that abortPen waits before it hides the sign and frees the pens, so the
    // clock stands still until the player can draw again.
    kit().performWithDelay(1000, [this, alive] {
      if (!alive.expired() && m_.gameWatch) m_.gameWatch->resume();
    });
  }
}

}  // namespace legacy
