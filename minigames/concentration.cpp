/*
 * Plays a pair-matching game: letter cards and picture cards lie shuffled in a grid, and two drawn
 * cards with the same letter id make a pair. prepare must run before build, which makes two cards
 * for each letter that prepare stored. The spinner's ticks then show the cards briefly until
 * onBegin opens the board. Each completed draw locks the board through onCardDraw, and the success
 * or fail path clears firstDraw and secondDraw when it ends. The ending steps through a review
 * grid, which getScoreFrameContent later hands on as tappable content.
 */
#include "minigames/concentration.h"

#include <algorithm>

#include "engine/core/runtime.h"
#include "foundation/constants.h"
#include "foundation/global.h"
#include "minigames/sounds.h"
#include "modules/common/film.h"
#include "modules/common/layout.h"
#include "modules/script/letter_data.h"
#include "modules/common/safe.h"
#include "modules/common/sprite_helper.h"
#include "modules/common/tables.h"
#include "modules/script/thai_tts.h"
#include "ui/game_ui.h"
#include "modules/common/vutils_minigame.h"

namespace minigames {

namespace {

using engine::kit;

// Null when the card has no sprite or one of another type, so callers test the result before
// playing it.
spriteHelper::LetterSprite* pictureOf(const ui::FlipCard& card) {
  return dynamic_cast<spriteHelper::LetterSprite*>(card.sprite.get());
}

// Uniform scale of obj so that it fits w x h (up or down), kept its centre at (x, y).
void fitCentred(engine::DisplayObject& obj, double w, double h, double x, double y, bool shrinkOnly) {
  // An object with empty bounds skips the scaling, which would divide by zero, but is still moved.
  auto b = obj.contentBounds();
  if (b.width() > 0 && b.height() > 0) {
    // The smaller ratio keeps both sides inside: 400 x 200 in a 600 x 250 box gives min(1.5, 1.25)
    // = 1.25, so 500 x 250. With shrinkOnly it would stay at 1.
    double k = std::min(w / b.width(), h / b.height());
    if (shrinkOnly) k = std::min(k, 1.0);
    obj.setXScale(obj.xScale() * k), obj.setYScale(obj.yScale() * k);
  }
  // Scaling can shift the edges around the object's origin, so the centre is taken from fresh
  // bounds.
  b = obj.contentBounds();
  obj.translate(x - (b.xMin + b.xMax) / 2, y - (b.yMin + b.yMax) / 2);
}

// The letter within 90 % of the card's width (the widest consonants at the
// card's font size are wider than the card).
void fitLetter(ui::FlipCard& card) {
  if (!card.text || !card.background) return;
  const double w = card.text->contentWidth(), room = 0.9 * card.background->width();
  // Text 120 wide on a card 100 wide has room for 90 and gets scale 0.75; text that fits keeps its
  // scale.
  if (w > room && w > 0) card.text->setXScale(room / w), card.text->setYScale(room / w);
}

}  // namespace

// The pointer leads into letters and is good only until that vector changes; null when no letter
// has the id.
const Concentration::Letter* Concentration::letterOf(LetterKey id) const {
  for (auto& l : letters)
    if (l.id == id) return &l;
  return nullptr;
}

std::vector<XmlRecord> Concentration::getRandomLetters(std::size_t count) { return drawLetterRecords(lettersData, count); }

GameOptions Concentration::prepare(const GameOptions& options) {
  // The letters first: with fewer records than goals the game plays the
  // pairs that exist (the progress row is made for that many).
  letters.clear();
  // A negative goal count is raised to 0 before the cast, which would otherwise turn it into a
  // huge size.
  for (auto& r : getRandomLetters(static_cast<std::size_t>(std::max(0, options.goals)))) {
    // The "id" field is tried first, then "key"; a record that yields neither is dropped.
    auto id = letterKeyOf(r.textOr("id", ""));
    if (!id) id = letterKeyOf(r.textOr("key", ""));
    if (id) letters.push_back(Letter{*id, letterText(*id)});
  }
  auto o = options;
  // Six goals asked for but five usable records give five goals and ten cards.
  o.goals = static_cast<int>(letters.size());
  return o;
}

void Concentration::build() {
  scoreframeScaling = 0.8;

  // Two card colours, neither the background's.
  std::vector<int> colours;
  // A background index from 1 to 6 leaves five colours, and no index leaves all six, so the two
  // picks below always exist.
  for (int i = 1; i <= 6; ++i)
    if (i != bgColorIndex.value_or(0)) colours.push_back(i);
  Shuffle(colours);
  cardColorsIndex = {colours[0], colours[1]};

  cards.clear();
  removed_.clear();
  // The game owns the cards and the cards own their callbacks, so a strong pointer in onDraw would
  // keep the game alive in a cycle.
  std::weak_ptr<Game> weak = weak_from_this();
  for (auto& l : letters)
    for (bool picture : {false, true}) {
      ui::FlipCardOptions fo;
      fo.colorIndex = picture ? cardColorsIndex.second : cardColorsIndex.first;
      fo.duration = 333;
      fo.isSpriteCard = picture;
      fo.addContentLater = picture;
      fo.onDraw = [weak](ui::FlipEvent& e) {
        auto g = std::static_pointer_cast<Concentration>(weak.lock());
        if (g && e.card) g->onCardDraw(*e.card);
      };
      auto c = ui::game_ui().createFlipableCard(l.key, fo);
      c->id = l.id;
      c->letterStr = l.key;
      c->name = std::string(picture ? "pictureCard-" : "letterCard-") + l.key;
      if (picture) c->addSprite(l.id);
      else fitLetter(*c);
      cards.push_back(c);
    }
  // The shuffle has to come before objs is copied, as the grid receives the cards in that order.
  Shuffle(cards);
  std::vector<std::shared_ptr<engine::DisplayObject>> objs(cards.begin(), cards.end());
  GridOptions go;
  go.columns = 4;
  go.spacing = 20;
  go.padding = 0;
  // Cells of the card's face: a letter's text box is higher than the card.
  go.cellWidth = cards.empty() ? 0 : cards[0]->background->width();
  go.cellHeight = cards.empty() ? 0 : cards[0]->background->height();
  auto grid = CreateGridGroup(objs, go);
  grid->name = "cardsGroup";
  view->insert(grid);
  cardsGroup = grid;
  // The board's height fills the play band; on a narrow screen it keeps
  // within the visible width instead.
  const auto vis = ui::VisibleArea();
  const double band = (ui::IsWideScreen() ? 0.98 : 0.95) * centerHeight;
  const double cx = engine::rt().contentWidth() / 2.0;
  fitCentred(*grid, 0.96 * (vis.right - vis.left), band, cx, centerY + 10, false);

  // Holds indices into cards, shuffled on their own so that the peeks do not run in board order.
  peekOrder.resize(cards.size());
  for (std::size_t i = 0; i < peekOrder.size(); ++i) peekOrder[i] = i;
  Shuffle(peekOrder);
  flipIndex = 0;
  if (spinner) spinner->onTick = guarded([](Game& g) { static_cast<Concentration&>(g).peek(); });
  disableAllCards();
  isGameStarted = false;
  firstDraw.reset(), secondDraw.reset();
}

void Concentration::peek() {
  // Ticks that come after the last card has been shown do nothing.
  if (flipIndex >= static_cast<int>(peekOrder.size())) return;
  auto card = cards[peekOrder[static_cast<std::size_t>(flipIndex++)]];
  std::weak_ptr<ui::FlipCard> wc = card;
  card->frontFlip(
      [wc](ui::FlipEvent&) {
        kit().performWithDelay(500, [wc] {
          if (auto c = wc.lock()) c->backFlip();
        });
      },
      true);
}

void Concentration::onBegin() {
  enableAllCards();
  isGameStarted = true;
  firstDraw.reset(), secondDraw.reset();
}

void Concentration::disableAllCards(std::optional<double> alpha) {
  for (auto& c : cards) {
    // Matched cards are left out here and in enableAllCards, so a found pair never comes back into
    // play.
    if (isRemoved(*c)) continue;
    c->disable(true);
    if (alpha) c->setAlpha(*alpha);
  }
}

void Concentration::enableAllCards() {
  // Once time has run out no path can unlock the board, not even a photo that closes late.
  if (isTimeOuted) return;
  for (auto& c : cards)
    if (!isRemoved(*c)) c->enable();
}

void Concentration::onCardDraw(ui::FlipCard& card) {
  if (!isGameStarted) return;
  // An owning pointer keeps the drawn card alive through the delays that follow.
  auto self = std::static_pointer_cast<ui::FlipCard>(card.ptr());
  if (!firstDraw) {
    firstDraw = self;
    return;
  }
  // While a pair waits for its outcome, a further draw is ignored.
  if (secondDraw) return;
  secondDraw = self;
  disableAllCards();
  if (firstDraw->id == secondDraw->id) onDrawPairSuccess();
  else onDrawFail();
}

void Concentration::onDrawPairSuccess() {
  kit().performWithDelay(700, guarded([](Game& base) {
    auto& g = static_cast<Concentration&>(base);
    // Checked again because time may run out during the 700 ms wait.
    if (g.isTimeOuted || !g.firstDraw || !g.secondDraw) return;
    // onPhotoClosed resumes the game, but only when there are pairs left to find.
    g.pause();
    g.showCorrectSign(*g.firstDraw, true);
    g.showCorrectSign(*g.secondDraw, true);
    g.doCorrect();
    const auto* letter = g.letterOf(g.firstDraw->id);
    if (!letter) return g.onPhotoClosed();
    // Copied, since the photo opens 500 ms later and the pointer into letters may not hold until
    // then.
    const Letter l = *letter;
    kit().performWithDelay(500, g.guarded([l](Game& b) {
      auto& gg = static_cast<Concentration&>(b);
      gg.showLetterPhoto(l, gg.guarded([](Game& b2) { static_cast<Concentration&>(b2).onPhotoClosed(); }));
    }));
  }));
}

void Concentration::onPhotoClosed() {
  for (auto& c : {firstDraw, secondDraw}) {
    if (!c) continue;
    c->hide();
    // The raw address serves only as an identity; build clears cards and removed_ together, so no
    // stale address is carried into a new board.
    removed_.insert(c.get());
  }
  while (auto sign = view->findByName("correctSign")) sign->removeSelf();
  firstDraw.reset(), secondDraw.reset();
  thai_tts::thaiTTS().cleanSubtitle();
  if (successCount < goals) {
    enableAllCards();
    resume();
  } else {
    kit().performWithDelay(500, guarded([](Game& g) { g.win(); }));
  }
}

// Leaves both cards face up for 800 ms, then turns them back and unlocks the board. After a
// time-out they stay as they are and the board is locked.
void Concentration::onDrawFail() {
  kit().performWithDelay(800, guarded([](Game& base) {
    auto& g = static_cast<Concentration&>(base);
    if (g.isTimeOuted) {
      g.disableAllCards();
    } else {
      for (auto& c : {g.firstDraw, g.secondDraw})
        if (c) c->backFlip();
      g.enableAllCards();
    }
    g.firstDraw.reset(), g.secondDraw.reset();
  }));
}

void Concentration::showLetterPhoto(const Letter& letter, std::function<void()> onClosed) {
  const auto fade = [](double alpha) {
    if (auto& grp = Global().backBtnGroup) kit().to(grp, engine::TweenParams{}.alpha(alpha).withTime(100));
  };
  fade(0);
  // The one way out for both a failed load and a closed popup, so the back button group fades in
  // again in either case.
  auto finish = [onClosed, fade] {
    if (onClosed) onClosed();
    fade(1);
  };
  LetterData data;
  try {
    data = LoadLetterData(letter.id);
  } catch (const std::exception&) {
    // Posted instead of called directly, so that onClosed runs after this function has returned,
    // as it does with a popup.
    engine::rt().post(finish);
    return;
  }
  PhotoLetterOptions po;
  po.view = view.get();
  const std::string key = letter.key;
  // The OK button appears only after the picture has played, 500 ms have passed and the letter has
  // been spoken. The popup is held weakly because it may be gone by then.
  po.onSpritePlayed = [key](engine::DisplayObject& target) {
    std::weak_ptr<engine::DisplayObject> wt = target.ptr();
    kit().performWithDelay(500, [key, wt] {
      thai_tts::thaiTTS().sayLetter(key, [wt] {
        if (auto p = std::dynamic_pointer_cast<PhotoLetterPopup>(wt.lock())) p->showOkButton(0);
      });
    });
  };
  po.onClose = [finish](engine::DisplayObject&) { finish(); };
  auto popup = ShowPhotoLetter(data, po);
  if (popup) popup->name = "letterPhoto";
}

// --- the review ----------------------------------------------------------------

std::shared_ptr<ui::TwinCardGrid> Concentration::createResultGroup(std::vector<Letter> sorted,
                                                                   std::optional<CardColors> colors, int columns) {
  // Sorts the by-value copy, so the caller's letters keep their order.
  vutils::sortByField(sorted, [](const Letter& l) { return l.id; });
  std::vector<ui::TwinLetter> twins;
  for (auto& l : sorted) twins.push_back({l.key, std::to_string(l.id)});
  ui::TwinGridOptions o;
  if (colors) o.cardColorIndex = colors->first, o.cardColorIndex2 = colors->second;
  o.bgColorIndex = bgColorIndex.value_or(0);
  o.columns = columns;
  o.spacing = 48;
  auto grid = ui::game_ui().getSomethingAwesome(twins, o);
  grid->name = "resultGroup";
  grid->showFront();
  for (auto& c : grid->cards) {
    if (c->correctImg) c->correctImg->setVisible(false);
    fitLetter(*c);
  }
  // The grid puts each twin's origin in the middle of its cell: the origin
  // becomes the pair's middle (it was the letter card's), so that the
  // twins stand centred and grow about their middle.
  for (auto& t : grid->twinCards) {
    if (!t->first || !t->second) continue;
    // With the letter card at 0 and the picture card at 120, half is 60 and they end at -60 and
    // 60.
    const double half = (t->second->x() - t->first->x()) / 2;
    t->first->translate(-half, 0);
    t->second->translate(-half, 0);
  }
  return grid;
}

void Concentration::scaleTwin(ui::TwinGroup& twin, double scale, double ms, std::function<void()> done) {
  auto p = engine::TweenParams{}.xScale(scale).yScale(scale).withTime(ms);
  if (done) p.then(std::move(done));
  kit().to(twin.ptr(), p);
}

void Concentration::ending() {
  if (cardsGroup) kit().to(cardsGroup, engine::TweenParams{}.alpha(0).withTime(500));
  SafeRemove(resultGroup);
  resultGroup = createResultGroup(letters, cardColorsIndex, 3);
  view->insert(resultGroup);
  const auto vis = ui::VisibleArea();
  auto& r = engine::rt();
  // Unlike the board, the review grid is only ever shrunk, so a few letters are not blown up to
  // fill the screen.
  fitCentred(*resultGroup, 0.9 * (vis.right - vis.left), centerHeight, r.contentWidth() / 2.0,
             r.contentHeight() / 2.0, true);
  resultGroup->setAlpha(0);
  kit().to(resultGroup, engine::TweenParams{}.alpha(1).withTime(500).withDelay(500));
  if (skipBtn) {
    skipBtn->toFront();
    kit().to(skipBtn, engine::TweenParams{}.alpha(1).withTime(500).withDelay(500));
  }
  // The grid's fade-in waits 500 ms and lasts 500 ms, so the first twin is presented just as it
  // ends.
  kit().performWithDelay(1000, guarded([](Game& g) { static_cast<Concentration&>(g).presentTwin(0); }));
}

// Calls itself with the next index every 2000 ms, shrinking the previous twin as the next one
// grows. With three twins, index 3 comes at 6000 ms, only shrinks the last twin, and the report
// follows at 6500 ms.
void Concentration::presentTwin(std::size_t index) {
  if (!resultGroup) return;
  auto& twins = resultGroup->twinCards;
  if (index > 0 && index - 1 < twins.size()) scaleTwin(*twins[index - 1], 1, 500);
  if (index >= twins.size()) {
    kit().performWithDelay(500, guarded([](Game& g) { g.report(); }));
    return;
  }
  auto& twin = twins[index];
  scaleTwin(*twin, 1.15, 500);
  if (auto* pic = twin->second ? pictureOf(*twin->second) : nullptr) {
    spriteHelper::PlayOptions po;
    po.noSound = true;
    po.reloading = true;
    pic->playSprite(po);
  }
  thai_tts::thaiTTS().sayLetter(twin->letterStr);
  kit().performWithDelay(2000, guarded([index](Game& g) { static_cast<Concentration&>(g).presentTwin(index + 1); }));
}

void Concentration::onReport() {
  // The handle is kept so that getScoreFrameContent can stop this fade.
  if (resultGroup) fadeOut_ = kit().to(resultGroup, engine::TweenParams{}.alpha(0).withTime(500));
}

void Concentration::onSkipEnding() {
  if (!resultGroup) return;
  for (auto& c : resultGroup->cards)
    if (auto* pic = pictureOf(*c)) {
      pic->skip();
      pic->reload(std::nullopt, {});
    }
}

// Grows the twin, speaks its letter, plays its picture and shrinks it again, each step started by
// the end of the one before. isBusy ignores other taps until the last shrink is done.
void Concentration::onTwinTap(const std::shared_ptr<ui::TwinGroup>& twin) {
  if (isBusy) return;
  isBusy = true;
  std::weak_ptr<ui::TwinGroup> wt = twin;
  auto self = std::static_pointer_cast<Concentration>(shared_from_this());
  // The chain holds the game and the twin weakly and locks them again at each step, so a tap keeps
  // neither alive.
  std::weak_ptr<Concentration> wg = self;
  // Plain transitions: the score frame's taps outlive the kit's cancel-all.
  auto& tr = engine::rt().transitions();
  auto grow = [&tr](const std::shared_ptr<ui::TwinGroup>& t, double s, std::function<void()> done) {
    tr.to(t, engine::TweenParams{}.xScale(s).yScale(s).withTime(500).then(std::move(done)));
  };
  grow(twin, 1.15, [wt, wg, grow] {
    auto t = wt.lock();
    if (!t || wg.expired()) return;
    thai_tts::thaiTTS().sayLetter(t->letterStr, [wt, wg, grow] {
      auto t2 = wt.lock();
      if (!t2 || wg.expired()) return;
      auto end = [wt, wg, grow] {
        auto t3 = wt.lock();
        if (!t3) return;
        grow(t3, 1, [wg] {
          if (auto g = wg.lock()) g->isBusy = false;
        });
      };
      auto* pic = t2->second ? pictureOf(*t2->second) : nullptr;
      // With no picture to play, the twin goes straight to the closing shrink, which also clears
      // isBusy.
      if (!pic || pic->isText) return end();
      spriteHelper::PlayOptions po;
      po.reloading = true;
      po.onComplete = end;
      pic->playSprite(po);
    });
  });
}

std::shared_ptr<engine::DisplayObject> Concentration::getScoreFrameContent() {
  if (!resultGroup) return nullptr;
  for (std::size_t i = 0; i < resultGroup->twinCards.size(); ++i) {
    auto& t = resultGroup->twinCards[i];
    // A twin can still be enlarged if the review stopped partway.
    t->setXScale(1), t->setYScale(1);
    // The twin holds the cards whose buttons get this handler, so a strong pointer would form a
    // cycle.
    std::weak_ptr<ui::TwinGroup> wt = t;
    for (auto& c : {t->first, t->second}) {
      if (!c) continue;
      c->button->onRelease = guardedEvent<ui::ButtonEvent>([wt](Game& g, ui::ButtonEvent&) {
        if (auto tt = wt.lock()) static_cast<Concentration&>(g).onTwinTap(tt);
      });
      c->enable();
    }
  }
  // The fade must be cancelled before the alpha is set, or it would go on drawing the grid down to
  // 0.
  SafeCancel(fadeOut_);
  resultGroup->setAlpha(1);
  return resultGroup;
}

void Concentration::onDisable() {
  disableAllCards();
  if (cardsGroup) cardsGroup->setAlpha(0.5);
}

void Concentration::onDispose() {
  lettersData.reset();
  firstDraw.reset(), secondDraw.reset();
}

}  // namespace minigames
