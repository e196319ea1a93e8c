/*
 * Runs a picture-guessing game of timed turns, then a review of its words and the cards for the
 * score frame. prepare fills words, and nextLetter builds a turn from the entry at letterIndex and
 * advances it, so during a turn the current word is at letterIndex - 1. A turn ends in
 * onChoicePress or in tooSlow, and answered_ lets only the first of them through. Both lead after
 * a delay to checkGameEnd, which fails the game, spins on to nextTurn or wins. ending then builds
 * resultCards, presentResult plays them one after another, and getScoreFrameContent moves the same
 * card groups into a new grid.
 */
#include "minigames/guessing.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/core/runtime.h"
#include "engine/display/container.h"
#include "engine/display/shapes.h"
#include "foundation/constants.h"
#include "foundation/gametext.h"
#include "foundation/global.h"
#include "minigames/game_data.h"
#include "minigames/refusal.h"
#include "minigames/sounds.h"
#include "modules/common/safe.h"
#include "modules/common/tables.h"
#include "modules/script/thai_text.h"
#include "modules/script/thai_tts.h"
#include "ui/common.h"
#include "ui/game_ui.h"
#include "modules/common/vutils_display.h"
#include "modules/common/vutils_minigame.h"

namespace minigames {

namespace {

using engine::kit;
// The language is read at each call, so a text made later follows a changed setting.
std::string tx(const TextPair& p) { return std::string(Tx(p, Global().settings.lang())); }
bool thai() { return Global().settings.lang() == Language::Thai; }

// A negative time shows as zero, and 1234 ms gives "1.23".
std::string seconds(double ms) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", std::max(0.0, ms) / 1000);
  return buf;
}

// Moves obj so that its box's centre is at x and its top (or centre) at y, in its parent.
void placeTop(engine::DisplayObject& obj, double x, double top) {
  // The target is given in the parent's coordinates but the bounds are in content coordinates, so
  // the target is converted before the two are subtracted. An object without a parent stays where
  // it is, so insert it first.
  auto b = obj.contentBounds();
  auto* p = obj.parent();
  if (!p) return;
  auto c = p->localToContent(x, top);
  obj.translate(c.x - (b.xMin + b.xMax) / 2, c.y - b.yMin);
}
void placeCentre(engine::DisplayObject& obj, double x, double y) {
  auto b = obj.contentBounds();
  auto* p = obj.parent();
  if (!p) return;
  auto c = p->localToContent(x, y);
  obj.translate(c.x - (b.xMin + b.xMax) / 2, c.y - (b.yMin + b.yMax) / 2);
}
// The box of obj in its parent's coordinates.
struct Box {
  double top, bottom;
};
// obj must already have a parent, since the parent does the conversion.
Box boxIn(engine::DisplayObject& obj) {
  auto b = obj.contentBounds();
  auto* p = obj.parent();
  auto a = p->contentToLocal(b.xMin, b.yMin), z = p->contentToLocal(b.xMax, b.yMax);
  return {a.y, z.y};
}

// The text is already in parent when it is returned, so the caller can place it straight away with
// placeTop or placeCentre.
std::shared_ptr<engine::Text> label(engine::Group& parent, const std::string& text, const std::string& font,
                                    double size) {
  auto t = NewThaiText(text, 0, 0, font, size);
  parent.insert(t);
  return t;
}

// The effect's own sound is off because the callers play theirs: onBegin the pop, wrong and
// tooSlow the negative sound.
void pop(const std::shared_ptr<engine::DisplayObject>& obj, double from, double ms) {
  ElasticOutOptions eo;
  eo.factor = from;
  eo.time = ms;
  eo.noSound = true;
  ElasticOut(obj, eo);
}

// The brackets are added even when the translation is empty, as it is for a word whose row was not
// found.
std::string meaning(const std::string& translation) {
  return "( " + vutils::upperCaseFirstLetter(translation) + " )";
}

// A missing sprite or a plain text has nothing to play, but done still has to run or the chain of
// steps that waits for it would stop. It is posted to the runtime instead of being called here.
// done may be empty.
void playPicture(const std::shared_ptr<spriteHelper::LetterSprite>& s, std::function<void()> done, bool reloading) {
  if (!s || s->isText) {
    if (done) engine::rt().post(std::move(done));
    return;
  }
  spriteHelper::PlayOptions po;
  po.reloading = reloading;
  po.onComplete = std::move(done);
  s->playSprite(po);
}

}  // namespace

