// The matching board of tiles and pictures with sensors.

#include "legacy/match_helper.h"

#include "engine/core/runtime.h"
#include "engine/display/image.h"
#include "engine/physics/physics.h"
#include "legacy/kit_internal.h"
#include "modules/common/layout.h"
#include "modules/common/safe.h"
#include "modules/common/tables.h"
#include "modules/common/touch.h"

namespace match_helper {

using legacy::DropSensor;
using legacy::MakeSensor;

// --- tiles ---------------------------------------------------------------------------

void Tile::onRemoved() {
  // A tween still running would go on moving or fading a tile that is no longer on the board, so
  // both are cancelled first.
  SafeCancel(fade_), SafeCancel(move_);
  // The sensor is inserted in the board's group and not in the tile, so removing the tile does not
  // take it along; it has to be dropped here. A sensor already dropped is passed over.
  DropSensor(sensor);
  engine::Group::onRemoved();
}
// With a lock picture the tile keeps its full alpha and only the lock shows; without one the whole
// tile goes half transparent. The drag is kept, so enable can switch it on again.
void Tile::disable() {
  disabled = true;
  if (lockImage) lockImage->setVisible(true), lockImage->setAlpha(1);
  else setAlpha(0.5);
  if (drag_) drag_->disable();
}
// The lock fades out over 200 ms but stays visible with alpha 0, which is why disable sets its
// alpha as well as its visibility.
void Tile::enable() {
  disabled = false;
  if (lockImage) {
    SafeCancel(fade_);
    fade_ = legacy::plain().to(lockImage, engine::TweenParams{}.alpha(0).withTime(200));
  } else {
    setAlpha(1);
  }
  if (drag_) drag_->enable();
}
// Brings the tile back to the place layoutRow recorded for it. The sensor jumps there at once even
// when the tile takes 100 ms to slide, so the two are apart for that time. An earlier slide is
// cancelled first, or it would pull against the new position.
void Tile::restore(bool animate) {
  SafeCancel(move_);
  move_ = {};
  if (sensor) sensor->setPosition(xStart, yStart);
  if (animate) move_ = legacy::plain().to(ptr(), engine::TweenParams{}.x(xStart).y(yStart).withTime(100));
  else setPosition(xStart, yStart);
}
// The label also becomes the matching key. Where the two differ, call setKey after setText, since
// setText overwrites the key.
void Tile::setText(const std::string& t) {
  if (text) text->setText(t);
  if (sensor) sensor->key = t;
}
void Tile::setKey(const std::string& k) {
  if (sensor) sensor->key = k;
}
// Final, unlike disable: with drag_ empty, a later enable only changes the look. Drags are set up
// in New alone.
void Tile::removeDrag() {
  RemoveDrag(*this);
  drag_.reset();
}
void Tile::removeSensor() { DropSensor(sensor); }

// --- the board ------------------------------------------------------------------------

std::shared_ptr<Board> New(BoardOptions o) {
  auto b = std::shared_ptr<Board>(new Board());
  b->o_ = o;
  auto& group = o.screenGroup ? *o.screenGroup : static_cast<engine::Group&>(engine::rt().stage());
  // The drag handlers hold a bare pointer to the board and may outlive it. This weak copy expires
  // together with the board's alive_, so each handler tests it before touching self.
  std::weak_ptr<bool> alive = b->alive_;
  Board* self = b.get();
  for (std::size_t i = 0; i < o.choiceLabels.size(); ++i) {
    auto t = std::make_shared<Tile>();
    t->name = "board-tile-" + std::to_string(i + 1);
    t->image = engine::Image::make(o.choiceImage);
    double w = 0, h = 0;
    if (t->image) {
      t->image->setAnchor(0, 0);
      w = t->image->width(), h = t->image->height();
      t->image->setPosition(-w / 2, 0);
      t->insert(t->image);
    }
    t->text = legacy::Label(t.get(), o.choiceLabels[i], o.choiceFont, o.choiceFontSize);
    t->text->setFillColor(ConvHexColorRGBA(o.choiceFontColor));
    t->text->setPosition(0, h / 2 + o.choiceTextShiftY);
    if (!o.choiceLockImage.empty())
      if ((t->lockImage = engine::Image::make(o.choiceLockImage))) {
        t->lockImage->setAnchor(1, 1);
        t->lockImage->setPosition(w / 2, h);
        t->lockImage->setVisible(false);
        t->insert(t->lockImage);
      }
    group.insert(t);
    b->choices.push_back(t);
  }
  // The row must be laid out before the sensors are made, because MakeSensor takes its position
  // from the tile.
  b->layoutRow(false);
  for (std::size_t i = 0; i < b->choices.size(); ++i) {
    auto& t = b->choices[i];
    // A tile beyond the end of the key list gets an empty key, and onCollision ignores sensors
    // without a key.
    const std::string key = i < o.keys.size() ? o.keys[i] : "";
    double w = t->image ? t->image->width() : 0, h = t->image ? t->image->height() : 0;
    t->sensor = MakeSensor(group, w, h, t->x(), t->y(), "choice", key, t, o.choiceSensorShape);
    DragOptions d;
    d.alwaysOnTop = true;
    if (t->sensor) d.childs = {t->sensor};
    // Held weakly because the tile owns the drag that is built from these handlers; a strong
    // pointer could keep the tile alive through itself.
    std::weak_ptr<Tile> weak = t;
    d.onPress = [self, alive, weak](engine::TouchEvent& e) {
      auto tile = weak.lock();
      if (alive.expired() || !tile || tile->disabled) return;
      if (tile->sensor) tile->sensor->toFront();
      self->currentChoice = tile;
      // A match left over from an earlier tile must not count for this one.
      self->mathSuccess = false;
      SafeExecute(self->o_.onChoicePress, e);
    };
    d.onDrag = [self, alive](engine::TouchEvent& e) {
      if (!alive.expired()) SafeExecute(self->o_.onChoiceDrag, e);
    };
    // Exactly one of success, fail and cancel is reported, and the general release callback comes
    // after it. Success is tested first; fail means a picture is covered but the match flag is
    // off; cancel means no picture is covered.
    d.onRelease = [self, alive](engine::TouchEvent& e) {
      if (alive.expired()) return;
      auto cur = self->currentChoice.lock();
      auto hit = self->hittingPair.lock();
      BoardEvent ev{&e, cur.get(), cur ? cur->pair.lock().get() : nullptr, hit.get()};
      if (self->mathSuccess) {
        self->hittingPair.reset();
        SafeExecute(self->o_.onMatchSuccess, ev);
      } else if (hit) {
        SafeExecute(self->o_.onMatchFail, ev);
      } else {
        SafeExecute(self->o_.onMatchCancel, ev);
      }
      SafeExecute(self->o_.onChoiceRelease, e);
    };
    t->drag_ = SetDrag(*t, d);
  }
  // The pictures.
  const bool paths = !o.choicePairs.empty() && std::holds_alternative<std::string>(o.choicePairs[0]) &&
                     std::get<std::string>(o.choicePairs[0]).find(".png") != std::string::npos;
  // The first entry decides for the whole list whether pictures are paths or ready objects. An
  // entry of the other kind, or an image that can't be made, is skipped, so pairs can be shorter
  // than choices and their indices may then differ.
  for (std::size_t i = 0; i < o.choicePairs.size(); ++i) {
    std::shared_ptr<engine::DisplayObject> p;
    if (paths && std::holds_alternative<std::string>(o.choicePairs[i]))
      p = engine::Image::make(std::get<std::string>(o.choicePairs[i]));
    else if (!paths && std::holds_alternative<std::shared_ptr<engine::DisplayObject>>(o.choicePairs[i]))
      p = std::get<std::shared_ptr<engine::DisplayObject>>(o.choicePairs[i]);
    if (!p) continue;
    p->name = "board-picture-" + std::to_string(i + 1);
    if (i < b->choices.size()) {
      p->setX(b->choices[i]->x());
      b->choices[i]->pair = p;
    }
    // With a content height of 320, no pairY and a picture 100 wide, y is 160 - 25 = 135.
    p->setY(o.pairY.value_or(legacy::ContentH() / 2) - p->contentWidth() / 4);
    group.insert(p);
    const std::string key = i < o.keys.size() ? o.keys[i] : "";
    b->pairSensors.push_back(
        MakeSensor(group, p->contentWidth(), p->contentHeight(), p->x(), p->y(), "pair", key, p, o.pairSensorShape));
    b->pairs.push_back(p);
  }
  return b;
}

// The first tile's size stands for all. Four tiles 100 wide with a gap of 20 make a row of 460; on
// content 480 wide it starts at 10, and the tiles' x positions are 60, 180, 300 and 420.
void Board::layoutRow(bool byCentre) {
  if (choices.empty() || !choices[0]->image) return;
  const double w = choices[0]->image->width(), h = choices[0]->image->height();
  const double n = static_cast<double>(choices.size());
  const double rowW = n * w + (n - 1) * o_.choiceGap;
  const double left = o_.choiceX.value_or(legacy::ContentW() / 2 - rowW / 2);
  const double top = o_.choiceY.value_or(legacy::ContentH() - h - o_.choiceGap);
  for (std::size_t i = 0; i < choices.size(); ++i) {
    auto& t = choices[i];
    const double x = left + static_cast<double>(i) * (w + o_.choiceGap) + w / 2;
    if (!byCentre) {
      t->setPosition(x, top);
    } else {
      const double cy = top + w / 2;  // the centre as the row is laid out again
      t->setPosition(x, cy - h / 2);
      if (t->sensor) t->sensor->setPosition(x, cy);
    }
    // This is the place restore returns to, so it has to follow each new layout.
    t->xStart = t->x(), t->yStart = t->y();
  }
}

void Board::onCollision(engine::DisplayObject* oa, engine::DisplayObject* ob, engine::physics::CollisionPhase phase) {
  auto* a = dynamic_cast<legacy::KitSensor*>(oa);
  auto* b = dynamic_cast<legacy::KitSensor*>(ob);
  if (!a || !b || a->key.empty() || b->key.empty()) return;
  if (phase == engine::physics::CollisionPhase::Began) {
    mathSuccess = a->key == b->key;
    if (a->type == b->type) return;
    auto* pairSensor = a->type == "pair" ? a : b;
    // The physics world may name the two sensors in either order; the picture's one is kept, and
    // only weakly, so a freed sensor reads as no hit.
    hittingPair = std::static_pointer_cast<legacy::KitSensor>(pairSensor->ptr());
  } else if (phase == engine::physics::CollisionPhase::Ended) {
    mathSuccess = false;
    hittingPair.reset();
  }
}

void Board::startGame() {
  auto* w = legacy::World();
  if (!w) return;
  std::weak_ptr<bool> alive = alive_;
  w->setGlobalCollisionListener([this, alive](engine::physics::CollisionEvent& e) {
    if (!alive.expired()) onCollision(e.object1, e.object2, e.phase);
  });
}

void Board::stopGame() {
  if (auto* w = legacy::World()) w->setGlobalCollisionListener({});
}

// Ends play for good, since the tiles lose their drags. The last pressed tile is put back without
// animation first.
void Board::disable() {
  if (auto cur = currentChoice.lock(); cur && cur->isVisible()) cur->restore(false);
  for (auto& t : choices) {
    t->removeDrag();
    t->setAlpha(0.5);
  }
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    pairs[i]->setAlpha(0.5);
    if (i < pairSensors.size() && pairSensors[i]) pairSensors[i]->setVisible(false);
  }
  engine::rt().stage().setFocusAll(nullptr);
}

// Only the tiles change places. Each keeps its key, sensor and own picture, so afterwards
// choices[i] need not belong to pairs[i].
void Board::shuffle() {
  Shuffle(choices);
  layoutRow(true);
}

void Board::free() {
  for (auto& t : choices) {
    t->removeSensor();
    SafeRemove(t);
  }
  choices.clear();
  for (auto& s : pairSensors) DropSensor(s);
  pairSensors.clear();
  for (auto& p : pairs) SafeRemove(p);
  pairs.clear();
}

}  // namespace match_helper
