#pragma once
// The drag-and-drop play the sound and word games share: letter cards the
// child drags (DropCard), the places they are dropped on (DropSlot), and
// DropGame, which runs one drop from press to judgement on the base's
// helpers (onChoiceCollision, placeChoice, disableAll, enableAll, the signs,
// doCorrect and doWrong). A kind lays out its board, arms its cards with
// armCard and its places with armSlot, and says what a right drop does.
//
// One drop, one judgement: a press locks the other cards; a release over a
// place (the card's sensor met it last and has not left it; the overlaps
// where the sensors stand at the release count, see settleOverlaps) puts
// the card on it, locks the board, pauses the game and judges 1000 ms
// later; a second release or a release while a drop is judged is ignored.
// A release away from every place sends the card home in 100 ms, unlocks
// the cards and resumes only a pause this play made.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/gametext.h"
#include "foundation/xml_loader.h"
#include "minigames/game.h"
#include "minigames/keys.h"
#include "modules/common/touch.h"
#include "modules/common/vutils_minigame.h"

namespace minigames {

// The records of tag in a game's data file (read once, kept for the run),
// and the first n of them after shuffling that list in place.
std::vector<XmlRecord>& gameList(const std::string& file, const std::string& tag);
std::vector<XmlRecord> drawFromList(const std::string& file, const std::string& tag, std::size_t n);
// Forgets the lists read (tests; a new resource pack).
void clearGameLists();

// A letter card that follows the finger; its sensor follows it.
class DropCard : public Choice {
 public:
  std::shared_ptr<vutils::LetterCard> face;
  LetterKey key = 0;
  double xStart = 0, yStart = 0;  // home, in the parent's coordinates
  std::shared_ptr<DragSupport> drag;
  void enable() override;
  void disable() override;
  // Home over ms (0: at once), the sensor there at once; then done.
  void goHome(double ms = 100, std::function<void()> done = {});
  // The present place becomes home.
  void keepHome() { xStart = x(), yStart = y(); }
};
using DropCardPtr = std::shared_ptr<DropCard>;
// The card of a letter: text shown, key compared, and the card's kind.
DropCardPtr makeDropCard(const std::string& text, LetterKey key, vutils::CardKind cardType);

// A place cards are dropped on. Disabled, it takes no taps (a cover over it
// swallows them).
class DropSlot : public Slot {
 public:
  LetterKey key = 0;
  bool enabled = true;
  virtual void setEnabled(bool on);
  // The cover over the slot's box (made at the first disable).
  std::shared_ptr<engine::DisplayObject> cover;
};
using DropSlotPtr = std::shared_ptr<DropSlot>;

class DropGame : public Game {
 public:
  std::vector<std::shared_ptr<Choice>> choices;  // the DropCards in play
  std::weak_ptr<DropCard> currentChoice;
  bool judging = false;  // from a drop until its judgement

  // The card's drop sensor (stype "choice", a square of half its on-screen
  // width) and its drag handlers; the card goes to the front when pressed.
  void armCard(const DropCardPtr& card);
  // The place's sensor (stype "answer") over body, of the given on-screen
  // size (default half the place's width, square).
  void armSlot(const DropSlotPtr& slot, const std::shared_ptr<engine::DisplayObject>& body,
               std::optional<double> width = {}, std::optional<double> height = {});
  virtual void onChoicePress(DropCard& card);
  virtual void onChoiceRelease(DropCard& card);
  // The board's places that take taps and show a speaker (none by default).
  virtual std::vector<DropSlot*> places() { return {}; }
  // Every card enabled, their locks fading; every place enabled with its
  // speaker opaque; what pause held resumes.
  virtual void unlock();
  // A game that cannot be dealt: the message (Thai, English) in the play
  // band and nothing to play; begin does nothing afterwards.
  void refuse(const TextPair& message);
  bool refused = false;
  static DropCard* asCard(const std::shared_ptr<Choice>& c) { return dynamic_cast<DropCard*>(c.get()); }

 protected:
  // No board (refuse): begin does nothing.
  bool canBegin() const override { return !refused; }
  // The cards' sensors and drags go, then the kind's board.
  void onDispose() final;
  virtual void disposeBoard() {}
  // The kind's part of a drop.
  virtual void onPressed(DropCard&) {}
  virtual void onReleased(DropCard&) {}
  // After a drop has landed on slot and the cards are locked: every place
  // disabled, its speaker at 0.7.
  virtual void onLanded(DropCard&, DropSlot&);
  virtual void onRight(DropCard& card, DropSlot& slot) = 0;
  // A wrong drop's card is home again: the place shows its speaker again.
  virtual void onReturned(DropCard&, DropSlot& slot);
  // A card let go away from every place, on its way home; the place it last
  // met, if any, shows its speaker again.
  virtual void onMissed(DropCard&, DropSlot* slot);
  // A right answer's end: unlock while goals remain, else win (a weak call).
  std::function<void()> unlockOrWin();
  // The review: the cards still fully opaque (the lure) fade out in 300 ms
  // and lose their sensors.
  void fadeOutLure();
  // Place i replayed (replayPlace), the next one 2000 ms later; report
  // 3000 ms after the last.
  void replayInTurn(std::size_t i);
  virtual void replayPlace(std::size_t) {}
  // The report fades the places out in 500 ms; the score frame keeps them.
  void fadePlaces();
  void keepPlaces();
  // The slot the card's sensor last met.
  DropSlot* slotOf(const DropCard& card) const;
  // Pauses the game once; hold again does nothing until unhold.
  void hold();
  void unhold();
  bool held() const { return held_; }
  // The right card goes: shrinks to 0.01 while fading in 300 ms, then hidden,
  // with the correct sign at its centre unless sign is false.
  void vanish(DropCard& card, bool sign = true);
  // A weak call on this play as its kind K.
  template <class K>
  std::function<void()> later(std::function<void(K&)> fn) {
    return [w = weak_from_this(), fn] {
      if (auto self = w.lock()) fn(static_cast<K&>(*self));
    };
  }

 private:
  bool held_ = false;
  std::vector<engine::Handle> placeFades_;
};

}  // namespace minigames