// The limits belong to the better grade: 1000 ms still gives 3 stars, 1001 ms gives 2, and 2001 ms
// gives 1. Whether the answer was right is not looked at here; onChoicePress sets 0 for a wrong
// one.
int Guessing::starsForAnswer(double ms) { return ms <= 1000 ? 3 : ms <= 2000 ? 2 : 1; }

// The integer division rounds down: stars of 3, 3, 2 and 1 give 9 / 4 = 2. Stars of 3, 0, 0 and 0
// give 3 / 4 = 0, which the max lifts to 1. The empty list returns early, before it could become a
// divisor.
int Guessing::resultStars(const std::vector<Word>& played) {
  if (played.empty()) return 0;
  int total = 0;
  for (auto& w : played) total += w.starCount;
  if (total == 0) return 0;
  return std::max(1, total / static_cast<int>(played.size()));
}

std::vector<XmlRecord> Guessing::getRandomLetters(std::size_t count) { return drawLetterRecords(lettersData, count); }

// Works on a copy of the options. The goals that come in are the number of letters asked for; the
// goals that go out are the number of turns that can be played.
GameOptions Guessing::prepare(const GameOptions& options) {
  auto o = options;
  // tooSlow records 5000 ms for a turn without a press, which is this limit in milliseconds, so
  // the two must change together.
  o.timeOutSec = 5;
  o.gaugeTimeOutSec = 5;
  o.timeLimit = true;
  o.backgroundAlpha = 0;
  // The turns' consonants with their key words; the three other choices of
  // a turn come from these, so a short list gives fewer turns and choices.
  words.clear();
  // Stays empty when the word list does not load; the game then runs without translations.
  std::vector<const XmlRecord*> subs;
  auto wordList = xmlLoader::tryLoadXML("words.xml");
  if (wordList) subs = wordList->all("word");
  // A negative goal count would turn into a huge number in the cast to an unsigned type, so it is
  // raised to 0 first.
  for (auto& r : getRandomLetters(static_cast<std::size_t>(std::max(0, o.goals)))) {
    auto l = letterWordOf(r);
    if (!l) continue;
    Word w;
    w.id = l->id;
    w.key = l->key;
    w.text = l->text;
    // wordRow counts from 1, so row 1 reads subs[0]. A row of 0 or one past the end leaves the
    // translation empty.
    if (l->wordRow >= 1 && static_cast<std::size_t>(l->wordRow) <= subs.size())
      w.translation = subs[static_cast<std::size_t>(l->wordRow - 1)]->textOr("translation", "");
    words.push_back(w);
  }
  // checkGameEnd measures both the turns and the misses against goals, so it has to match the
  // words really found: 4 asked for and 3 readable make a game of 3 turns.
  o.goals = static_cast<int>(words.size());
  return o;
}

void Guessing::build() {
  scoreframeScaling = 0.8;
  letterIndex = failCount = 0;
  // A letter list that holds no consonant (a damaged file) makes no turn.
  refused.reset();
  // Setting refused also makes canBegin return false, so no clock runs over the message.
  if (words.empty()) {
    refused = showRefusal(*this, GAME_DATA_TOO_SMALL);
    return;
  }
  if (spinner) {
    // One handler serves both uses of the spinner. Between turns checkGameEnd has set turnOver_,
    // and the spin leads to nextTurn; before the first turn the flag is still false, as nextLetter
    // left it, and the spin leads to begin.
    spinner->onComplete = guarded([](Game& base) {
      auto& g = static_cast<Guessing&>(base);
      if (g.turnOver_) g.nextTurn();
      else {
        g.spinner->reset();
        g.spinner->setVisible(false);
        g.begin();
      }
    });
  }
  // The first turn is built ahead and kept transparent, with its buttons disabled, until onBegin
  // shows and enables it.
  nextLetter();
  if (gameGroup) gameGroup->setAlpha(0);
}

