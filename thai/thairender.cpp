/*
 * Lays a Thai word out as a grid of square cells and replays handwritten strokes over it. The text
 * is cut into characters, the class of each one and of the one before it gives a placement code,
 * and the word turns that code into a column and row for a block. Blocks are placed in character
 * order, because a mark lines up with the right end stored by the block before it. Stroke text is
 * then loaded per block, and a replay walks the blocks as a chain in which one block's completion
 * starts the next. Placement must come before drawing, since strokes are positioned from the
 * glyph's stored reference point.
 */
#include "thai/thairender.h"

#include <algorithm>
#include <unordered_map>

#include "engine/core/runtime.h"
#include "engine/display/image.h"
#include "engine/display/shapes.h"
#include "engine/display/text.h"
#include "engine/physics/physics.h"
#include "modules/common/layout.h"
#include "modules/common/safe.h"
#include "modules/common/sprite_helper.h"
#include "modules/common/tables.h"
#include "modules/script/thai_text.h"
#include "modules/script/thai_validation.h"
#include "modules/script/utf8.h"
#include "modules/common/vutils_minigame.h"
#include "foundation/hooks/drawing.h"
#include "foundation/hooks/log.h"
#include "foundation/global.h"

namespace thairender {

namespace {

constexpr long kPlaceholder = 45;  // "-": a character the writing game does not write
constexpr long kThoThan = 0x0E10, kMaiHanAkat = 0x0E31, kSaraAm = 0x0E33, kMaiChattawa = 0x0E4B;
constexpr double kHalf = CELL_SIZE / 2;
constexpr double kNoRear = 155;  // R of a mark with no block before it, from the cell's left edge

// Relies on the upper classes being numbered without a gap from KTypeAD1 to KTypeAV3; a class
// inserted between them would count as upper too.
bool isUpperClass(int t) { return t >= KTypeAD1 && t <= KTypeAV3; }
bool isBelowClass(int t) { return t == KTypeBV1 || t == KTypeBV2 || t == KTypeBD; }

// Characters drawn from their own picture rather than as text.
bool hasPicture(LetterCode code, int type) {
  // The tests by code point come first, so these characters get a picture whatever class GetType
  // gives them.
  if (code >= 0x0E42 && code <= 0x0E44) return true;  // the tower vowels
  if (code == kThoThan || code == kSaraAm) return true;
  switch (type) {
    case KTypeTone:
    case KTypeAD1:
    case KTypeAD2:
    case KTypeAV1:
    case KTypeAV2:
    case KTypeAV3:
    case KTypeBV1:
    case KTypeBV2:
      return true;
    default:
      return false;
  }
}

// How the drawing of a letter's strokes is moved from the glyph's reference
// position, and scaled, when it is replayed.
struct StrokeOffset {
  double dx = 0, dy = 0, scale = 0.71;
};

// Built on first use and kept for the run. Rows group the code points that share an offset and are
// flattened for lookup by code: 3585, for example, gives dx -10, dy 0, scale 0.71.
const std::unordered_map<long, StrokeOffset>& strokeOffsets() {
  static const std::unordered_map<long, StrokeOffset> table = [] {
    struct Row {
      double dx, dy, scale;
      std::vector<long> codes;
    };
    const Row rows[] = {
        {-10, 0, 0.71, {3585, 3586, 3587, 3590, 3591, 3592, 3596, 3601, 3607, 3610, 3617, 3623, 3627}},
        {-5, 0, 0.71, {3588, 3589, 3602, 3606}},
        {0, 0, 0.71, {3593, 3600, 3608, 3609, 3612, 3618, 3619, 3625}},
        {0, -10, 0.71, {3594, 3595}},
        {-10, 30, 0.71, {3597}},
        {-10, 35, 0.71, {3598, 3599}},
        {3, 0, 0.71, {3603}},
        {-8, 0, 0.71, {3604, 3621}},
        {-7, 0, 0.71, {3605, 3629}},
        {-10, -40, 0.71, {3611, 3615}},
        {0, -40, 0.71, {3613}},
        {-12, 0, 0.71, {3614, 3616}},
        {0, -12, 0.71, {3624, 3626}},
        {-4, -35, 0.71, {3628}},
        {0, -8, 0.71, {3630}},
        {-8, 40, 0.89, {3620, 3622, 3653, 3654}},
        {-8, 0, 0.89, {3631}},
        {0, 0, 0.89, {3632}},
        {-10, -10, 0.89, {3633, 3636, 3657, 3658, 3659}},
        {-10, 0, 0.89, {3634}},
        {-8, -10, 0.89, {3635}},
        {-6, -10, 0.89, {3637}},
        {-8, -8, 0.89, {3638, 3652}},
        {-10, -14, 0.89, {3639}},
        {-10, -12, 0.89, {3640, 3656}},
        {-8, -11, 0.89, {3641}},
        {10, 0, 0.89, {3648}},
        {8, 0, 0.89, {3649}},
        {-10, -6, 0.89, {3650}},
        {-8, -6, 0.89, {3651}},
        {-10, -8, 0.89, {3655}},
        {-8, -15, 0.89, {3660}},
    };
    std::unordered_map<long, StrokeOffset> t;
    // A code point listed in two rows would take the values of the later one.
    for (const auto& r : rows)
      for (long c : r.codes) t[c] = {r.dx, r.dy, r.scale};
    return t;
  }();
  return table;
}

// The offset of a code point; one without an entry is not moved and takes
// the scale of its kind (marks 0.89, the rest 0.71).
StrokeOffset strokeOffsetOf(LetterCode code, bool independent) {
  auto it = strokeOffsets().find(code);
  if (it != strokeOffsets().end()) return it->second;
  return {0, 0, independent ? 0.71 : 0.89};
}
// Replaces the table's scale for a small stacked tone mark; its dx and dy from the table still
// apply.
constexpr double kSmallToneScale = 0.82;

// ป ฝ ฟ ฬ, whose tall stroke takes up room in the row above: a dash over them is narrower and mai
// han akat is shifted less to the right.
bool isTowerConsonantCode(LetterCode code) {
  return code == 0x0E1B || code == 0x0E1D || code == 0x0E1F || code == 0x0E2C;
}

// The word cutter, made once.
const thai_cut::ThaiCut& cutter() {
  static const thai_cut::ThaiCut c = thai_cut::newThaiCut();
  return c;
}

}  // namespace

// The leader is the character directly before, which may itself be a mark. Classes out of range
// are caught first, and a pair that no rule names ends up beside.
int GetPosition(int leader, int follower) {
  if (leader < KTypeNon || leader > KTypeFV4 || follower < KTypeNon || follower > KTypeFV4) return POS_BESIDE;
  const bool upper = follower == KTypeTone || isUpperClass(follower);
  if (leader == KTypeCons) {
    if (follower == KTypeBV1 || follower == KTypeBV2) return POS_BELOW;
    if (upper) return POS_ABOVE;
  }
  // The mark still belongs to the consonant: the column has not moved since, and the row is
  // counted from the base row, so it lands above the consonant and not on the lower vowel.
  if ((leader == KTypeBV1 || leader == KTypeBV2) && upper) return POS_ABOVE;
  if (leader >= KTypeAV1 && leader <= KTypeAV3 && follower == KTypeTone) return POS_STACKED;
  return POS_BESIDE;
}

std::vector<std::string> wordExplode(std::string_view text) { return cutter().wordExplode(text); }
thai_cut::Split wordSplit(std::string_view text) { return cutter().wordSplit(text); }

// Flags are only ever set here, so calling this for one character after another collects the flags
// of the whole word. A tone mark also sets isContainWithAboveVowel, which getActualHeight reads.
void typeChecking(ContentFlags& f, std::string_view ch) {
  if (IsBelowChar(ch)) f.isContainWithBelowVowel = true;
  if (IsToneChar(ch)) f.isContainToneVowel = true, f.isContainWithAboveVowel = true;
  if (IsAboveVowelChar(ch)) f.isContainAboveVowelChar = true, f.isContainWithAboveVowel = true;
  if (IsTowerConsonantChar(ch)) f.isContainTowerConsonant = true;
  if (IsTowerVowel(ch)) f.isContainTowerVowel = true;
}

std::shared_ptr<engine::DisplayObject> makeGlyph(std::string_view ch, bool small, GlyphType& type) {
  const LetterCode code = CodeFromUTF8(ch).value_or(0);
  if (hasPicture(code, GetType(ch))) {
    std::string path = MARK_PICTURES + std::to_string(code);
    // The exception for mai chattawa must match the isSmall test in Block::setLocation, or its
    // strokes would be scaled for a form that is not shown.
    if (small && code != kMaiChattawa) path += "-small";
    if (auto img = engine::Image::make(path + ".png")) {
      img->setFillColor(0, 0, 0);
      type = GlyphType::Image;
      return img;
    }
    // Falls through to the text form. The type then says Text, which makes setLocation centre the
    // character instead of aligning it as a mark.
    dbg("no glyph picture " + path + ".png: the character is shown as text");
  }
  auto t = NewThaiText(std::string(ch), 0, 0, std::string(GLYPH_FONT), GLYPH_SIZE);
  t->removeSelf();  // made on the stage; its owner inserts it
  t->setFillColor(0, 0, 0);
  type = GlyphType::Text;
  return t;
}

void tintGlyph(engine::DisplayObject& glyph, double r, double g, double b) {
  // An object that is neither Text nor Image keeps its colour.
  if (auto* t = dynamic_cast<engine::Text*>(&glyph)) t->setFillColor(r, g, b);
  else if (auto* i = dynamic_cast<engine::Image*>(&glyph)) i->setFillColor(r, g, b);
}

std::shared_ptr<engine::DisplayObject> makeCard() {
  if (auto img = engine::Image::make(CARD_IMAGE)) return img;
  auto r = engine::Rect::make(CELL_SIZE, CELL_SIZE);
  r->setFillColor(1, 1, 1);
  return r;
}

std::shared_ptr<engine::DisplayObject> makeLetterPicture(LetterCode code) {
  // A std::exception from the sprite helper becomes a null result, so one letter without data does
  // not stop the whole word from being built.
  try {
    return spriteHelper::newSpriteFromLetter(code, true);
  } catch (const std::exception& e) {
    dbg(std::string("no picture for a letter: ") + e.what());
    return nullptr;
  }
}

namespace {

std::shared_ptr<engine::DisplayObject> makeDash(double w) {
  // The height of 15 is tied to setLocation, which uses half of it, 7.5, to rest the dash on the
  // cell's bottom edge.
  auto d = engine::Rect::make(w, 15);
  d->setFillColor(0.25, 0.25, 0.25);
  d->name = "puzzleDash";
  return d;
}

}  // namespace

// --- blocks ----------------------------------------------------------------------------

std::shared_ptr<Block> newBlock(const std::string& ch, const BlockOptions& o) {
  auto b = std::make_shared<Block>();
  b->name = "thaiBlock";
  b->str = ch;
  b->code = CodeFromUTF8(ch).value_or(0);
  b->type = GetType(ch);
  // Held weakly, so a block does not keep the one before it alive; setLocation copes with it being
  // gone.
  b->lastBox_ = o.lastBox;
  b->background = makeCard();
  b->background->setAnchor(0, 0);
  b->background->setAlpha(CARD_ALPHA);
  b->insert(b->background);

  // The small form is chosen here from keyPos, while the height and isSmall follow positionKey,
  // which newWord sets later. Both must carry the same code.
  b->text = makeGlyph(ch, o.keyPos == POS_STACKED, b->textType);
  if (o.puzzleMode) {
    if (o.puzzleType == "consonants") b->sprite = makeLetterPicture(b->code);
    if (!b->sprite) {
      // Any other kind, or a letter without a picture: a dash marks the gap.
      bool narrow = isUpperClass(b->type) && o.lastBox && isTowerConsonantCode(o.lastBox->code);
      b->dash = makeDash(narrow ? 100 : 140);
      b->insert(b->dash);
    }
    // The hidden glyph keeps its place in the block, so raising its alpha is enough to reveal the
    // answer.
    b->text->setAlpha(0);
  }
  b->addTextLater = o.addTextLater;
  b->textAdded_ = !o.addTextLater;
  if (o.addTextLater) b->text->setVisible(false);
  // A provisional placement with positionKey still at beside. newWord sets the real key and places
  // the block again, so setLocation has to bear repeated calls.
  b->setLocation(0, 0);
  return b;
}

// The block before must have been placed already, because its xRear is read here. Card, glyph,
// picture and dash are all moved together from the same corner.
void Block::setLocation(double x, double y) {
  cellX = x, cellY = y;
  if (background) background->setPosition(x, y);
  const double w = text->width(), h = text->height();
  auto last = lastBox_.lock();

  if (IsIndependentChar(str) || textType == GlyphType::Text) {
    // Characters of their own (and every glyph drawn as text).
    if (textType == GlyphType::Image && IsTowerVowel(str)) {
      // Tower vowels are placed by their top-left corner, with the bottom edge 26 px above the
      // cell's bottom.
      refPoint = RefPoint::TopLeft;
      text->setAnchor(0, 0);
      xText = x + kHalf - w / 2;
      yText = y + CELL_SIZE - h - 26;
      text->setPosition(xText, yText);
      xRear = xText + w / 2 - 25;
    } else {
      refPoint = RefPoint::Center;
      text->setAnchor(0.5, 0.5);
      xText = x + kHalf;
      const bool thoThan = code == kThoThan && textType == GlyphType::Image;
      text->setPosition(xText, y + (thoThan ? 172 : 94));
      // The text box is centred at y + 94 but its ink at y + 119, so strokes refer to the cell's
      // centre and not to the box. Tho than is a picture and uses y + 172 for both.
      yText = y + (thoThan ? 172 : kHalf);
      // xText is the glyph's centre here, so marks end 25 px inside its right edge. A glyph 180 px
      // wide gives x + 119 + 90 - 25 = x + 184.
      xRear = xText + w / 2 - 25;
    }
  } else {
    // Marks: by the top-left corner, against the right end R of the marks
    // of the character before.
    refPoint = RefPoint::TopLeft;
    text->setAnchor(0, 0);
    // Without a placed block before it, as for a mark that opens the text, the fixed distance of
    // 155 px is used.
    const double R = last && last->xRear ? *last->xRear : x + kNoRear;
    const double B = y + CELL_SIZE - h - 32;  // the bottom edge 32 px above the cell's bottom
    // For a mark 60 px high, B is y + 238 - 60 - 32 = y + 146, and the stacked position is y + 37.
    const double toneTop = positionKey == POS_STACKED ? B - STACKED_RAISE : B;
    double left = R - w, top = B;
    switch (code) {
      case 0x0E48:  // ่
      case 0x0E4A:  // ๊
      case 0x0E4B:  // ๋
      case 0x0E4D:  // ํ
        top = toneTop;
        break;
      case 0x0E49:  // ้
      case 0x0E4C:  // ์
        // These two reach 28 px to the right of R.
        left = R - w + 28, top = toneTop;
        break;
      case kMaiHanAkat:
        // Over a tall consonant the mark stays 16 px further left than over the others.
        left = R - w + (last && isTowerConsonantCode(last->code) ? 10 : 26);
        break;
      case 0x0E34:
      case 0x0E35:
      case 0x0E36:
      case 0x0E37:  // ิ ี ึ ื: centred in the cell
        left = x + kHalf - w / 2;
        break;
      case 0x0E38:
      case 0x0E39:  // ุ ู
        // y is already the row below the consonant, so the vowel hangs 32 px under that cell's top
        // edge.
        top = y + 32;
        break;
      case kSaraAm:  // reaches 90 px into the previous cell
        left = x - 90;
        break;
      default:  // ็
        break;
    }
    text->setPosition(left, top);
    xText = left, yText = top;
    // Hands on the R it was given, not its own right edge, so a second mark on the same consonant
    // lines up with the consonant too.
    xRear = R;
  }

  if (positionKey == POS_STACKED) {
    // After an upper mark, a stacked tone shares that mark's cell, and a second translucent card
    // would darken the first. Making it invisible as well keeps it hidden when setBlockAlpha later
    // raises the alpha.
    if (background) background->setAlpha(0), background->setVisible(false);
    startAlpha = 0;
    isSmall = code != kMaiChattawa && textType == GlyphType::Image;
  }
  if (sprite) {
    sprite->setPosition(x + kHalf, y + 99);
    // The parent test avoids inserting the picture again on each later placement.
    if (sprite->parent() != this) insert(sprite);
  }
  if (dash) {
    double cy = y + CELL_SIZE - 7.5;  // its bottom edge on the cell's bottom edge
    // A lower mark's gap is shown in the middle of its cell. A tone mark after an upper mark gets
    // its dash 35 px higher than that.
    if (isBelowClass(type)) cy = y + kHalf;
    else if (type == KTypeTone && last && isUpperClass(last->type)) cy = y + kHalf - 35;
    dash->setPosition(x + kHalf, cy);
  }
  // The glyph over the card and the puzzle's picture or dash.
  if (textAdded_) {
    if (text->parent() == this) text->toFront();
    else insert(text);
  }
}

void Block::addText() {
  // Must be set for good, so that later calls of setLocation also keep the glyph in front.
  textAdded_ = true;
  text->setVisible(true);
  if (text->parent() == this) text->toFront();
  else insert(text);
}

void Block::initDrawLine(const std::string& strokeText) {
  // Old strokes are dropped before the text is looked at, so "-" or an empty text clears a block
  // that had some.
  linePoints.clear();
  pointCount = 0;
  if (strokeText.empty() || strokeText == "-") return;
  for (auto& stroke : GetLinePointsFromString(strokeText, code == kSaraAm)) {
    if (stroke.empty()) continue;
    // The doubled point is counted as well: strokes of 5, 1 and 0 points leave two strokes and a
    // pointCount of 7.
    if (stroke.size() == 1) stroke.push_back(stroke.front());
    pointCount += static_cast<int>(stroke.size());
    linePoints.push_back(std::move(stroke));
  }
}

void Block::removeDrawLine() {
  // Only the drawing goes; linePoints and pointCount stay, so the block can be drawn again without
  // loading its strokes anew.
  SafeRemove(animateGroup);
  animateGroup.reset();
}

void Block::linesRender(const LinesRenderOptions& o) {
  if (!hasStrokes()) {
    // Nothing the drawing engine could draw: the glyph stays as it is.
    if (o.onComplete) o.onComplete(DrawingProgress{});
    return;
  }
  const bool placeholder = code == kPlaceholder;
  StrokeOffset off = strokeOffsetOf(code, IsIndependentChar(str));
  if (isSmall) off.scale = kSmallToneScale;
  text->setAlpha(placeholder ? 1 : o.bgAlpha);

  DrawingReplayRequest req;
  for (const auto& stroke : linePoints) {
    std::vector<DrawingPoint> pts;
    pts.reserve(stroke.size());
    for (const auto& p : stroke) pts.push_back({p.x, p.y});
    req.linePoints.push_back(std::move(pts));
  }
  req.lineColor = o.lineColor;
  req.keepPrevious = true;
  req.canvas = std::static_pointer_cast<engine::Group>(ptr());
  req.scaling = off.scale;
  req.refPoint = refPoint;
  // Taken from the glyph's reference point at this moment, so setLocation must have run with the
  // final position first.
  req.x = xText + off.dx;
  req.y = yText + off.dy;
  req.onDrawing = o.onDrawing;
  req.onComplete = o.onComplete;

  // The replay builds its drawing at once as the block's newest child.
  std::vector<const engine::DisplayObject*> before;
  // The addresses are only compared, to tell the replay's new child from the parts that were there
  // before.
  for (const auto& c : children()) before.push_back(c.get());
  AnimateDrawing(req);
  for (auto it = children().rbegin(); it != children().rend(); ++it) {
    if (std::find(before.begin(), before.end(), it->get()) == before.end()) {
      animateGroup = *it;
      break;
    }
  }
  // Must come after animateGroup is stored: the skip runs onComplete inside this call, and that
  // may already start the next letter or remove drawings.
  if (!o.animate) SkipAnimateDrawing(false);
}

// --- words -----------------------------------------------------------------------------

namespace {

// The pieces of s between the separators (an empty text is one empty piece).
std::vector<std::string> splitAt(const std::string& s, char sep) {
  // Empty pieces are kept, so positions still match: "a,,b" gives three pieces and a trailing
  // separator adds an empty one.
  std::vector<std::string> out;
  std::size_t start = 0;
  while (true) {
    std::size_t p = s.find(sep, start);
    out.push_back(s.substr(start, p == std::string::npos ? std::string::npos : p - start));
    if (p == std::string::npos) return out;
    start = p + 1;
  }
}

// A decimal number, or 0 for anything else.
int offsetNumber(const std::string& s) {
  try {
    // The whole text must be used up: "12" gives 12, "12a" gives 0. Empty or too large input makes
    // stoi throw and also gives 0, which means no puzzle because indices start at 1.
    std::size_t used = 0;
    int v = std::stoi(s, &used);
    return used == s.size() ? v : 0;
  } catch (const std::exception&) {
    return 0;
  }
}

}  // namespace

std::shared_ptr<Word> newWord(const std::string& text, const WordOptions& o) {
  auto w = std::make_shared<Word>();
  w->name = "thaiWord";
  w->id = o.id;
  w->spriteId = o.spriteId;
  w->pronoun = o.pronoun;

  // The puzzle.
  if (!o.keys.empty() && !o.offsets.empty()) {
    w->keys = splitAt(o.keys, ',');
    for (const auto& s : splitAt(o.offsets, ',')) w->offsets.push_back(offsetNumber(s));
    if (o.puzzleRandom) {
      // Lists of different lengths are cut to the shorter one, so key and offset come from the
      // same place. Splitting yields at least one piece, so n is at least 1.
      const std::size_t n = std::min(w->keys.size(), w->offsets.size());
      const std::size_t i = static_cast<std::size_t>(RandomInt(1, static_cast<int>(n))) - 1;
      w->key = w->keys[i];
      w->offset = w->offsets[i];
      // The lists shrink to the chosen pair, so that the layout loop below marks this one block as
      // the puzzle.
      w->keys = {w->key};
      w->offsets = {*w->offset};
    } else {
      // The full lists stay, so a block is marked for each offset that is met, while key and
      // offset name the one that becomes puzzleBlock.
      w->key = o.key;
      if (!o.offset.empty()) w->offset = offsetNumber(o.offset);
    }
  } else if (!o.key.empty() && !o.offset.empty()) {
    w->key = o.key;
    w->offset = offsetNumber(o.offset);
    w->keys = {o.key};
    w->offsets = {*w->offset};
  } else {
    // Index 0 matches no character, so the loop below makes no puzzle block.
    w->keys = {"0"};
    w->offsets = {0};
  }

  w->series = wordExplode(text);
  int leader = KTypeNon;
  double x = o.x;
  // Moves through offsets in step with the characters, so the offsets must be in ascending order
  // to be met.
  std::size_t pointer = 0;
  std::shared_ptr<Block> last;
  for (std::size_t i = 0; i < w->series.size(); ++i) {
    const std::string& ch = w->series[i];
    const int type = GetType(ch);
    int pos = GetPosition(leader, type);
    // A tone mark over sara am stands on the ring: stacked.
    if (IsToneChar(ch) && i + 1 < w->series.size() && IsSaraAum(w->series[i + 1])) pos = POS_STACKED;
    double y = o.y;
    // Only a character placed beside opens a new column; marks keep x. For "น้ำ" at (0, 0): น goes
    // to (0, 0), the tone mark is stacked at (0, -238), and ำ goes to (238, 0), its picture
    // starting at 238 - 90 = 148.
    if (pos == POS_BESIDE && i > 0) x += CELL_SIZE;
    if (pos == POS_ABOVE || pos == POS_STACKED) y = o.y - CELL_SIZE;
    if (pos == POS_BELOW) y = o.y + CELL_SIZE;
    const int index = static_cast<int>(i) + 1;
    bool puzzle = false;
    if (pointer < w->offsets.size() && w->offsets[pointer] == index) puzzle = true, ++pointer;

    BlockOptions bo;
    bo.keyPos = pos;
    bo.lastBox = last;
    bo.puzzleMode = puzzle;
    bo.puzzleType = o.puzzleType.empty() ? "consonants" : o.puzzleType;
    bo.addTextLater = o.addTextLater;
    auto b = newBlock(ch, bo);
    // Set before the second placement, which reads it for the stacked height, the hidden card and
    // isSmall.
    b->positionKey = pos;
    b->setLocation(x, y);
    w->insert(b);
    w->blocks.push_back(b);
    typeChecking(*w, ch);
    leader = type;
    last = b;
  }
  // An offset of 0 or beyond the last block leaves puzzleBlock and its companions null, and
  // addSensor then does nothing.
  if (w->offset && *w->offset >= 1 && static_cast<std::size_t>(*w->offset) <= w->blocks.size()) {
    auto& p = w->blocks[static_cast<std::size_t>(*w->offset) - 1];
    w->puzzleBlock = p;
    w->highlighter = p->background;
    w->dash = p->dash;
    w->sprite = p->sprite;
    w->quizText = p->text;
  }
  // Runs after the layout because addSprite measures the first block's card. It also replaces a
  // sprite taken from the puzzle block.
  if (o.puzzleType == "vowels" && o.spriteId) w->addSprite(*o.spriteId);
  return w;
}

void Word::addText() {
  for (auto& b : blocks) b->addText();
}

// Repeats newWord's column and row rules from the stored placement codes; a change to one must be
// made in the other. The order of blocks matters, since marks read the xRear just set by the block
// before.
void Word::setLocation(double x0, double y0) {
  double x = x0;
  bool first = true;
  for (auto& b : blocks) {
    double y = y0;
    if (b->positionKey == POS_BESIDE && !first) x += CELL_SIZE;
    if (b->positionKey == POS_ABOVE || b->positionKey == POS_STACKED) y = y0 - CELL_SIZE;
    if (b->positionKey == POS_BELOW) y = y0 + CELL_SIZE;
    first = false;
    b->setLocation(x, y);
  }
}

void Word::setTextColor(const std::string& hex) {
  auto c = ConvHexColor(hex);
  for (auto& b : blocks) tintGlyph(*b->text, c[0], c[1], c[2]);
}

void Word::setTextAlpha(double alpha, TextAlphaOptions o) {
  auto& kit = engine::rt().kit();
  for (auto& b : blocks) {
    if (o.ignore && b->code == *o.ignore) continue;
    if (o.animate) kit.to(b->text, engine::TweenParams{}.alpha(alpha).withTime(360));
    else b->text->setAlpha(alpha);
  }
  if (!o.onComplete) return;
  if (!o.animate) return o.onComplete();
  // A completion still waiting from an earlier animated call is dropped, so only the latest one
  // fires, 40 ms after its 360 ms fade.
  kit.cancel(alphaTimer_);
  // The timer holds the word weakly, so it neither keeps it alive nor calls back once the word is
  // removed.
  std::weak_ptr<engine::DisplayObject> weak = weak_from_this();
  alphaTimer_ = kit.performWithDelay(400, [weak, cb = o.onComplete] {
    if (auto s = weak.lock(); s && !s->isRemoved()) cb();
  });
}

void Word::setLines(const std::vector<std::string>& list, std::optional<double> alpha) {
  // A refused list changes nothing: strokes, glyph alphas and totalPoints keep their earlier
  // values.
  if (list.size() != blocks.size()) {
    dbg("data number mismatch.");
    return;
  }
  totalPoints = 0;
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    auto& b = *blocks[i];
    b.initDrawLine(list[i]);
    // A letter without strokes keeps its glyph: nothing would be drawn in its place.
    if (alpha && b.code != kPlaceholder && b.hasStrokes()) b.text->setAlpha(*alpha);
    totalPoints += b.pointCount;
  }
}

