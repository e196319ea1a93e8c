/*
 * Runs a game in which cards are dragged into the blank places of a run of neighbouring letters,
 * two of which are given as hints. build() deals the run, the cards and a lure and lays them out;
 * onBegin() then adds sensors and drags. A drop on a blank place goes from onChoiceRelease() to
 * judge(), and a right one on to solve(), with the game paused until the reaction has played out.
 * These steps share answers and choices, which stay empty when build() refuses. ending() walks
 * along the finished run, and onDispose() takes down what onBegin() added.
 */
#include "minigames/sequencing.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/core/runtime.h"
#include "engine/display/image.h"
#include "engine/display/shapes.h"
#include "engine/physics/physics.h"
#include "foundation/constants.h"
#include "foundation/xml_loader.h"
#include "minigames/refusal.h"
#include "minigames/sounds.h"
#include "modules/common/safe.h"
#include "modules/common/sprite_helper.h"
#include "modules/common/tables.h"
#include "modules/script/thai_text.h"
#include "modules/common/vutils_display.h"
#include "modules/common/vutils_minigame.h"
#include "ui/game_ui.h"

namespace minigames {

namespace {

using engine::kit;

using Letters = std::vector<std::pair<LetterKey, std::string>>;
// One list serves all games of this kind. An unset optional means not loaded yet; an empty list
// means loaded with nothing found.
std::optional<Letters>& lettersCache() {
  static std::optional<Letters> cache;
  return cache;
}

constexpr double kSlotW = 109, kSlotH = 110, kSlotGap = 18, kCardGap = 20, kCardDrop = 32;

// Moves obj out of its group into view, keeping its place and size on screen.
void lift(const std::shared_ptr<engine::DisplayObject>& obj, engine::Group& view) {
  auto* from = obj->parent();
  if (!from) return;
  const auto p = obj->localToContent(0, 0);
  // f is the on-screen length of one unit of the old group: in a board scaled by 0.5, an object at
  // scale 1 becomes 0.5 in the view. The view's own scale is not divided out, so the size holds
  // only for a view at scale 1.
  const auto o = from->localToContent(0, 0), u = from->localToContent(1, 0);
  const double f = std::hypot(u.x - o.x, u.y - o.y);
  const double sx = obj->xScale() * f, sy = obj->yScale() * f;
  view.insert(obj);
  const auto q = view.contentToLocal(p.x, p.y);
  obj->setPosition(q.x, q.y);
  obj->setXScale(sx), obj->setYScale(sy);
}

bool playable(const std::shared_ptr<spriteHelper::LetterSprite>& s) { return s && !s->isText && s->sprite; }

}  // namespace

// --- slots and cards ------------------------------------------------------------

void SequenceSlot::blink() {
  // onChoicePress() calls this once the background has reached 0.2, so it swings between 0.2 and
  // 0.1 until unblink() cancels it.
  SafeCancel(blink_);
  if (!background) return;
  engine::TweenParams p = engine::TweenParams{}.alpha(0.1).withTime(500);
  p.iterations = 0, p.reverse = true;
  blink_ = kit().to(background, p);
}

void SequenceSlot::unblink(double ms) {
  // The blink has to be cancelled first, or it would go on changing the alpha set here.
  SafeCancel(blink_);
  blink_ = {};
  if (!background) return;
  if (ms <= 0) {
    background->setAlpha(0);
    return;
  }
  blink_ = kit().to(background, engine::TweenParams{}.alpha(0).withTime(ms));
}

void SequenceCard::enable() {
  // The choice and its drag have to change together; drag is null until onBegin() sets it.
  Choice::enable();
  if (drag) drag->enable();
}

void SequenceCard::disable() {
  Choice::disable();
  if (drag) drag->disable();
}

// --- draws ------------------------------------------------------------------------

const Letters& Sequencing::lettersData() {
  auto& cache = lettersCache();
  if (!cache) {
    // The list is created before the file is read, so a file that fails to load leaves an empty
    // list and is not tried again on the next call.
    cache.emplace();
    if (auto t = xmlLoader::tryLoadXML("consonants.xml"))
      for (const XmlRecord* r : t->all("letter")) {
        const std::string key = r->textOr("key", "");
        if (auto k = letterKeyOf(key)) cache->emplace_back(*k, key);
      }
  }
  return *cache;
}

// Passing nullopt makes the next lettersData() read the file again. A reference taken from
// lettersData() before this call must not be used after it.
void Sequencing::setLettersData(std::optional<Letters> list) { lettersCache() = std::move(list); }

std::optional<Sequencing::Run> Sequencing::getRandomLetters(const Letters& all, int length) {
  const int n = static_cast<int>(all.size());
  if (length < 1 || n - length < 1) return std::nullopt;
  Run run;
  // start is an index from 0 but is drawn from 1, so the list's first letter is never part of a
  // run. With 10 letters and a length of 5, start is 1 to 5 and the last possible run ends on
  // index 9.
  run.start = RandomInt(1, n - length);
  run.letters.assign(all.begin() + run.start, all.begin() + run.start + length);
  return run;
}

// Gives two positions, counted from 1, that are not neighbours. For a count of 5 and a first of 2,
// the partners are 4 and 5; for a count of 3, position 2 has no partner and is left out.
std::optional<std::pair<int, int>> Sequencing::generateHintOffsets(int count) {
  if (count < 3) return std::nullopt;
  // The first among the positions that have a partner (all of them from a
  // run of 4 on), the second among its partners.
  std::vector<int> firsts;
  for (int a = 1; a <= count; ++a)
    if (a - 2 >= 1 || a + 2 <= count) firsts.push_back(a);
  const int a = firsts[static_cast<std::size_t>(RandomInt(1, static_cast<int>(firsts.size())) - 1)];
  std::vector<int> partners;
  for (int b = 1; b <= count; ++b)
    if (std::abs(a - b) > 1) partners.push_back(b);
  const int b = partners[static_cast<std::size_t>(RandomInt(1, static_cast<int>(partners.size())) - 1)];
  return std::pair{a, b};
}

// Gives indexes outside the run in random order: 10 letters with a run of 5 from index 3 leave 0,
// 1, 2, 8 and 9. A negative count returns them all; too few letters give a shorter list, which
// build() checks for.
std::vector<int> Sequencing::getLureLetters(int n, int start, int length, int count) {
  std::vector<int> outside;
  for (int i = 0; i < n; ++i)
    if (i < start || i >= start + length) outside.push_back(i);
  Shuffle(outside);
  if (count >= 0 && static_cast<std::size_t>(count) < outside.size()) outside.resize(static_cast<std::size_t>(count));
  return outside;
}

// --- dealing ------------------------------------------------------------------------

std::vector<std::shared_ptr<Choice>> Sequencing::choiceList() const { return {choices.begin(), choices.end()}; }

void Sequencing::build() {
  scoreframeScaling = 0.825;
  scoreframeYShift = -20;
  answers.clear(), choices.clear();
  refused.reset();

  const auto& all = lettersData();
  const int length = goals + EXTRA_LETTERS;
  auto run = getRandomLetters(all, length);
  auto hintPair = generateHintOffsets(length);
  std::vector<int> lure;
  if (run) lure = getLureLetters(static_cast<int>(all.size()), run->start, length, LURES);
  if (!run || !hintPair || static_cast<int>(lure.size()) < LURES) {
    refused = showRefusal(*this, GAME_DATA_TOO_SMALL);
    return;
  }
  hints = *hintPair;

  // A temporary group: the layout is made in fixed units and fitted to the screen with one scale,
  // then the slots and cards are lifted into the view.
  auto board = engine::Group::make();
  view->insert(board);
  for (int i = 0; i < length; ++i) {
    auto slot = std::make_shared<SequenceSlot>();
    slot->name = "sequenceSlot";
    slot->key = run->letters[static_cast<std::size_t>(i)].first;
    slot->str = run->letters[static_cast<std::size_t>(i)].second;
    slot->hint = i + 1 == hints.first || i + 1 == hints.second;
    auto bg = engine::Rect::make(kSlotW, kSlotH);
    bg->setFillColor(1, 1, 1, 1);
    bg->setAlpha(0.2);
    slot->insert(bg);
    slot->background = bg;
    // Centred on 0: five slots, 127 apart, run from -254 to 254.
    slot->setPosition((i - (length - 1) / 2.0) * (kSlotW + kSlotGap), 0);
    board->insert(slot);
    answers.push_back(slot);
  }
  auto makeCard = [&](const std::string& text, const std::string& id) {
    auto c = std::make_shared<SequenceCard>();
    c->name = id.empty() ? "lureCard" : "sequenceCard";
    c->id = id;
    vutils::CardOptions co;
    co.id = id;
    c->face = vutils::createLetterCard(text, co);
    c->insert(c->face);
    c->lockImage = c->face->lockImage;
    choices.push_back(c);
  };
  // A card's id is its slot's key as text, which judge() compares; the lure's empty id matches no
  // slot.
  for (const auto& s : answers)
    if (!s->hint) makeCard(s->str, std::to_string(s->key));
  makeCard(all[static_cast<std::size_t>(lure[0])].second, "");
  Shuffle(choices);
  const double cw = choices[0]->contentWidth(), ch = choices[0]->contentHeight();
  const double cardY = kSlotH + kCardDrop + ch / 2;
  for (std::size_t j = 0; j < choices.size(); ++j) {
    choices[j]->setPosition((static_cast<double>(j) - (static_cast<double>(choices.size()) - 1) / 2) * (cw + kCardGap),
                            cardY);
    board->insert(choices[j]);
  }

  // Fitted to 90 % of the visible width and 80 % of the play band.
  const auto vis = ui::VisibleArea();
  vutils::autoResize(*board, 0.9 * (vis.right - vis.left), 0.8 * centerHeight, true);
  boardScale_ = board->xScale();
  const auto b = board->contentBounds();
  board->translate(engine::rt().contentWidth() / 2.0 - (b.xMin + b.xMax) / 2, centerY + 10 - (b.yMin + b.yMax) / 2);

  const double s = boardScale_;
  for (auto& c : choices) {
    // The home place is recorded after the lift, because goHome() uses it in the view's
    // coordinates.
    lift(c, *view);
    c->xStart = c->x(), c->yStart = c->y();
  }
  for (auto& slot : answers) {
    lift(slot, *view);
    const double x = slot->x(), y = slot->y();
    auto line = engine::Rect::make(kSlotW * s, 9 * s);
    line->setFillColor(1, 1, 1, 1);
    line->setAlpha(0.3);
    // Half the slot, half the line's height and 1 more put the line just under the slot: 60.5
    // units times the scale.
    line->setPosition(x, y + (kSlotH / 2 + 4.5 + 1) * s);
    view->insert(line);
    slot->line = line;
    // The letter is sized with the board, so that it stays within its place
    // on a narrow screen.
    auto t = NewThaiText(slot->str, x, y - 4 * s, std::string(PRIMARY_FONT), 132 * s);
    t->setFillColor(1, 1, 1);
    // Blank places have their letter too, hidden until solve() fades it in.
    t->setAlpha(slot->hint ? 1 : 0);
    view->insert(t);
    slot->text = t;
    try {
      slot->sprite = spriteHelper::newSpriteFromLetter(slot->key, true);
    } catch (const std::exception&) {
      slot->sprite.reset();
    }
    if (slot->sprite) {
      // Kept because solve() shrinks the sprite to 0.01 and needs the size to grow back to.
      slot->xScaleStart = slot->yScaleStart = 0.4 * s;
      slot->sprite->setXScale(0.4 * s), slot->sprite->setYScale(0.4 * s);
      slot->sprite->setPosition(x, y - 10 * s);
      slot->sprite->setAlpha(0);
      view->insert(slot->sprite);
    }
    slot->background->setAlpha(0);
  }
  // Removed last: any slot or card still inside would go with it.
  SafeRemove(board);
}

void Sequencing::onBegin() {
  for (auto& c : choices) {
    vutils::SensorOptions so;
    so.id = c->id;
    so.stype = "choice";
    so.body = c->face->background;
    so.onCollision = choiceCollisionHandler();
    c->sensor = vutils::addSensor(c, so);
    DragOptions d;
    d.alwaysOnTop = true;
    if (c->sensor) d.childs.push_back(c->sensor);
    // The card holds the drag and its handlers, so a shared pointer here would keep the card alive
    // through itself.
    std::weak_ptr<SequenceCard> wc = c;
    d.onPress = guardedEvent<engine::TouchEvent>([wc](Game& g, engine::TouchEvent&) {
      if (auto card = wc.lock()) static_cast<Sequencing&>(g).onChoicePress(*card);
    });
    d.onRelease = guardedEvent<engine::TouchEvent>([wc](Game& g, engine::TouchEvent&) {
      if (auto card = wc.lock()) static_cast<Sequencing&>(g).onChoiceRelease(*card);
    });
    c->drag = SetDrag(*c, d);
  }
  for (auto& slot : answers) {
    // Hint slots get no sensor, so a card dropped on one hits nothing and goes home.
    if (slot->hint) continue;
    vutils::SensorOptions so;
    so.id = std::to_string(slot->key);
    so.stype = "answer";
    so.body = slot->background;
    vutils::addSensor(slot, so);
  }
}

// --- play ------------------------------------------------------------------------

void Sequencing::onChoicePress(SequenceCard& card) {
  currentChoice = std::static_pointer_cast<SequenceCard>(card.ptr());
  // The held card alone stays enabled, so that two cannot be dragged at once.
  disableAll(choiceList(), &card);
  for (auto& slot : answers) {
    if (!slot->isBlank()) continue;
    std::weak_ptr<SequenceSlot> ws = slot;
    vutils::fadeTo(slot->background, 0.2, 300, 0, [ws] {
      if (auto s = ws.lock()) s->blink();
    });
  }
}

void Sequencing::goHome(SequenceCard& card, bool animate) {
  if (animate) kit().to(card.ptr(), engine::TweenParams{}.x(card.xStart).y(card.yStart).withTime(100));
  else card.setPosition(card.xStart, card.yStart);
  // The sensor is placed in content coordinates, apart from the card's tween, so it is moved
  // separately and at once.
  if (card.sensor && card.parent()) {
    const auto p = card.parent()->localToContent(card.xStart, card.yStart);
    card.sensor->setPosition(p.x, p.y);
  }
}

void Sequencing::onChoiceRelease(SequenceCard& card) {
  currentChoice.reset();
  // Overlaps are settled before hitting and other are read, so that the drop is judged by where
  // the card is now.
  settleOverlaps();
  auto slot = std::dynamic_pointer_cast<SequenceSlot>(card.hitting && !card.other.expired()
                                                          ? card.other.lock()->owner.lock()
                                                          : nullptr);
  // A drop outside a blank place costs nothing: the card goes home without a sign or doWrong().
  if (!slot || !slot->isBlank()) {
    goHome(card, true);
    enableAll(choiceList());
    for (auto& s : answers)
      if (s->isBlank()) s->unblink(100);
    return;
  }
  // The pause covers the 1000 ms before judge() and the reaction after it; judge() resumes the
  // game unless the last goal was reached.
  pause();
  placeChoice(card, *slot);
  for (auto& s : answers)
    if (s->isBlank()) s->unblink(100);
  std::weak_ptr<SequenceCard> wc = std::static_pointer_cast<SequenceCard>(card.ptr());
  std::weak_ptr<SequenceSlot> ws = slot;
  kit().performWithDelay(1000, guarded([wc, ws](Game& g) { static_cast<Sequencing&>(g).judge(wc, ws); }));
}

void Sequencing::judge(std::weak_ptr<SequenceCard> wc, std::weak_ptr<SequenceSlot> ws) {
  auto card = wc.lock();
  auto slot = ws.lock();
  if (!card || !slot) return;
  // The right letter in the wrong place is wrong too: a card with id "7" fits only a slot with key
  // 7.
  if (card->isCorrect && !card->id.empty() && card->id == std::to_string(slot->key)) {
    // Without sensors, neither the card nor the filled slot takes part in later hits.
    vutils::removeSensor(*card);
    card->sensor.reset();
    vutils::removeSensor(*slot);
    slot->solved = true;
    showCorrectSign(*card);
    doCorrect();
    kit().to(card, engine::TweenParams{}.xScale(0.01).yScale(0.01).alpha(0).withTime(300).then([wc] {
      if (auto c = wc.lock()) c->setVisible(false);
    }));
    // Play goes on once the letter has been spoken; the cards stay disabled until then.
    solve(*slot, guarded([](Game& g) {
      auto& self = static_cast<Sequencing&>(g);
      if (self.successCount < self.goals) {
        self.enableAll(self.choiceList());
        self.resume();
      } else {
        self.win();
      }
    }));
    return;
  }
  showWrongSign(*card);
  doWrong();
  kit().performWithDelay(800, guarded([wc](Game& g) {
    auto& self = static_cast<Sequencing&>(g);
    self.resume();
    if (auto c = wc.lock()) {
      self.goHome(*c, true);
      self.enableAll(self.choiceList());
    }
  }));
}

// The steps run as a chain: a 400 ms wait, then the picture plays, then it fades out over 300 ms
// after a 300 ms delay, and the letter starts at 600, when the picture is gone. done runs when the
// speech ends; if the slot is gone by then, the chain stops without calling it.
void Sequencing::solve(SequenceSlot& slot, std::function<void()> done) {
  std::weak_ptr<SequenceSlot> ws = std::static_pointer_cast<SequenceSlot>(slot.ptr());
  auto showLetter = [ws, done](double delay) {
    auto s = ws.lock();
    if (!s) return;
    vutils::fadeTo(s->text, 1, 300, delay, [ws, done] {
      auto s2 = ws.lock();
      if (!s2) return;
      vutils::SpeakOptions so;
      so.onComplete = done;
      vutils::speak(s2->str, so);
    });
  };
  kit().performWithDelay(400, [ws, showLetter] {
    auto s = ws.lock();
    if (!s) return;
    // A letter without its animation shows the letter at once.
    if (!playable(s->sprite)) return showLetter(0);
    s->sprite->setXScale(0.01), s->sprite->setYScale(0.01);
    s->sprite->setAlpha(0);
    kit().to(s->sprite, engine::TweenParams{}.xScale(s->xScaleStart).yScale(s->yScaleStart).alpha(1).withTime(200));
    s->sprite->playSprite({.onComplete = [ws, showLetter] {
      auto s2 = ws.lock();
      if (!s2) return;
      vutils::fadeTo(s2->sprite, 0, 300, 300);
      showLetter(600);
    }});
  });
}

// --- the walk along the run -----------------------------------------------------------

void Sequencing::ending() {
  // Cards already placed were hidden by judge(), so this catches the ones still lying there, such
  // as the lure.
  for (auto& c : choices)
    if (c->isVisible() && c->alpha() >= 1) {
      vutils::fadeTo(c, 0, 300);
      vutils::removeSensor(*c);
      c->sensor.reset();
    }
  const double s = boardScale_;
  for (auto& slot : answers) {
    if (slot->sprite) slot->sprite->translate(0, 115 * s);
    if (slot->line) kit().to(slot->line, engine::TweenParams{}.y(slot->line->y() + 105 * s).withTime(600));
    vutils::fadeTo(slot->text, 1, 300);
  }
  if (skipBtn) vutils::fadeTo(skipBtn, 1, 600, 400);
  tick_ = 0;
  const int n = static_cast<int>(answers.size());
  // The timer fires once more than there are letters. Tick k enlarges letter k and shrinks the one
  // before; with 5 letters, tick 6 only shrinks the fifth and books the report.
  walk_ = kit().performWithDelay(
      1600,
      guarded([](Game& g) {
        auto& self = static_cast<Sequencing&>(g);
        const int k = ++self.tick_;
        const int count = static_cast<int>(self.answers.size());
        if (k > 1 && k - 2 < count)
          if (auto& t = self.answers[static_cast<std::size_t>(k - 2)]->text)
            kit().to(t, engine::TweenParams{}.xScale(1).yScale(1).withTime(500));
        if (k <= count) {
          auto& slot = self.answers[static_cast<std::size_t>(k - 1)];
          if (slot->text) kit().to(slot->text, engine::TweenParams{}.xScale(1.3).yScale(1.3).withTime(500));
          if (slot->sprite) {
            vutils::fadeTo(slot->sprite, 1, 300);
            // The picture plays without its sound because the letter is spoken in the same tick.
            if (playable(slot->sprite)) slot->sprite->playSprite({.noSound = true, .reloading = true});
          }
          vutils::speak(slot->str);
          return;
        }
        kit().performWithDelay(500, self.guarded([](Game& g2) { g2.report(); }));
      }),
      n + 1);
}

void Sequencing::onSkipEnding() {
  for (auto& slot : answers) {
    for (auto o : {std::shared_ptr<engine::DisplayObject>(slot->text), std::shared_ptr<engine::DisplayObject>(slot->sprite),
                   slot->line}) {
      if (!o) continue;
      // Letters and pictures jump to full view before they fade. The line is left out because it
      // is drawn at 0.3 and would flash.
      if (o != slot->line) o->setAlpha(1);
      if (o == slot->text) o->setXScale(1), o->setYScale(1);
      vutils::fadeTo(o, 0, 300);
    }
  }
}

std::shared_ptr<engine::DisplayObject> Sequencing::getScoreFrameContent() {
  auto group = engine::Group::make();
  group->name = "sequenceResult";
  const double s = boardScale_;
  // New texts and pictures are made for the score frame, so the ones in the game's view stay where
  // they are.
  for (auto& slot : answers) {
    auto t = NewThaiText(slot->str, slot->x(), slot->y() - 4 * s, std::string(PRIMARY_FONT), 132 * s);
    t->setFillColor(0, 0, 0);
    group->insert(t);
    std::shared_ptr<spriteHelper::LetterSprite> pic;
    try {
      pic = spriteHelper::newSpriteFromLetter(slot->key, true);
    } catch (const std::exception&) {
    }
    if (pic) {
      pic->setXScale(slot->xScaleStart), pic->setYScale(slot->yScaleStart);
      // The 115 repeats the drop ending() gave the picture; with -10 and 20 it lands 125 units
      // below the slot's middle, times the scale.
      pic->setPosition(slot->x(), slot->y() - 10 * s + 115 * s + 20 * s);
      group->insert(pic);
    }
    std::weak_ptr<engine::DisplayObject> wt = t;
    std::weak_ptr<spriteHelper::LetterSprite> wp = pic;
    const std::string str = slot->str;
    auto action = [wt, wp, str](engine::TapEvent&) {
      for (std::shared_ptr<engine::DisplayObject> o :
           {wt.lock(), std::static_pointer_cast<engine::DisplayObject>(wp.lock())})
        if (o) {
          o->setAlpha(0);
          vutils::fadeTo(o, 1, 500);
        }
      vutils::SpeakOptions so;
      so.onComplete = [wp] {
        if (auto p = wp.lock(); playable(p)) p->playSprite({.reloading = true});
      };
      vutils::speak(str, so);
      return true;
    };
    t->onTap(action);
    if (pic) pic->onTap(action);
  }
  const auto b = group->contentBounds();
  // The box was measured before any child moved, so all shift by the same amount and the group's
  // middle lands on its origin.
  for (const auto& child : group->children()) child->translate(-(b.xMin + b.xMax) / 2, -(b.yMin + b.yMax) / 2);
  return group;
}

void Sequencing::onDisable() {
  for (auto& c : choices) {
    c->disable();
    c->setAlpha(0.5);
    if (c->lockImage) c->lockImage->setAlpha(0);
  }
  for (auto& slot : answers) {
    // Letters at full alpha are the hints and the solved ones. Hidden letters must be passed over,
    // because setting them to 0.3 would reveal the answers.
    if (slot->text && slot->text->alpha() >= 1) slot->text->setAlpha(0.3);
    if (slot->line) slot->line->setAlpha(0.1);
    slot->unblink(0);
  }
  // A card still held loses the touch focus and jumps home without a tween, or the finger would go
  // on dragging it.
  if (auto c = currentChoice.lock()) {
    engine::rt().stage().setFocusAll(nullptr);
    if (c->drag) c->drag->isFocus = false;
    goHome(*c, false);
  }
}

void Sequencing::onDispose() {
  SafeCancel(walk_);
  // judge() and ending() have already removed some of these sensors, and hint slots never had one,
  // so removeSensor() is also called where there is nothing to remove.
  for (auto& c : choices) {
    RemoveDrag(*c);
    vutils::removeSensor(*c);
    c->sensor.reset();
  }
  for (auto& slot : answers) vutils::removeSensor(*slot);
}

}  // namespace minigames