// Takes the word at letterIndex and then advances the index, so every later step of the turn reads
// words[letterIndex - 1]. Past the last word it does nothing and the flags keep their values.
void Guessing::nextLetter() {
  if (letterIndex >= static_cast<int>(words.size())) return;
  const Word& w = words[static_cast<std::size_t>(letterIndex++)];
  answered_ = turnOver_ = false;
  turnStars_ = 0;

  // Three other consonants of the game and the turn's, in a new order.
  std::vector<const Word*> others;
  // Leaving words out by id and not by position keeps a repeated consonant from standing as a
  // wrong choice next to the right one.
  for (auto& x : words)
    if (x.id != w.id) others.push_back(&x);
  // This shuffle picks which three others take part, and the second one picks the places. Without
  // the second the right card would always be the last. A game of 3 words gives 2 others and the
  // answer, so 3 choices.
  Shuffle(others);
  if (others.size() > 3) others.resize(3);
  others.push_back(&w);
  Shuffle(others);

  SafeRemove(gameGroup);
  gameGroup = engine::Group::make();
  gameGroup->name = "guessingTurn";
  view->insert(gameGroup);

  // The stars and the running time share the group's origin. The stars stay transparent during the
  // turn; a right answer hides timeTxt and later fades them in at the same spot.
  stars = ui::threestars::New({});
  stars->name = "turnStars";
  gameGroup->insert(stars);
  placeCentre(*stars, 0, 0);
  stars->setStarCount(0);
  stars->setAlpha(0);

  judgeTxt = label(*gameGroup, tx(CORRECT), TAVRIN_FONT(), 72);
  judgeTxt->name = "judgeTxt";
  judgeTxt->setAlpha(0);
  timeTxt = engine::Text::make("0.00", std::string(ENGLISH_FONT), 54);
  timeTxt->name = "timeTxt";
  gameGroup->insert(timeTxt);
  timeTxt->setPosition(0, 0);
  // label inserts the Thai text itself, while the English one is made without a parent. The parent
  // check below inserts only the latter.
  timeTxt2 = thai() ? label(*gameGroup, "0.00 " + tx(SECOND), TAVRIN_FONT(), 40)
                    : engine::Text::make("0.00 " + tx(SECOND), std::string(ENGLISH_FONT), 28);
  if (!timeTxt2->parent()) gameGroup->insert(timeTxt2);
  timeTxt2->name = "timeTxt2";
  // The centre lies half the text's height lower than its top, so the top ends up 3 units below
  // the stars.
  placeCentre(*timeTxt2, 0, boxIn(*stars).bottom + 3 + timeTxt2->contentHeight() / 2);
  timeTxt2->setAlpha(0);

  // The picture card: a clipping box with the consonant's picture.
  auto card = engine::Container::make(319, 218);
  card->name = "pictureCard";
  gameGroup->insert(card);
  auto bg = engine::RoundedRect::make(319, 218, 20);
  bg->setAlpha(0);
  card->insert(bg);
  // What the child guesses from is the picture of the letter's key word
  // (the chicken of ก), not the letter: its animation, which draws the
  // letter, only lends the card its sound and stays unseen.
  auto key = spriteHelper::newSpriteFromTexturePacker4Sheet("sprites/consonants256.png", "sprites.consonants256",
                                                           std::to_string(w.id));
  if (key) {
    key->name = "keyPicture";
    card->insert(key);
    vutils::autoResize(*key, 319, 218);
  }
  // Dropped first, so that a throw below leaves no sprite from the previous turn. A null sprite is
  // allowed: playPicture skips it and the turn goes on.
  answerSprite.reset();
  try {
    answerSprite = spriteHelper::newSpriteFromLetter(w.id, true);
  } catch (const std::exception&) {
  }
  if (answerSprite) {
    card->insert(answerSprite);
    vutils::autoResize(*answerSprite, 319, 218);
    // Made transparent only when the key picture is there; if that failed to load, this sprite is
    // the picture the child sees.
    if (key) answerSprite->setAlpha(0);
  }
  answer = card;
  // Below the running time, and below the answer time under the stars too,
  // so that no text stands over the picture.
  placeTop(*card, 0, std::max(boxIn(*timeTxt).bottom, boxIn(*timeTxt2).bottom) + 8);
  // The captions and the choices are both placed from this edge and overlap. That works because
  // only one of them shows: after a right answer the choices fade out in 500 ms, and the captions
  // wait 400 ms before they fade in.
  const double cardBottom = boxIn(*card).bottom;

  txtGroup = engine::Group::make();
  txtGroup->name = "txtGroup";
  gameGroup->insert(txtGroup);
  auto line1 = label(*txtGroup, w.key + " " + w.text, std::string(PRIMARY_FONT), 64);
  placeTop(*line1, 0, cardBottom + 4);
  auto line2 = label(*txtGroup, meaning(w.translation), std::string(PRIMARY_FONT), 48);
  placeTop(*line2, 0, boxIn(*line1).bottom + 8);
  txtGroup->setAlpha(0);

  choices.clear();
  double x = 0;
  std::vector<std::shared_ptr<vutils::LetterCard>> made;
  for (auto* c : others) {
    vutils::CardOptions co;
    co.id = std::to_string(c->id);
    auto lc = vutils::createLetterCard(c->key, co);
    lc->name = "choice-" + c->key;
    gameGroup->insert(lc);
    made.push_back(lc);
  }
  double rowWidth = 0;
  for (auto& lc : made) rowWidth += lc->contentWidth();
  // There is one gap fewer than there are cards, and the empty case is kept apart because size() -
  // 1 would wrap around. Four cards 100 wide make 400 + 60 = 460, so the row starts at -230 and
  // the first card's centre is at -180.
  rowWidth += 20.0 * (made.empty() ? 0 : made.size() - 1);
  x = -rowWidth / 2;
  // others, made and choices run in the same order, so the index bound to a button leads
  // onChoicePress to the same card and consonant.
  for (std::size_t i = 0; i < made.size(); ++i) {
    auto& lc = made[i];
    const double cw = lc->contentWidth();
    placeTop(*lc, x + cw / 2, cardBottom + 24);
    x += cw + 20;
    ui::ButtonOptions bo;
    bo.body = lc;
    bo.downForce = 2;
    bo.delaySec = 0;
    bo.onPress = guardedEvent<ui::ButtonEvent>([i](Game& g, ui::ButtonEvent&) {
      static_cast<Guessing&>(g).onChoicePress(i);
    });
    auto b = ui::vbutton::New(bo);
    // No press is taken before onBegin enables the buttons, when the clock runs.
    b->disable(true);
    choices.push_back({others[i]->id, lc, b});
  }

  const auto vis = ui::VisibleArea();
  // The group is fitted only once all its parts are in place, because its size depends on them.
  // The bounds are read after the scaling, since it changes the box that is then centred.
  vutils::autoResize(*gameGroup, 0.9 * (vis.right - vis.left), centerHeight);
  auto b = gameGroup->contentBounds();
  gameGroup->translate(engine::rt().contentWidth() / 2.0 - (b.xMin + b.xMax) / 2, centerY - (b.yMin + b.yMax) / 2);
}