void Word::setLinesFromString(const std::string& text, std::optional<double> alpha) {
  // The number of pieces must equal the number of blocks: "-#-#-" suits a word of three. An empty
  // text is one piece and so fits a word of one block.
  setLines(splitAt(text, '#'), alpha);
}

void Word::linesRender(const WordLinesOptions& o) {
  for (auto& b : blocks) {
    // Placeholders are passed over without a completion call, whereas a block that merely has no
    // strokes does report one.
    if (b->code == kPlaceholder) continue;
    b->linesRender({.animate = false, .lineColor = o.lineColor, .bgAlpha = o.bgAlpha, .onDrawing = {},
                    .onComplete = o.onComplete});
  }
}

void Word::clearDrawLine() {
  for (auto& b : blocks) b->removeDrawLine();
}

// One replay of the word: its options, its record, the block being replayed
// and the step that block's completion belongs to (a completion of another
// step, or a second one of the same, is not this replay's).
struct Word::Replay {
  AnimateOptions opt;
  ReplayProgress progress;
  std::size_t index = 1;
  int step = 0;
  bool stepDone = false;
};

void Word::animateDrawing(AnimateOptions o) {
  // Storing a new record retires the old replay: when its next letter is due, replayFrom sees that
  // it is no longer the current one and stops.
  auto run = std::make_shared<Replay>();
  run->opt = std::move(o);
  // Copied once at the start, so strokes must be loaded before the replay for the progress to be
  // right.
  run->progress.totalPoints = totalPoints;
  replay_ = run;
  replayFrom(run);
}

