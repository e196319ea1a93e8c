/*
 * Turns two-sided cards over and lays pairs of them out in a grid. A card stacks a face group and
 * a back inside one button body; a flip runs their horizontal scales in opposite directions and
 * swaps their opacity halfway. faceUp_ changes when a flip starts and decides which way the next
 * release turns the card. Grid cards are made without text or sprite, so the grid's showFront has
 * to fill them before they show a letter.
 */
#include "ui/flip_cards.h"

#include <random>

#include "engine/core/runtime.h"
#include "foundation/constants.h"
#include "modules/common/safe.h"
#include "modules/common/tables.h"
#include "modules/script/thai_validation.h"
#include "modules/script/utf8.h"
#include "ui/common.h"
#include "ui/game_ui.h"

namespace ui {

std::shared_ptr<FlipCard> GameUi::createFlipableCard(const std::string& letter, const FlipCardOptions& o) {
  auto c = std::make_shared<FlipCard>(o);
  c->build(letter);
  engine::rt().stage().insert(c);
  return c;
}

void FlipCard::build(const std::string& letter) {
  name = "flipCard";
  // madeWith_ keeps the first letter: addText may change letterStr, but places the text by
  // madeWith_.
  letterStr = madeWith_ = letter;
  fontSize = opts_.fontSize;
  isSpriteCard = opts_.isSpriteCard;
  body = engine::Group::make();
  faceGroup = engine::Group::make();
  background = Picture("images/mini/card-front" + std::to_string(opts_.colorIndex) + ".png", 220, 300);
  faceGroup->insert(background);
  back = Picture("images/mini/card-back.png", 220, 300);
  body->insert(faceGroup);
  body->insert(back);
  // Face down: the face mirrored and transparent.
  faceGroup->setXScale(-1);
  faceGroup->setAlpha(0);

  ButtonOptions bo;
  bo.body = body;
  std::weak_ptr<FlipCard> self = std::static_pointer_cast<FlipCard>(ptr());
  bo.onRelease = [self](ButtonEvent&) {
    auto s = self.lock();
    if (!s) return;
    s->disable(true);
    if (s->faceUp_) s->backFlip();
    else s->frontFlip(s->opts_.onDrawed);
  };
  button = vbutton::New(bo);
  insert(button);
  if (!opts_.addContentLater) addText();
}

FlipCard::~FlipCard() {
  if (!engine::Runtime::hasCurrent()) return;
  cancelFlip();
  CancelKit(correct_);
}

// The two tweens and the half-time swap form one flip and go together; a swap left over from an
// old flip would hide the wrong side during the new one.
void FlipCard::cancelFlip() {
  CancelKit(flipA_);
  CancelKit(flipB_);
  CancelKit(half_);
}

void FlipCard::fire(const FlipCallback& cb) {
  if (!cb) return;
  FlipEvent e{this};
  cb(e);
}

// Jumps to the state a finished frontFlip leaves, without sound or callbacks.
void FlipCard::showFront() {
  cancelFlip();
  faceGroup->setXScale(1);
  faceGroup->setAlpha(1);
  faceGroup->setVisible(true);
  back->setXScale(-1);
  back->setAlpha(0);
  faceUp_ = true;
}

void FlipCard::frontFlip(FlipCallback onDone, bool silent) {
  // Fires even when silent, and before the card starts to move; onDone fires after the turn.
  fire(opts_.onDraw);
  if (!silent) PlayOnChannel(MENU_POP_SOUND, EFX_CHANNEL);
  cancelFlip();
  faceUp_ = true;
  double d = opts_.duration;
  std::weak_ptr<FlipCard> self = std::static_pointer_cast<FlipCard>(ptr());
  flipA_ = kit().to(back, engine::TweenParams{}.xScale(-1).withTime(d).then([self, onDone] {
    auto s = self.lock();
    if (!s) return;
    s->disable(true);
    s->fire(onDone);
  }));
  flipB_ = kit().to(faceGroup, engine::TweenParams{}.xScale(1).withTime(d));
  // Halfway, after 166.5 ms for a duration of 333, the scales running between 1 and -1 change
  // sign, so the card is edge-on when its sides swap.
  half_ = kit().performWithDelay(d / 2, [self] {
    if (auto s = self.lock()) {
      s->back->setAlpha(0);
      s->faceGroup->setAlpha(1);
    }
  });
}

void FlipCard::backFlip(FlipCallback onDone) {
  cancelFlip();
  faceUp_ = false;
  double d = opts_.duration;
  std::weak_ptr<FlipCard> self = std::static_pointer_cast<FlipCard>(ptr());
  flipA_ = kit().to(faceGroup, engine::TweenParams{}.xScale(-1).withTime(d).then([self, onDone] {
    if (auto s = self.lock()) s->fire(onDone);
  }));
  flipB_ = kit().to(back, engine::TweenParams{}.xScale(1).withTime(d));
  half_ = kit().performWithDelay(d / 2, [self] {
    if (auto s = self.lock()) {
      s->faceGroup->setAlpha(0);
      s->back->setAlpha(1);
    }
  });
}

void FlipCard::addText(std::optional<std::string> letter) {
  if (letter) letterStr = *letter;
  SafeRemove(text);
  text = NewThaiText(letterStr, 0, 0, std::string(PRIMARY_FONT), fontSize);
  text->setFillColor(Hex("333333"));
  // The tower test comes first, so a letter that passes it gets 0 whatever the second test says;
  // the rest get -30 or -10.
  double y = IsTowerConsonantChar(madeWith_) ? 0 : IsThoThan(madeWith_) ? -30 : -10;
  text->setPosition(0, y);
  faceGroup->insert(text);
}

void FlipCard::addSprite(std::optional<LetterCode> code) {
  // Without a code the card's own id is used, which the grid sets after making the card.
  spriteId = code.value_or(id);
  SafeRemove(sprite);
  sprite = LetterPicture(spriteId, true);
  if (!sprite) return;
  sprite->setXScale(0.9);
  sprite->setYScale(0.9);
  sprite->setPosition(0, IsLoLing(CodeToUTF8(spriteId)) ? 0 : -20);
  faceGroup->insert(sprite);
}

void FlipCard::animateCorrect(FlipCallback onDone) {
  // There is no sign before addContent has run; the callback then comes at once.
  if (!correctImg) return fire(onDone);
  CancelKit(correct_);
  kit().to(correctImg, engine::TweenParams{}.alpha(1).withTime(100));
  std::weak_ptr<FlipCard> self = std::static_pointer_cast<FlipCard>(ptr());
  // Counted from the start of the 100 ms fade-in, so the sign stays full for about 500 ms; with
  // the 300 ms fade-out, onDone comes after about 900 ms.
  correct_ = kit().performWithDelay(600, [self, onDone] {
    auto s = self.lock();
    if (!s || !s->correctImg) return;
    kit().to(s->correctImg, engine::TweenParams{}.alpha(0).withTime(300).then([self, onDone] {
      if (auto t = self.lock()) t->fire(onDone);
    }));
  });
}

void FlipCard::hide(FlipCallback onDone) {
  std::weak_ptr<FlipCard> self = std::static_pointer_cast<FlipCard>(ptr());
  // Only shrinks and fades the card; it is not removed from its parent.
  kit().to(ptr(), engine::TweenParams{}.xScale(0.1).yScale(0.1).alpha(0).withTime(300).then([self, onDone] {
    if (auto s = self.lock()) s->fire(onDone);
  }));
}

void FlipCard::addContent() {
  SafeRemove(correctImg);
  correctImg = Picture("images/correct-sign.png", 100, 100);
  // For a background 220 wide and a sign 100 wide this is 2.09, so the sign spans 95% of the card.
  double s = 0.95 * background->width() / correctImg->width();
  correctImg->setXScale(s);
  correctImg->setYScale(s);
  correctImg->setAlpha(0);
  faceGroup->insert(correctImg);
  if (isSpriteCard) addSprite();
  else addText();
  // The letter or sprite was inserted after the sign and would otherwise cover it.
  correctImg->toFront();
}

// --- the twin-card grid -------------------------------------------------------------

std::shared_ptr<TwinCardGrid> GameUi::getSomethingAwesome(const std::vector<TwinLetter>& letters,
                                                          const TwinGridOptions& o) {
  auto g = std::make_shared<TwinCardGrid>();
  g->name = "twinCardGrid";
  int c1 = o.cardColorIndex.value_or(0), c2 = o.cardColorIndex2.value_or(0);
  // Unless both colours are given, both are drawn anew. The draws can end because at most two of
  // the six values are excluded.
  if (!o.cardColorIndex || !o.cardColorIndex2) {
    std::uniform_int_distribution<int> six(1, 6);
    do c1 = six(AppRandom());
    while (c1 == o.bgColorIndex);
    do c2 = six(AppRandom());
    while (c2 == o.bgColorIndex || c2 == c1);
  }
  g->cardColorIndex = c1;
  g->cardColorIndex2 = c2;
  std::vector<std::shared_ptr<engine::DisplayObject>> twins;
  for (const auto& l : letters) {
    long id = std::strtol(l.id.c_str(), nullptr, 10);
    FlipCardOptions a{.colorIndex = c1, .duration = 333, .addContentLater = true};
    FlipCardOptions b{.colorIndex = c2, .duration = 333, .isSpriteCard = true, .addContentLater = true};
    auto first = game_ui().createFlipableCard(l.key, a);
    auto second = game_ui().createFlipableCard(l.key, b);
    for (auto& c : {first, second}) {
      c->id = id;
      c->letterStr = l.key;
      g->cards.push_back(c);
    }
    auto t = std::make_shared<TwinGroup>();
    t->first = first;
    t->second = second;
    t->letterStr = l.key;
    t->id = id;
    t->insert(first);
    t->insert(second);
    second->setX(first->width() + 12);
    g->twinCards.push_back(t);
    twins.push_back(t);
  }
  GridOptions go;
  go.padding = 0;
  go.spacing = o.spacing;
  go.verticalPadding = o.vPadding;
  // By default half as many columns as letters: 8 give 4, 5 give 2, and a single one is raised
  // from 0 to 1.
  go.columns = o.columns.value_or(std::max<int>(1, static_cast<int>(letters.size() / 2)));
  g->grid = CreateGridGroup(twins, go);
  g->insert(g->grid);
  engine::rt().stage().insert(g);
  return g;
}

void TwinCardGrid::showFront() {
  for (auto& c : cards) {
    // Makes the text or sprite the grid's cards were built without; a second call replaces it
    // instead of adding another.
    c->addContent();
    c->showFront();
    c->disable();
  }
}

void TwinCardGrid::hideBackground(std::optional<double> alpha) {
  for (auto& c : cards) {
    // Changes only the opacity, so a background hidden by an earlier call without alpha stays
    // hidden.
    if (alpha) c->background->setAlpha(*alpha);
    else c->background->setVisible(false);
  }
}

void TwinCardGrid::setTextColor(const std::string& hex) {
  // Takes effect only after showFront has made the texts, and has to be repeated after a later
  // addText, which goes back to 333333. Cards without text are passed over.
  for (auto& c : cards)
    if (c->text) c->text->setFillColor(Hex(hex));
}

}  // namespace ui
