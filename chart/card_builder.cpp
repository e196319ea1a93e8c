#include "chart/card_builder.h"

#include <algorithm>
#include <filesystem>
#include <map>

#include "chart/chart_app.h"
#include "chart/look.h"
#include "engine/display/fonts.h"
#include "engine/display/image.h"
#include "engine/display/shapes.h"
#include "engine/display/text.h"
#include "modules/utf8.h"
#include "sprites/consonant_sheets.h"

namespace chart {

using engine::DisplayObjectPtr;

namespace {

std::shared_ptr<engine::ImageSheet> sheetOf(const sprites::SheetData& d) {
  static std::map<std::string, std::shared_ptr<engine::ImageSheet>> cache;
  auto& s = cache[d.image()];
  if (!s) {
    engine::SheetOptions o;
    for (const auto& f : d.getSheet().frames) {
      engine::SheetFrame sf;
      sf.x = f.x, sf.y = f.y, sf.width = f.width, sf.height = f.height;
      sf.sourceX = f.sourceX.value_or(0), sf.sourceY = f.sourceY.value_or(0);
      sf.sourceWidth = f.sourceWidth.value_or(0), sf.sourceHeight = f.sourceHeight.value_or(0);
      o.frames.push_back(sf);
    }
    o.sheetContentWidth = d.getSheet().sheetContentWidth;
    o.sheetContentHeight = d.getSheet().sheetContentHeight;
    s = engine::ImageSheet::make(d.image(), o);
  }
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
      for (auto* t : {card->thaiNameTxt.get(), card->meaningTxt.get()}) {
        t->setXScale(t->xScale() * f);
        t->setYScale(t->yScale() * f);
      }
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
    auto fill = newRect(bw, M, t.badgeColor);
    box->insert(fill);
    const bool thai = o.language == THAI;
    auto word = newThaiText(t.classWord, thai ? 0.65 * S : S, "ffffff");
    limitWidth(*word, 0.7 * bw);
    word->setX(t.classWord == "high" ? 0.0125 * bw : 0);
    box->insert(word);
    box->name = "card.badge";
    place(box, bw / 2 + m, h - M / 2 - m);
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
    // circle, on which the marks above and below sit as on a letter.
    std::string shown = t.symbol;
    if (vowels || tones)
      for (std::size_t at; (at = shown.find('-')) != std::string::npos;) shown.replace(at, 1, "\u25CC");
    auto symbol = newThaiText(shown, L);
    symbol->name = "card.symbol";
    limitWidth(*symbol, 0.8 * w);
    double y = 0.45 * h;
    if (consonants && !r.id && r.position == 16) y = 0.4 * h;
    if (vowels && !r.id && (r.position == 13 || r.position == 14 || r.position == 26 || r.position == 27))
      y = 0.51 * h;
    if (tones) y = 0.575 * h;
    if (numbers) y = 0.475 * h;
    place(symbol, w / 2, y);
    // A tone mark on its dotted circle stands as high as a letter: it is
    // fitted between the name above and the reading below.
    if (tones && card->thaiNameTxt && card->soundTxt && shown != t.symbol) {
      const double top = card->thaiNameTxt->y() + card->thaiNameTxt->contentHeight() / 2;
      const double bottom = card->soundTxt->y() - card->soundTxt->contentHeight() / 2;
      const double room = std::max(1.0, bottom - top);
      if (symbol->contentHeight() > room) {
        const double f = room / symbol->contentHeight();
        symbol->setXScale(symbol->xScale() * f);
        symbol->setYScale(symbol->yScale() * f);
      }
      symbol->setY((top + bottom) / 2);
    }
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
