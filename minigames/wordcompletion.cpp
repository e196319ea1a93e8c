/*
 * Plays a list of words one after another, each with a gap to fill by a card, and then shows them
 * all again. prepare draws the list and build makes the first word; from there deal lays out
 * cards, arm makes them playable, and a right drop runs onRight and afterSolve, which goes to
 * nextWord or win. The steps are chained by timers and completion callbacks, so a step that drops
 * its callback stops the game. curWord and curAnswer are the state these steps share. The ending
 * works on rows of its own in wordResult, which are later handed to the score frame.
 */
#include "minigames/wordcompletion.h"

#include <algorithm>

#include "engine/core/runtime.h"
#include "engine/time/easing.h"
#include "foundation/constants.h"
#include "minigames/game_data.h"
#include "minigames/sounds.h"
#include "modules/common/safe.h"
#include "modules/common/sprite_helper.h"
#include "modules/common/tables.h"
#include "modules/common/text.h"
#include "ui/game_ui.h"
#include "ui/vbutton.h"
#include "foundation/hooks/bars.h"
#include "modules/common/vutils_display.h"
#include "modules/common/vutils_minigame.h"

namespace minigames {

namespace {

using engine::kit;

constexpr TextPair kTooFewWords{"ข้อมูลคำศัพท์ไม่พอสำหรับเกมนี้", "Not enough words to play this game."};

// Null for a null object as well as for one of another type, so callers need a single test.
std::shared_ptr<spriteHelper::LetterSprite> spriteOf(const std::shared_ptr<engine::DisplayObject>& o) {
  return std::dynamic_pointer_cast<spriteHelper::LetterSprite>(o);
}

void sayWord(long id, std::function<void()> done) {
  vutils::SpeakOptions o;
  o.speakType = vutils::SpeakKind::Word;
  o.onComplete = std::move(done);
  vutils::speak(std::to_string(id), o);
}

// The word's picture once, then 500 ms later the word said; at once without
// picture. Holds the word weakly: the callbacks live in the word's letters.
void playAndSay(const std::weak_ptr<thairender::LetterRow>& row, long id, std::function<void()> done) {
  // A row that is already gone counts as one without picture: done still runs, so the chain
  // waiting on it goes on.
  auto r = row.lock();
  auto pic = spriteOf(r ? r->wordSprite : nullptr);
  if (!pic) {
    if (done) done();
    return;
  }
  spriteHelper::PlayOptions p;
  p.onComplete = [id, done] { kit().performWithDelay(500, [id, done] { sayWord(id, done); }); };
  pic->playSprite(p);
}

}  // namespace

std::vector<XmlRecord> WordCompletion::getRandomWords() {
  // All rows in a new order, then the first goals that can be played.
  const std::string file = gameType == vutils::CardKind::Vowel ? "minigame6.xml" : "minigame3.xml";
  std::vector<XmlRecord> out;
  // The whole list is drawn, not just goals rows, because quizWordOf turns some down: with 3 goals
  // and an unplayable second row, rows 1, 3 and 4 are taken.
  for (auto& r : drawFromList(file, "word", gameList(file, "word").size())) {
    if (static_cast<int>(out.size()) >= goals) break;
    if (quizWordOf(r)) out.push_back(std::move(r));
  }
  return out;
}

// gameType and goals must be set before getRandomWords, which reads both. The goals passed on are
// cut to the words found: 10 asked for and 7 playable gives 7. With no words they stay as asked,
// and build refuses the game.
GameOptions WordCompletion::prepare(const GameOptions& o) {
  scoreframeScaling = 0.8;
  scoreframeYShift = 10;
  gameType = o.gameType;
  goals = o.goals;
  words = getRandomWords();
  auto opts = o;
  if (!words.empty()) opts.goals = std::min<int>(o.goals, static_cast<int>(words.size()));
  return opts;
}

// nextWord counts up before it reads, so 0 here makes the first word number 1. The empty curWord
// tells it that there is no old word to slide out.
void WordCompletion::build() {
  wordIndex = 0;
  curWord = {};
  curAnswer.reset();
  if (words.empty()) return refuse(kTooFewWords);
  nextWord();
}

// Gives a view with a null row when the index is out of range or the record has no quiz word;
// callers test row. The gap is drawn anew on each call, so the review can hide another letter than
// play did.
WordView WordCompletion::getWord(int index, bool review) {
  WordView w;
  if (index < 1 || index > static_cast<int>(words.size())) return w;
  auto word = quizWordOf(words[static_cast<std::size_t>(index - 1)]);
  if (!word) return w;
  Shuffle(word->offsets);
  thairender::LetterRowOptions lo;
  lo.quizOffsets = {word->offsets.front()};
  lo.spriteId = word->spriteId;
  lo.renderMode = gameType == vutils::CardKind::Vowel ? "vowel" : "letter";
  w.row = thairender::newWord2(word->text, lo);
  w.row->name = "word";
  w.id = word->id;
  // Offsets count from 1. One past the last letter leaves quizBlock null, which is why its users
  // test it.
  if (!lo.quizOffsets.empty() && lo.quizOffsets.front() <= static_cast<int>(w.row->letters.size()))
    w.quizBlock = w.row->letters[static_cast<std::size_t>(lo.quizOffsets.front() - 1)];
  if (review) return w;

  auto& rt = engine::rt();
  const auto vis = ui::VisibleArea();
  w.row->setPosition(rt.contentWidth() / 2.0, rt.contentHeight() / 2.0);
  vutils::autoResize(*w.row, 0.9 * (vis.right - vis.left), 0.9 * (vis.bottom - vis.top));
  const bool above = w.row->isContainWithAboveVowel, below = w.row->isContainWithBelowVowel;
  // Marks make the word taller on one side, so it is shrunk and moved the other way. With a fitted
  // scale of 1 and marks above only, s is 0.85 and the word goes down 0.85 / 2.65, about 0.32 of a
  // cell; with marks on both sides it is 0.625 and goes up 0.1 of a cell. Without marks nothing
  // changes.
  double f = 1, shift = 0;  // shift in cells of the adjusted scale, down positive
  if (above && !below) f = 0.85, shift = 1 / 2.65;
  else if (below && !above) f = 0.85, shift = -1 / 1.75;
  else if (above && below) f = 0.625, shift = -1 / 6.25;
  // Multiplies the scale that autoResize left, so the fitting has to come first.
  const double s = w.row->xScale() * f;
  w.row->setXScale(s), w.row->setYScale(s);
  w.row->translate(0, thairender::CELL_SIZE * s * shift);
  return w;
}

// The first word appears in place and gets its cards from onBegin. A later one slides in while the
// old one leaves, and dealNext runs only when the slide has ended.
bool WordCompletion::nextWord() {
  ++wordIndex;
  if (wordIndex > static_cast<int>(words.size())) return false;
  auto w = getWord(wordIndex, false);
  if (!w.row) return false;
  view->insert(w.row);
  const auto vis = ui::VisibleArea();
  if (curWord.row) {
    auto old = curWord.row;
    std::weak_ptr<engine::DisplayObject> wo = old;
    kit().to(old, engine::TweenParams{}
                      .x(vis.left - old->contentWidth() / 2)
                      .withTime(1000)
                      .withEasing(engine::easing::inOutExpo)
                      .then([wo] {
                        if (auto o = wo.lock()) o->setVisible(false);
                      }));
    // The resting place is read before the row is moved off the right edge, or the slide would
    // have no target.
    const double place = w.row->x();
    w.row->setX(vis.right + w.row->contentWidth() / 2);
    kit().to(w.row, engine::TweenParams{}.x(place).withTime(1000).withEasing(engine::easing::inOutExpo).then(
                        later<WordCompletion>([](WordCompletion& g) { g.dealNext(); })));
  }
  curWord = w;
  curAnswer = w.quizBlock;
  return true;
}

// --- one word's cards -----------------------------------------------------------

void WordCompletion::onBegin() { deal(); }

// The board may have been disposed of during the slide; curAnswer is then null and no cards are
// dealt.
void WordCompletion::dealNext() {
  if (canBegin()) deal();
}

void WordCompletion::deal() {
  for (auto& c : choices) SafeRemove(c);
  choices.clear();
  const LetterKey answer = curAnswer->letterId;
  std::vector<LetterKey> keys = gameType == vutils::CardKind::Vowel ? GetRandomThaiVowels(3, answer) : GetRandomThaiConsonants(3, answer);
  // The answer is added last, so without the shuffle it would always be the rightmost card.
  keys.push_back(answer);
  Shuffle(keys);
  for (LetterKey k : keys) {
    auto c = makeDropCard(letterText(k), k, gameType);
    view->insert(c);
    choices.push_back(c);
  }
  // One row, centred, its bottom 20 above the gauges at the foot of the screen.
  const auto vis = ui::VisibleArea();
  const double cw = choices.front()->width(), ch = choices.front()->height();
  const double n = static_cast<double>(choices.size());
  // Worked example: four cards 200 wide make 4 * 200 + 3 * 20 = 860. If 0.9 of the visible width
  // is 774, k is 0.9 and the card centres lie at -297, -99, 99 and 297 from the middle. k is never
  // above 1, so cards are not enlarged.
  const double rowW = n * cw + (n - 1) * 20;
  const double k = std::min(1.0, 0.9 * (vis.right - vis.left) / rowW);
  // The smaller yMin is the higher of the two gauges, so the row clears both.
  const double foot = std::min(progressBar->contentBounds().yMin, starsGauge->contentBounds().yMin);
  const double y = foot - 20 - ch * k / 2;
  for (std::size_t i = 0; i < choices.size(); ++i) {
    auto* card = asCard(choices[i]);
    card->setXScale(k), card->setYScale(k);
    card->setPosition(engine::rt().contentWidth() / 2.0 + (-rowW / 2 + static_cast<double>(i) * (cw + 20) + cw / 2) * k,
                      y);
    // Home is kept once the card has its final place and before the pop-in starts; goHome in
    // onDisable relies on it.
    card->keepHome();
    ElasticOutOptions eo;
    eo.time = 1800;
    eo.factor = 0.7 * k;
    eo.xScale = k, eo.yScale = k;
    // The cards pop silently because one sound after the loop serves the whole row.
    eo.noSound = true;
    ElasticOut(choices[i], eo);
  }
  sfx::play(HIGH_POP_SOUND, EFX_CHANNEL2);
  if (auto& hb = hooks::bars().helpButton) hb->setVisible(false);
  // The cards are armed 600 ms in, while their 1800 ms pop-in is still running.
  kit().performWithDelay(600, later<WordCompletion>([](WordCompletion& g) { g.arm(); }));
}

// Runs from a timer, so curAnswer may have been reset meanwhile. Each word gets a new slot, keyed
// with its missing letter, in place of the last one.
void WordCompletion::arm() {
  if (!curAnswer) return;
  SafeRemove(answerSlot);
  answerSlot = std::make_shared<DropSlot>();
  answerSlot->name = "answerSlot";
  answerSlot->key = curAnswer->letterId;
  const auto b = curAnswer->background ? curAnswer->background->contentBounds() : curAnswer->contentBounds();
  view->insert(answerSlot);
  // The bounds are in content coordinates, while the slot is a child of view and needs view's own.
  auto p = view->contentToLocal((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
  answerSlot->setPosition(p.x, p.y);
  // Both extents come from the width, so the drop area does not depend on the cell's height.
  armSlot(answerSlot, nullptr, b.width() / 2, b.width() / 2);
  for (auto& c : choices) armCard(std::static_pointer_cast<DropCard>(c));
  // The clock starts with the first word's cards; later words resume it.
  if (wordIndex <= 1) startPlay();
  else unhold();
}

void WordCompletion::onPressed(DropCard&) {
  auto bg = curAnswer ? curAnswer->background : nullptr;
  if (!bg) return;
  kit().cancel(pulse_);
  // The alpha is noted before the blinking changes it; onReleased and onLanded put this value
  // back.
  pulseAlpha_ = bg->alpha();
  pulse_ = vutils::blink(bg, 500, 2);
}

void WordCompletion::onReleased(DropCard&) {
  // The blinking must stop first, or it would go on changing the alpha that the fade restores.
  kit().cancel(pulse_);
  pulse_ = {};
  if (auto bg = curAnswer ? curAnswer->background : nullptr)
    kit().to(bg, engine::TweenParams{}.alpha(pulseAlpha_).withTime(300));
}

void WordCompletion::onLanded(DropCard&, DropSlot&) {
  // Set at once, without the 300 ms fade of onReleased.
  if (auto bg = curAnswer ? curAnswer->background : nullptr) bg->setAlpha(pulseAlpha_);
}

void WordCompletion::onRight(DropCard& card, DropSlot&) {
  vanish(card, false);
  for (auto& c : choices) {
    if (c.get() == &card) continue;
    // The other cards lose their sensors before they fade, so none can be picked up while the word
    // is being solved. They stay in choices until the next deal removes them.
    vutils::removeSensor(*c);
    c->sensor.reset();
    std::weak_ptr<engine::DisplayObject> w = c;
    kit().to(c, engine::TweenParams{}.alpha(0).withTime(300).then([w] {
      if (auto o = w.lock()) o->setVisible(false);
    }));
  }
  if (curWord.row) curWord.row->hideBackground(true);
  doCorrect();
  if (curAnswer) curAnswer->solve(later<WordCompletion>([](WordCompletion& g) { g.afterSolve(); }));
}

void WordCompletion::afterSolve() {
  playAndSay(curWord.row, curWord.id, later<WordCompletion>([](WordCompletion& g) {
    // With 3 goals, a count of 2 brings the next word and a count of 3 wins.
    if (g.successCount < g.goals) g.nextWord();
    else g.win();
  }));
}

// --- the ending ---------------------------------------------------------------------

void WordCompletion::ending() {
  if (curWord.row) kit().to(curWord.row, engine::TweenParams{}.alpha(0).withTime(500));
  for (auto& c : choices) c->setVisible(false);
  wordResult.clear();
  std::vector<std::shared_ptr<engine::DisplayObject>> rows;
  for (int i = 1; i <= static_cast<int>(words.size()); ++i) {
    auto w = getWord(i, true);
    if (!w.row) continue;
    w.row->hideBackground(false);
    // wordResult and rows grow together, also when a word is skipped, so index i means the same
    // word in wordResult and in the grid's cells.
    wordResult.push_back(w);
    rows.push_back(w.row);
  }
  GridOptions go;
  // Up to 3 goals stand in one row; more are split by whole-number division: 10 gives 5 columns, 5
  // gives 2. The max keeps at least one column for 0 goals.
  go.columns = goals > 3 ? goals / 2 : std::max(1, goals);
  go.padding = 48, go.spacing = 48;
  go.minWidth = 1000;
  go.radius = 36, go.gridAlpha = 0.2;
  resultGroup = CreateGridGroup(rows, go);
  resultGroup->name = "wordReview";
  view->insert(resultGroup);
  const auto vis = ui::VisibleArea();
  vutils::autoResize(*resultGroup, 0.825 * (vis.right - vis.left), 0.825 * (vis.bottom - vis.top));
  resultGroup->setPosition(engine::rt().contentWidth() / 2.0, engine::rt().contentHeight() / 2.0);
  resultGroup->setAlpha(0);
  kit().to(resultGroup, engine::TweenParams{}.alpha(1).withTime(500).withDelay(600));
  kit().performWithDelay(1000, later<WordCompletion>([](WordCompletion& g) {
    if (g.skipBtn) kit().to(g.skipBtn, engine::TweenParams{}.alpha(1).withTime(500));
    g.reviewStep(0);
  }));
}

// Solves and speaks word i, then calls itself for i + 1 after a 500 ms pause; past the last word
// it reports. A word without a quiz block goes straight to that pause.
void WordCompletion::reviewStep(std::size_t i) {
  if (i >= wordResult.size()) {
    kit().performWithDelay(500, later<WordCompletion>([](WordCompletion& g) { g.report(); }));
    return;
  }
  auto& w = wordResult[i];
  if (i < resultGroup->cells.size()) kit().to(resultGroup->cells[i], engine::TweenParams{}.alpha(0.1).withTime(500));
  auto next = later<WordCompletion>([i](WordCompletion& g) {
    kit().performWithDelay(500, g.later<WordCompletion>([i](WordCompletion& g2) { g2.reviewStep(i + 1); }));
  });
  if (!w.quizBlock) return next();
  std::weak_ptr<thairender::LetterRow> row = w.row;
  const long id = w.id;
  w.quizBlock->solve([row, id, next] { playAndSay(row, id, next); }, true);
}

void WordCompletion::onReport() {
  // The handle is kept so that getScoreFrameContent can cancel the fade, which would otherwise go
  // on hiding the words inside the score frame.
  if (resultGroup) reviewFade_ = kit().to(resultGroup, engine::TweenParams{}.alpha(0).withTime(500));
}

// Brings every word to its solved look at once, whether or not reviewStep had reached it: letter
// shown, pictures skipped, dash and cell hidden.
void WordCompletion::onSkipEnding() {
  for (std::size_t i = 0; i < wordResult.size(); ++i) {
    auto& w = wordResult[i];
    if (auto q = w.quizBlock) {
      if (q->text) q->text->setAlpha(1);
      if (auto pic = spriteOf(q->letterSprite)) pic->skip();
      if (q->letterSprite) q->letterSprite->setAlpha(0);
      if (q->dashRect) q->dashRect->setVisible(false);
    }
    if (auto pic = spriteOf(w.row->wordSprite)) pic->skip();
    if (resultGroup && i < resultGroup->cells.size()) resultGroup->cells[i]->setVisible(false);
  }
}

std::shared_ptr<engine::DisplayObject> WordCompletion::getScoreFrameContent() {
  if (!resultGroup) return nullptr;
  kit().cancel(reviewFade_);
  resultGroup->setAlpha(1);
  // The words keep their grid places (moved up, the lower row would cover the upper one).
  for (std::size_t i = 0; i < wordResult.size(); ++i) {
    auto& w = wordResult[i];
    if (i < resultGroup->cells.size()) SafeRemove(resultGroup->cells[i]);
    w.row->setTextColor("000000");
    if (auto pic = spriteOf(w.row->wordSprite)) pic->reload(std::nullopt, {});
    // Comes after setTextColor, so the missing letter stands out in reddish brown from the black
    // word.
    if (w.quizBlock && w.quizBlock->text) thairender::tintGlyph(*w.quizBlock->text, 0xbf / 255.0, 0x3a / 255.0, 0x27 / 255.0);
    // A tap shows the word again.
    std::weak_ptr<Game> wg = weak_from_this();
    std::weak_ptr<thairender::LetterRow> row = w.row;
    std::weak_ptr<thairender::Letter> block = w.quizBlock;
    const long id = w.id;
    const bool vowel = gameType == vutils::CardKind::Vowel;
    // The handler belongs to the row, so it holds the game, row and block weakly; a strong hold on
    // the row would keep it alive through itself.
    w.row->onTouch([wg, row, block, id, vowel](engine::TouchEvent& e) {
      auto g = std::static_pointer_cast<WordCompletion>(wg.lock());
      auto q = block.lock();
      if (!g || e.phase != engine::TouchPhase::Ended || !q) return true;
      if (!vowel) {
        q->demo();
        return true;
      }
      // One flag serves all words: a tap on any vowel word is ignored until the current one has
      // been spoken. playAndSay calls its callback even without a picture, so the flag is cleared
      // then too.
      if (g->reviewBusy_) return true;
      g->reviewBusy_ = true;
      q->solve(
          [row, id, wg] {
            playAndSay(row, id, [wg] {
              if (auto g2 = std::static_pointer_cast<WordCompletion>(wg.lock())) g2->reviewBusy_ = false;
            });
          },
          true);
      return true;
    });
  }
  // Cleared only after the loop, which still looks the cells up by index.
  resultGroup->cells.clear();
  return resultGroup;
}

void WordCompletion::onDisable() {
  // A card being dragged is sent home first, with no travel time, before all cards are disabled
  // and dimmed.
  if (auto c = currentChoice.lock()) c->goHome(0);
  if (curWord.row) curWord.row->setAlpha(0.3);
  for (auto& c : choices) {
    c->disable();
    c->setAlpha(0.3);
  }
}

void WordCompletion::disposeBoard() {
  if (answerSlot) vutils::removeSensor(*answerSlot);
  curWord = {};
  // With curAnswer null, a dealNext or arm still waiting on a timer does nothing.
  curAnswer.reset();
}

}  // namespace minigames
