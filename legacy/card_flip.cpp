// Legacy card flip: every letter gives a letter card and a picture card,
// face down; two turned cards of one letter make a pair (with the letter's
// photo card), others turn back. A countdown with three preview turns opens
// the game; an ending presents all pairs before the result frame.

#include "foundation/constants.h"
#include "foundation/values.h"
#include "legacy/kit_internal.h"
#include "legacy/minigame.h"
#include "legacy/builders.h"
#include "modules/common/film.h"
#include "modules/common/layout.h"
#include "modules/script/letter_data.h"
#include "modules/common/safe.h"
#include "modules/common/sprite_helper.h"
#include "modules/common/tables.h"
#include "modules/script/thai_tts.h"
#include "modules/script/utf8.h"
#include "ui/flip_cards.h"
#include "ui/game_ui.h"
#include "foundation/global.h"

namespace legacy {

namespace {
// Runs the pair game from the deal to the result. create lays out two cards for each letter and
// starts a countdown, at whose end turning is allowed. Turned cards reach onCardDraw, which keeps
// up to two of them in firstDraw and secondDraw and passes them to onDrawPairSuccess or
// onDrawFail; the next turn can count only after these are cleared. Once the goal is met,
// animateEndingFlipGame presents the pairs one by one, and skipEndingAnimate, at the end of that
// show or earlier, opens the score frame. Delayed steps hold m_.alive_ weakly and test it first,
// because they can run after the kit is gone.
int colourOtherThan(int a, int b) {
  int c;
  // At most two of the values are excluded, so the loop always has one left to find.
  do c = RandomInt(1, 6);
  while (c == a || c == b);
  return c;
}
std::vector<ui::TwinLetter> twinsOf(const std::vector<LetterEntry>& letters) {
  std::vector<ui::TwinLetter> t;
  for (auto& l : letters) t.push_back({l.key, std::to_string(l.id)});
  return t;
}
// Scales obj evenly to fit w x h and centres it at (x, y).
void fitAt(engine::DisplayObject& obj, double w, double h, double x, double y) {
  // The factor multiplies the scale the object already has. Bounds of 800 x 400 fitted into 400 x
  // 300 give min(0.5, 0.75) = 0.5, so 400 x 200.
  auto b = obj.contentBounds();
  if (b.width() > 0 && b.height() > 0) {
    double k = std::min(w / b.width(), h / b.height());
    obj.setXScale(obj.xScale() * k), obj.setYScale(obj.yScale() * k);
  }
  // Scaling moves the bounds, so they are read again; shifting by the distance between centres
  // works wherever the object's anchor is.
  b = obj.contentBounds();
  obj.translate(x - (b.xMin + b.xMax) / 2, y - (b.yMin + b.yMax) / 2);
}
}  // namespace

bool CardFlip::isCardRemoved(const ui::FlipCard* c) const {
  // A card that no longer exists locks to null, which does not match a live card.
  for (auto& w : removedCards)
    if (w.lock().get() == c) return true;
  return false;
}

double CardFlip::getBottomBound() const {
  // The cards may reach 8 units below the button's upper edge when y is its centre: y 700 and
  // height 80 give 668.
  return m_.okButton ? m_.okButton->y() - m_.okButton->height() / 2 + 8 : Visible().bottom;
}

void CardFlip::create(FlipOptions o) {
  m_.gameType = GameType::LetterCardFlip;
  const double gameTime = o.timeOutSec.value_or(m_.timeOutSec);
  // One pair per letter: 6 letters make 12 cards and a goal of 6.
  m_.successGoal = static_cast<int>(o.letters.size());
  m_.successCount = 0;
  if (o.onGameFinish) m_.onGameFinish = o.onGameFinish;
  m_.addTimeGagueWidget(gameTime, {});
  m_.addGameWatchWidget();
  m_.addProgressBarWidget(m_.successGoal);
  m_.smallerGameWatch();
  letters = o.letters;
  // Passing the background twice excludes just that colour; the next call excludes the first card
  // colour too, so all three differ.
  cardColorFirst = colourOtherThan(m_.bgColorIndex, m_.bgColorIndex);
  cardColorSecond = colourOtherThan(cardColorFirst, m_.bgColorIndex);
  removedCards.clear();
  firstDraw.reset(), secondDraw.reset();
  endingSkipped = false;

  std::weak_ptr<bool> alive = m_.alive_;
  cards.clear();
  for (auto& l : letters)
    for (int kind = 0; kind < 2; ++kind) {
      ui::FlipCardOptions fo;
      fo.colorIndex = kind == 0 ? cardColorFirst : cardColorSecond;
      fo.duration = 333;
      fo.isSpriteCard = kind == 1;
      fo.addContentLater = true;
      fo.onDraw = [this, alive](ui::FlipEvent& e) {
        if (!alive.expired() && e.card) onCardDraw(*e.card);
      };
      auto c = ui::game_ui().createFlipableCard(l.key, fo);
      // Both cards of a letter get the same id, and that is all onCardDraw compares. A letter
      // listed twice gives four cards that pair freely.
      c->id = l.id;
      c->letterStr = l.key;
      c->name = std::string(kind == 0 ? "flip-letter-" : "flip-picture-") + l.key;
      cards.push_back(c);
    }
  Shuffle(cards);
  std::vector<std::shared_ptr<engine::DisplayObject>> objs(cards.begin(), cards.end());
  GridOptions go;
  go.padding = 0, go.spacing = 24;
  // Half as many columns as letters: 6 letters put 12 cards in 3 columns. A single letter would
  // give 0, so the minimum is 1.
  go.columns = std::max(1, static_cast<int>(letters.size()) / 2);
  auto grid = CreateGridGroup(objs, go);
  grid->name = "legacy-flip-grid";
  const double top = m_.getTopBound(), bottom = getBottomBound();
  // The grid gets its parent before fitAt, which measures content bounds, and those depend on the
  // parent's transform.
  if (m_.gameGroup) m_.gameGroup->insert(grid);
  fitAt(*grid, ContentW(), (bottom - top) * 0.9, ContentW() / 2, (top + bottom) / 2);
  cardGrid = grid;

  // Shuffled indices pick up to three different cards to preview; a game of one letter has just
  // two.
  std::vector<std::size_t> order(cards.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  Shuffle(order);
  previewCards.clear();
  for (std::size_t i = 0; i < order.size() && i < 3; ++i) previewCards.push_back(cards[order[i]]);

  SpinnerWidgetOptions so;
  so.second = 3, so.sound = false, so.background = true, so.backgroundType = "rectangle";
  so.y = grid->localToContent(0, 0).y;
  // The counter is shared because a std::function may be copied, and each copy must go on from the
  // same preview. Ticks beyond the last preview do nothing.
  auto ticks = std::make_shared<std::size_t>(0);
  so.onTick = [this, alive, ticks] {
    if (alive.expired() || *ticks >= previewCards.size()) return;
    auto c = previewCards[(*ticks)++].lock();
    if (!c) return;
    std::weak_ptr<ui::FlipCard> weak = c;
    c->frontFlip(
        [weak](ui::FlipEvent&) {
          kit().performWithDelay(500, [weak] {
            if (auto c2 = weak.lock()) c2->backFlip();
          });
        },
        true);
  };
  so.onComplete = [this, alive] {
    if (alive.expired()) return;
    if (m_.gameWatch) m_.gameWatch->start();
    if (m_.timeGague && m_.gameWatch) m_.timeGague->start(std::nullopt, m_.gameWatch->countDown);
    if (m_.progressBar) m_.progressBar->blink();
    PlaySound(WHISTLE_SOUND, EFX_CHANNEL, {});
    // Until this is set onCardDraw ignores every turn, so the preview flips cannot fill firstDraw
    // or secondDraw.
    m_.isGameStarted = true;
    kit().performWithDelay(100, [this, alive] {
      if (!alive.expired()) enableAllFlipCards();
    });
  };
  m_.addSpinnerWidget(so);
  m_.spinner->setVisible(false);
  for (auto& c : cards) c->addContent();
  // The cards stay disabled through the countdown; so.onComplete enables them.
  disableAllFlipCards();
}

void CardFlip::disableAllFlipCards(std::optional<double> alpha) {
  for (auto& c : cards)
    if (!isCardRemoved(c.get())) {
      c->disable(true);
      if (alpha) c->setAlpha(*alpha);
    }
}

void CardFlip::enableAllFlipCards() {
  // Once time is up no late callback can open the cards again, since they all come through here.
  if (m_.isTimeOuted) return;
  for (auto& c : cards)
    if (!isCardRemoved(c.get())) c->enable();
}

void CardFlip::onCardDraw(ui::FlipCard& card) {
  if (!m_.isGameStarted) return;
  auto self = std::static_pointer_cast<ui::FlipCard>(card.ptr());
  // lock() also treats a card that has been destroyed as no draw.
  if (!firstDraw.lock()) {
    firstDraw = self;
    return;
  }
  // A third card turned while two are being judged is not recorded.
  if (secondDraw.lock()) return;
  secondDraw = self;
  disableAllFlipCards();
  std::weak_ptr<bool> alive = m_.alive_;
  if (firstDraw.lock()->id == card.id) {
    kit().performWithDelay(700, [this, alive] {
      if (!alive.expired()) onDrawPairSuccess();
    });
  } else {
    onDrawFail();
  }
}

void CardFlip::onDrawPairSuccess() {
  auto a = firstDraw.lock(), b = secondDraw.lock();
  if (!a || !b) return;
  // The clock stands still during the animation and the photo card, and resumes only if pairs are
  // left.
  if (m_.timeGague) m_.timeGague->pause();
  m_.pauseGame();
  std::weak_ptr<bool> alive = m_.alive_;
  a->animateCorrect();
  m_.doCorrect();
  auto p = b->localToContent(0, 0);
  m_.showTimeNotify(1, p.x + b->contentWidth() / 2, p.y - 30);
  // The id is copied so that the callback does not depend on the card still existing.
  const long id = a->id;
  b->animateCorrect([this, alive, id](ui::FlipEvent&) {
    if (alive.expired()) return;
    showLetterPhoto(id, [this, alive] {
      if (alive.expired()) return;
      // Cards listed as removed are skipped by enableAllFlipCards and disableAllFlipCards, so a
      // found pair stays out of play.
      for (auto& w : {firstDraw, secondDraw})
        if (auto c = w.lock()) {
          c->hide();
          removedCards.push_back(c);
        }
      // Cleared before the cards are enabled, or the next turn would be taken as a third card and
      // ignored.
      firstDraw.reset(), secondDraw.reset();
      thai_tts::thaiTTS().cleanSubtitle();
      if (m_.successCount < m_.successGoal) {
        enableAllFlipCards();
        m_.resumeGame();
        if (m_.progressBar) m_.progressBar->blink();
        if (m_.timeGague) m_.timeGague->resume();
      } else {
        kit().performWithDelay(500, [this, alive] {
          if (!alive.expired()) animateEndingFlipGame();
        });
      }
    });
  });
}

void CardFlip::showLetterPhoto(LetterCode code, std::function<void()> onClosed) {
  try {
    auto data = LoadLetterData(code);
    PhotoLetterOptions po;
    po.view = m_.sceneGroup;
    const std::string letter = CodeToUTF8(code);
    std::weak_ptr<bool> alive = m_.alive_;
    po.onShowed = [this, alive, letter] {
      if (!alive.expired()) kit().performWithDelay(500, [this, alive, letter] {
          if (!alive.expired()) m_.speakLetter(letter);
        });
    };
    po.onClose = [onClosed](engine::DisplayObject&) { SafeExecute(onClosed); };
    letterPhoto = ShowPhotoLetter(data, po);
  } catch (const std::exception&) {
    // When the letter's data cannot be loaded, onClosed still runs, or the found pair would never
    // be removed and the game would stay paused. The short delay lets this method return first, as
    // it does with a real photo card.
    kit().performWithDelay(1, [onClosed] { SafeExecute(onClosed); });
  }
}

void CardFlip::onDrawFail() {
  std::weak_ptr<bool> alive = m_.alive_;
  flipBackTimer = kit().performWithDelay(600, [this, alive] {
    if (alive.expired()) return;
    flipBackTimer = {};
    auto b = secondDraw.lock();
    if (!b) return;
    // The second card turns back first, then the first one, and only then are the draws cleared,
    // so turns made meanwhile are ignored.
    b->backFlip([this, alive](ui::FlipEvent&) {
      if (alive.expired()) return;
      auto a = firstDraw.lock();
      // finish does not test alive itself; both places that call it have just done so.
      auto finish = [this] {
        // Time may run out while the cards turn back, and then they stay disabled.
        if (m_.isTimeOuted) disableAllFlipCards();
        else enableAllFlipCards();
        firstDraw.reset(), secondDraw.reset();
      };
      if (!a) return finish();
      a->backFlip([this, alive, finish](ui::FlipEvent&) {
        if (!alive.expired()) finish();
      });
    });
  });
}

void CardFlip::hideConsole() {
  auto g = engine::Group::make();
  for (auto& o : std::vector<std::shared_ptr<engine::DisplayObject>>{m_.timeGague, m_.progressBar, m_.gameWatch})
    if (o) {
      // The place on screen is read before the insert, since a new parent changes what x and y
      // mean. One group lets a single tween fade all three widgets.
      auto at = o->localToContent(0, 0);
      g->insert(o);
      o->setPosition(at.x, at.y);
    }
  if (m_.sceneGroup) m_.sceneGroup->insert(g);
  kit().to(g, engine::TweenParams{}.alpha(0).withTime(300));
  if (Global().backBtnGroup) kit().to(Global().backBtnGroup, engine::TweenParams{}.alpha(0).withTime(300));
}

void CardFlip::animateEndingFlipGame() {
  SafeRemove(endingGroup);
  ui::TwinGridOptions to;
  to.bgColorIndex = m_.bgColorIndex, to.columns = 4, to.spacing = 48;
  auto grid = ui::game_ui().getSomethingAwesome(twinsOf(letters), to);
  grid->name = "legacy-ending";
  const double top = m_.getTopBound(), bottom = getBottomBound();
  if (m_.sceneGroup) m_.sceneGroup->insert(grid);
  fitAt(*grid, ContentW() * 0.9, (bottom - top) * 0.9, ContentW() / 2, (top + bottom) / 2);
  grid->showFront();
  for (auto& t : grid->twinCards) t->setAlpha(0.6);
  endingGroup = grid;
  endingRunning = true;
  std::weak_ptr<bool> alive = m_.alive_;
  // Counted from here, the console starts to fade at 300 ms, the grid is fully shown at 800 ms,
  // just as the skip button starts to appear, and the first pair is presented at 1000 ms.
  kit().performWithDelay(300, [this, alive] {
    if (!alive.expired()) hideConsole();
  });
  grid->setAlpha(0);
  kit().to(grid, engine::TweenParams{}.alpha(1).withTime(500).withDelay(300));
  if (m_.skipBtn) {
    m_.skipBtn->setVisible(true), m_.skipBtn->setAlpha(0);
    m_.skipBtn->toFront();
    kit().to(m_.skipBtn, engine::TweenParams{}.alpha(1).withTime(300).withDelay(800));
  }
  Global().onDeviceBackBtn = [this, alive] {
    if (!alive.expired()) skipEndingAnimate();
  };
  kit().performWithDelay(1000, [this, alive] {
    if (!alive.expired()) presentTwin(0);
  });
}

// Each pair is enlarged, spoken and then animated, and the end of that calls this again with i +
// 1, so the show moves at the pace of its sounds and sprites.
void CardFlip::presentTwin(std::size_t i) {
  auto grid = std::dynamic_pointer_cast<ui::TwinCardGrid>(endingGroup);
  if (!grid || i >= grid->twinCards.size()) return;
  auto twin = grid->twinCards[i];
  kit().to(twin, engine::TweenParams{}.xScale(1.15).yScale(1.15).alpha(1).withTime(500));
  std::weak_ptr<bool> alive = m_.alive_;
  std::weak_ptr<ui::TwinGroup> weak = twin;
  m_.speakLetter(twin->letterStr, [this, alive, weak, i] {
    auto t = weak.lock();
    if (alive.expired() || !t) return;
    auto next = [this, alive, weak, i] {
      auto t2 = weak.lock();
      auto g = std::dynamic_pointer_cast<ui::TwinCardGrid>(endingGroup);
      if (alive.expired() || !t2 || !g) return;
      if (i + 1 < g->twinCards.size()) {
        kit().to(t2, engine::TweenParams{}.xScale(1).yScale(1).alpha(0.6).withTime(500));
        presentTwin(i + 1);
        return;
      }
      // All the last tweens share this count, so with 4 pairs it falls from 4 to 0 and only the
      // fourth to finish ends the show.
      auto left = std::make_shared<std::size_t>(g->twinCards.size());
      for (auto& tc : g->twinCards)
        kit().to(tc, engine::TweenParams{}.xScale(1).yScale(1).alpha(1).withTime(500).then([this, alive, left] {
          if (!alive.expired() && --*left == 0) skipEndingAnimate();
        }));
    };
    auto* ls = t->second ? dynamic_cast<spriteHelper::LetterSprite*>(t->second->sprite.get()) : nullptr;
    // A pair without a letter sprite moves on at once; otherwise the chain would stop here.
    if (!ls) return next();
    spriteHelper::PlayOptions po;
    po.onComplete = next;
    ls->playSprite(po);
  });
}

void CardFlip::skipEndingAnimate() {
  // The show's own end and the back button can both arrive here, and the score frame must open
  // once. create clears the flag for a new game.
  if (endingSkipped) return;
  endingSkipped = true;
  endingRunning = false;
  thai_tts::thaiTTS().cancel();
  // Cancelling comes before the fades below, which are started on the same kit and would otherwise
  // be cancelled with the rest.
  kit().cancelAll();
  spriteHelper::skipAllSprites();
  if (endingGroup) kit().to(endingGroup, engine::TweenParams{}.alpha(0).withTime(500));
  if (m_.skipBtn) kit().to(m_.skipBtn, engine::TweenParams{}.alpha(0).withTime(500));
  m_.showScoreFrame(createScoreframeContent(), 0, 15);
  std::weak_ptr<bool> alive = m_.alive_;
  // From now on the back button leaves the game instead of skipping the show.
  Global().onDeviceBackBtn = [this, alive] {
    if (!alive.expired()) SafeExecute(m_.onReturn);
  };
}

std::shared_ptr<engine::DisplayObject> CardFlip::createScoreframeContent() {
  if (m_.gameType != GameType::LetterCardFlip) return nullptr;
  ui::TwinGridOptions to;
  to.bgColorIndex = m_.bgColorIndex, to.columns = 2, to.spacing = 12, to.vPadding = 64;
  auto grid = ui::game_ui().getSomethingAwesome(twinsOf(letters), to);
  grid->name = "legacy-result-pairs";
  auto b = grid->contentBounds();
  if (b.width() > 0 && b.height() > 0) {
    // Fits the pairs into 563 x 330: bounds of 1126 x 500 give min(0.5, 0.66) = 0.5. The scale is
    // set outright, not multiplied as in fitAt.
    double k = std::min(563 / b.width(), 330 / b.height());
    grid->setXScale(k), grid->setYScale(k);
  }
  grid->showFront();
  grid->hideBackground(0.01);
  grid->setTextColor("000000");
  for (auto& t : grid->twinCards) {
    // The handler is stored on the twin itself, so a strong pointer in it would keep the twin
    // alive for good.
    std::weak_ptr<ui::TwinGroup> weak = t;
    t->onTouch([this, weak](engine::TouchEvent& e) {
      auto twin = weak.lock();
      if (!twin || e.phase != engine::TouchPhase::Ended) return true;
      kit().to(twin, engine::TweenParams{}.xScale(1.15).yScale(1.15).alpha(1).withTime(500));
      m_.speakLetter(twin->letterStr, [weak] {
        auto t2 = weak.lock();
        if (!t2) return;
        auto back = [weak] {
          if (auto t3 = weak.lock()) kit().to(t3, engine::TweenParams{}.xScale(1).yScale(1).withTime(500));
        };
        auto* ls = t2->second ? dynamic_cast<spriteHelper::LetterSprite*>(t2->second->sprite.get()) : nullptr;
        // Without a sprite to wait for, the pair shrinks back as soon as the letter has been
        // spoken.
        if (!ls) return back();
        spriteHelper::PlayOptions po;
        po.onComplete = back;
        ls->playSprite(po);
      });
      return true;
    });
  }
  return grid;
}

}  // namespace legacy
