/*
 * Runs a drag-and-drop turn from press to judgement on the base game's collision, sign and sound
 * helpers. Collision events write hitting, isCorrect and other on the card; the release reads
 * them, settles the drop and leaves the verdict to a delayed call. The turn is guarded by
 * currentChoice, judging and held_, so a path that lets play go on has to end in unlock. Delayed
 * calls carry weak pointers and do nothing once the game, card or place is gone.
 */
#include "minigames/drop_play.h"

#include "engine/core/runtime.h"
#include "engine/display/shapes.h"
#include "engine/physics/physics.h"
#include "foundation/constants.h"
#include "foundation/global.h"
#include <map>

#include "modules/common/safe.h"
#include "modules/common/tables.h"
#include "modules/script/thai_text.h"
#include "modules/common/vutils_display.h"
#include "modules/common/vutils_minigame.h"
#include "ui/game_ui.h"

namespace minigames {

namespace {
using engine::kit;
}  // namespace

namespace {
std::map<std::string, std::vector<XmlRecord>>& lists() {
  static std::map<std::string, std::vector<XmlRecord>> l;
  return l;
}
}  // namespace

void clearGameLists() { lists().clear(); }

// The map key joins file and tag, so two tags of one file are separate lists. A list that loads
// empty is stored too and is not read again. The reference stays valid while other lists are
// added, until clearGameLists runs.
std::vector<XmlRecord>& gameList(const std::string& file, const std::string& tag) {
  auto [it, fresh] = lists().try_emplace(file + "#" + tag);
  if (fresh) it->second = vutils::loadRecords(file, tag);
  return it->second;
}

std::vector<XmlRecord> drawFromList(const std::string& file, const std::string& tag, std::size_t n) {
  return vutils::drawFirst(gameList(file, tag), n);
}

// --- cards ----------------------------------------------------------------

void DropCard::enable() {
  Choice::enable();
  // drag is null until armCard has run, so a card that is not armed yet changes its Choice state
  // alone.
  if (drag) drag->enable();
}

void DropCard::disable() {
  Choice::disable();
  if (drag) drag->disable();
}

void DropCard::goHome(double ms, std::function<void()> done) {
  if (auto* st = stage()) st->clearFocusOf(this);
  // The sensor is placed in content coordinates, hence the conversion from the parent. It jumps
  // home at once while the card still slides, so it does not sweep over other places on the way.
  if (sensor) {
    auto* p = parent();
    const engine::Point c = p ? p->localToContent(xStart, yStart) : engine::Point{xStart, yStart};
    sensor->setPosition(c.x, c.y);
  }
  if (ms <= 0) {
    setPosition(xStart, yStart);
    if (done) done();
    return;
  }
  kit().to(std::static_pointer_cast<engine::DisplayObject>(shared_from_this()),
           engine::TweenParams{}.x(xStart).y(yStart).withTime(ms).then(std::move(done)));
}

DropCardPtr makeDropCard(const std::string& text, LetterKey key, vutils::CardKind cardType) {
  auto c = std::make_shared<DropCard>();
  c->name = "dropCard";
  c->setAnchorChildren(true);
  c->setAnchor(0.5, 0.5);
  vutils::CardOptions o;
  o.id = std::to_string(key);
  o.cardType = cardType;
  c->face = vutils::createLetterCard(text, o);
  c->insert(c->face);
  c->key = key;
  // Shares the face's lock image with the base, whose enableAll fades it through this pointer.
  c->lockImage = c->face->lockImage;
  return c;
}

// --- places ---------------------------------------------------------------

void DropSlot::setEnabled(bool on) {
  enabled = on;
  if (!on && !cover) {
    // The box is measured before the cover is inserted, so the cover does not count in it. A slot
    // without extent still gets a cover of 1 by 1.
    const auto b = localBounds();
    auto r = engine::Rect::make(std::max(1.0, b.width()), std::max(1.0, b.height()));
    r->name = "slotCover";
    r->setPosition((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
    r->setAlpha(0);
    // At alpha 0 the cover would not be hit without this flag, and taps would reach the slot
    // below.
    r->setHitTestable(true);
    r->onTouch([](engine::TouchEvent&) { return true; });
    insert(r);
    cover = r;
  }
  if (cover) {
    cover->setVisible(!on);
    // Children inserted after the cover was made would otherwise lie above it and take the taps.
    cover->toFront();
  }
}

// --- a drop -----------------------------------------------------------------

void DropGame::armCard(const DropCardPtr& card) {
  if (!card) return;
  vutils::SensorOptions so;
  so.id = std::to_string(card->key);
  so.stype = "choice";
  so.body = card->face ? card->face->background : nullptr;
  so.onCollision = choiceCollisionHandler();
  card->sensor = vutils::addSensor(card, so);
  DragOptions d;
  d.alwaysOnTop = true;
  if (card->sensor) d.childs = {card->sensor};
  // The drag handlers are stored with the card, so a strong pointer to it here would keep the card
  // alive through itself.
  std::weak_ptr<Game> w = weak_from_this();
  std::weak_ptr<DropCard> wc = card;
  d.onPress = [w, wc](engine::TouchEvent&) {
    auto g = std::static_pointer_cast<DropGame>(w.lock());
    auto c = wc.lock();
    if (g && c) g->onChoicePress(*c);
  };
  d.onRelease = [w, wc](engine::TouchEvent&) {
    auto g = std::static_pointer_cast<DropGame>(w.lock());
    auto c = wc.lock();
    if (g && c) g->onChoiceRelease(*c);
  };
  card->drag = SetDrag(*card, d);
  // The qualified call skips DropCard's override: the drag just made is left as it is.
  card->Choice::enable();
}

void DropGame::armSlot(const DropSlotPtr& slot, const std::shared_ptr<engine::DisplayObject>& body,
                       std::optional<double> width, std::optional<double> height) {
  if (!slot) return;
  vutils::SensorOptions so;
  // A drop is right when both sensor ids are equal: card key 12 and slot key 12 both give "12". No
  // collision handler is set here, because the card's sensor does the comparing.
  so.id = std::to_string(slot->key);
  so.stype = "answer";
  so.body = body;
  so.width = width;
  so.height = height;
  vutils::addSensor(slot, so);
}

// Null when the card has met nothing, or when what it met is gone or is no DropSlot. The pointer
// is not owned; the caller must lock the slot before keeping it for later.
DropSlot* DropGame::slotOf(const DropCard& card) const {
  auto s = card.other.lock();
  return s ? dynamic_cast<DropSlot*>(s->owner.lock().get()) : nullptr;
}

void DropGame::hold() {
  if (held_) return;
  held_ = true;
  pause();
}

void DropGame::unhold() {
  if (!held_) return;
  held_ = false;
  resume();
}

void DropGame::onChoicePress(DropCard& card) {
  if (judging) return;
  currentChoice = std::static_pointer_cast<DropCard>(card.shared_from_this());
  disableAll(choices, &card);
  onPressed(card);
}

void DropGame::onChoiceRelease(DropCard& card) {
  // The first release clears currentChoice, so a repeated one fails this test.
  if (judging || currentChoice.lock().get() != &card) return;
  currentChoice.reset();
  settleOverlaps();
  onReleased(card);
  DropSlot* slot = card.hitting ? slotOf(card) : nullptr;
  if (!slot) {
    card.goHome(100);
    // Leaving a place clears hitting but not other, so slotOf can still name the place last met
    // although this is a miss.
    onMissed(card, slotOf(card));
    unlock();
    return;
  }
  judging = true;
  placeChoice(card, *slot);
  disableAll(choices, &card);
  card.disable();
  onLanded(card, *slot);
  // pause stops the kit's timers, so the hold has to come before the judgement timer is made;
  // otherwise that timer would be stopped as well.
  hold();
  auto cardPtr = std::static_pointer_cast<DropCard>(card.shared_from_this());
  auto slotPtr = std::static_pointer_cast<DropSlot>(slot->shared_from_this());
  std::weak_ptr<DropCard> wc = cardPtr;
  std::weak_ptr<DropSlot> ws = slotPtr;
  // Copied now, since collision events after the card has been moved can still rewrite isCorrect.
  const bool right = card.isCorrect;
  kit().performWithDelay(1000, later<DropGame>([wc, ws, right](DropGame& g) {
    g.judging = false;
    auto c = wc.lock();
    auto s = ws.lock();
    if (!c || !s) return;
    if (right) {
      vutils::removeSensor(*c);
      c->sensor.reset();
      vutils::removeSensor(*s);
      g.onRight(*c, *s);
      return;
    }
    g.showWrongSign(*c);
    g.doWrong();
    // A sign that is not kept is gone after 400 + 200 = 600 ms, so it has faded before the card
    // leaves at 800 ms, which is 1800 ms after the release.
    kit().performWithDelay(800, g.later<DropGame>([wc, ws](DropGame& g2) {
      auto c2 = wc.lock();
      auto s2 = ws.lock();
      if (!c2 || !s2) return;
      c2->goHome(100);
      g2.onReturned(*c2, *s2);
      g2.unlock();
    }));
  }));
}

void DropGame::onLanded(DropCard&, DropSlot&) {
  for (auto* p : places()) {
    p->setEnabled(false);
    if (p->speakerImg) p->speakerImg->setAlpha(0.7);
  }
}

void DropGame::onReturned(DropCard&, DropSlot& slot) {
  if (slot.speakerImg) slot.speakerImg->setVisible(true);
}

void DropGame::onMissed(DropCard&, DropSlot* slot) {
  if (slot && slot->speakerImg) slot->speakerImg->setVisible(true);
}

void DropGame::unlock() {
  for (auto* p : places()) {
    p->setEnabled(true);
    if (p->speakerImg) p->speakerImg->setAlpha(1);
  }
  enableAll(choices);
  unhold();
}

std::function<void()> DropGame::unlockOrWin() {
  // Compares successCount, so doCorrect must have counted the answer before this call runs.
  return later<DropGame>([](DropGame& g) {
    if (g.successCount < g.goals) g.unlock();
    else g.win();
  });
}

void DropGame::fadeOutLure() {
  for (auto& c : choices) {
    if (!c->isVisible() || c->alpha() < 1) continue;
    kit().to(c, engine::TweenParams{}.alpha(0).withTime(300));
    vutils::removeSensor(*c);
    c->sensor.reset();
  }
}

// With three places the replays start at 0, 2000 and 4000 ms and the report comes at 7000 ms.
void DropGame::replayInTurn(std::size_t i) {
  const std::size_t n = places().size();
  if (i >= n) return;
  replayPlace(i);
  if (i + 1 < n)
    kit().performWithDelay(2000, later<DropGame>([i](DropGame& g) { g.replayInTurn(i + 1); }));
  else
    kit().performWithDelay(3000, later<DropGame>([](DropGame& g) { g.report(); }));
}

void DropGame::fadePlaces() {
  placeFades_.clear();
  for (auto* p : places())
    placeFades_.push_back(kit().to(std::static_pointer_cast<engine::DisplayObject>(p->shared_from_this()),
                                   engine::TweenParams{}.alpha(0).withTime(500)));
}

void DropGame::keepPlaces() {
  // The fades must be cancelled first, or they would go on lowering the alpha set below.
  for (auto h : placeFades_) kit().cancel(h);
  placeFades_.clear();
  for (auto* p : places()) p->setAlpha(1);
}

void DropGame::vanish(DropCard& card, bool sign) {
  auto self = std::static_pointer_cast<engine::DisplayObject>(card.shared_from_this());
  std::weak_ptr<engine::DisplayObject> w = self;
  // The sign takes its place from the card's box, so it is made before the card starts to shrink.
  if (sign) showCorrectSign(card);
  kit().to(self, engine::TweenParams{}.xScale(0.01).yScale(0.01).alpha(0).withTime(300).then([w] {
    if (auto c = w.lock()) c->setVisible(false);
  }));
}

// Needs view and centerY, which initialize sets before it calls build, so build is the earliest
// place to call this.
void DropGame::refuse(const TextPair& message) {
  refused = true;
  auto t = NewThaiText(std::string(Tx(message, Global().settings.lang())), 0, 0, std::string(PRIMARY_FONT), 30);
  t->name = "refusedMessage";
  t->setAnchor(0.5, 0.5);
  t->setFillColor(1, 1, 1);
  const auto vis = ui::VisibleArea();
  vutils::autoResize(*t, 0.9 * (vis.right - vis.left));
  t->setPosition(engine::rt().contentWidth() / 2.0, centerY);
  view->insert(t);
}

void DropGame::onDispose() {
  for (auto& c : choices)
    if (c) {
      vutils::removeSensor(*c);
      c->sensor.reset();
      RemoveDrag(*c);
    }
  disposeBoard();
}

}  // namespace minigames