void Guessing::onBegin() {
  if (spinner) {
    spinner->reset();
    spinner->setVisible(false);
  }
  if (gameGroup) gameGroup->setAlpha(1);
  for (auto& c : choices) {
    pop(c.button, 0.7, 1800);
    c.button->enable();
  }
  sfx::play(HIGH_POP_SOUND, EFX_CHANNEL2);
  // A timer left from an earlier turn would tick beside the new one, so it is cancelled first.
  SafeCancel(txtTimer);
  txtTimer = kit().performWithDelay(
      33,
      guarded([](Game& base) {
        auto& g = static_cast<Guessing&>(base);
        // A tick that comes after the turn was decided must not touch the text or reach tooSlow,
        // which the stopped gauge would otherwise lead to.
        if (g.answered_ || g.turnOver_) return;
        if (g.timeGauge && g.timeGauge->isRunning) {
          if (g.timeTxt) g.timeTxt->setText(seconds(g.timeGauge->getElapsed()));
        } else {
          // The time-out is noticed here, by finding the gauge no longer running, so it can be up
          // to one tick of 33 ms late.
          g.tooSlow();
        }
      }),
      0);
}

void Guessing::onChoicePress(std::size_t index) {
  // The checks on letterIndex protect the reads of words[letterIndex - 1] below.
  if (answered_ || turnOver_ || index >= choices.size() || letterIndex < 1 ||
      letterIndex > static_cast<int>(words.size()))
    return;
  // Set before pause, so that a gauge stopped by the press is not taken for a time-out by the
  // timer's tick.
  answered_ = true;
  pause();
  // Read once, after the pause: both texts, the stars and the stored answer time all come from
  // this one value.
  const double t = timeGauge ? timeGauge->getElapsed() : 0;
  SafeCancel(txtTimer);
  if (timeTxt) timeTxt->setText(seconds(t));
  if (timeTxt2) timeTxt2->setText(seconds(t) + " " + tx(SECOND));
  const int earned = starsForAnswer(t);
  for (std::size_t i = 0; i < choices.size(); ++i) {
    auto& c = choices[i];
    c.button->disable(true);
    // The pop of onBegin lasts 1800 ms and a quick press can come before it is over, so the
    // buttons are set to full size here.
    c.button->setXScale(1), c.button->setYScale(1);
    if (i != index) c.button->setAlpha(0.5);
  }
  // The press already decided the turn, so the button is let go by code 100 ms later. The weak
  // pointer keeps the timer from holding the button; if it is gone by then, nothing happens.
  std::weak_ptr<ui::Button> pressed = choices[index].button;
  kit().performWithDelay(100, [pressed] {
    if (auto b = pressed.lock()) {
      engine::TouchEvent e;
      b->untouch(e);
    }
  });
  sfx::play(CLICK_SOUND, EFX_CHANNEL2);
  const bool right = answer && choices[index].id == words[static_cast<std::size_t>(letterIndex - 1)].id;
  Word& w = words[static_cast<std::size_t>(letterIndex - 1)];
  w.answerMs = t;
  // The stars are stored at once, before the signs and sounds, so wrong has no stars to set.
  w.starCount = right ? earned : 0;
  kit().performWithDelay(1200, guarded([right, earned, index](Game& base) {
    auto& g = static_cast<Guessing&>(base);
    if (!right) return g.wrong();
    g.timeTxt->setVisible(false);
    g.judgeTxt->setText(tx(CORRECT));
    g.judgeTxt->setXScale(0.6), g.judgeTxt->setYScale(0.6);
    kit().to(g.judgeTxt,
             engine::TweenParams{}.alpha(1).xScale(1).yScale(1).withTime(1200).withEasing(engine::easing::outElastic));
    if (g.answer) g.showCorrectSign(*g.answer, true);
    sfx::play(WINK_SOUND, EFX_CHANNEL);
    if (g.progressBar) g.progressBar->push(1, true);
    g.stars->setStarCount(earned);
    // Second stage of a right answer, 1900 ms after the press (1200 + 700): the verdict and the
    // choices make room for the stars, the time and the captions.
    kit().performWithDelay(700, g.guarded([index](Game& b2) {
      auto& gg = static_cast<Guessing&>(b2);
      const auto out = engine::TweenParams{}.alpha(0).withTime(500);
      kit().to(gg.judgeTxt, out);
      for (auto& c : gg.choices) kit().to(c.button, out);
      const auto in = engine::TweenParams{}.alpha(1).withTime(500).withDelay(400);
      for (std::shared_ptr<engine::DisplayObject> o :
           {std::shared_ptr<engine::DisplayObject>(gg.stars), std::shared_ptr<engine::DisplayObject>(gg.timeTxt2),
            std::shared_ptr<engine::DisplayObject>(gg.txtGroup)})
        kit().to(o, in);
      playPicture(gg.answerSprite, {}, false);
      // The answer was right, so the pressed card's letter is the turn's. The text is copied so
      // that the later callbacks need not look at choices.
      const std::string key = gg.choices[index].card ? gg.choices[index].card->str : "";
      // The letter is spoken 3900 ms after the press (1200 + 700 + 2000). checkGameEnd waits for
      // sayLetter to call back and then another 800 ms, so the next turn does not cut into the
      // speech.
      kit().performWithDelay(2000, gg.guarded([key](Game& b3) {
        thai_tts::thaiTTS().sayLetter(key, static_cast<Guessing&>(b3).guarded([](Game& b4) {
          kit().performWithDelay(800, static_cast<Guessing&>(b4).guarded([](Game& b5) { static_cast<Guessing&>(b5).checkGameEnd(); }));
        }));
      }));
    }));
  }));
}

