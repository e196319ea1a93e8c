// Legacy letter guessing: a letter's picture with four captioned letter
// cards; the child taps the right letter within a short gauge and is scored
// by reaction time (3 stars up to 1 s, 2 up to 2 s, 1 later). Each letter is
// preceded by a three-second countdown. Also the sign operations shared with
// line matching.

#include <algorithm>
#include <cstdio>

#include "foundation/constants.h"
#include "foundation/values.h"
#include "legacy/kit_internal.h"
#include "legacy/minigame.h"
#include "legacy/builders.h"
#include "modules/common/layout.h"
#include "modules/common/safe.h"
#include "modules/common/tables.h"
#include "modules/script/thai_text.h"
#include "modules/script/utf8.h"
#include "ui/cards.h"
#include "ui/game_ui.h"
#include "foundation/hooks/speech.h"

namespace legacy {

namespace {
// Turns milliseconds into seconds with two decimals: 1234 becomes "1.23".
std::string twoDecimals(double ms) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", ms / 1000.0);
  return buf;
}
}  // namespace

// Replaces any earlier spinner and centres it unless x or y is given. It goes into the scene
// group, not the game group, so the countdown stays bright when the game group is dimmed between
// letters.
void Minigame::addSpinnerWidget(SpinnerWidgetOptions o) {
  SafeRemove(spinner);
  ui::SpinnerOptions so;
  so.second = o.second, so.sound = o.sound, so.delay = o.delay;
  so.onComplete = o.onComplete, so.onTick = o.onTick;
  so.background = o.background, so.backgroundType = o.backgroundType;
  so.x = o.x ? o.x : std::optional<double>(ContentW() / 2);
  so.y = o.y ? o.y : std::optional<double>(ContentH() / 2);
  spinner = ui::spinner::New(so);
  spinner->name = "legacy-spinner";
  if (sceneGroup) sceneGroup->insert(spinner);
}

// Prepares the widgets but starts no letter. A round begins with startNextGuessingLetterGame,
// whose countdown ends in nextGuessingLetter; a press or the gauge running out then leads to
// nextGuessingLetterGame, which starts the next round or ends the game.
void LetterGuessing::create(GuessingOptions o) {
  m_.gameType = GameType::LettersGuessing;
  m_.onGameFinish = o.onGameFinish;
  m_.successGoal = static_cast<int>(o.letters.size());
  gagueTimeOut = o.gagueTimeOut;
  std::weak_ptr<bool> alive = m_.alive_;
  m_.addTimeGagueWidget(gagueTimeOut, [this, alive] {
    if (!alive.expired()) guessGaugeTimeOut();
  });
  m_.addProgressBarWidget(m_.successGoal);
  SpinnerWidgetOptions so;
  so.second = 3, so.sound = true;
  so.onComplete = [this, alive] {
    if (!alive.expired()) nextGuessingLetter();
  };
  m_.addSpinnerWidget(so);
  m_.spinner->setVisible(false);
  threeStar = ui::threestars::New({});
  threeStar->setPosition(ContentW() / 2 - threeStar->contentWidth() / 2, 0);
  threeStar->setVisible(false);
  if (m_.gameGroup) m_.gameGroup->insert(threeStar);
  letters = o.letters, lettersData = o.lettersData;
  // Counts the rounds begun, so it is one ahead of the vector index: during the first round it is
  // 1 and the letter is letters[0].
  letterIndex = 0;
  spriteCards.clear();
  m_.answers.clear();
  if (m_.progressBar) m_.progressBar->toFront();
  if (m_.timeGague) m_.timeGague->toFront();
  if (m_.gameWatch) m_.gameWatch->setVisible(false);
}

void LetterGuessing::startNextGuessingLetterGame(double delay) {
  std::weak_ptr<bool> alive = m_.alive_;
  // The checks sit inside the step because it may run after a delay, when the engine or the
  // spinner may be gone.
  auto go = [this, alive] {
    if (alive.expired() || !m_.spinner) return;
    m_.spinner->setVisible(true);
    m_.spinner->toFront();
    m_.spinner->spin();
  };
  if (delay <= 0) go();
  else kit().performWithDelay(delay, go);
}

