#include "thai/thairender.h"

#include <array>

#include "engine/core/runtime.h"
#include "engine/display/image.h"
#include "engine/display/shapes.h"
#include "modules/layout.h"
#include "modules/thai_text.h"
#include "modules/thai_validation.h"
#include "modules/utf8.h"

namespace thairender {

namespace {

constexpr double kGlyphCentreY = 94;  // a base glyph's centre below its cell's top

bool isToneClass(int t) { return t == KTypeTone; }
bool isAbove(int t) { return t >= KTypeTone && t <= KTypeAV3; }
bool isBelowVowel(int t) { return t == KTypeBV1 || t == KTypeBV2; }
bool isAboveVowel(int t) { return t >= KTypeAV1 && t <= KTypeAV3; }

std::shared_ptr<engine::DisplayObject> makeCard() {
  if (auto img = engine::Image::make(CARD_IMAGE)) return img;
  // Without the picture, a plain white card of the cell's size.
  auto r = engine::Rect::make(CELL_SIZE, CELL_SIZE);
  r->setFillColor(1, 1, 1);
  return r;
}

}  // namespace

int GetPosition(int leader, int follower) {
  if (leader < KTypeNon || leader > KTypeFV4 || follower < KTypeNon || follower > KTypeFV4) return POS_BESIDE;
  if (leader == KTypeCons) {
    if (isBelowVowel(follower)) return POS_BELOW;
    if (isAbove(follower)) return POS_ABOVE;
  }
  if (isBelowVowel(leader) && isAbove(follower)) return POS_ABOVE;
  if (isAboveVowel(leader) && isToneClass(follower)) return POS_STACKED;
  return POS_BESIDE;
}

void Block::setLocation(double x, double y) {
  cellX = x, cellY = y;
  if (background) {
    background->setAnchor(0, 0);
    background->setPosition(x, y);
  }
  if (text) text->setPosition(x + CELL_SIZE / 2, y + kGlyphCentreY);
}

void typeChecking(Word& w, std::string_view ch) {
  if (IsBelowChar(ch)) w.isContainWithBelowVowel = true;
  if (IsToneChar(ch)) w.isContainToneVowel = true, w.isContainWithAboveVowel = true;
  if (IsAboveVowelChar(ch)) w.isContainAboveVowelChar = true, w.isContainWithAboveVowel = true;
  if (IsTowerConsonantChar(ch)) w.isContainTowerConsonant = true;
  if (IsTowerVowel(ch)) w.isContainTowerVowel = true;
}

std::shared_ptr<Word> newWord(const std::string& text, const WordOptions& o) {
  auto w = std::make_shared<Word>();
  w->name = "thaiWord";
  w->text = text;
  w->id = o.id;
  w->pronoun = o.pronoun;
  const std::vector<std::string> chars = Utf8Chars(text);
  int leader = KTypeNon;
  Block* base = nullptr;  // the block whose text shows the marks of its column
  for (std::size_t i = 0; i < chars.size(); ++i) {
    const std::string& ch = chars[i];
    auto b = std::make_shared<Block>();
    b->str = ch;
    b->code = CodeFromUTF8(ch).value_or(0);
    b->type = GetType(ch);
    int pos = GetPosition(leader, b->type);
    // A tone mark before ำ is stacked.
    if (IsToneChar(ch) && i + 1 < chars.size() && GetType(chars[i + 1]) == KTypeFV4) pos = POS_STACKED;
    b->positionKey = pos;
    b->background = makeCard();
    b->background->setAlpha(CARD_ALPHA);
    b->insert(b->background);
    // ำ joins the text of the cell before it; anything else standing beside
    // starts a text of its own.
    if (base && (pos != POS_BESIDE || b->type == KTypeFV4)) {
      base->text->setText(base->text->rawText + ch);
    } else {
      b->text = NewThaiText(ch, 0, 0, std::string(GLYPH_FONT), GLYPH_SIZE);
      b->text->setFillColor(0, 0, 0);
      b->insert(b->text);
      base = b.get();
    }
    if (pos == POS_STACKED) {
      b->background->setAlpha(0);
      b->background->setVisible(false);
      b->startAlpha = 0;
    }
    w->insert(b);
    w->blocks.push_back(b);
    typeChecking(*w, ch);
    leader = b->type;
  }
  w->setLocation(o.x, o.y);
  return w;
}

void Word::setLocation(double x0, double y0) {
  double x = x0;
  bool first = true;
  for (auto& b : blocks) {
    double y = y0;
    switch (b->positionKey) {
      case POS_BESIDE:
        if (!first) x += CELL_SIZE;
        break;
      case POS_ABOVE:
      case POS_STACKED:
        y = y0 - CELL_SIZE;
        break;
      case POS_BELOW:
        y = y0 + CELL_SIZE;
        break;
    }
    first = false;
    b->setLocation(x, y);
  }
}

void Word::setTextAlpha(double alpha, TextAlphaOptions o) {
  auto& kit = engine::rt().kit();
  for (auto& b : blocks) {
    if (!b->text || (o.ignore && b->code == *o.ignore)) continue;
    if (o.animate) kit.to(b->text, engine::TweenParams{}.alpha(alpha).withTime(360));
    else b->text->setAlpha(alpha);
  }
  if (!o.onComplete) return;
  if (!o.animate) return o.onComplete();
  kit.cancel(alphaTimer_);
  std::weak_ptr<engine::DisplayObject> weak = weak_from_this();
  alphaTimer_ = kit.performWithDelay(400, [weak, cb = o.onComplete] {
    if (auto s = weak.lock(); s && !s->isRemoved()) cb();
  });
}

void Word::setTextColor(const std::string& hex) {
  auto c = ConvHexColor(hex);
  for (auto& b : blocks)
    if (b->text) b->text->setFillColor(c[0], c[1], c[2]);
}

void Word::setBlockAlpha(double alpha) {
  for (auto& b : blocks) {
    if (b->background) b->background->setAlpha(alpha);
    b->startAlpha = alpha;
  }
}

void Word::removeBlockBackground() {
  for (auto& b : blocks) {
    if (b->background) b->background->removeSelf();
    b->background.reset();
  }
}

double Word::getActualHeight() const {
  return CELL_SIZE * (1 + (isContainWithAboveVowel ? 1 : 0) + (isContainWithBelowVowel ? 1 : 0));
}

}  // namespace thairender
