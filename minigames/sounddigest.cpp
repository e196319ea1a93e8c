/*
 * Deals a board of voice cards, one letter hidden on each, with letter cards to drag onto them,
 * then replays and reviews the groups. prepare draws the records and may lower the goals; build
 * uses up that draw, so prepare has to run first. Voice cards stay disabled until onBegin arms and
 * enables them. A right drop reaches the voice card through onRight, and its chain of fade, sound
 * and callback moves the game on. The same card objects serve again in the ending and the review,
 * so those stages set their alpha, visibility and enabled state anew.
 */
#include "minigames/sounddigest.h"

#include <algorithm>
#include <cctype>

#include "engine/core/runtime.h"
#include "engine/display/image.h"
#include "engine/display/shapes.h"
#include "minigames/game_data.h"
#include "modules/common/safe.h"
#include "modules/common/tables.h"
#include "modules/common/text.h"
#include "modules/script/thai_text.h"
#include "ui/game_ui.h"
#include "foundation/global.h"
#include "modules/common/vutils_display.h"
#include "modules/common/vutils_minigame.h"

namespace minigames {

namespace {

using engine::kit;

constexpr TextPair kTooFewGroups{"ข้อมูลกลุ่มเสียงไม่พอสำหรับเกมนี้", "Not enough sound groups to play this game."};
constexpr const char* kCardPicture = "images/mini/sound-card.png";

}  // namespace

std::string voiceCaption(const std::string& pronoun, const std::string& letterClass, Language lang) {
  std::string up = pronoun;
  // The cast to unsigned char is required: toupper is undefined for negative values, which bytes
  // above 127 become where char is signed.
  for (char& ch : up) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  std::string cls = letterClass;
  if (lang == Language::Thai) {
    // A class other than these three keeps its spelling, in Thai too.
    if (cls == "low") cls = "ต่ำ";
    else if (cls == "mid") cls = "กลาง";
    else if (cls == "high") cls = "สูง";
  }
  return up + " (" + cls + ")";
}

// --- the voice card -------------------------------------------------------------

void VoiceCard::speak(std::function<void()> done) {
  vutils::SpeakOptions o;
  o.speakType = vutils::SpeakKind::Initial;
  o.onComplete = std::move(done);
  vutils::speak(quizStr, o);
}

void VoiceCard::solve(std::function<void()> done) {
  // The fade may end after the card is gone, so its callback holds a weak pointer; in that case
  // neither the sound nor done runs.
  std::weak_ptr<engine::DisplayObject> w = weak_from_this();
  if (underLine) kit().to(underLine, engine::TweenParams{}.alpha(0).withTime(1000));
  // With no hidden letter there is no fade to wait for: the sound starts at once and done is still
  // handed on.
  if (!quizTxt) return speak(std::move(done));
  kit().to(quizTxt, engine::TweenParams{}.alpha(1).withTime(1000).then([w, done] {
    if (auto self = std::dynamic_pointer_cast<VoiceCard>(w.lock())) self->speak(done);
  }));
}

void VoiceCard::replay(std::function<void()> done) {
  std::weak_ptr<engine::DisplayObject> w = weak_from_this();
  if (!memberGroup) return speak(std::move(done));
  // Alpha drops to 0 first because the fade starts from the current value and the letters may
  // already be showing.
  memberGroup->setAlpha(0);
  kit().to(memberGroup, engine::TweenParams{}.alpha(1).withTime(800).then([w, done] {
    if (auto self = std::dynamic_pointer_cast<VoiceCard>(w.lock())) self->speak(done);
  }));
}

void VoiceCard::setTextColor(const std::string& hex) {
  const auto c = ConvHexColor(hex);
  for (auto& m : members) {
    m->txt->setFillColor(c[0], c[1], c[2]);
    // The new colour goes to the front text alone, so the shadow is hidden instead of showing
    // through in its old colour.
    m->shadowTxt->setVisible(false);
  }
  if (caption) caption->setFillColor(c[0], c[1], c[2]);
}

std::shared_ptr<VoiceCard> createVoiceCard(const VoiceCardOptions& o) {
  auto card = std::make_shared<VoiceCard>();
  card->name = "voiceCard";
  card->setAnchorChildren(true);
  card->setAnchor(0.5, 0.5);
  card->background = engine::Image::make(kCardPicture);
  // If the picture can't be made, a plain rectangle stands in, so the width and height read below
  // still have a source.
  if (!card->background) card->background = engine::Rect::make(232, 144);
  card->insert(card->background);
  const double bw = card->background->width(), bh = card->background->height();

  std::vector<std::shared_ptr<engine::DisplayObject>> row;
  for (const auto& l : o.letters) {
    auto t = vutils::createShadowText(l, 0, 0, std::string(PRIMARY_FONT), 64);
    t->txt->setFillColor(1, 1, 1);
    card->members.push_back(t);
    row.push_back(t);
  }
  // Cells of 40 x 45, wider where a letter is: letters never touch.
  double widest = 40;
  // Letters 38 and 52 wide give cells of 52 for the whole row; letters 30 and 35 wide leave it at
  // 40.
  for (auto& m : card->members) widest = std::max(widest, m->txt->contentWidth());
  GridOptions go;
  go.cellWidth = widest, go.cellHeight = 45;
  go.spacing = 5;
  go.columns = std::max<int>(1, static_cast<int>(row.size()));
  card->memberGroup = CreateGridGroup(row, go);
  card->insert(card->memberGroup);
  // Groups wider than the card are shrunk into it.
  vutils::autoResize(*card->memberGroup, 0.92 * bw);
  card->memberGroup->setPosition(0, -7);
  // An index past the last letter hides nothing: quizTxt and underLine stay null and quizStr
  // empty, which solve allows for.
  if (o.hideIndex < card->members.size()) {
    card->quizTxt = card->members[o.hideIndex];
    card->quizStr = o.letters[o.hideIndex];
    card->quizTxt->setAlpha(0);
    const auto& cell = card->memberGroup->cells[o.hideIndex];
    auto line = engine::Rect::make(0.8 * cell->width(), 3);
    line->name = "underLine";
    line->setFillColor(engine::Color{1, 1, 1, 1});
    // The line goes into the letters' own group, so it shares their shrinking and their fade in
    // replay.
    card->memberGroup->insert(line);
    // In a cell 45 high the line's centre lies 22.5 - 1.5 = 21 below the middle, which puts the
    // lower edge of the 3 px bar on the cell's bottom.
    line->setPosition(cell->x(), cell->y() + cell->height() / 2 - 1.5);
    card->underLine = line;
  }
  card->caption = NewThaiText(voiceCaption(o.pronoun, o.letterClass, Global().settings.lang()), 0, 0,
                              std::string(PRIMARY_FONT), 26);
  card->caption->setAnchor(0.5, 1);
  card->caption->setFillColor(1, 1, 1);
  card->caption->setPosition(0, bh / 2 - 10);
  card->insert(card->caption);
  if (auto badge = engine::Image::make("images/mini/speaker.png")) {
    badge->name = "speaker";
    badge->setPosition(-bw / 2 + badge->width() / 3, bh / 2 - badge->height() / 3 - 7);
    card->insert(badge);
    card->speakerImg = badge;
  }
  // A button that sinks 2 px while pressed and speaks on a release inside it.
  std::weak_ptr<engine::DisplayObject> w = card;
  // The flag must last from one touch event to the next, and the lambda's captures are const, so
  // it sits behind a pointer.
  auto pressed = std::make_shared<bool>(false);
  card->onTouch([w, pressed](engine::TouchEvent& e) {
    auto self = std::dynamic_pointer_cast<VoiceCard>(w.lock());
    if (!self) return false;
    auto* st = self->stage();
    if (e.phase == engine::TouchPhase::Began) {
      *pressed = true;
      self->translate(2, 2);
      // Focus ties this touch to the card, so a release outside it still arrives here and the card
      // can rise again.
      if (st) st->setFocus(self.get(), e.id);
    } else if (*pressed && (e.phase == engine::TouchPhase::Ended || e.phase == engine::TouchPhase::Cancelled)) {
      *pressed = false;
      // A cancelled touch also undoes the shift and gives up the focus, but makes no sound.
      self->translate(-2, -2);
      if (st) st->setFocus(nullptr, e.id);
      if (e.phase == engine::TouchPhase::Ended && self->enabled && self->containsContentPoint(e.x, e.y))
        self->speak();
    }
    return true;
  });
  card->setEnabled(false);
  return card;
}

// --- the game -------------------------------------------------------------------

std::vector<XmlRecord>& SoundDigest::gameData() { return gameList("minigame10.xml", "letter"); }

// Asks for one record more than the goals, the extra one being the lure. With goals 4 and a list
// of 10 it returns 5 records; with a list of 3 it returns all 3. Negative goals count as 0.
std::vector<XmlRecord> SoundDigest::getRandom() {
  auto& list = gameData();
  Shuffle(list);
  const std::size_t n = std::min(list.size(), static_cast<std::size_t>(std::max(0, goals)) + 1);
  return {list.begin(), list.begin() + static_cast<std::ptrdiff_t>(n)};
}

GameOptions SoundDigest::prepare(const GameOptions& o) {
  scoreframeScaling = 0.7;
  // Set before the draw, since getRandom reads the member and not the options.
  goals = o.goals;
  drawn_ = getRandom();
  auto opts = o;
  // Goals 4 with 3 records drawn become 2, leaving one record for the lure. Below two records the
  // goals stay as they are, because build refuses the game.
  if (drawn_.size() >= 2) opts.goals = std::min<int>(o.goals, static_cast<int>(drawn_.size()) - 1);
  return opts;
}

void SoundDigest::build() {
  auto drawn = std::move(drawn_);
  // A moved-from vector has no promised content; clearing it makes sure this draw can't be dealt
  // twice.
  drawn_.clear();
  choices.clear();
  answers.clear();
  letters.clear();
  if (drawn.size() < 2) return refuse(kTooFewGroups);
  const XmlRecord lureRecord = drawn.back();
  drawn.pop_back();
  letters = drawn;

  for (const auto& r : letters) {
    SoundGroup group = soundGroupOf(r);
    VoiceCardOptions vo;
    vo.pronoun = std::move(group.pronoun);
    vo.letterClass = std::move(group.letterClass);
    vo.letters = std::move(group.letters);
    if (vo.letters.empty()) continue;
    // For three letters the draw gives 1 to 3, which becomes index 0 to 2.
    vo.hideIndex = static_cast<std::size_t>(RandomInt(1, static_cast<int>(vo.letters.size())) - 1);
    auto card = createVoiceCard(vo);
    card->key = *letterKeyOf(card->quizStr);
    answers.push_back(card);
    // The letter card gets the key of its voice card, so the two can be matched by key.
    choices.push_back(makeDropCard(card->quizStr, card->key, vutils::CardKind::Letter));
  }
  // The lure: a letter of a group not on the board, keyed by its record's id.
  const SoundGroup lure = soundGroupOf(lureRecord);
  if (!lure.letters.empty()) {
    const auto& l = lure.letters[static_cast<std::size_t>(RandomInt(1, static_cast<int>(lure.letters.size())) - 1)];
    choices.push_back(makeDropCard(l, lure.id.value_or(-1), vutils::CardKind::Letter));
  }
  // The lure was added last, so without this its place in the row would give it away. The voice
  // cards keep their draw order.
  Shuffle(choices);

  // The voice cards two by two; the letter cards in a row below, as wide as the grid.
  std::vector<std::shared_ptr<engine::DisplayObject>> vs(answers.begin(), answers.end());
  GridOptions go;
  go.columns = 2, go.cellWidth = 200, go.cellHeight = 120;
  auto grid = CreateGridGroup(vs, go);
  // The letter cards in one row (cells of the first card's size, 20 apart),
  // as wide as the grid less 5, centred 25 below it.
  auto board = engine::Group::make();
  board->insert(grid);
  grid->setPosition(0, 0);
  const double cw = choices.empty() ? 0 : choices.front()->width(), chh = choices.empty() ? 0 : choices.front()->height();
  const double n = static_cast<double>(choices.size());
  // Five cards 100 wide take 5 * 100 + 4 * 20 = 580. With no cards the sum is -20, and the check
  // below then keeps the scale at 1.
  const double rowW = n * cw + (n - 1) * 20;
  // For a grid 405 wide and a row of 580 the scale is 400 / 580, about 0.69. The x positions below
  // are multiplied by it too, so the gaps shrink along with the cards.
  const double r = rowW > 0 ? (grid->contentWidth() - 5) / rowW : 1;
  const double rowY = grid->contentHeight() / 2 + chh / 2 + 25;
  for (std::size_t i = 0; i < choices.size(); ++i) {
    auto& c = choices[i];
    board->insert(c);
    c->setXScale(r), c->setYScale(r);
    c->setPosition((-rowW / 2 + static_cast<double>(i) * (cw + 20) + cw / 2) * r, rowY);
  }
  view->insert(board);
  const auto vis = ui::VisibleArea();
  vutils::autoResize(*board, 0.9 * (vis.right - vis.left), centerHeight, true);
  // Measured after the resize, since scaling changes the bounds; the move is the wanted centre
  // less the present one.
  const auto b = board->contentBounds();
  board->translate(engine::rt().contentWidth() / 2.0 - (b.xMin + b.xMax) / 2, centerY + 10 - (b.yMin + b.yMax) / 2);
  for (auto& c : choices) {
    vutils::ungroup(c, view.get(), "center");
    // Home is kept after the card has moved into the view, because that is where a drag starts and
    // ends.
    if (auto* d = asCard(c)) d->keepHome();
  }
  for (auto& v : answers) vutils::ungroup(v, view.get(), "center");
  // Comes last: cards still inside the board would be removed with it.
  SafeRemove(board);
}

void SoundDigest::onBegin() {
  for (auto& v : answers) {
    // Content sizes include the board's scaling. A background showing at 200 x 100 passes 150 x 60
    // to armSlot, less than the whole card.
    const double w = v->background->contentWidth(), h = v->background->contentHeight();
    armSlot(v, v->background, 0.75 * w, 0.6 * h);
    v->setEnabled(true);
  }
  for (auto& c : choices)
    if (asCard(c)) armCard(std::static_pointer_cast<DropCard>(c));
}

// The pointers are borrowed from answers and hold just as long as the cards in it do.
std::vector<DropSlot*> SoundDigest::places() {
  std::vector<DropSlot*> out;
  for (auto& v : answers) out.push_back(v.get());
  return out;
}

void SoundDigest::onRight(DropCard& card, DropSlot& slot) {
  vanish(card);
  if (auto* v = dynamic_cast<VoiceCard*>(&slot))
    v->solve(unlockOrWin());
  doCorrect();
}


// --- the ending -------------------------------------------------------------------

void SoundDigest::ending() {
  fadeOutLure();
  for (auto& v : answers) {
    SafeRemove(v->speakerImg);
    v->speakerImg.reset();
    vutils::removeSensor(*v);
    if (v->quizTxt) v->quizTxt->setAlpha(1);
    if (v->underLine) v->underLine->setVisible(false);
    v->background->setAlpha(0.4);
    v->setEnabled(false);
  }
  if (skipBtn) kit().to(skipBtn, engine::TweenParams{}.alpha(1).withTime(500));
  if (answers.empty()) return report();
  replayInTurn(0);
}

// No callback is passed to replay, so the end of the sound doesn't set the pace of the turns from
// here.
void SoundDigest::replayPlace(std::size_t i) {
  answers[i]->background->setVisible(false);
  answers[i]->replay();
}

void SoundDigest::onReport() {
  fadePlaces();
}

// Jumps to the state a full replay leaves behind: all letters showing and no backgrounds,
// including groups whose turn hadn't come.
void SoundDigest::onSkipEnding() {
  for (auto& v : answers) {
    if (v->memberGroup) v->memberGroup->setAlpha(1);
    v->background->setVisible(false);
  }
}

std::shared_ptr<engine::DisplayObject> SoundDigest::getScoreFrameContent() {
  keepPlaces();
  reviewGroup = engine::Group::make();
  reviewGroup->name = "soundReview";
  reviewGroup->setAnchorChildren(true);
  for (auto& v : answers) {
    if (v->quizTxt) v->quizTxt->setAlpha(1);
    if (v->memberGroup) v->memberGroup->setAlpha(1);
    v->setTextColor("000000");
    v->background->setVisible(true);
    // The replay hid the background. It returns almost transparent, so the letters seem to stand
    // alone while the card keeps a surface to tap.
    v->background->setAlpha(0.01);
    v->setEnabled(true);
    // Inserting a card takes it out of the view, so from here on it moves with the review group.
    reviewGroup->insert(v);
  }
  return reviewGroup;
}

// A round that reached the ending has dropped its sensors there; this also covers one that is left
// earlier.
void SoundDigest::disposeBoard() {
  for (auto& v : answers) vutils::removeSensor(*v);
}

}  // namespace minigames