// Clears the last round and builds the next: picture, four cards, captions, gauge and running
// time. With four letters a fifth call returns before touching the screen.
void LetterGuessing::nextGuessingLetter() {
  ++letterIndex;
  if (letterIndex > static_cast<int>(letters.size()) || !m_.gameGroup) return;
  const auto& entry = letters[letterIndex - 1];
  const LetterCode code = entry.id;
  const std::string ch = CodeToUTF8(code);

  SafeRemove(timeElapsedTxt), SafeRemove(timeResultTxt), SafeRemove(pronounTxt);
  for (auto& c : m_.choices) SafeRemove(c);
  m_.choices.clear();
  SafeRemoveAll(captions);
  if (m_.signImage) m_.signImage->setVisible(false);
  // Earlier picture cards are hidden, not removed. They stay in spriteCards with their time and
  // stars until clean.
  if (!spriteCards.empty() && spriteCards.back().card) spriteCards.back().card->setVisible(false);
  if (threeStar) threeStar->setVisible(false);
  // Lifts the 0.4 dimming that nextGuessingLetterGame put on before the countdown.
  m_.gameGroup->setAlpha(1);
  if (m_.progressBar) m_.progressBar->setAlpha(1);
  if (m_.timeGague) m_.timeGague->setAlpha(1);

  timeElapsedTxt = Label(nullptr, "0.00", SECONARY_FONT(), 64);
  timeElapsedTxt->name = "legacy-reaction-time";

  GuessCard gc;
  gc.card = ui::game_ui().createLineMatchGameCard(code, {});
  gc.card->addSprite();
  gc.card->name = "legacy-picture-card";
  gc.pronounStr = ch + ". " + entry.text;
  gc.letterId = code;
  if (gc.card->bgRect) gc.card->bgRect->setVisible(false);

  std::vector<LetterEntry> pool = GetRandomWhere<LetterEntry>(
      lettersData, 3, [code](const LetterEntry& e) { return e.id == code; });
  std::vector<ChoicePtr> cards;
  cards.push_back(m_.createLetterCard(ch, entry.text, code));
  for (auto& e : pool) cards.push_back(m_.createLetterCard(CodeToUTF8(e.id), e.text, e.id));
  std::weak_ptr<bool> alive = m_.alive_;
  for (auto& c : cards) {
    ChoiceOptions co;
    // The handler is stored in the card's own options, so a strong pointer to the card would keep
    // it alive for ever.
    std::weak_ptr<Choice> weak = c;
    co.onPress = [this, alive, weak](engine::TouchEvent&) {
      auto self = weak.lock();
      if (self && !alive.expired()) onGuessingGameChoicePress(*self);
    };
    m_.createPressableChoice(c, co);
  }
  Shuffle(cards);
  // Four cards in a row, made smaller where the screen is too narrow for
  // the row; the captions stay clear of the gauges at the bottom.
  const auto v = Visible();
  // The full row is 489 units wide. On a screen 320 wide, k is 304 / 489, about 0.62, and a card
  // about 65 wide; from 505 upwards k stays 1.
  const double k = std::min(1.0, (v.width - 16) / (4 * 105 + 3 * 23));
  // Takes the higher of two places, y growing downwards. On a phone with bottom 480 the first
  // gives 305; if GaugeRoom() were 40 and k 1, the second would give 278 and win.
  const double rowTop = std::min(v.bottom - 175 - (IsTablet() ? 84 : 0), v.bottom - GaugeRoom() - 162 * k);
  for (auto& c : cards) c->setXScale(k), c->setYScale(k);
  std::vector<std::shared_ptr<engine::DisplayObject>> objs(cards.begin(), cards.end());
  for (auto& c : cards) m_.gameGroup->insert(c);
  ArrangeOptions ao;
  ao.width = 105 * k, ao.height = 105 * k, ao.spacing = 23 * k, ao.columns = 4;
  ao.xStart = ContentW() / 2 - 256 * k, ao.yStart = rowTop;
  AutoArrangeObjects(objs, ao);
  for (auto& c : cards) {
    // Stored after AutoArrangeObjects has placed the card, since restore would send it here.
    c->xStart = c->x(), c->yStart = c->y();
    auto* lc = dynamic_cast<LetterCard*>(c.get());
    auto cap = Label(m_.gameGroup.get(), lc ? lc->captionStr : "", std::string(PRIMARY_FONT), 40 * k);
    cap->setPosition(c->x(), c->y() + 85 * k);
    captions.push_back(cap);
    if (lc) lc->caption = cap;
  }

  auto& card = *gc.card;
  // A screen too small for the whole card gets it smaller, under the
  // reaction time and above the cards.
  const double room = rowTop - 27 - (IsTablet() ? 24 : 0) - v.top - timeElapsedTxt->contentHeight() - 8;
  if (card.contentHeight() > 0) {
    double k = std::min({1.0, room / card.contentHeight(), v.width * 0.9 / card.contentWidth()});
    card.setXScale(k), card.setYScale(k);
  }
  const double cardH = card.contentHeight();
  card.setPosition(ContentW() / 2, rowTop - cardH / 2 - 27 - (IsTablet() ? 24 : 0));
  m_.gameGroup->insert(gc.card);
  const double cardTop = card.y() - cardH / 2;
  // The left edge is fixed once, from the width of "0.00". With the left anchor the text then
  // stays put while its digits change; centring it anew on each tick would make it jitter.
  timeElapsedX = ContentW() / 2 - timeElapsedTxt->contentWidth() / 2;
  timeElapsedTxt->setAnchor(0, 0);
  timeElapsedTxt->setPosition(timeElapsedX, cardTop - timeElapsedTxt->contentHeight());
  m_.gameGroup->insert(timeElapsedTxt);
  // Until this line spriteCards.back() is still the previous round's card, which is why the hiding
  // above comes first.
  spriteCards.push_back(gc);
  m_.elasticOutAll(objs, {});
  m_.choices = cards;
  letterStr = ch, captionStr = entry.text;

  if (m_.timeGague) {
    m_.timeGague->reset();
    m_.timeGague->start(gagueTimeOut);
    m_.timeGague->onTime = {};
  }
  if (m_.progressBar) m_.progressBar->blink(400);
  SafeCancel(elapsedTxtTimer);
  // Repeats about 30 times a second until it is cancelled, either by a press or by its own branch
  // for an elapsed gauge.
  elapsedTxtTimer = kit().performWithDelay(
      33,
      [this, alive] {
        if (alive.expired() || !timeElapsedTxt || !m_.timeGague) return;
        if (m_.timeGague->countDown && !m_.timeGague->countDown->isElapsed()) {
          timeElapsedTxt->setText(twoDecimals(m_.timeGague->getElapsed()));
          timeElapsedTxt->setX(timeElapsedX);
          return;
        }
        SafeCancel(elapsedTxtTimer);
        elapsedTxtTimer = {};
        timeElapsedTxt->setText("หมดเวลา!");
        // The longer message is centred, so it needs a middle anchor instead of the fixed left
        // edge used for the digits.
        timeElapsedTxt->setAnchor(0.5, 0.5);
        timeElapsedTxt->setX(ContentW() / 2);
        ElasticOutOptions eo;
        eo.factor = 0.9, eo.noSound = true;
        ElasticOut(timeElapsedTxt, eo);
      },
      0);
}

