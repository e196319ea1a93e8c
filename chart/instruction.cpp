/*
 * Runs the chart screen's instruction pages: a dot menu of four titles, a sample card per page and
 * up to six labels with arrows naming the card's parts, and also the view-mode dialog that can
 * follow. showInstruction builds the overlay and calls showSampleCard, which runs again after each
 * swipe and replaces the card and labels held in the shared instruction state. Label placement
 * goes in a fixed order: beside the text, clamped to the screen, then keepLabelsApart.
 * closeInstruction plays the fades on one timeline, removes the objects at its end and, the first
 * time, opens showSelectDisplayMode, whose choice boxes lead to setDisplayMode.
 */
#include "chart/instruction.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "chart/card_builder.h"
#include "chart/chart_app.h"
#include "chart/chart_screen.h"
#include "chart/dialogs.h"
#include "chart/look.h"
#include "engine/core/runtime.h"
#include "engine/display/container.h"
#include "engine/display/image.h"
#include "engine/display/shapes.h"
#include "engine/display/text.h"
#include "engine/scene/layers.h"
#include "ui/vbutton.h"
#include "ui/vdotmenu.h"

namespace chart {

using engine::DisplayObjectPtr;
using engine::TweenParams;

namespace {

constexpr double kCloseSlideDelayMs = 999;
constexpr double kCloseSlideMs = 500;

// One label of the sample card: its English and Thai text, the side its arrow sits on, the way the
// arrow points and its colour.
struct LabelRow {
  const char* en;
  const char* th;
  const char* side;
  const char* points;
  const char* tint;
};
// The order is fixed: labelTexts, labelsShown, the direction table in keepLabelsApart and the
// place calls in showSampleCard all address these rows by index. The texts are those of page 1;
// labelTexts swaps some for other pages.
const std::array<LabelRow, 6> kLabels = {{
    {"Name(Thai)", "ชื่อไทย", "right", "down", "8dcff4"},
    {"Meaning", "ความหมาย", "left", "down", "f3efa7"},
    {"Symbol", "สัญลักษณ์", "right", "right", "8dcff4"},
    {"Name(RTGS)", "ชื่อ(RTGS)", "left", "left", "f3efa7"},
    {"Class", "ไตรยางศ์", "right", "up", "8dcff4"},
    {"Initial/Final(RTGS)", "เสียงพยัญชนะต้น/ท้าย", "left", "up", "f3efa7"},
}};

// Taken from the content bounds, not from x and y, because the card's texts sit inside the card's
// group while the labels are placed in screen positions.
engine::Point centreOf(const engine::DisplayObject& o) {
  auto b = o.contentBounds();
  return {(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2};
}

// True when the boxes overlap or stand closer than gap; an empty box covers nothing. The
// comparisons are strict, so with gap 5 a box ending at 100 covers one starting at 104 but not one
// starting at 105. That lets a label moved to exactly gap away count as clear.
bool covers(const engine::Bounds& a, const engine::Bounds& b, double gap) {
  return !a.empty && !b.empty && a.xMin < b.xMax + gap && b.xMin < a.xMax + gap && a.yMin < b.yMax + gap &&
         b.yMin < a.yMax + gap;
}

// width() leaves the label's own scale out, so a shrunk label has to be measured with it.
double shownWidth(const Label& l) { return l.width() * l.xScale(); }

// Two labels on one row, left and right: when they would cover each other
// (a long Thai or English label beside another), they part evenly, shrunk
// alike first when the two do not fit across the screen side by side.
void partRow(Label& left, Label& right, double gap) {
  const double W = contentW();
  const double sum = shownWidth(left) + shownWidth(right);
  // Both get the same factor, chosen so that the pair and the gap fill the screen. With W 400, gap
  // 10 and two labels of 250, the factor is 390 / 500 = 0.78: each becomes 195, and 195 + 10 + 195
  // = 400.
  if (sum + gap > W)
    for (Label* l : {&left, &right}) l->scale((W - gap) / sum, (W - gap) / sum);
  // Measured again, since the shrink above may have changed both widths.
  const double wl = shownWidth(left), wr = shownWidth(right);
  // Each label takes half of the overlap. Left at 100 and 120 wide, right at 200 and 100 wide, gap
  // 10: (160 + 10) - 150 = 20, so they go to 90 and 210 and stand exactly 10 apart.
  if (const double over = (left.x() + wl / 2 + gap) - (right.x() - wr / 2); over > 0) {
    left.translate(-over / 2, 0);
    right.translate(over / 2, 0);
  }
  // Back onto the screen, both together.
  if (const double out = wl / 2 - left.x(); out > 0) left.translate(out, 0), right.translate(out, 0);
  // Moving both keeps the gap just made. A pair that was parted spans at most W after the shrink,
  // so this push to the left does not send the left label off the other edge.
  if (const double out = right.x() + wr / 2 - W; out > 0) left.translate(-out, 0), right.translate(-out, 0);
}

// The labels go where the page's rules put them, beside the card texts they
// name; with a tall title bar (the labels' height) or a long label these
// places can cover a neighbour. Then, in order: the two labels above the
// card and the two below it part sideways; a label above or below still on
// a card text moves further up or down off it; a label beside a text (the
// symbol's, the RTGS name's) shrinks about its place until it is clear.
// Last, the page title above goes up off the labels above the card (a Thai
// title's marks below reach down).
void keepLabelsApart(SampleCard& sc, double gap, engine::DisplayObject* title) {
  auto& ls = sc.labels;
  // The code below uses indices 0 to 5 directly, so it needs the full set of labels; a page
  // without a card has none.
  if (ls.size() < 6 || !sc.card) return;
  auto shown = [&](std::size_t i) { return sc.shown[i]; };
  if (shown(0) && shown(1)) partRow(*ls[0], *ls[1], gap);
  if (shown(4) && shown(5)) partRow(*ls[4], *ls[5], gap);
  const ChartCard& c = *sc.card;
  // Ink bounds are used for the card texts, so the marks actually drawn are what the labels keep
  // clear of. Fields the card does not have are left out.
  std::vector<engine::Bounds> texts;
  for (const auto& t : {c.thaiNameTxt, c.meaningTxt, c.symbolTxt, c.rtgsNameTxt, c.badge, c.soundTxt})
    if (t) texts.push_back(engine::contentInkBounds(*t));
  // Returns the first card text the label covers, or nothing when it is clear. The label's bounds
  // are read afresh on each call because the loop below moves or shrinks it between calls.
  auto blocker = [&](const Label& l) -> std::optional<engine::Bounds> {
    const engine::Bounds b = l.contentBounds();
    for (const auto& t : texts)
      if (covers(b, t, gap)) return t;
    return std::nullopt;
  };
  // Up for the labels above the card texts (1, 2), down for those below (5, 6).
  const std::array<int, 6> way = {-1, -1, 0, 0, 1, 1};
  for (std::size_t i = 0; i < ls.size(); ++i) {
    if (!shown(i)) continue;
    Label& l = *ls[i];
    // Clearing one text can put the label on the next, so the check repeats; the limit of 12 ends
    // it even when no clear place is found. A label that only shrinks can come down to about 0.28
    // of its size (0.9 to the 12th).
    for (int pass = 0; pass < 12; ++pass) {
      const auto t = blocker(l);
      if (!t) break;
      const engine::Bounds b = l.contentBounds();
      // Puts the label's bottom edge gap above the text: with the text's top at 200, gap 6 and the
      // label's bottom at 210, it moves by 194 - 210 = -16. The next branch mirrors this below the
      // text.
      if (way[i] < 0) l.translate(0, (t->yMin - gap) - b.yMax);
      else if (way[i] > 0) l.translate(0, (t->yMax + gap) - b.yMin);
      else l.scale(0.9, 0.9);
    }
  }
  if (!title) return;
  for (std::size_t i : {0u, 1u})
    if (shown(i)) {
      // Bounds are read inside the loop, so the second label is tested against the title as the
      // first one left it.
      const engine::Bounds t = engine::contentInkBounds(*title), b = ls[i]->contentBounds();
      if (covers(t, b, gap)) title->translate(0, (b.yMin - gap) - t.yMax);
    }
}

}  // namespace

// The lists are static, so the returned reference stays valid. Any language other than THAI gets
// the English titles.
const std::vector<std::string>& instructionTitles(Language language) {
  static const std::vector<std::string> en = {"CONSONANTS", "VOWELS", "TONES", "NUMBERS"};
  static const std::vector<std::string> th = {"พยัญชนะไทย", "สระไทย", "วรรณยุกต์ไทย", "ตัวเลขไทย"};
  return language == THAI ? th : en;
}

// Starts from the rows of kLabels and replaces the last one or two where the page names something
// else there. page counts from 1; the result keeps the order of kLabels.
std::vector<std::string> labelTexts(int page, Language language) {
  std::vector<std::string> out;
  const bool thai = language == THAI;
  for (const auto& l : kLabels) out.push_back(thai ? l.th : l.en);
  if (page == 2) {
    out[4] = thai ? "การทอดเสียง" : "Length";
    out[5] = thai ? "การออกเสียง(IPA)" : "Pronunciation(IPA)";
  } else if (page == 3 || page == 4) {
    out[5] = thai ? "การออกเสียง(RTGS)" : "Name(RTGS)";
  }
  return out;
}

// One flag per row of kLabels. This is only the page's wish: showSampleCard also turns a flag off
// when the card lacks the text that label would name.
std::vector<bool> labelsShown(int page) {
  switch (page) {
    case 2: return {true, false, true, true, true, true};
    case 3: return {true, false, true, false, false, true};
    case 4: return {true, true, true, false, false, true};
    default: return {true, true, true, true, true, true};
  }
}

// --- sample card --------------------------------------------------------------------

void SampleCard::show() {
  if (!card) return;
  card->setXScale(0.01);
  card->setYScale(0.01);
  card->setAlpha(0);
  engine::rt().kit().to(card, TweenParams{}.xScale(1).yScale(1).alpha(1).withTime(400).withEasing(engine::easing::outBack));
}

// Walks labels, not shown: without a card labels is empty while shown still has six entries.
void SampleCard::showLabels(double delay) {
  for (std::size_t i = 0; i < labels.size(); ++i)
    if (shown[i]) engine::rt().kit().to(labels[i], TweenParams{}.alpha(1).withDelay(delay).withTime(300));
}

// Used when a swipe begins. The labels go by visibility, not alpha, so a fade-in from showLabels
// that is still running cannot bring them back.
void SampleCard::hide() {
  for (auto& l : labels) l->setVisible(false);
  if (card) engine::rt().kit().to(card, TweenParams{}.xScale(0.01).yScale(0.01).alpha(0).withTime(150));
}

// Labels fade first, then the card shrinks from 300 to 600 ms. Nothing is taken off the stage
// here; removeAll does that.
void SampleCard::hideAndDestory() {
  for (std::size_t i = 0; i < labels.size(); ++i)
    if (shown[i]) engine::rt().kit().to(labels[i], TweenParams{}.alpha(0).withTime(300));
  if (card) engine::rt().kit().to(card, TweenParams{}.xScale(0.01).yScale(0.01).alpha(0).withDelay(300).withTime(300));
}

void SampleCard::removeAll() {
  for (auto& l : labels) l->removeSelf();
  if (card) card->removeSelf();
}

// --- the screen's instruction -------------------------------------------------------

void ChartInstruction::remove() {
  // Takes everything down at once, without the fades of closeInstruction.
  if (dots) dots->destroy();
  if (sampleCard) sampleCard->removeAll();
  if (closeBtn) closeBtn->removeSelf();
}

void ChartScreen::showInstruction(std::function<void()> onClosed) {
  const Language lang = App().language();
  toast.remove();
  // The callbacks below hold a plain this, so each one tests this token before touching the
  // screen.
  std::weak_ptr<int> alive = alive_;
  ui::DotMenuOptions o;
  o.labels = instructionTitles(lang);
  o.fontSize = (lang == THAI ? 0.12 : 0.1) * contentW();
  o.onSwipeBegan = [this, alive] {
    if (!alive.expired() && instruction.sampleCard) instruction.sampleCard->hide();
  };
  // The page is read from the dot menu when the swipe ends, so the card follows wherever the menu
  // settled.
  o.onSwipeEnd = [this, alive] {
    if (!alive.expired() && instruction.dots) showSampleCard(instruction.dots->index);
  };
  instruction.dots = ui::vdotmenu::New(o);
  // On the top layer with the screen's other overlays, under the sample
  // card and the CLOSE button that come next.
  auto& layer = topLayer();
  layer.insert(instruction.dots->filmRect);
  layer.insert(instruction.dots->title);
  layer.insert(instruction.dots);
  limitWidth(*instruction.dots, 0.2 * contentW());
  // Title and dots stand half a screen width above and below the centre: on 400 x 800 the title is
  // at y 200 and the dots at 600.
  instruction.dots->title->setY(contentH() / 2 - 0.5 * contentW());
  instruction.dots->setY(contentH() / 2 + 0.5 * contentW());
  showSampleCard(1);

  LabelOptions lo;
  lo.fontSize = 0.07 * contentW();
  lo.icon = "images/close-icon.png";
  lo.bgColor = "f39390";
  lo.height = frame.barHeight();
  lo.listener = [this, alive, onClosed] {
    if (!alive.expired()) closeInstruction(onClosed);
  };
  instruction.closeBtn = createLabel(lang == THAI ? "ปิดหน้านี้" : "CLOSE", lo);
  instruction.closeBtn->name = "instruction.close";
  // Just past the right edge. closeInstruction slides the button back to this stored x.
  instruction.closeBtn->oldX = contentW() + instruction.closeBtn->width() / 2;
  instruction.closeBtn->setPosition(instruction.closeBtn->oldX, instruction.closeBtn->height() / 2 + frame.yTop);
  topLayer().insert(instruction.closeBtn);
  // A plain transition: the page turns' kit-wide cancels leave it running.
  engine::rt().transitions().to(instruction.closeBtn, TweenParams{}
                                                          .x(contentW() - instruction.closeBtn->width() / 2)
                                                          .withDelay(kCloseSlideDelayMs)
                                                          .withTime(kCloseSlideMs)
                                                          .withEasing(engine::easing::outQuad));
}

void ChartScreen::showSampleCard(int page) {
  // An unknown page falls back to the first; chartAt, labelTexts and labelsShown all get the
  // corrected number.
  if (page < 1 || page > 4) page = 1;
  // Stops tweens still running on the previous card and labels before they are removed and new
  // ones start.
  engine::rt().kit().cancelAll();
  // The cancel stopped a toast's fade: the toast goes with it, or it would
  // stand for good and make the next back key leave at once.
  toast.remove();
  if (instruction.sampleCard) instruction.sampleCard->removeAll();
  auto sc = std::make_shared<SampleCard>();
  const ChartKind kind = chartAt(page);
  const auto& recs = grid.records[kind];
  const Language lang = App().language();
  // front() needs at least one record. With none, an empty SampleCard is still stored, and its
  // methods cope with the missing card.
  if (!recs.empty()) {
    SymbolCardOptions co;
    co.width = 0.6 * contentW();
    co.height = co.width * 1.1;
    co.data = &recs.front();
    co.kind = kind;
    co.index = 1;
    co.sheet = "images/menu-sheet2.png";
    co.displayMode = 1;
    co.noImage = true;
    co.language = lang;
    sc->card = createSymbolCard(co);
    sc->card->name = "sampleCard";
    sc->card->setPosition(contentW() / 2, contentH() / 2);
    sc->card->disable();
    topLayer().insert(sc->card);
  }
  const auto texts = labelTexts(page, lang);
  sc->shown = labelsShown(page);
  if (sc->card) {
    ChartCard& c = *sc->card;
    const double cw = c.cardWidth;
    const double fs = upTo4(0.1 * cw);
    // The spacing unit for label offsets and gaps; a card 240 wide gives 6.
    const double d = 0.025 * cw;
    for (std::size_t i = 0; i < kLabels.size(); ++i) {
      LabelOptions lo;
      lo.fontSize = fs;
      lo.sheet = "images/help-sheet.png";
      lo.icon = "images/arrow-up.png";
      lo.arrowAlign = kLabels[i].side;
      // The icon itself points up, so that direction needs no rotation. The conversion to
      // std::string makes this compare the text; two const char* would compare addresses.
      lo.arrowRotation = std::string(kLabels[i].points) == "up" ? "" : kLabels[i].points;
      lo.color = kLabels[i].tint;
      lo.height = frame.barHeight();
      auto l = createLabel(texts[i], lo);
      l->name = "sampleCard.label." + std::to_string(i + 1);
      l->setAlpha(0);
      sc->labels.push_back(l);
    }
    // Each label beside the card text it names (screen positions).
    auto place = [&](std::size_t i, const DisplayObjectPtr& field, auto where) {
      // A label whose text is missing is switched off but stays in the list, so the indices keep
      // matching kLabels.
      auto& l = *sc->labels[i];
      if (!field) {
        sc->shown[i] = false;
        return;
      }
      auto p = centreOf(*field);
      auto b = field->contentBounds();
      where(l, p, b.width(), b.height());
    };
    place(0, c.thaiNameTxt, [&](Label& l, engine::Point p, double, double h) { l.setPosition(p.x - d, p.y - h); });
    place(1, c.meaningTxt, [&](Label& l, engine::Point p, double, double h) { l.setPosition(p.x + 2 * d, p.y - h); });
    // A label beside a text takes the room up to the screen's edge, shrunk
    // to it when wider, so it neither leaves the screen nor covers the text.
    auto fitBeside = [](Label& l, double room) {
      // With room 90 and a label 120 wide the scale becomes 0.75 and 90 is returned. With no room
      // at all the label keeps its size and the later steps deal with it. The shown width goes
      // back to the caller, which needs it to centre the label.
      if (room > 0 && l.width() > room) {
        l.setXScale(room / l.width());
        l.setYScale(room / l.width());
      }
      return l.width() * l.xScale();
    };
    place(2, c.symbolTxt, [&](Label& l, engine::Point p, double w, double h) {
      // The x where the label has to end, and also the room it has from the left edge. Text
      // centred at 200, 100 wide, d 6: the end is 144, so a 180 wide label shrinks to 0.8 and is
      // centred at 72, filling 0 to 144.
      const double right = p.x - w / 2 - d;
      l.setPosition(right - fitBeside(l, right) / 2, p.y + 0.05 * h);
    });
    place(3, c.rtgsNameTxt, [&](Label& l, engine::Point p, double w, double) {
      const double left = p.x + w / 2 + d;
      l.setPosition(left + fitBeside(l, contentW() - left) / 2, p.y);
    });
    place(4, c.badge, [&](Label& l, engine::Point p, double, double h) { l.setPosition(p.x, p.y + 1.2 * h); });
    const double k6 = page == 2 ? 1.2 : 1.0;
    place(5, c.soundTxt, [&](Label& l, engine::Point p, double, double h) { l.setPosition(p.x, p.y + k6 * h); });
    for (std::size_t i = 0; i < sc->labels.size(); ++i) {
      // A label beside a text near the card's edge stays on the screen.
      auto& l = *sc->labels[i];
      const double half = l.width() * l.xScale() / 2;
      // std::clamp requires its upper bound not to be below the lower one, hence the max. On a 400
      // wide screen a 500 wide label has half 250, so both bounds are 250 and its left edge lands
      // on 0.
      l.setX(std::clamp(l.x(), half, std::max(half, contentW() - half)));
    }
    keepLabelsApart(*sc, d, instruction.dots ? instruction.dots->title.get() : nullptr);
    // Visibility is set only now because place may have cleared flags. Inserting after the card
    // puts the labels above it.
    for (std::size_t i = 0; i < sc->labels.size(); ++i) {
      sc->labels[i]->setVisible(sc->shown[i]);
      topLayer().insert(sc->labels[i]);
    }
  }
  instruction.sampleCard = sc;
  sc->show();
  // The card takes 400 ms to grow, so the labels start to fade in only once it stands still.
  sc->showLabels(500);
}

// Timeline in ms: button out 0 to 150, dots and title 150 to 300, labels 150 to 450, card 350 to
// 500, film 600 to 900, removal at 1000. Keep the removal last when changing any of these.
void ChartScreen::closeInstruction(std::function<void()> onClosed) {
  auto& kit = engine::rt().kit();
  if (instruction.dots) instruction.dots->disable();
  if (instruction.closeBtn) {
    // The slide-in may still be waiting or running, and it would move x against the slide-out
    // started below. It was started on the plain transitions, so it is cancelled there and not on
    // the kit.
    engine::rt().transitions().cancelOn(instruction.closeBtn.get());
    instruction.closeBtn->setHitTestable(false);
    kit.to(instruction.closeBtn, TweenParams{}.x(instruction.closeBtn->oldX).withTime(150));
  }
  if (instruction.sampleCard && instruction.sampleCard->card)
    kit.to(instruction.sampleCard->card, TweenParams{}.xScale(0.01).yScale(0.01).alpha(0).withDelay(350).withTime(150));
  if (instruction.sampleCard)
    for (auto& l : instruction.sampleCard->labels) kit.to(l, TweenParams{}.alpha(0).withDelay(150).withTime(300));
  if (instruction.dots) {
    kit.to(instruction.dots, TweenParams{}.alpha(0).withDelay(150).withTime(150));
    kit.to(instruction.dots->title, TweenParams{}.alpha(0).withDelay(150).withTime(150));
  }
  std::weak_ptr<int> alive = alive_;
  if (instruction.dots)
    kit.to(instruction.dots->filmRect,
           TweenParams{}.alpha(0).withDelay(600).withTime(300).then([this, alive, onClosed] {
             if (alive.expired()) return;
             // onClosed is used on this first-time path alone: it passes to the view-mode dialog
             // and runs when that closes. The flag is cleared first so the dialog opens once.
             if (instruction.showInstructionFirstTime) {
               instruction.showInstructionFirstTime = false;
               showSelectDisplayMode(onClosed, true);
             }
           }));
  // These copies keep the objects reachable for the delayed removal, which also runs when the
  // screen is already gone.
  auto d = instruction.dots;
  auto sc = instruction.sampleCard;
  auto cb = instruction.closeBtn;
  kit.performWithDelay(1000, [this, alive, d, sc, cb] {
    if (d) d->destroy();
    if (sc) sc->removeAll();
    if (cb) cb->removeSelf();
    if (alive.expired()) return;
    // Only the members still holding the objects of this closing are cleared, so an instruction
    // opened in the meantime keeps its own.
    if (instruction.dots == d) instruction.dots.reset();
    if (instruction.sampleCard == sc) instruction.sampleCard.reset();
    if (instruction.closeBtn == cb) instruction.closeBtn.reset();
  });
}

// --- view-mode choice ---------------------------------------------------------------

engine::DisplayObjectPtr ChartScreen::createChoiceBox(int mode, const std::weak_ptr<Dialog>& dialog) {
  const Language lang = App().language();
  static const std::array<std::array<const char*, 2>, 3> kCaptions = {
      {{"อักษร", "symbol"}, {"รูปภาพ", "photo"}, {"ผสม", "hybrid"}}};
  auto box = engine::Container::make(256, 350);
  // The box's origin is its centre, so its top is at -175; this is the centre for a picture 256
  // high, and it still places the letter when the picture fails to load.
  double picY = -175 + 128;
  if (auto pic = newImage("images/3585.png")) {
    picY = -175 + pic->height() / 2;
    pic->setPosition(0, picY);
    // Mode 1 shows the letter alone, mode 2 the picture alone, and mode 3 the letter over a
    // picture dimmed to 0.2.
    pic->setAlpha(mode == 1 ? 0 : mode == 3 ? 0.2 : 1);
    box->insert(pic);
  }
  auto letter = newThaiText("ก", 300);
  letter->setPosition(0, picY);
  letter->setAlpha(mode == 2 ? 0 : 1);
  box->insert(letter);
  auto cap = newThaiText(Tx(kCaptions[static_cast<std::size_t>(mode - 1)], lang), 64);
  cap->setPosition(0, 175 - cap->height() / 2);
  box->insert(cap);
  std::weak_ptr<int> alive = alive_;
  // The dialog is held weakly because it contains this button; a strong reference here would make
  // a cycle that keeps both alive.
  auto btn = newButton(box, 0, 1, [this, alive, dialog, mode](ui::ButtonEvent&) {
    if (auto d = dialog.lock()) d->close();
    // Waits out the 300 ms in which the dialog shrinks before the chart changes.
    engine::rt().kit().performWithDelay(300, [this, alive, mode] {
      if (!alive.expired()) setDisplayMode(mode);
    });
  });
  btn->name = "choiceBox." + std::to_string(mode);
  return btn;
}

std::shared_ptr<Dialog> ChartScreen::showSelectDisplayMode(std::function<void()> onClosed, bool noCloseBtn) {
  const bool thai = App().language() == THAI;
  const double dw = 0.9 * contentW();
  DialogOptions o;
  o.width = dw;
  o.height = 0.615 * dw;
  o.limitWidth = 0.9;
  o.noCloseBtn = noCloseBtn;
  o.title = thai ? "กรุณาเลือกรูปแบบการแสดงผล" : "Please select view mode.";
  // The wrapper lets callers pass an empty function, which would throw if called directly.
  o.onClosed = [onClosed] {
    if (onClosed) onClosed();
  };
  auto d = CreateDialog(o);
  d->name = "modeDialog";
  // Three equal cells of 256 across, no spacing, scaled to 0.85 of the dialog.
  auto grid = engine::Group::make();
  for (int m = 1; m <= 3; ++m) {
    auto box = createChoiceBox(m, d);
    box->setPosition((m - 2) * 256.0, 0);
    grid->insert(box);
  }
  // The grid is 768 wide unscaled. With dw 360 the scale is 306 / 768, about 0.4, so each cell is
  // 102 wide.
  const double s = 0.85 * dw / (3 * 256.0);
  grid->setXScale(s);
  grid->setYScale(s);
  grid->setPosition(dw / 2, 0.62 * o.height);
  d->add(grid);
  // The opening tween has to end at the dialog's own finalScale; ending at 1 would undo a scale
  // chosen to limit its width.
  const double fs = d->finalScale;
  d->setXScale(0.01 * fs);
  d->setYScale(0.01 * fs);
  d->setAlpha(0);
  engine::rt().kit().to(d, TweenParams{}.xScale(fs).yScale(fs).alpha(1).withTime(400).withEasing(engine::easing::outBack));
  return d;
}

void ChartScreen::setDisplayMode(int mode) {
  ChartApp& app = App();
  // Choosing the mode in use logs nothing, saves nothing and brings no ad.
  if (mode == app.displayMode()) return;
  app.FlurryLog("CHANGE MODE");
  app.settings.displayMode = mode;
  app.SaveSettings();
  changeDisplayMode(mode);
  if (!app.config.SKIP_ACTIVE_ADS) {
    std::weak_ptr<int> alive = alive_;
    engine::rt().kit().performWithDelay(300, [this, alive] {
      if (!alive.expired()) showAds();
    });
  }
}

}  // namespace chart
