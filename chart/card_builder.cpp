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
  img->setPosition(card.midTxt ? card.midTxt->x() : 0, -card.cardHeight / 2 + 0.565 * w);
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
  const double brShift = 0.15 * M;
  // Positions below are from the card's top-left corner; the card's origin is its centre.
  const double ox = -w / 2, oy = -h / 2;
  auto place = [&](const DisplayObjectPtr& obj, double x, double y) {
    at(obj, ox + x, oy + y);
    card->insert(obj);
  };

  const bool hasTl = !t.tl.empty(), hasTr = !t.tr.empty();
  if (hasTl) {
    auto tl = newThaiText(t.tl, M);
    tl->name = "card.tl";
    place(tl, hasTr ? tl->width() / 2 + 0.075 * w : w / 2, tl->height() / 2 + 0.045 * w);
    card->tlTxt = tl;
  }
  if (hasTr) {
    auto tr = newThaiText(t.tr, M);
    tr->name = "card.tr";
    limitWidth(*tr, 0.65 * w);
    place(tr, hasTl ? w - tr->contentWidth() / 2 - m : w / 2, tr->height() / 2 + 0.045 * w);
    card->trTxt = tr;
  }
  // Two long top texts would run into each other: both shrink alike until
  // they fit side by side with a small gap.
  if (hasTl && hasTr) {
    const double room = w - 0.075 * w - m - 0.03 * w;
    const double tlW = card->tlTxt->contentWidth(), trW = card->trTxt->contentWidth();
    if (tlW + trW > room) {
      const double f = room / (tlW + trW);
      for (auto* t : {card->tlTxt.get(), card->trTxt.get()}) {
        t->setXScale(t->xScale() * f);
        t->setYScale(t->yScale() * f);
      }
      card->tlTxt->setX(ox + card->tlTxt->contentWidth() / 2 + 0.075 * w);
      card->trTxt->setX(ox + w - card->trTxt->contentWidth() / 2 - m);
    }
  }
  if (hasTl && hasTr) {
    auto line = newRect(0.9 * w, std::max(1.0, 0.01 * h), "ededed");
    place(line, w / 2, (card->tlTxt->y() - oy) + 0.55 * card->tlTxt->height());
    card->line = line;
  }
  if (!t.bc.empty()) {
    auto bc = newThaiText(t.bc, M);
    bc->name = "card.bc";
    limitWidth(*bc, 0.9 * w);
    const bool low = consonants && r.position >= 13 && r.position <= 16;
    place(bc, w / 2, (low ? 0.875 : 0.85) * h - bc->height() / 2 - m);
    card->bcTxt = bc;
  }
  bool hasBadge = false;
  if (!t.badge.empty()) {
    hasBadge = true;
    const double bw = (vowels ? 0.28 : 0.25) * w;
    auto box = engine::Group::make();
    auto fill = newRect(bw, M, t.badgeColor);
    box->insert(fill);
    const bool thai = o.language == THAI;
    auto word = newThaiText(t.badge, thai ? 0.8 * S : S, "ffffff");
    limitWidth(*word, 0.7 * bw);
    word->setX(t.badge == "high" ? 0.0125 * bw : 0);
    box->insert(word);
    box->name = "card.badge";
    place(box, bw / 2 + m, h - M / 2 - m);
    card->badge = box;
  }
  if (!t.br.empty()) {
    std::shared_ptr<engine::Text> br =
        t.brInIpaFont ? engine::Text::make(t.br, kIpaFont, 0.1 * w) : newThaiText(t.br, M);
    if (t.brInIpaFont) br->setFillColor(hexColor(kTextGrey));
    br->name = "card.br";
    const double bw = br->contentWidth();
    place(br, hasBadge ? w - bw / 2 - m + brShift : w / 2 + brShift, h - br->height() / 2 - m);
    card->brTxt = br;
  }
  {
    // The consonant's place in a vowel or tone form is shown as a dotted
    // circle, on which the marks above and below sit as on a letter.
    std::string shown = t.mid;
    if (vowels || tones)
      for (std::size_t at; (at = shown.find('-')) != std::string::npos;) shown.replace(at, 1, "\u25CC");
    auto mid = newThaiText(shown, L);
    mid->name = "card.mid";
    limitWidth(*mid, 0.8 * w);
    double y = 0.45 * h;
    if (consonants && !r.id && r.position == 16) y = 0.4 * h;
    if (vowels && !r.id && (r.position == 13 || r.position == 14 || r.position == 26 || r.position == 27))
      y = 0.51 * h;
    if (tones) y = 0.575 * h;
    if (numbers) y = 0.475 * h;
    place(mid, w / 2, y);
    // A tone mark on its dotted circle stands as high as a letter: it is
    // fitted between the name above and the reading below.
    if (tones && card->tlTxt && card->brTxt && shown != t.mid) {
      const double top = card->tlTxt->y() + card->tlTxt->contentHeight() / 2;
      const double bottom = card->brTxt->y() - card->brTxt->contentHeight() / 2;
      const double room = std::max(1.0, bottom - top);
      if (mid->contentHeight() > room) {
        const double f = room / mid->contentHeight();
        mid->setXScale(mid->xScale() * f);
        mid->setYScale(mid->yScale() * f);
      }
      mid->setY((top + bottom) / 2);
    }
    card->midTxt = mid;
  }
  if (numbers) {
    auto mid2 = engine::Text::make(t.mid2, engine::fonts::kSystemFont, L / 2);
    mid2->setFillColor(hexColor(kTextGrey));
    limitWidth(*mid2, 0.8 * w);
    mid2->setAlpha(0);
    mid2->name = "card.digit";
    place(mid2, w / 2, 0.525 * h);
    card->midTxt2 = mid2;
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