// Runs 1200 ms after a wrong press. The miss is counted here, before checkGameEnd is scheduled,
// because that compares failCount with the limit.
void Guessing::wrong() {
  if (progressBar) progressBar->push(0, false);
  if (answer) {
    showWrongSign(*answer, true, true);
    if (auto sign = view->findByName("wrongSign"))
      kit().to(sign->ptr(), engine::TweenParams{}.alpha(0.6).withTime(200).withDelay(400));
  }
  sfx::play(NEGATIVE_SOUND, EFX_CHANNEL);
  if (timeTxt) timeTxt->setVisible(false);
  judgeTxt->setText(tx(WRONG));
  pop(judgeTxt, 0.8, 1200);
  ++failCount;
  kit().performWithDelay(800, guarded([](Game& g) { static_cast<Guessing&>(g).checkGameEnd(); }));
}

// The counterpart of onChoicePress for a turn without a press. It passes the same guard and sets
// answered_ itself, so a late press is ignored and the miss is counted once.
void Guessing::tooSlow() {
  if (answered_ || turnOver_ || letterIndex < 1 || letterIndex > static_cast<int>(words.size())) return;
  answered_ = true;
  for (auto& c : choices) c.button->disable(true);
  if (progressBar) progressBar->push(0, false);
  SafeCancel(txtTimer);
  sfx::play(NEGATIVE_SOUND, EFX_CHANNEL2);
  if (timeTxt) timeTxt->setVisible(false);
  if (judgeTxt) {
    judgeTxt->setText(tx(TIMES_UP));
    pop(judgeTxt, 0.8, 1200);
  }
  if (answer) {
    showWrongSign(*answer, true, true);
    if (auto sign = view->findByName("wrongSign"))
      kit().to(sign->ptr(), engine::TweenParams{}.alpha(0.6).withTime(300).withDelay(400));
  }
  ++failCount;
  Word& w = words[static_cast<std::size_t>(letterIndex - 1)];
  // Both values are written although they match the defaults of Word, so the totals do not depend
  // on what the entry held before.
  w.starCount = 0;
  w.answerMs = 5000;
  kit().performWithDelay(1200, guarded([](Game& g) { static_cast<Guessing&>(g).checkGameEnd(); }));
}

