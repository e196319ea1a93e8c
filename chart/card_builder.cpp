#include "chart/card_builder.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <vector>

#include "chart/chart_app.h"
#include "chart/look.h"
#include "engine/display/fonts.h"
#include "engine/display/image.h"
#include "engine/display/shapes.h"
#include "engine/display/text.h"
#include "modules/common/sprite_helper.h"
#include "modules/script/utf8.h"
#include "sprites/consonant_sheets.h"

namespace chart {

using engine::DisplayObjectPtr;

namespace {

std::shared_ptr<engine::ImageSheet> sheetOf(const sprites::SheetData& d) {
  static std::map<std::string, std::shared_ptr<engine::ImageSheet>> cache;
  auto& s = cache[d.image()];
  if (!s) s = engine::ImageSheet::make(d.image(), spriteHelper::SheetOptionsOf(d.getSheet()));
  return s;
}

// The vowel's sound in IPA needs the length mark and other IPA letters,
// which the Thai faces lack.
const char* const kIpaFont = "chart.ipa";
void registerIpaFont() {
  static bool done = false;
  if (done) return;
  done = true;
  const char* dejavu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  engine::fonts::registerFont(kIpaFont, std::filesystem::exists(dejavu) ? dejavu : "Waree");
}

// Places a text at (x, y) of the card's top-left based face.
void at(const DisplayObjectPtr& o, double x, double y) { o->setPosition(x, y); }

// What o draws, in the card's coordinates (origin at its centre).
engine::Bounds inkIn(const ChartCard& card, const engine::DisplayObject& o) {
  const engine::Bounds c = engine::contentInkBounds(o);
  if (c.empty) return c;
  return card.contentMatrix().inverse().transformBox(c.xMin, c.yMin, c.xMax, c.yMax);
}

// Whether a and b share columns, or come closer across than gap.
bool acrossFrom(const engine::Bounds& a, const engine::Bounds& b, double gap) {
  return !a.empty && !b.empty && a.xMin < b.xMax + gap && b.xMin < a.xMax + gap;
}

// The highest ink top among objs across from ink (below it), or nothing
// when none is.
std::optional<double> topBelow(const ChartCard& card, const engine::Bounds& ink,
                               const std::vector<DisplayObjectPtr>& objs, double gap) {
  std::optional<double> top;
  for (const auto& o : objs) {
    if (!o) continue;
    const engine::Bounds b = inkIn(card, *o);
    if (acrossFrom(ink, b, gap)) top = std::min(top.value_or(b.yMin), b.yMin);
  }
  return top;
}

// Stands for the consonant in vowel and tone forms.
const char* const kDottedCircle = "\u25CC";

bool isMarkAbove(long c) { return c == 0x0E31 || (c >= 0x0E34 && c <= 0x0E37) || (c >= 0x0E47 && c <= 0x0E4E); }
bool isMarkBelow(long c) { return c >= 0x0E38 && c <= 0x0E3A; }

// A vowel or tone form on its dotted circle. Set on the circle as on a
// letter, the font puts the marks above and below right onto its dots (mai
// tri's loop, sara i, sara u touch them), so a form with such marks is drawn
// as texts of its own: what goes before the circle, the circle
// ("card.symbol.circle"), what follows it, each at its pen position, and
// the marks ("card.symbol.mark", sara am's ring too) a little clear of the
// circle, their right edges on the circle's. The group's origin is the middle of the ink. A
// form without a mark on the circle stays one text.
DisplayObjectPtr formOnCircle(const std::string& shown, double size) {
  std::string before, after, above, below;
  bool circle = false;
  for (const std::string& ch : Utf8Chars(shown)) {
    const long c = CodeFromUTF8(ch).value_or(0);
    if (ch == kDottedCircle && !circle) circle = true;
    else if (circle && after.empty() && c == 0x0E33) above += "\u0E4D", after += "\u0E32";  // sara am: nikhahit and sara aa
    else if (circle && after.empty() && isMarkAbove(c)) above += ch;
    else if (circle && after.empty() && isMarkBelow(c)) below += ch;
    else (circle ? after : before) += ch;
  }
  if (!circle || (above.empty() && below.empty())) return newThaiText(shown, size);
  auto g = engine::Group::make();
  double pen = 0;
  auto put = [&](const std::string& text, const char* name) {
    auto t = newThaiText(text, size);
    t->setPosition(pen + t->width() / 2, 0);
    if (name) t->name = name;
    pen += t->width();
    g->insert(t);
    return t;
  };
  if (!before.empty()) put(before, nullptr);
  auto dots = put(kDottedCircle, "card.symbol.circle");
  if (!after.empty()) put(after, nullptr);
  const engine::Bounds c = engine::contentInkBounds(*dots);
  const double gap = 0.06 * size;
  for (const std::string* marks : {&above, &below}) {
    if (marks->empty()) continue;
    auto m = newThaiText(*marks, size);
    m->name = "card.symbol.mark";
    const engine::Bounds mi = m->inkBounds();
    if (!c.empty && !mi.empty)
      m->setPosition(c.xMax - mi.xMax, marks == &above ? c.yMin - gap - mi.yMax : c.yMax + gap - mi.yMin);
    g->insert(m);
  }
  const engine::Bounds all = engine::contentInkBounds(*g);
  if (!all.empty)
    for (const auto& o : g->children()) o->translate(-(all.xMin + all.xMax) / 2, -(all.yMin + all.yMax) / 2);
  return g;
}

// Moves a card's texts apart by what they draw. The placement rules go by
// the font's boxes, which hold far more than the ink (a Thai face keeps
// room for marks stacked above and below), so a deep descender (ญ ฎ ฏ ฐ), a
// vowel below the circle or a preposed vowel's foot reaches the name under
// it. In this order, each step only as far as needed: the RTGS name goes up
// off the badge and the sound text; the symbol (and the digit shown in its
// place) moves up or down into the room between the top texts and what
// lies under it; when it is taller than that room the name goes down as far
// as the bottom row lets it, and then the symbol shrinks to the room. gap
// is the least space kept between two inks.
void keepApart(ChartCard& card, double gap) {
  const double h = card.cardHeight;
  const std::vector<DisplayObjectPtr> bottomRow = {card.badge, card.soundTxt};
  // How far the name may go down (negative: how far it must go up).
  auto nameRoom = [&]() {
    const engine::Bounds r = inkIn(card, *card.rtgsNameTxt);
    return topBelow(card, r, bottomRow, gap).value_or(h / 2) - gap - r.yMax;
  };
  if (card.rtgsNameTxt)
    if (const double room = nameRoom(); room < 0) card.rtgsNameTxt->translate(0, room);

  double top = -h / 2;
  for (const auto& o : {card.thaiNameTxt, card.meaningTxt, card.line})
    if (o) top = std::max(top, inkIn(card, *o).yMax);
  top += gap;
  const std::vector<DisplayObjectPtr> below = {card.rtgsNameTxt, card.badge, card.soundTxt};
  auto fit = [&](engine::DisplayObject& o) {
    bool nameTried = false;
    for (int pass = 0; pass < 6; ++pass) {
      const engine::Bounds s = inkIn(card, o);
      if (s.empty) return;
      const double bottom = topBelow(card, s, below, gap).value_or(h / 2) - gap;
      const double excess = s.height() - (bottom - top);
      if (excess > 0.01 && !nameTried && card.rtgsNameTxt) {
        nameTried = true;
        const engine::Bounds r = inkIn(card, *card.rtgsNameTxt);
        const bool nameBlocks = acrossFrom(s, r, gap) && r.yMin - gap <= bottom;
        if (const double down = std::min(excess, nameRoom()); nameBlocks && down > 0) {
          card.rtgsNameTxt->translate(0, down);
          continue;
        }
      }
      if (excess > 0.01) {  // a hair over is rounding
        const double f = (bottom - top) / s.height();
        o.scale(f, f);
        continue;
      }
      if (s.yMax > bottom) o.translate(0, bottom - s.yMax);
      else if (s.yMin < top) o.translate(0, top - s.yMin);
      return;
    }
  };
  if (card.symbolTxt) fit(*card.symbolTxt);
  if (card.digitTxt) fit(*card.digitTxt);
}

}  // namespace

std::string loadCardImage(ChartCard& card, const std::string& symbol, std::optional<int> displayMode) {
  if (card.photo) return "";
  const double w = card.cardWidth;
  auto code = CodeFromUTF8(symbol);
  if (!code) return "";
  const std::string key = std::to_string(*code);
  const sprites::SheetData* data = nullptr;
  if (0.8 * w < 512) {
    data = &sprites::consonants256();
    if (!data->getFrameIndex(key)) data = nullptr;
  } else {
    for (const sprites::SheetData* part : sprites::consonants512Parts())
      if (part->getFrameIndex(key)) data = part;
  }
  if (!data) return "";
  auto sheet = sheetOf(*data);
  auto img = sheet ? engine::Image::make(sheet, *data->getFrameIndex(key)) : nullptr;
  if (!img) return "";
  fitInto(*img, 0.65 * w, 0.55 * w);
  img->setPosition(card.symbolTxt ? card.symbolTxt->x() : 0, -card.cardHeight / 2 + 0.565 * w);
  img->setAlpha(0.125);
  img->name = "card.photo";
  // Behind the texts, above the base.
  card.insertAt(1, img);
  card.photo = img;
  card.setMode(displayMode.value_or(App().displayMode()));
  return data->image();
}

std::shared_ptr<ChartCard> createSymbolCard(const SymbolCardOptions& o) {
  registerIpaFont();
  auto card = ChartCard::make();
  const double w = o.width, h = o.height;
  const ChartRecord& r = *o.data;
  card->cardWidth = w;
  card->cardHeight = h;
  card->kind = o.kind;
  card->index = o.index;
  card->name = "card." + std::string(chartName(o.kind)) + "." + std::to_string(o.index);
  CardTexts t = cardTextsFor(r, o.kind, o.language);
  card->utterance = t.utterance;
  card->cls = t.cls;

  card->base = nineSlice(o.sheet, w, h);
  card->insert(card->base);

  const bool vowels = o.kind == ChartKind::Vowels, tones = o.kind == ChartKind::Tones;
  const bool consonants = o.kind == ChartKind::Consonants, numbers = o.kind == ChartKind::Numbers;
  const double L = upTo4((vowels ? 0.5 : 0.6) * w), M = upTo4(0.125 * w), S = M, m = 0.07 * w;
  const double soundShift = 0.15 * M;  // the sound text sits a little right of its place
  // Positions below are from the card's top-left corner; the card's origin is its centre.
  const double ox = -w / 2, oy = -h / 2;
  auto place = [&](const DisplayObjectPtr& obj, double x, double y) {
    at(obj, ox + x, oy + y);
    card->insert(obj);
  };

  const bool hasName = !t.thaiName.empty(), hasMeaning = !t.meaning.empty();
  if (hasName) {
    auto thaiName = newThaiText(t.thaiName, M);
    thaiName->name = "card.thaiName";
    place(thaiName, hasMeaning ? thaiName->width() / 2 + 0.075 * w : w / 2, thaiName->height() / 2 + 0.045 * w);
    card->thaiNameTxt = thaiName;
  }
  if (hasMeaning) {
    auto meaning = newThaiText(t.meaning, M);
    meaning->name = "card.meaning";
    limitWidth(*meaning, 0.65 * w);
    place(meaning, hasName ? w - meaning->contentWidth() / 2 - m : w / 2, meaning->height() / 2 + 0.045 * w);
    card->meaningTxt = meaning;
  }
  // Two long top texts would run into each other: both shrink alike until
  // they fit side by side with a small gap.
  if (hasName && hasMeaning) {
    const double room = w - 0.075 * w - m - 0.03 * w;
    const double nameW = card->thaiNameTxt->contentWidth(), meaningW = card->meaningTxt->contentWidth();
    if (nameW + meaningW > room) {
      const double f = room / (nameW + meaningW);
      for (auto* t : {card->thaiNameTxt.get(), card->meaningTxt.get()}) t->scale(f, f);
      card->thaiNameTxt->setX(ox + card->thaiNameTxt->contentWidth() / 2 + 0.075 * w);
      card->meaningTxt->setX(ox + w - card->meaningTxt->contentWidth() / 2 - m);
    }
  }
  if (hasName && hasMeaning) {
    auto line = newRect(0.9 * w, std::max(1.0, 0.01 * h), "ededed");
    place(line, w / 2, (card->thaiNameTxt->y() - oy) + 0.55 * card->thaiNameTxt->height());
    card->line = line;
  }
  if (!t.rtgsName.empty()) {
    auto rtgs = newThaiText(t.rtgsName, M);
    rtgs->name = "card.rtgsName";
    limitWidth(*rtgs, 0.9 * w);
    const bool low = consonants && r.position >= 13 && r.position <= 16;
    place(rtgs, w / 2, (low ? 0.875 : 0.85) * h - rtgs->height() / 2 - m);
    card->rtgsNameTxt = rtgs;
  }
  bool hasBadge = false;
  if (!t.classWord.empty()) {
    hasBadge = true;
    const double bw = (vowels ? 0.28 : 0.25) * w;
    auto box = engine::Group::make();
    const bool thai = o.language == THAI;
    auto word = newThaiText(t.classWord, thai ? 0.8 * S : S, "ffffff");
    limitWidth(*word, 0.7 * bw);
    // The word is white: any of its ink outside the colour would vanish on
    // the white card. The box is M tall, or taller when the word's marks
    // above and below need it, and the word's ink sits in its middle.
    const engine::Bounds wordInk = engine::contentInkBounds(*word);
    const double pad = 0.1 * M;
    const double bh = std::max(M, wordInk.height() + 2 * pad);
    auto fill = newRect(bw, bh, t.badgeColor);
    box->insert(fill);
    word->setPosition(t.classWord == "high" ? 0.0125 * bw : 0, -(wordInk.yMin + wordInk.yMax) / 2);
    box->insert(word);
    box->name = "card.badge";
    place(box, bw / 2 + m, h - bh / 2 - m);
    card->badge = box;
  }
  if (!t.sound.empty()) {
    std::shared_ptr<engine::Text> sound =
        t.soundInIpaFont ? engine::Text::make(t.sound, kIpaFont, 0.1 * w) : newThaiText(t.sound, M);
    if (t.soundInIpaFont) sound->setFillColor(hexColor(kTextGrey));
    sound->name = "card.sound";
    const double bw = sound->contentWidth();
    place(sound, hasBadge ? w - bw / 2 - m + soundShift : w / 2 + soundShift, h - sound->height() / 2 - m);
    card->soundTxt = sound;
  }
  {
    // The consonant's place in a vowel or tone form is shown as a dotted
    // circle, with the marks above and below it.
    std::string shown = t.symbol;
    if (vowels || tones)
      for (std::size_t at; (at = shown.find('-')) != std::string::npos;) shown.replace(at, 1, kDottedCircle);
    DisplayObjectPtr symbol = vowels || tones ? formOnCircle(shown, L) : newThaiText(shown, L);
    symbol->name = "card.symbol";
    limitWidth(*symbol, 0.8 * w);
    double y = 0.45 * h;
    if (consonants && !r.id && r.position == 16) y = 0.4 * h;
    if (vowels && !r.id && (r.position == 13 || r.position == 14 || r.position == 26 || r.position == 27))
      y = 0.51 * h;
    if (tones) y = 0.575 * h;
    if (numbers) y = 0.475 * h;
    place(symbol, w / 2, y);
    card->symbolTxt = symbol;
  }
  if (numbers) {
    auto digit = engine::Text::make(t.digit, engine::fonts::kSystemFont, L / 2);
    digit->setFillColor(hexColor(kTextGrey));
    limitWidth(*digit, 0.8 * w);
    digit->setAlpha(0);
    digit->name = "card.digit";
    place(digit, w / 2, 0.525 * h);
    card->digitTxt = digit;
  }
  keepApart(*card, std::max(2.0, 0.025 * w));
  card->makeFocusRect = [w, h] {
    auto f = newRect(w - 4, h - 4, "59bbdf");
    f->setPosition(0, -1);
    f->setAlpha(0);
    f->name = "card.focus";
    return f;
  };
  card->savedMode = [] { return App().displayMode(); };
  card->installTouch();
  if (!o.noImage && consonants) loadCardImage(*card, r.symbol, o.displayMode);
  return card;
}

}  // namespace chart
