/*
 * Deals letter or vowel cards on the left and voice quiz cards on the right, to be paired by key,
 * and runs the round through to its review. prepare filters the drawn records into items_ and sets
 * the goals; build empties items_ into cards and slots, and layOut places them. onBegin then arms
 * both sides, and a right drop makes the quiz card play its solve step before the game goes on.
 * The ending sorts the slots by key, so the replay and the review follow that order and not the
 * dealt one.
 */
#include "minigames/soundmatching.h"

#include <algorithm>

#include "engine/core/runtime.h"
#include "engine/display/image.h"
#include "engine/time/easing.h"
#include "modules/common/layout.h"
#include "modules/common/safe.h"
#include "modules/common/sprite_helper.h"
#include "modules/common/tables.h"
#include "ui/game_ui.h"
#include "modules/common/vutils_display.h"
#include "modules/common/vutils_minigame.h"

namespace minigames {

namespace {

using engine::kit;

constexpr TextPair kTooFewSounds{"ข้อมูลเสียงไม่พอสำหรับเกมนี้", "Not enough sounds to play this game."};

constexpr double kReviewGap = 20;  // px between review cards
constexpr int kReviewColumns = 4;

}  // namespace

// Any type other than Vowel reads the word list.
std::vector<XmlRecord> SoundMatching::drawRecords(std::size_t count) {
  return gameType == vutils::CardKind::Vowel ? drawFromList("vowels.xml", "vowel", count) : drawFromList("minigame4.xml", "word", count);
}

// Must run before build, which takes its cards from items_. Records without a usable key or with
// an empty text are dropped before the goals are set, so the goals match what can really be dealt.
GameOptions SoundMatching::prepare(const GameOptions& o) {
  auto opts = o;
  opts.backgroundAlpha = 0.2;
  scoreframeScaling = 0.85;
  scoreframeYShift = 5;
  gameType = o.gameType;
  const bool vowel = gameType == vutils::CardKind::Vowel;
  // The records with a key; the last one drawn is the lure.
  auto& items = items_;
  items.clear();
  for (const auto& r : drawRecords(static_cast<std::size_t>(std::max(0, o.goals)) + 1)) {
    auto key = letterKeyOf(r.textOr("id", ""));
    const std::string text = r.textOr(vowel ? "text" : "key", "");
    if (key && !text.empty()) items.push_back({text, *key});
  }
  // Too few records: as many quiz cards as there are records but the lure.
  if (items.size() >= 2) opts.goals = std::min<int>(o.goals, static_cast<int>(items.size()) - 1);
  return opts;
}

void SoundMatching::build() {
  const auto items = std::move(items_);
  // Clearing gives the moved-from vector a known empty state, so the same items aren't dealt
  // again.
  items_.clear();
  const bool vowel = gameType == vutils::CardKind::Vowel;
  choices.clear();
  answers.clear();
  if (items.size() < 2) return refuse(kTooFewSounds);

  for (std::size_t i = 0; i < items.size(); ++i) {
    choices.push_back(makeDropCard(items[i].text, items[i].key, gameType));
    // The last item leaves before a slot is made, which turns its card into the lure: 3 items give
    // 3 cards and 2 slots.
    if (i + 1 == items.size()) break;
    auto slot = std::make_shared<QuizSlot>();
    slot->name = "quizSlot";
    slot->setAnchorChildren(true);
    slot->key = items[i].key;
    vutils::CardOptions co;
    co.id = std::to_string(items[i].key);
    co.cardType = vowel ? vutils::CardKind::Vowel : vutils::CardKind::Letter;
    slot->card = vutils::createVoiceQuizCard(items[i].text, co);
    slot->insert(slot->card);
    answers.push_back(slot);
  }
  // Cards and slots are shuffled separately, so a card's place says nothing about where its
  // partner lies.
  Shuffle(choices);
  Shuffle(answers);
  layOut();
}

void SoundMatching::layOut() {
  std::vector<std::shared_ptr<engine::DisplayObject>> cs(choices.begin(), choices.end());
  std::vector<std::shared_ptr<engine::DisplayObject>> qs(answers.begin(), answers.end());
  GridOptions lo;
  lo.columns = 3, lo.spacing = 15, lo.padding = 0;
  auto letterGrid = CreateGridGroup(cs, lo);
  GridOptions qo;
  qo.columns = 3, qo.spacing = 20, qo.padding = 0;
  auto quizGrid = CreateGridGroup(qs, qo);
  auto board = engine::Group::make();
  board->insert(letterGrid);
  letterGrid->setPosition(0, 0);
  // With both grids 300 wide, the letters end at 150, the bar stands at 210 and the quiz cards
  // start at 270, so the bar is midway in a gap of 120. The gap stays if the bar's picture is
  // missing.
  const double lw = letterGrid->contentWidth();
  verticalBar = engine::Image::make("images/mini/vertical-bar.png");
  if (verticalBar) {
    verticalBar->name = "verticalBar";
    board->insert(verticalBar);
    verticalBar->setPosition(lw / 2 + 60, 0);
  }
  board->insert(quizGrid);
  quizGrid->setPosition(lw + 120, 0);
  view->insert(board);

  // Between the clock's middle and the progress row, centred below the clock.
  const auto vis = ui::VisibleArea();
  const auto clock = gameWatch->contentBounds();
  const double clockMid = (clock.yMin + clock.yMax) / 2;
  const double rowTop = progressBar->contentBounds().yMin;
  const auto b = board->contentBounds();
  // The tighter limit wins: if the width allows a factor of 1.5 and the height 1.2, the board is
  // scaled by 1.2. A small board is enlarged as well.
  const double f = std::min(0.9 * (vis.right - vis.left) / b.width(), 0.9 * (rowTop - clockMid) / b.height());
  board->setXScale(f), board->setYScale(f);
  // The first bounds no longer hold once the scale is set, so the centre is measured again.
  const auto b2 = board->contentBounds();
  board->translate(engine::rt().contentWidth() / 2.0 - (b2.xMin + b2.xMax) / 2,
                   (clockMid + vis.bottom) / 2 - (b2.yMin + b2.yMax) / 2);

  for (auto& c : choices) {
    vutils::ungroup(c, view.get(), "center");
    // Has to follow ungroup, so that home is the card's place in the view and not in the board.
    if (auto* card = asCard(c)) card->keepHome();
  }
  if (verticalBar) vutils::ungroup(verticalBar, view.get(), "center");
  for (auto& s : answers) {
    vutils::ungroup(s, view.get(), "center");
    auto badge = engine::Image::make("images/mini/speaker.png");
    if (badge) {
      const auto sb = s->contentBounds();
      badge->name = "speaker";
      // The badge is placed in the view beside the slot, not inside it, so it must copy the slot's
      // scale, also for its offsets. For the same reason the slot's alpha doesn't reach it, and
      // ending and onDisable treat it separately.
      badge->setXScale(s->xScale()), badge->setYScale(s->yScale());
      badge->setPosition(sb.xMin + 8 * s->xScale(), sb.yMax - 12 * s->yScale());
      view->insert(badge);
      s->speakerImg = badge;
      // Slot and card both hold the badge; ending clears both references.
      s->card->speakerImg = badge;
    }
    s->setEnabled(false);
  }
  // Safe to drop only after cards, bar and slots have been moved to the view.
  SafeRemove(board);
}

void SoundMatching::onBegin() {
  for (auto& c : choices)
    if (asCard(c)) armCard(std::static_pointer_cast<DropCard>(c));
  for (auto& s : answers) {
    armSlot(s, s->card->background);
    s->setEnabled(true);
  }
}

std::vector<DropSlot*> SoundMatching::places() {
  std::vector<DropSlot*> out;
  for (auto& s : answers) out.push_back(s.get());
  return out;
}

void SoundMatching::onRight(DropCard& card, DropSlot& slot) {
  vanish(card);
  auto* q = dynamic_cast<QuizSlot*>(&slot);
  // The answer is counted before unlockOrWin is asked what follows; its callback goes to the
  // card's solve step.
  doCorrect();
  if (!q) return;
  q->card->solve(unlockOrWin());
}

// --- the ending ---------------------------------------------------------------

void SoundMatching::ending() {
  fadeOutLure();
  for (auto& s : answers) {
    SafeRemove(s->speakerImg);
    s->speakerImg.reset();
    s->card->speakerImg.reset();
    vutils::removeSensor(*s);
    if (s->card->quizTxt) s->card->quizTxt->setVisible(false);
    if (s->card->text) s->card->text->setAlpha(0.3);
    if (s->card->background) s->card->background->setAlpha(0.4);
    s->setEnabled(false);
  }
  if (verticalBar) kit().to(verticalBar, engine::TweenParams{}.alpha(0).withTime(300));
  vutils::sortByField(answers, [](const QuizSlotPtr& s) { return s->key; });
  if (answers.empty()) return report();

  // Two rows of four about the screen's centre, by the first card's size.
  const auto [w, h] = answers.front()->card->getActualSize();
  // Dividing as double matters: 6 cards give 1.5 and so 2 rows, where whole numbers would give 1.
  const double rows = std::ceil(answers.size() / static_cast<double>(kReviewColumns));
  // For cards 100 wide a row takes 4 * 100 + 3 * 20 = 460; around a centre of 480 it starts at
  // 250, with the first card's middle at 300.
  const double left = engine::rt().contentWidth() / 2.0 - (kReviewColumns * w + (kReviewColumns - 1) * kReviewGap) / 2;
  const double top = engine::rt().contentHeight() / 2.0 - (rows * h + (rows - 1) * kReviewGap) / 2;
  for (std::size_t i = 0; i < answers.size(); ++i) {
    // Card 5 has i = 4, so column 0 and row 1: it opens the second row.
    const double x = left + static_cast<double>(i % kReviewColumns) * (w + kReviewGap) + w / 2;
    const double y = top + static_cast<double>(i / kReviewColumns) * (h + kReviewGap) + h / 2;
    auto p = engine::TweenParams{}.x(x).y(y).withTime(600).withDelay(33.0 * static_cast<double>(i));
    p.withEasing(engine::easing::outQuad);
    // The last card has the longest delay and equal travel time, so when it arrives the others are
    // in place. With 6 cards that is after 165 + 600 ms.
    if (i + 1 == answers.size()) p.then(later<SoundMatching>([](SoundMatching& g) {
      if (g.skipBtn) kit().to(g.skipBtn, engine::TweenParams{}.alpha(1).withTime(500));
      g.replayInTurn(0);
    }));
    kit().to(answers[i], p);
  }
}

void SoundMatching::replayPlace(std::size_t i) {
  auto& card = *answers[i]->card;
  if (card.text) card.text->setAlpha(0);
  if (card.background) card.background->setVisible(false);
  vutils::QuizReplayOptions o;
  o.noSound = true;
  card.replay(o);
}

void SoundMatching::onReport() {
  fadePlaces();
}

// Brings every card to its final picture at once. A card with a letter sprite shows the sprite's
// finished form and hides its text; other cards show the text instead.
void SoundMatching::onSkipEnding() {
  for (auto& s : answers) {
    auto& c = *s->card;
    if (c.background) c.background->setVisible(false);
    if (auto ls = std::dynamic_pointer_cast<spriteHelper::LetterSprite>(c.quizSprite)) {
      ls->skip();
      ls->setAlpha(1);
      if (c.text) c.text->setAlpha(0);
    } else if (c.text) {
      c.text->setAlpha(1);
    }
  }
}

std::shared_ptr<engine::DisplayObject> SoundMatching::getScoreFrameContent() {
  keepPlaces();
  reviewGroup = engine::Group::make();
  reviewGroup->name = "soundReview";
  reviewGroup->setAnchorChildren(true);
  for (auto& s : answers) {
    auto& c = *s->card;
    if (c.quizTxt) c.quizTxt->setVisible(false);
    if (c.text) {
      c.text->setFillColor(0, 0, 0);
      c.text->setAlpha(1);
    }
    if (c.background) c.background->setVisible(false);
    // Set before reset, so that reset finds the card already solved.
    c.solved = true;
    c.reset();
    s->setEnabled(true);
    reviewGroup->insert(s);
  }
  return reviewGroup;
}

void SoundMatching::onDisable() {
  // A card still held by the child goes home first, before the loop disables and dims it.
  if (auto c = currentChoice.lock()) c->goHome(0);
  for (auto& c : choices) {
    c->disable();
    c->setAlpha(0.5);
    if (c->lockImage) c->lockImage->setAlpha(0);
  }
  for (auto& s : answers) {
    s->setEnabled(false);
    s->setAlpha(0.5);
    if (s->speakerImg) s->speakerImg->setAlpha(0.5);
  }
  if (verticalBar) verticalBar->setAlpha(0.5);
}

// Also covers a round that stops before ending has removed the sensors.
void SoundMatching::disposeBoard() {
  for (auto& s : answers) vutils::removeSensor(*s);
}

}  // namespace minigames