// Searches again after each removal until the name is no longer found, so several signs with one
// name all go.
void Guessing::removeSigns() {
  for (const char* n : {"correctSign", "wrongSign"})
    while (auto s = view->findByName(n)) s->removeSelf();
}

// Every turn ends here, whether right, wrong or too slow. turnOver_ is set first because the
// spinner's handler uses it to choose nextTurn over begin.
void Guessing::checkGameEnd() {
  turnOver_ = true;
  // The half is rounded down and must be exceeded: with 4 goals the third miss fails the game,
  // with 3 goals the second, and with 1 goal the first. The test comes before the one for further
  // turns, so the game can fail early.
  if (failCount > goals / 2) {
    if (gameGroup) gameGroup->setAlpha(0.5);
    fail(FailReason::Failed);
    return;
  }
  // letterIndex already counts the turn just played: with 4 goals it is 3 after the third turn, so
  // one more follows, and 4 after the last.
  if (letterIndex < goals) {
    if (gameGroup) gameGroup->setAlpha(0.5);
    if (spinner) {
      spinner->setVisible(true);
      spinner->toFront();
      spinner->spin();
    }
    return;
  }
  removeSigns();
  // The share of the stars won and the time the answers took; this game
  // keeps no best result and sends nothing to the app server.
  int total = 0;
  speed = 0;
  for (auto& w : words) total += w.starCount, speed += w.answerMs;
  // Each word can earn 3 stars, so 9 stars in 4 turns give 100 * 9 / 12 = 75. The test for an
  // empty list avoids dividing by zero. Both figures are set before win is called.
  accurate = words.empty() ? 0 : 100.0 * total / (3.0 * static_cast<double>(words.size()));
  win();
}

// Clears the finished turn before building the next. nextLetter must come before begin, since
// onBegin shows the group and enables the choices that nextLetter makes.
void Guessing::nextTurn() {
  spriteHelper::clean();
  removeSigns();
  SafeRemove(gameGroup);
  gameGroup.reset();
  choices.clear();
  if (spinner) {
    spinner->reset();
    spinner->setVisible(false);
  }
  nextLetter();
  if (gameWatch) gameWatch->reset();
  begin();
}

// --- the review ------------------------------------------------------------------

