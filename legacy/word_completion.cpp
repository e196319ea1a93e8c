// Legacy word completion: a word with one character missing, four cards
// below it, the right one dragged onto the gap; a short gauge per word and
// the game clock over the whole game. Also the drag judging it shares with
// the multi-drag game, and two layout helpers of the other builders.

#include <algorithm>

#include "engine/physics/physics.h"
#include "foundation/constants.h"
#include "legacy/kit_internal.h"
#include "legacy/minigame.h"
#include "legacy/builders.h"
#include "modules/common/layout.h"
#include "modules/common/safe.h"
#include "modules/common/sprite_helper.h"
#include "modules/common/tables.h"
#include "modules/script/utf8.h"
#include "modules/common/utils.h"
#include "thai/thairender.h"
#include "ui/game_ui.h"
#include "foundation/hooks/speech.h"

namespace legacy {

// The judging of a dragged choice's sensor against the answers' sensors.
// Overlaps of two sensors of one type (a card over another card) change
// nothing, so a right card held over the gap and another card at once is
// still judged right.
void Minigame::installDragCollision(bool) {
  // The two objects may come in either order, so the answer's side is found by its type. A sensor
  // with an empty key takes no part, or two empty keys would count as a match.
  collisionListener = [this](engine::physics::CollisionEvent& e) {
    auto* a = dynamic_cast<KitSensor*>(e.object1);
    auto* b = dynamic_cast<KitSensor*>(e.object2);
    if (!a || !b || a->key.empty() || b->key.empty()) return;
    if (a->type == b->type) return;
    if (e.phase == engine::physics::CollisionPhase::Began) {
      matchSuccess = a->key == b->key;
      hittingAnswer = (a->type == "answer" ? a : b)->owner;
    } else if (e.phase == engine::physics::CollisionPhase::Ended) {
      matchSuccess = false;
      hittingAnswer.reset();
    }
  };
}

// nextWord() fits the word below this line, so the clock needs its final size and place before it
// is asked.
double Minigame::getTopBound() const { return gameWatch ? gameWatch->contentBounds().yMax : Visible().top; }

void Minigame::smallerGameWatch() {
  if (!gameWatch) return;
  gameWatch->setXScale(0.8), gameWatch->setYScale(0.8);
  const auto v = Visible();
  const double w = gameWatch->contentWidth(), h = gameWatch->contentHeight();
  gameWatch->setPosition(v.right - w - 15, ui::SafeArea().top + 15);  // below the notch band
  (void)h;
}

// Order matters: the clock, card size, options and word list are set before nextWord(), which
// reads them to lay out the first word. The hooks look up word when they run, so one pair serves
// the later words too.
void WordCompletion::create(WordCompletionOptions o) {
  m_.gameType = o.puzzleMode == "vowels" ? GameType::VowelCompletion : GameType::LetterCompletion;
  m_.onGameFinish = o.onGameFinish;
  m_.smallerGameWatch();
  m_.answers.clear();
  m_.lureChoice.reset();
  gagueTimeOut = o.gagueTimeOut;
  m_.choiceSensorShape = o.choiceSensorShape;
  m_.choiceWidth = m_.choiceHeight = 105;
  std::weak_ptr<bool> alive = m_.alive_;
  m_.addTimeGagueWidget(gagueTimeOut, [this, alive] {
    if (!alive.expired()) wordGaugeTimeOut();
  });
  m_.successGoal = o.successGoal;
  m_.addProgressBarWidget(m_.successGoal);
  words = o.words;
  wordIndex = 1;
  wordOptions = o;
  nextWord();
  m_.choicePressHook = [this] {
    if (!word) return;
    if (m_.gameType == GameType::VowelCompletion) word->highlight();
    else word->highlight(true, 0.5);
  };
  m_.choiceReleaseHook = [this] {
    if (word) word->unhighlight();
  };
  m_.installDragCollision(true);
  SafeExecute(o.onCreated);
}

// Builds one word with its gap sensor and four hidden cards in a group of its own, then moves
// wordIndex on. playWordSpriteAndStartGame() later shows the cards and starts the clocks.
void WordCompletion::nextWord() {
  // wordIndex counts from 1; once it has passed the last word the call changes nothing, and word
  // and choices still hold the last round.
  if (wordIndex < 1 || wordIndex > static_cast<int>(words.size()) || !m_.sceneGroup) return;
  auto& entry = words[wordIndex - 1];
  const bool vowels = m_.gameType == GameType::VowelCompletion;
  auto g = engine::Group::make();
  g->name = "legacy-word-group";
  m_.sceneGroup->insert(g);
  // The signs move into the new group because they are placed at xChoice and yChoice, which are
  // measured in that group.
  for (auto& o : std::vector<std::shared_ptr<engine::DisplayObject>>{m_.timeNotice, m_.wrongSign, m_.correctSign})
    if (o) g->insert(o);
  m_.gameGroup = g;
  if (m_.timeUpGroup) m_.timeUpGroup->toFront();

  thairender::WordOptions wo;
  wo.id = entry.id;
  wo.spriteId = entry.spriteId;
  wo.key = entry.key, wo.offset = entry.offset, wo.keys = entry.keys, wo.offsets = entry.offsets;
  wo.pronoun = entry.pronoun;
  wo.puzzleRandom = true;
  wo.puzzleType = vowels ? "vowels" : "consonants";
  // The text is added after the fit, so its size has no part in the bounds measured below.
  wo.addTextLater = true;
  auto pw = std::make_shared<PuzzleWord>();
  pw->vowels = vowels;
  pw->name = "legacy-word";
  pw->word = thairender::newWord(entry.text, wo);
  pw->insert(pw->word);
  if (vowels && entry.spriteId) pw->word->addSprite(*entry.spriteId);
  entry.pzOffset = pw->word->offset.value_or(0);
  entry.pzKey = pw->word->key;
  pw->key = pw->word->key;

  // Fit the word between the clock and the card row.
  const auto v = Visible();
  const double rowTop = wordOptions.yChoices ? *wordOptions.yChoices : v.bottom - 135;
  const double top = m_.getTopBound(), bottom = rowTop;
  auto b = pw->contentBounds();
  if (b.width() > 0 && b.height() > 0) {
    // The tighter of the two limits wins. With top 100, bottom 600 and a word 800 by 300 on a 960
    // wide screen, height allows 450 / 300 = 1.5 and width 912 / 800 = 1.14, so k is 1.14.
    double k = std::min((bottom - top) * 0.9 / b.height(), v.width * 0.95 / b.width());
    pw->setXScale(k), pw->setYScale(k);
  }
  g->insert(pw);
  // Measured again, since the scale and the new parent change the bounds; the word is then shifted
  // by the distance between its centre and the target's.
  b = pw->contentBounds();
  pw->translate(ContentW() / 2 - (b.xMin + b.xMax) / 2, (top + bottom) / 2 - (b.yMin + b.yMax) / 2);
  if (!vowels) pw->word->setBlockAlpha(0.2);

  // The gap's sensor and landing point.
  if (pw->word->puzzleBlock && pw->word->puzzleBlock->background) {
    // The bounds come in content coordinates, while the sensor is a child of g, hence the
    // conversion. It has to follow the fit, which moves the gap. A word without a puzzle block
    // gets no sensor, and the results then fall back to point 0, 0.
    auto gb = pw->word->puzzleBlock->background->contentBounds();
    auto at = g->contentToLocal((gb.xMin + gb.xMax) / 2, (gb.yMin + gb.yMax) / 2);
    pw->xChoice = at.x, pw->yChoice = at.y;
    pw->sensor = MakeSensor(*g, gb.width(), gb.height(), at.x, at.y, "answer", pw->key, pw);
  }
  pw->word->addText();
  if (pw->word->quizText) pw->word->quizText->setAlpha(0);

  // The four cards.
  std::string right;
  std::vector<LetterCode> wrong;
  if (!vowels) {
    right = CodeToUTF8(entry.id);
    wrong = GetRandomThaiConsonants(3, entry.id);
  } else {
    right = pw->key;
    wrong = GetRandomThaiVowels(3, CodeFromUTF8(right).value_or(0));
  }
  std::vector<ChoicePtr> cards;
  auto rightCard = m_.createLetterCard(right, "", CodeFromUTF8(right).value_or(0));
  for (auto& c : std::vector<std::shared_ptr<LetterCard>>{rightCard}) cards.push_back(c);
  for (LetterCode cp : wrong) cards.push_back(m_.createLetterCard(CodeToUTF8(cp), "", cp));
  for (auto& c : cards) m_.createDragableChoice(c);
  rightCard->answer = pw;
  pw->choice = rightCard;
  Shuffle(cards);
  std::vector<std::shared_ptr<engine::DisplayObject>> objs;
  for (auto& c : cards) {
    c->setVisible(false);
    g->insert(c);
    objs.push_back(c);
  }
  ArrangeOptions ao;
  ao.width = m_.choiceWidth, ao.height = m_.choiceHeight;
  ao.spacing = wordOptions.spacing;
  ao.columns = wordOptions.choiceColumns;
  ao.xStart = wordOptions.xChoices ? *wordOptions.xChoices : ContentW() / 2 - 256;
  ao.yStart = rowTop;
  auto placed = AutoArrangeObjects(objs, ao);
  for (std::size_t i = 0; i < cards.size(); ++i) {
    // The resting place is read only now that the cards are laid out, and each sensor is moved
    // there by hand because it was not part of the arranged list.
    cards[i]->xStart = cards[i]->x(), cards[i]->yStart = cards[i]->y();
    if (cards[i]->sensor) cards[i]->sensor->setPosition(cards[i]->x(), cards[i]->y());
  }
  (void)placed;
  word = pw;
  m_.choices = cards;
  ++wordIndex;
}

void WordCompletion::playWordSpriteAndStartGame() {
  if (m_.progressBar) m_.progressBar->blink();
  std::weak_ptr<bool> alive = m_.alive_;
  auto popCards = [this, alive] {
    if (alive.expired()) return;
    std::vector<std::shared_ptr<engine::DisplayObject>> objs(m_.choices.begin(), m_.choices.end());
    // One counter is shared by the cards' callbacks: with four cards it falls from 4, and only the
    // last callback, which brings it to 0, starts the gauge and the clock.
    auto left = std::make_shared<std::size_t>(objs.size());
    m_.elasticOutAll(objs, [this, alive, left] {
      if (alive.expired() || --*left != 0) return;
      if (m_.timeGague) m_.timeGague->start(gagueTimeOut);
      if (m_.gameWatch) m_.gameWatch->start();
    });
  };
  auto* ls = word ? dynamic_cast<spriteHelper::LetterSprite*>(word->sprite()) : nullptr;
  if (!ls) return popCards();
  spriteHelper::PlayOptions po;
  po.reloading = true;
  po.onComplete = popCards;
  ls->playSprite(po);
}

// A missed word also raises successCount, with 0 pushed to the progress bar, but only after the
// negative sound; the clock and the cards are stopped before it.
void WordCompletion::wordGaugeTimeOut() {
  if (m_.gameWatch) m_.gameWatch->pause();
  m_.disable(true);
  m_.disableAllChoices();
  if (word) word->unhighlight();
  StopChannel(EFX_CHANNEL2);
  std::weak_ptr<bool> alive = m_.alive_;
  PlaySound(NEGATIVE_SOUND, EFX_CHANNEL, [this, alive] {
    if (alive.expired()) return;
    ++m_.successCount;
    if (m_.progressBar) m_.progressBar->push(0);
    m_.checkGameEnd();
  });
}

// --- the word -------------------------------------------------------------------------

engine::DisplayObject* PuzzleWord::sprite() const { return word ? word->sprite.get() : nullptr; }
engine::DisplayObject* PuzzleWord::quizText() const { return word ? word->quizText.get() : nullptr; }

namespace {
void signAtGap(const std::shared_ptr<engine::DisplayObject>& sign, double x, double y, double delay,
               std::function<void()> then) {
  // With no sign picture the wait is as long as the fade would have been, so a delay of 400
  // continues after 600 ms either way.
  if (!sign) {
    kit().performWithDelay(delay + 200, [then] { SafeExecute(then); });
    return;
  }
  sign->setPosition(x, y);
  sign->setAlpha(1), sign->setVisible(true);
  sign->toFront();
  kit().to(sign, engine::TweenParams{}.alpha(0).withTime(200).withDelay(delay).then([then] { SafeExecute(then); }));
}
}  // namespace

// Both puzzle kinds end in checkGameEnd() but get there by different orders: the letter game shows
// the picture, calls cb and then speaks the letter; the vowel game calls cb, speaks the letter,
// shows the picture and speaks the whole word.
void PuzzleWord::showResult(std::function<void()> cb) {
  auto& m = minigame();
  m.doCorrect();
  const double x = xChoice.value_or(0), y = yChoice.value_or(0);
  signAtGap(m.correctSign, x, y, 400, {});
  // The gap is kept in the parent's coordinates and the notice wants content ones; a word without
  // a parent is taken as already in them.
  engine::Point c = parent() ? parent()->localToContent(x, y) : engine::Point{x, y};
  m.showTimeNotify(1, c.x, c.y - 75);
  std::weak_ptr<PuzzleWord> weak = std::static_pointer_cast<PuzzleWord>(ptr());
  auto end = [] { minigame().checkGameEnd(); };
  if (!vowels) {
    kit().performWithDelay(33, [weak, cb, end] {
      auto self = weak.lock();
      if (!self) return;
      self->showSprite([weak, cb, end] {
        SafeExecute(cb);
        if (auto s = weak.lock()) s->showQuizTextAndSpeak(end);
      });
    });
  } else {
    kit().performWithDelay(400, [weak, cb, end] {
      SafeExecute(cb);
      auto self = weak.lock();
      if (!self) return;
      self->showQuizTextAndSpeak([weak, end] {
        auto s = weak.lock();
        if (!s) return;
        s->showSprite(
            [weak, end] {
              auto s2 = weak.lock();
              auto& sp = hooks::speech().speech;
              // With no speech service, or the word gone, end still runs on a short timer, so the
              // game doesn't hang on this step.
              if (s2 && sp && s2->word) sp->sayWord(s2->word->pronoun.empty() ? "" : s2->word->pronoun, end, false);
              else kit().performWithDelay(1, end);
            },
            true, false, 0);
      });
    });
  }
}

void PuzzleWord::showBadResult(std::function<void()> cb) {
  auto& m = minigame();
  m.doWrong();
  const double x = xChoice.value_or(0), y = yChoice.value_or(0);
  // cb hangs on the sign's fade, so it comes 1000 + 200 = 1200 ms after the wrong sign shows.
  signAtGap(m.wrongSign, x, y, 1000, cb);
  engine::Point c = parent() ? parent()->localToContent(x, y) : engine::Point{x, y};
  m.showTimeNotify(-1, c.x, c.y - 80);
}

void PuzzleWord::showSprite(std::function<void()> cb, bool keep, bool noSound, double delay) {
  auto* s = sprite();
  auto* ls = dynamic_cast<spriteHelper::LetterSprite*>(s);
  if (!ls) {
    kit().performWithDelay(1, [cb] { SafeExecute(cb); });
    return;
  }
  auto sp = s->ptr();
  // disable() hides the picture of a letter puzzle, so it is made visible again at alpha 0 and
  // faded in; a vowel puzzle's fade begins from whatever alpha it has.
  if (!vowels) sp->setVisible(true), sp->setAlpha(0);
  kit().to(sp, engine::TweenParams{}.alpha(1).withTime(300));
  std::weak_ptr<engine::DisplayObject> weak = sp;
  kit().performWithDelay(delay > 0 ? delay : 1, [weak, cb, keep, noSound] {
    if (auto s2 = weak.lock()) PlayThenFade(s2, cb, keep, noSound);
  });
}

void PuzzleWord::showQuizTextAndSpeak(std::function<void()> cb) {
  if (auto* q = quizText()) {
    q->setVisible(true);
    q->setAlpha(0);
    kit().to(q->ptr(), engine::TweenParams{}.alpha(1).withTime(300));
  }
  minigame().speakLetter(key, cb);
}

void PuzzleWord::highlight(bool blink, double alpha) {
  if (!word || !word->highlighter) return;
  SafeCancel(highlightTrans);
  auto h = word->highlighter;
  // Remembered as the alpha that unhighlight() fades back to.
  highlightStart = word->puzzleBlock ? word->puzzleBlock->startAlpha : 0;
  h->setVisible(true);
  h->setAlpha(blink ? 0.2 : highlightStart);
  engine::TweenParams p = engine::TweenParams{}.alpha(alpha).withTime(300);
  // A blink swings between 0.2 and alpha until unhighlight() or the next highlight() cancels it.
  if (blink) p.iterations = 0, p.reverse = true;
  highlightTrans = kit().to(h, p);
  if (word->dash) kit().to(word->dash, engine::TweenParams{}.alpha(0).withTime(300));
}

void PuzzleWord::unhighlight() {
  if (!word || !word->highlighter) return;
  SafeCancel(highlightTrans);
  highlightTrans = {};
  auto h = word->highlighter;
  if (h->isVisible() && h->alpha() != highlightStart)
    highlightTrans = kit().to(h, engine::TweenParams{}.alpha(highlightStart).withTime(300));
}

void PuzzleWord::disable() {
  if (!vowels)
    if (auto* s = sprite()) s->setVisible(false);
}
void PuzzleWord::enable() {
  if (auto* s = sprite()) s->setVisible(true);
}

}  // namespace legacy