// Stops the gauge before anything else, so that getElapsed gives the reaction time, and stops the
// text timer so that it can't overwrite the result.
void LetterGuessing::onGuessingGameChoicePress(Choice& pressed) {
  if (m_.timeGague) m_.timeGague->pause();
  SafeCancel(elapsedTxtTimer);
  elapsedTxtTimer = {};
  PlaySound(CLICK_SOUND, EFX_CHANNEL, {});
  for (std::size_t i = 0; i < m_.choices.size(); ++i) {
    if (m_.choices[i].get() != &pressed) {
      kit().to(m_.choices[i], engine::TweenParams{}.alpha(0.4).withTime(500).withEasing(engine::easing::outExpo));
      if (i < captions.size()) {
        auto* lc = dynamic_cast<LetterCard*>(m_.choices[i].get());
        if (lc && lc->caption)
          kit().to(lc->caption, engine::TweenParams{}.alpha(0.4).withTime(500).withEasing(engine::easing::outExpo));
      }
    }
    // The pressed card is disabled too, so one press settles the round. No mark is shown, and the
    // card still rises again when the finger lifts.
    m_.choices[i]->disable(true);
  }
  const bool right = pressed.letterStr == letterStr;
  const double ms = m_.timeGague ? m_.timeGague->getElapsed() : 0;
  const std::string secs = twoDecimals(ms);
  int stars = 0;
  if (right) {
    // Both limits are inclusive: 1000 ms gives 3 stars, 1001 gives 2, 2000 still 2 and 2001 gives
    // 1. A wrong card keeps 0.
    stars = ms <= 1000 ? 3 : ms <= 2000 ? 2 : 1;
    if (timeElapsedTxt) {
      timeElapsedTxt->setText(secs);
      timeElapsedTxt->setX(timeElapsedX);
      if (threeStar)
        threeStar->setPosition(ContentW() / 2 - threeStar->contentWidth() / 2,
                               timeElapsedTxt->y() + 20 - threeStar->contentHeight() / 2);
    }
    if (threeStar) threeStar->setStarCount(stars);
  }
  if (spriteCards.empty()) return;
  // The time and stars are kept with the picture card, for a wrong press as well.
  spriteCards.back().timeStr = secs + " " + SECOND();
  spriteCards.back().starCount = stars;
  std::weak_ptr<bool> alive = m_.alive_;
  std::weak_ptr<Choice> weakPressed = std::static_pointer_cast<Choice>(pressed.ptr());
  // Waits for the fades, then splits. A right press goes through sign, picture, spoken letter and
  // then the next round, each started by the end of the one before; a wrong one goes on to the
  // next round directly.
  kit().performWithDelay(1500, [this, alive, right, weakPressed] {
    if (alive.expired() || spriteCards.empty()) return;
    auto card = spriteCards.back().card;
    SignOptions so;
    so.x = card->x(), so.y = card->y(), so.w = card->contentWidth(), so.h = card->contentHeight();
    if (right) {
      so.onComplete = [this, alive, weakPressed] {
        if (alive.expired() || spriteCards.empty()) return;
        // The card's own play holds this step: the card is held weakly.
        const GuessCard& gc = spriteCards.back();
        std::weak_ptr<ui::LetterCard> weakCard = gc.card;
        // Copied because gc refers into spriteCards, which may have changed by the time the
        // picture has finished playing.
        const std::string pronounStr = gc.pronounStr, timeStr = gc.timeStr;
        gc.card->play([this, alive, weakPressed, weakCard, pronounStr, timeStr] {
          if (alive.expired()) return;
          for (auto& c : m_.choices) kit().to(c, engine::TweenParams{}.alpha(0).withTime(500));
          for (auto& c : captions) kit().to(c, engine::TweenParams{}.alpha(0).withTime(500));
          SafeRemove(pronounTxt);
          pronounTxt = NewThaiText(pronounStr, 0, 0, std::string(PRIMARY_FONT), 72);
          auto p = weakPressed.lock();
          auto card = weakCard.lock();
          // The caption takes the pressed card's place, 10 units higher. If that card is gone it
          // falls back to the picture's height.
          pronounTxt->setPosition(ContentW() / 2, p ? p->y() - 10 : card ? card->y() : 0);
          pronounTxt->setAlpha(0);
          m_.gameGroup->insert(pronounTxt);
          // Waits out the 500 ms in which the cards and captions fade, so the new text doesn't
          // overlap them.
          kit().performWithDelay(500, [this, alive, timeStr] {
            if (alive.expired()) return;
            auto done = [this, alive] {
              if (!alive.expired()) nextGuessingLetterGame();
            };
            if (auto& sp = hooks::speech().speech) sp->sayLetter(letterStr, done, false);
            else kit().performWithDelay(1, done);
            if (pronounTxt) kit().to(pronounTxt, engine::TweenParams{}.alpha(1).withTime(500));
            if (timeElapsedTxt) kit().to(timeElapsedTxt, engine::TweenParams{}.alpha(0).withTime(300));
            SafeRemove(timeResultTxt);
            timeResultTxt = Label(m_.gameGroup.get(), timeStr, SECONARY_FONT(), 40);
            if (timeElapsedTxt)
              timeResultTxt->setPosition(ContentW() / 2,
                                         timeElapsedTxt->y() + timeElapsedTxt->contentHeight() / 2 + 38);
            timeResultTxt->setAlpha(0);
            // Starts 300 ms late, when the old time text above has finished fading.
            kit().to(timeResultTxt, engine::TweenParams{}.alpha(1).withTime(500).withDelay(300));
            if (threeStar) {
              threeStar->setVisible(true);
              threeStar->setAlpha(0);
              threeStar->toFront();
              kit().to(threeStar, engine::TweenParams{}.alpha(1).withTime(500).withDelay(300));
            }
          });
        });
      };
      m_.showSignImage(SignKind::Correct, so);
      m_.doCorrect();
      if (timeElapsedTxt) {
        timeElapsedTxt->setText(CORRECT());
        timeElapsedTxt->setXScale(0.1), timeElapsedTxt->setYScale(0.1), timeElapsedTxt->setAlpha(0);
        kit().to(timeElapsedTxt, engine::TweenParams{}.xScale(1).yScale(1).alpha(1).withTime(600).withEasing(
                                     engine::easing::outExpo));
      }
    } else {
      m_.showSignImage(SignKind::Wrong, so);
      m_.doWrong();
      // A wrong answer adds a zero to the bar, whose score later decides between losing and
      // finishing.
      if (m_.progressBar) m_.progressBar->push(0);
      if (timeElapsedTxt) timeElapsedTxt->setText(WRONG());
      nextGuessingLetterGame();
    }
  });
}