void Guessing::ending() {
  if (gameGroup) kit().to(gameGroup, engine::TweenParams{}.alpha(0).withTime(500));
  // resultCards and objs are filled together in the order of play, so the cell at an index belongs
  // to the card at the same index.
  resultCards.clear();
  std::vector<std::shared_ptr<engine::DisplayObject>> objs;
  for (auto& w : words) {
    ResultCard rc;
    rc.letterStr = w.key;
    rc.group = engine::Group::make();
    rc.group->name = "resultCard-" + w.key;
    auto st = ui::threestars::New({});
    st->setStarCount(w.starCount);
    rc.group->insert(st);
    placeCentre(*st, 0, 0);
    rc.stars = st;
    auto card = engine::Container::make(319, 218);
    rc.group->insert(card);
    try {
      // As in a turn, a sprite that cannot be made leaves the card without a picture, and the
      // review still goes on through it.
      rc.sprite = spriteHelper::newSpriteFromLetter(w.id, true);
    } catch (const std::exception&) {
    }
    if (rc.sprite) {
      card->insert(rc.sprite);
      vutils::autoResize(*rc.sprite, 319, 218);
    }
    placeTop(*card, 0, boxIn(*st).bottom);
    rc.thTxt = label(*rc.group, w.key + ". " + w.text, TAVRIN_FONT(), 72);
    placeTop(*rc.thTxt, 0, boxIn(*card).bottom);
    rc.enTxt = label(*rc.group, meaning(w.translation), TAVRIN_FONT(), 64);
    placeTop(*rc.enTxt, 0, boxIn(*rc.thTxt).bottom - 10);
    rc.group->setAnchorChildren(true);  // anchored at its middle
    objs.push_back(rc.group);
    // The copy shares the objects through its pointers, so resultCards keeps the card groups alive
    // for the score frame after the review grid is gone.
    resultCards.push_back(rc);
  }
  GridOptions go;
  go.columns = 2;
  go.minHeight = 525;
  go.spacing = 24;
  go.gridAlpha = 0.2;
  go.radius = 36;
  go.yShift = 10;
  SafeRemove(resultGroup);
  resultGroup = CreateGridGroup(objs, go);
  resultGroup->name = "resultGroup";
  view->insert(resultGroup);
  const auto vis = ui::VisibleArea();
  // Fitted to nine tenths of the visible area, then measured again for the centring, because the
  // scaling moves the edges.
  vutils::autoResize(*resultGroup, 0.9 * (vis.right - vis.left), 0.9 * (vis.bottom - vis.top));
  auto b = resultGroup->contentBounds();
  auto& r = engine::rt();
  resultGroup->translate(r.contentWidth() / 2.0 - (b.xMin + b.xMax) / 2, r.contentHeight() / 2.0 - (b.yMin + b.yMax) / 2);
  resultGroup->setAlpha(0);
  kit().to(resultGroup, engine::TweenParams{}.alpha(1).withTime(500).withDelay(600));
  // The grid is fully visible after 1100 ms (600 + 500), and the first card starts at 1500 ms
  // (1000 + 500), so nothing plays on a half-faded grid.
  kit().performWithDelay(1000, guarded([](Game& base) {
    auto& g = static_cast<Guessing&>(base);
    if (g.skipBtn) {
      g.skipBtn->toFront();
      kit().to(g.skipBtn, engine::TweenParams{}.alpha(1).withTime(500));
    }
    kit().performWithDelay(500, g.guarded([](Game& b2) { static_cast<Guessing&>(b2).presentResult(0); }));
  }));
}

// Plays one card and then calls itself for the next from the last callback: picture, spoken
// letter, a 500 ms wait, next index. The last card calls report instead.
void Guessing::presentResult(std::size_t index) {
  if (index >= resultCards.size() || !resultGroup) return;
  if (index < resultGroup->cells.size())
    kit().to(resultGroup->cells[index], engine::TweenParams{}.alpha(0.1).withTime(500));
  const std::string key = resultCards[index].letterStr;
  // Written as index + 1 so that nothing is subtracted from an unsigned size.
  const bool last = index + 1 >= resultCards.size();
  playPicture(
      resultCards[index].sprite,
      guarded([key, index, last](Game& base) {
        thai_tts::thaiTTS().sayLetter(key, static_cast<Guessing&>(base).guarded([index, last](Game& b2) {
          kit().performWithDelay(500, static_cast<Guessing&>(b2).guarded([index, last](Game& b3) {
            if (last) b3.report();
            else static_cast<Guessing&>(b3).presentResult(index + 1);
          }));
        }));
      }),
      false);
}

void Guessing::onReport() {
  if (resultGroup) kit().to(resultGroup, engine::TweenParams{}.alpha(0).withTime(500));
}

// Gives all cells the alpha that presentResult fades them to one by one, so a skipped review ends
// up looking like one played through.
void Guessing::onSkipEnding() {
  for (auto& rc : resultCards)
    if (rc.sprite) rc.sprite->skip();
  if (resultGroup)
    for (auto& c : resultGroup->cells) c->setAlpha(0.1);
}