void Word::replayFrom(const std::shared_ptr<Replay>& run) {
  if (replay_ != run) return;  // a newer replay took over
  while (run->index <= blocks.size() && blocks[run->index - 1]->code == kPlaceholder) ++run->index;
  if (run->index > blocks.size()) {
    // Cleared before the callback, so onComplete can start another replay without having it wiped
    // afterwards. A word without blocks arrives here at once.
    replay_.reset();
    SafeExecute(run->opt.onComplete, run->progress);
    return;
  }
  auto& b = *blocks[run->index - 1];
  if (!shouldSkip) {
    run->progress.letterIndex = static_cast<int>(run->index);
    SafeExecute(run->opt.onStartDrawLetter, run->progress);
  }
  // Each letter gets its own number, which the two callbacks below capture, so that a late report
  // from an earlier letter is ignored.
  const int step = ++run->step;
  run->stepDone = false;
  // The callbacks are handed to the drawing engine, and a weak reference keeps them from
  // prolonging the word's life.
  std::weak_ptr<Word> self = std::static_pointer_cast<Word>(ptr());
  LinesRenderOptions lo;
  // Read anew for each letter, so a skip in the middle of the word makes the remaining letters
  // draw at once.
  lo.animate = !shouldSkip;
  lo.lineColor = run->opt.lineColor;
  lo.bgAlpha = run->opt.bgAlpha;
  lo.onDrawing = [self, run, step](const DrawingProgress&) {
    auto w = self.lock();
    if (!w || w->shouldSkip || run->step != step || run->stepDone) return;
    auto& p = run->progress;
    ++p.drawIndex;
    // The fifth of 20 points gives 0.25; a total of 0 gives 0 instead of a division by zero.
    p.drawProgress = p.totalPoints > 0 ? static_cast<double>(p.drawIndex) / p.totalPoints : 0;
    SafeExecute(run->opt.onDrawing, p);
  };
  lo.onComplete = [self, run, step](const DrawingProgress&) {
    auto w = self.lock();
    if (!w || run->step != step || run->stepDone) return;
    // Marked before the user's callback runs, so a completion reported again from inside it cannot
    // advance the index twice.
    run->stepDone = true;
    run->progress.letterIndex = static_cast<int>(run->index);
    SafeExecute(run->opt.onFinishLetter, run->progress);
    ++run->index;
    // Letters that complete at once nest here, each one's completion starting the next inside the
    // same call, so the depth grows with the number of such letters.
    w->replayFrom(run);
  };
  // Kept last, because it may run the completion, and with it the rest of the word, before
  // returning.
  b.linesRender(lo);
}