// The gauge ran out with no press. The game is stopped without dimming, as the dimming comes
// later, and the next round waits for the end of the sound. The "time is up" text comes from the
// elapsed timer, not from here.
void LetterGuessing::guessGaugeTimeOut() {
  m_.disable(true);
  m_.disableAllChoices();
  StopChannel(EFX_CHANNEL2);
  std::weak_ptr<bool> alive = m_.alive_;
  PlaySound(NEGATIVE_SOUND, EFX_CHANNEL, [this, alive] {
    if (alive.expired()) return;
    if (m_.progressBar) m_.progressBar->push(0);
    nextGuessingLetterGame();
  });
}

void LetterGuessing::nextGuessingLetterGame() {
  std::weak_ptr<bool> alive = m_.alive_;
  // Captures the engine's owner directly, so alive has to be checked before each call.
  auto dim = [this] {
    if (m_.gameGroup) m_.gameGroup->setAlpha(0.4);
    if (m_.timeGague) m_.timeGague->setAlpha(0.4);
  };
  if (letterIndex < static_cast<int>(letters.size())) {
    kit().performWithDelay(1000, [this, alive, dim] {
      if (alive.expired()) return;
      dim();
      startNextGuessingLetterGame(0);
    });
    return;
  }
  const int bars = m_.progressBar ? m_.progressBar->barsCount : 0;
  const int right = m_.progressBar ? m_.progressBar->getScore() : 0;
  // The game is lost with fewer than half right. Of 5 bars, 2 right lose (4 < 5) and 3 pass; of 4,
  // 2 are enough. Without a bar both numbers are 0 and the game counts as finished.
  if (right * 2 < bars) {
    kit().performWithDelay(500, [this, alive, dim] {
      if (alive.expired()) return;
      dim();
      m_.timeOut(true);
    });
  } else {
    kit().performWithDelay(600, [this, alive] {
      if (!alive.expired()) SafeExecute(m_.onGameFinish);
    });
  }
}