std::shared_ptr<engine::DisplayObject> Guessing::getScoreFrameContent() {
  std::vector<std::shared_ptr<engine::DisplayObject>> objs;
  // Out of the review grid, which was scaled to the screen: the new grid
  // measures the cards at their own size.
  auto holder = engine::Group::make();
  for (auto& rc : resultCards) {
    holder->insert(rc.group);
    // The small stars belong to the review only, and are taken off before the grids below measure
    // the cards.
    SafeRemove(rc.stars);
    rc.stars.reset();
    if (rc.sprite) rc.sprite->reload(std::nullopt, {});
    for (auto& t : {rc.thTxt, rc.enTxt})
      if (t) t->setFillColor(ui::Hex("131313"));
    if (rc.enTxt) rc.enTxt->translate(0, -5);
    objs.push_back(rc.group);
  }
  GridOptions go;
  go.minWidth = 280;
  go.spacing = 10;
  go.gridAlpha = 0.01;
  // As many columns as give the cards, and so their captions, the most room
  // in the frame: one row on a wide frame, two on the phone's tall one.
  const int n = std::max(1, static_cast<int>(objs.size()));
  // Stays one row if no trial gives a scale above 0.
  int best = n;
  double bestScale = 0;
  for (int cols = 1; cols <= n; ++cols) {
    go.columns = cols;
    auto trial = CreateGridGroup(objs, go);
    const double f = scoreFrameBodyScale(trial->contentWidth(), trial->contentHeight());
    // The tiny margin makes equal scales count as a tie, and a tie keeps the smaller number of
    // columns tried first.
    if (f > bestScale + 1e-9) bestScale = f, best = cols;
  }
  go.columns = best;
  // Each trial put the same cards into its own grid, and the last one had n columns, so the grid
  // is built once more with the best count.
  auto grid = CreateGridGroup(objs, go);
  grid->name = "scoreCards";
  // Removed only now that the cards are in the new grid; removed earlier, it would have taken the
  // cards still inside it along.
  SafeRemove(resultGroup);
  resultGroup = grid;
  // The game holds the grid and the grid holds these touch handlers, so a strong pointer here
  // would form a cycle and the game would never be freed.
  std::weak_ptr<Game> wg = weak_from_this();
  for (std::size_t i = 0; i < grid->cells.size() && i < resultCards.size(); ++i) {
    grid->cells[i]->onTouch([wg, i](engine::TouchEvent& e) {
      if (e.phase != engine::TouchPhase::Ended) return true;
      auto g = std::static_pointer_cast<Guessing>(wg.lock());
      if (!g || i >= g->resultCards.size()) return true;
      auto& rc = g->resultCards[i];
      // A tap is ignored while the card still plays. busy is cleared only when the speech that
      // follows the picture calls back.
      if (rc.busy) return true;
      rc.busy = true;
      playPicture(
          rc.sprite,
          [wg, i] {
            auto g2 = std::static_pointer_cast<Guessing>(wg.lock());
            if (!g2) return;
            thai_tts::thaiTTS().sayLetter(g2->resultCards[i].letterStr, [wg, i] {
              if (auto g3 = std::static_pointer_cast<Guessing>(wg.lock())) g3->resultCards[i].busy = false;
            });
          },
          true);
      return true;
    });
  }
  return grid;
}

// The caption shows the plain sum while the stars show the average: 3, 3, 2 and 1 give "9/12" and
// 2 stars. The word for the score stands after the fraction in Thai and before it otherwise.
void Guessing::onScoreFrame() {
  int total = 0;
  for (auto& w : words) total += w.starCount;
  const int max = 3 * static_cast<int>(words.size());
  starCount = resultStars(words);
  if (scoreFrame) {
    scoreFrame->setStarCount(starCount);
    const std::string frac = std::to_string(total) + "/" + std::to_string(max);
    scoreFrame->setCaptionText(thai() ? frac + " " + tx(SCORE) : tx(SCORE) + " " + frac);
  }
}

void Guessing::onDisable() {
  for (auto& c : choices) c.button->disable(true);
}

void Guessing::onDispose() {
  lettersData.reset();
  // The timer repeats until it is cancelled, and a game can be disposed in the middle of a turn,
  // before an answer or a time-out has stopped it.
  SafeCancel(txtTimer);
}

}  // namespace minigames
