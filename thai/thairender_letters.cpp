/*
 * Builds a row of letter cells from UTF-8 text and runs the timed steps that hide and reveal a
 * letter. newWord2 makes the letters in reading order, and append places a letter from the
 * position of the one before it, so the chain has to be built left to right. A quiz reveal passes
 * through solve, show and reveal, joined by timers and transitions. Their callbacks hold weak
 * pointers: a letter that is destroyed or removed midway ends the chain, and its onDone is then
 * not called.
 */
#include "thai/thairender_letters.h"

#include <algorithm>

#include "engine/core/runtime.h"
#include "engine/display/image.h"
#include "engine/display/shapes.h"
#include "foundation/constants.h"
#include "foundation/hooks/sound.h"
#include "modules/common/layout.h"
#include "modules/common/safe.h"
#include "modules/common/sprite_helper.h"
#include "modules/script/thai_validation.h"
#include "modules/script/utf8.h"
#include "modules/common/vutils_display.h"
#include "modules/common/vutils_minigame.h"

namespace thairender {

namespace {

constexpr long kMaiHanAkat = 0x0E31, kMaiChattawa = 0x0E4B;
constexpr const char* kCorrectSign = "images/correct-sign.png";

using engine::kit;

// Where a glyph's centre stands in its letter (the cell's centre is (0, 0)).
engine::Point glyphCentre(LetterCode code, GlyphType type, double w, double h) {
  if (type == GlyphType::Text) return {0, -24};
  // Subtracting half the size turns an edge into a centre. For 0x0E49 with a glyph 40 wide and 50
  // high the result is (67, 62): right edge at 87, bottom edge at 87.
  const double upper = 87 - h / 2;  // the bottom edge 32 px above the cell's bottom
  switch (code) {
    case 0x0E42:
    case 0x0E43:
    case 0x0E44:
      return {0, 93 - h / 2};   // tower vowels: bottom edge 26 px above the cell's bottom
    case 0x0E10:
      return {0, -89 + h / 2};  // ฐ: top edge 30 px below the cell's top
    case 0x0E48:
      return {73 - w, upper};
    case 0x0E49:
    case 0x0E4A:
      return {87 - w / 2, upper};
    case 0x0E4B:
    case 0x0E4D:
      return {73 - w / 2, upper};
    case 0x0E4C:
      return {101 - w / 2, upper};
    // The centre itself stands at 73, whatever the width; append later moves this mark 42 px left
    // when it goes above a letter.
    case kMaiHanAkat:
      return {73, upper};
    case 0x0E47:
      return {73 - w / 2, upper};
    case 0x0E38:
    case 0x0E39:
      return {65 - w / 2, -87 + h / 2};  // top edge 32 px below the cell's top
    case 0x0E33:
      return {29 - w / 2, 88 - h / 2};
    default:
      if (code >= 0x0E34 && code <= 0x0E37) return {65 - w / 2, upper};
      return {0, -24};
  }
}

// Sets an absolute position from the glyph's current size and type, which discards earlier shifts.
// Run it after the glyph is made or replaced and before any translate.
void placeGlyph(Letter& l) {
  auto c = glyphCentre(l.letterId, l.textType, l.text->width(), l.text->height());
  l.text->setPosition(c.x, c.y);
}

// Borrowed pointer, null when p is empty or holds another kind of object.
spriteHelper::LetterSprite* letterSpriteOf(const std::shared_ptr<engine::DisplayObject>& p) {
  return dynamic_cast<spriteHelper::LetterSprite*>(p.get());
}

std::shared_ptr<engine::DisplayObject> makeArea() {
  auto a = engine::Rect::make(CELL_SIZE, 3 * CELL_SIZE);
  a->setAlpha(0);
  return a;
}

}  // namespace

std::shared_ptr<Letter> newLetter(const LetterOptions& o) {
  auto l = std::make_shared<Letter>();
  l->name = "thaiLetter";
  l->letter = o.letter;
  // Text that can't be decoded gets id 0, which glyphCentre treats as an ordinary letter at (0,
  // -24).
  l->letterId = CodeFromUTF8(o.letter).value_or(0);
  l->language = vutils::detectLanguage(o.letter);
  l->kType = l->language == "TH" ? GetType(o.letter) : KTypeCons;
  l->letterType = o.letterType;
  // Marks share the column of the letter that carries them, so they get no area of their own and
  // the field stays null.
  if (!IsBelowChar(o.letter) && !IsAboveVowelChar(o.letter) && !IsToneChar(o.letter)) {
    l->area = makeArea();
    l->insert(l->area);
  }
  l->background = makeCard();
  l->background->setAlpha(CARD_ALPHA);
  l->insert(l->background);
  l->text = makeGlyph(o.letter, false, l->textType);  // a letter that is not Thai is text
  l->insert(l->text);
  placeGlyph(*l);
  return l;
}

// Call it after append: the dash height depends on isSmallTone, and append may swap in a new
// glyph, which would show if the old one had been hidden first. Calling it again replaces the
// former picture or dash.
void Letter::enableQuiz() {
  SafeRemove(letterSprite);
  SafeRemove(dashRect);
  letterSprite.reset(), dashRect.reset();
  if (letterType != "vowel" && language == "TH" && kType == KTypeCons) {
    letterSprite = makeLetterPicture(letterId);
    if (letterSprite) {
      letterSprite->setPosition(0, -20);
      insert(letterSprite);
    }
  }
  if (!letterSprite) {
    // Anything else, and a consonant without data for its picture.
    auto d = engine::Rect::make(140, 15);
    d->setFillColor(0.25, 0.25, 0.25);
    d->name = "quizDash";
    d->setPosition(0, isSmallTone ? -40 : 0);
    dashRect = d;
    insert(dashRect);
  }
  text->setAlpha(0);
  quizEnabled = true;
}

bool Letter::isSolved() const { return vutils::isOnScreen(*text); }

// With a dash and a loaded sign, the sign starts fading at 400 ms, the dash at 600, reveal starts
// at 800, and the glyph and voice at 1100. Without a quiz it returns before using onDone, so a
// caller can't count on the callback there.
void Letter::solve(std::function<void()> onDone, bool silent) {
  if (!quizEnabled) return;
  std::weak_ptr<Letter> self = std::static_pointer_cast<Letter>(ptr());
  auto goOn = [self, onDone] {
    if (auto s = self.lock(); s && !s->isRemoved()) s->show(onDone);
  };
  // The silent path skips the wink, the sign and the 400 ms wait; it resets the picture to full
  // opacity because an earlier reveal may have faded it out.
  if (silent) {
    if (letterSprite) letterSprite->setAlpha(1);
    text->setAlpha(0);
    return goOn();
  }
  if (hooks::sound().soundPlayer) hooks::sound().soundPlayer->play(WINK_SOUND);
  SafeRemove(correctImg);
  correctImg.reset();
  if (auto sign = engine::Image::make(kCorrectSign)) {
    // Scales the sign to the cell's width with its proportions kept: an image 119 px wide gets a
    // factor of 2.
    const double k = CELL_SIZE / sign->width();
    sign->setXScale(k);
    sign->setYScale(k);
    correctImg = sign;
    insert(correctImg);
  }
  kit().performWithDelay(400, [self, goOn] {
    auto s = self.lock();
    if (!s || s->isRemoved()) return;
    if (!s->correctImg) return goOn();
    kit().to(s->correctImg, engine::TweenParams{}.alpha(0).withTime(200).then(goOn));
  });
}

void Letter::show(std::function<void()> onDone) {
  std::weak_ptr<Letter> self = std::static_pointer_cast<Letter>(ptr());
  auto goOn = [self, onDone] {
    if (auto s = self.lock(); s && !s->isRemoved()) s->reveal(onDone);
  };
  if (letterSprite) {
    auto* ls = letterSpriteOf(letterSprite);
    // A text picture (a letter without picture file) never reports the end
    // of a run, nor does a run already going: reveal without waiting.
    if (!ls || !ls->sprite || ls->isText || ls->animating) return goOn();
    ls->playSprite({.onComplete = [goOn] { kit().performWithDelay(333, goOn); }});
    return;
  }
  // A dash already faded by an earlier solve is skipped, which saves the 200 ms wait.
  if (dashRect && dashRect->alpha() > 0) {
    kit().to(dashRect, engine::TweenParams{}.alpha(0).withTime(200).then(goOn));
    return;
  }
  goOn();
}

void Letter::reveal(std::function<void()> onDone) {
  for (auto& part : {letterSprite, dashRect})
    if (part) kit().to(part, engine::TweenParams{}.alpha(0).withTime(300));
  std::weak_ptr<Letter> self = std::static_pointer_cast<Letter>(ptr());
  kit().performWithDelay(300, [self, onDone] {
    auto s = self.lock();
    if (!s || s->isRemoved()) return;
    kit().to(s->text, engine::TweenParams{}.alpha(1).withTime(300));
    vutils::SpeakOptions so;
    // The picture object remains after its fade, so its presence still selects the letter voice.
    // Whatever was hidden by a dash, a consonant included, is said as a vowel.
    so.speakType = s->letterSprite ? vutils::SpeakKind::Letter : vutils::SpeakKind::Vowel;
    so.onComplete = onDone;
    vutils::speak(s->letter, so);
  });
}

// Glyph out for 300 ms, picture in for the next 300, then the silent solve. isBusy is held until
// the speech reports its end, so repeated calls don't overlap.
void Letter::demo() {
  if (isBusy || !quizEnabled || !letterSprite) return;
  isBusy = true;
  kit().to(text, engine::TweenParams{}.alpha(0).withTime(300));
  std::weak_ptr<Letter> self = std::static_pointer_cast<Letter>(ptr());
  kit().to(letterSprite, engine::TweenParams{}.alpha(1).withDelay(300).withTime(300).then([self] {
    auto s = self.lock();
    if (!s || s->isRemoved()) return;
    s->solve(
        [self] {
          if (auto t = self.lock()) t->isBusy = false;
        },
        true);
  }));
}

// This letter must already stand in its final place. From a letter at (238, 0), a mark above goes
// to (238, -238); a normal letter following that mark takes its x plus 238 and y 0, so it lands
// back on the base line at (476, 0).
void Letter::append(const std::shared_ptr<Letter>& n) {
  switch (GetPosition(GetType(letter), GetType(n->letter))) {
    case POS_ABOVE:
      n->setPosition(x(), -CELL_SIZE);
      if (n->letterId == kMaiHanAkat) n->text->translate(-42, 0);
      if (IsTowerConsonantChar(letter)) n->text->translate(0, -16);
      break;
    case POS_STACKED: {
      if (IsToneChar(n->letter) && n->letterId != kMaiChattawa) {
        GlyphType t = GlyphType::Text;
        auto small = makeGlyph(n->letter, true, t);
        // The full-size glyph is kept unless the small form exists as an image.
        if (t == GlyphType::Image) {
          SafeRemove(n->text);
          n->text = small;
          n->textType = t;
          n->insert(n->text);
          n->isSmallTone = true;
          placeGlyph(*n);
          // Lines the tone up with the vowel mark's shifted glyph, normally at 73 - 42 = 31. It
          // has to follow placeGlyph, which would overwrite it.
          if (letterId == kMaiHanAkat) n->text->setX(text->x());
        }
      }
      n->setPosition(x(), -CELL_SIZE);
      n->text->translate(0, -STACKED_RAISE);
      // The stacked mark occupies the same cell as the mark beneath it; two translucent cards
      // there would look darker than the rest.
      n->background->setAlpha(0);
      n->background->setVisible(false);
      break;
    }
    case POS_BELOW:
      n->setPosition(x(), y() + CELL_SIZE);
      break;
    default:
      n->setPosition(x() + CELL_SIZE, 0);
      break;
  }
  // Both links are weak, so neighbours don't keep one another alive; the row's letters vector
  // holds them.
  next = n;
  n->previous = std::static_pointer_cast<Letter>(ptr());
}

std::shared_ptr<SpriteBlock> newSpriteBlock(LetterCode letterId) {
  auto b = std::make_shared<SpriteBlock>();
  b->name = "spriteBlock";
  b->area = makeArea();
  b->insert(b->area);
  b->letterSprite = makeLetterPicture(letterId);
  if (b->letterSprite) {
    b->letterSprite->setPosition(0, -20);
    b->insert(b->letterSprite);
  }
  return b;
}

// With the block at x 0 and the gap of 32 that newWord2 passes, the first letter stands at 270.
void SpriteBlock::append(engine::DisplayObject& n, double gap) { n.setPosition(x() + CELL_SIZE + gap, 0); }

// The picture block is made along with the first letter, so empty text gives an empty row even
// when spriteId is set.
std::shared_ptr<LetterRow> newWord2(const std::string& text, const LetterRowOptions& o) {
  auto row = std::make_shared<LetterRow>();
  row->name = "letterRow";
  row->setAnchorChildren(true);
  int index = 0;
  for (const auto& ch : Utf8Chars(text)) {
    // Counts characters from 1, marks included: in สำเภา the vowel ำ is 2 and ภ is 4. An offset
    // outside the word matches nothing.
    ++index;
    auto l = newLetter({.letter = ch, .letterType = o.renderMode});
    row->insert(l);
    if (!row->letters.empty()) {
      row->letters.back()->append(l);
    } else if (o.spriteId) {
      row->spriteBlock = newSpriteBlock(*o.spriteId);
      row->insert(row->spriteBlock);
      row->spriteBlock->append(*l, 32);
      row->wordSprite = row->spriteBlock->letterSprite;
    }
    if (std::find(o.quizOffsets.begin(), o.quizOffsets.end(), index) != o.quizOffsets.end()) l->enableQuiz();
    typeChecking(*row, ch);
    // Pushed last, because letters.back() above must still be the previous letter when append
    // runs.
    row->letters.push_back(l);
  }
  return row;
}

void LetterRow::hideBackground(bool animate) {
  for (auto& l : letters) {
    for (auto& part : {l->background, l->area}) {
      if (!part) continue;
      if (animate) kit().to(part, engine::TweenParams{}.alpha(0).withTime(300));
      else part->setAlpha(0);
    }
  }
}

void LetterRow::setTextColor(const std::string& hex) {
  auto c = ConvHexColor(hex);
  // Colours the current glyphs, small tone forms included; quiz pictures and dashes keep their own
  // colours.
  for (auto& l : letters) tintGlyph(*l->text, c[0], c[1], c[2]);
}

}  // namespace thairender