// Removes what the rounds have built, including the hidden picture cards of earlier letters. The
// cards in the engine's choices and the spinner aren't touched here.
void LetterGuessing::clean() {
  SafeRemove(timeElapsedTxt), SafeRemove(timeResultTxt), SafeRemove(pronounTxt), SafeRemove(threeStar);
  timeElapsedTxt.reset(), timeResultTxt.reset(), pronounTxt.reset(), threeStar.reset();
  SafeRemoveAll(captions);
  for (auto& c : spriteCards) SafeRemove(c.card);
  spriteCards.clear();
}

// A sign over a box. Its fade's completion is the only one: a wrong sign's
// completion runs once, as a right one's does.
void Minigame::showSignImage(SignKind kind, SignOptions o) {
  SafeCancel(signTrans);
  signTrans = {};
  auto sign = kind == SignKind::Correct ? correctSign : wrongSign;
  if (!sign) return;
  // Scales evenly to fit inside the box: a sign of 100 by 100 in a box of 80 by 120 gets 0.8.
  // Without a box it keeps the scale it already has.
  if (o.w && o.h && sign->width() > 0 && sign->height() > 0) {
    double k = std::min(*o.w / sign->width(), *o.h / sign->height());
    sign->setXScale(k), sign->setYScale(k);
  }
  sign->toFront();
  sign->setPosition(o.x, o.y);
  sign->setAlpha(o.startAlpha);
  sign->setVisible(true);
  // Remembered so that nextGuessingLetter can hide it, which matters for a wrong sign.
  signImage = sign;
  auto done = o.onComplete;
  // The completion comes 600 ms after the call. By then a right sign has faded out, while a wrong
  // one stays at 0.8 until something hides it.
  signTrans = kit().to(sign, engine::TweenParams{}
                                 .alpha(kind == SignKind::Correct ? 0 : 0.8)
                                 .withTime(200)
                                 .withDelay(400)
                                 .then([done] { SafeExecute(done); }));
}

// A sign that is already hidden or fully faded is left alone. With animate it only fades and keeps
// its visible flag.
void Minigame::hideSignImage(SignKind kind, bool animate) {
  auto sign = kind == SignKind::Correct ? correctSign : wrongSign;
  if (!sign || !sign->isVisible() || sign->alpha() <= 0) return;
  if (animate) kit().to(sign, engine::TweenParams{}.alpha(0).withTime(300));
  else sign->setVisible(false);
}

}  // namespace legacy