void Word::skipAnimateDrawing() {
  // Must precede the skip: ending the current letter starts the next ones inside that call, and
  // they read this flag to draw without animation.
  shouldSkip = true;
  // Only a replay of this word is ended: the drawing engine would report the
  // completion of its last replay, whoever started it, once more.
  if (replay_) SkipAnimateDrawing(false);
  // Each block remembers one drawing, so the old ones have to go before the redraw replaces those
  // references.
  clearDrawLine();
  linesRender({.lineColor = "ffffff"});
}

void Word::addSensor(engine::Group& group) {
  if (!puzzleBlock || !puzzleBlock->background) return;
  // The card's bounds go from screen coordinates into those of group, so word and group must
  // already be in their final places; the sensor is not a child of the word.
  auto b = puzzleBlock->background->contentBounds();
  auto s = std::make_shared<vutils::Sensor>();
  s->name = "answerSensor";
  s->insert(engine::Rect::make(b.width(), b.height()));
  s->setAnchorChildren(true);
  const engine::Point at = group.contentToLocal((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
  s->setPosition(at.x, at.y);
  s->stype = "answer";
  s->id = key;
  s->owner = weak_from_this();
  group.insert(s);
  if (Global().physics) {
    engine::physics::BodyOptions bo;
    bo.isSensor = true;
    Global().physics->addBody(s, bo);
  }
  s->setVisible(false);
  sensor = s;
  // Remembers where the sensor was put, in the coordinates of group.
  xChoice = s->x(), yChoice = s->y();
}

void Word::addSprite(LetterCode letterId) {
  if (blocks.empty()) return;
  // Needs the first block's card, so this must run before removeBlockBackground.
  auto& first = *blocks.front()->background;
  const engine::Point c = first.localToContent(first.width() / 2, first.height() / 2);
  // Going through content coordinates and back gives the card's centre in the word's own
  // coordinates, wherever the word stands.
  const engine::Point cl = contentToLocal(c.x, c.y);
  auto g = engine::Group::make();
  g->name = "wordPicture";
  auto card = makeCard();
  card->setAlpha(CARD_ALPHA);
  card->setPosition(0, 0);
  g->insert(card);
  auto pic = makeLetterPicture(letterId);
  if (pic) {
    pic->setPosition(0, -20);
    g->insert(pic);
  }
  constexpr double kScale = 2.5;
  g->setXScale(kScale);
  g->setYScale(kScale);
  // These bounds are taken before scaling, hence the factor kScale on each value. With bounds from
  // -119 to 119 both ways, H is 595 and the group lands at (cl.x - 416.5, cl.y - 90).
  const engine::Bounds lb = g->childrenBounds();
  const double H = lb.height() * kScale;
  // The group's top-left corner at (cx - 714, cy - H/2 - 90): left of the
  // word, its middle 90 px above the first card's centre.
  g->setPosition(cl.x - 3 * CELL_SIZE - lb.xMin * kScale, cl.y - H / 2 - 90 - lb.yMin * kScale);
  insert(g);
  sprite = pic;
}

void Word::addSprite2(LetterCode letterId) { sprite = makeLetterPicture(letterId); }

double Word::getActualHeight() const {
  // A word with marks both above and below measures 3 * 238 = 714; a stacked tone mark adds no
  // further row.
  return CELL_SIZE * (1 + (isContainWithAboveVowel ? 1 : 0) + (isContainWithBelowVowel ? 1 : 0));
}

bool Word::isPuzzleBlockBelow() const { return puzzleBlock && isBelowClass(puzzleBlock->type); }

void Word::removeBlockBackground() {
  for (auto& b : blocks) {
    SafeRemove(b->background);
    b->background.reset();
  }
  // highlighter shares the puzzle block's card, so it is let go with the cards.
  highlighter.reset();
}

void Word::setBlockAlpha(double alpha) {
  for (auto& b : blocks) {
    if (b->background) b->background->setAlpha(alpha);
    // Recorded even for a block whose card is gone, so startAlpha always reflects the last value
    // set here.
    b->startAlpha = alpha;
  }
}

void Word::onRemoved() {
  SafeRemove(sprite);
  engine::Group::onRemoved();
}

}  // namespace thairender
