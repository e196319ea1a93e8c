/*
 * Builds the chart screen and moves between its four scrollable card grids. Creation reads the
 * records, lays out the title bar, tab row and buttons, then has prepareCharts make the grids; a
 * change of columns, banner or filter builds grids anew instead of resizing them. The chart index
 * (from 1), the current chart and the saved filters are shared state, which taps, swipes and
 * rebuilds must keep in step. Speech and kit tweens are cancelled before cards are reset or
 * replaced. Callbacks that can outlive the screen check a weak alive token first.
 */
#include "chart/chart_screen.h"

#include <algorithm>
#include <cmath>

#include "chart/card_builder.h"
#include "chart/chart_app.h"
#include "chart/dialogs.h"
#include "chart/entry.h"
#include "chart/look.h"
#include "engine/core/runtime.h"
#include "engine/display/image.h"
#include "engine/display/shapes.h"
#include "engine/display/text.h"
#include "engine/io/files.h"
#include "engine/scene/layers.h"
#include "engine/time/timers.h"
#include "engine/widget/scroll_view.h"
#include "foundation/debugger.h"
#include "foundation/hooks/log.h"
#include "modules/common/touch.h"
#include "ui/vbutton.h"

namespace chart {

using engine::DisplayObjectPtr;
using engine::TweenParams;

namespace {

constexpr double kSlideMs = 300;
constexpr double kWallMs = 500;
constexpr double kNotchBand = 95;

// Thai comes first and English second, in both tables; the inner order of the tabs is that of the
// chart indexes 1 to 4.
const std::array<const char*, 2> kAppName = {"กลิฟวูด", "Glyphwood Chart"};
const std::array<std::array<const char*, 4>, 2> kTabs = {{{"พยัญชนะไทย", "สระไทย", "วรรณยุกต์ไทย", "ตัวเลขไทย"},
                                                           {"CONSONANTS", "VOWELS", "TONES", "NUMBERS"}}};

// An image scaled down to fit a box (never enlarged); null when missing.
std::shared_ptr<engine::Image> boxedImage(const std::string& path, double maxW, double maxH) {
  // A null or zero-sized image goes back before the division. A 200 x 50 picture in a 100 x 40 box
  // gets min(1, 0.5, 0.8) = 0.5 on both axes, so its proportions stay.
  auto img = newImage(path);
  if (!img || img->width() <= 0 || img->height() <= 0) return img;
  double s = std::min({1.0, maxW / img->width(), maxH / img->height()});
  img->setXScale(s);
  img->setYScale(s);
  return img;
}

// The chart's scroll view: after every scroll it shows only the cards that
// meet its window (a screenful of a long chart), so a frame draws what can
// be seen and not the whole chart.
class ChartView : public engine::ScrollView {
 public:
  explicit ChartView(const engine::ScrollViewOptions& o) : engine::ScrollView(o) {}
  // Weak, so the view does not keep cards alive; cull skips those that have gone.
  std::vector<std::weak_ptr<ChartCard>> cards;
  void cull() {
    // The content's y is negative once scrolled: at -300 with a view 800 high, the window runs
    // from 300 to 1100 in the cards' coordinates.
    const double top = -getContentPosition().y, bottom = top + viewHeight();
    for (auto& w : cards)
      if (auto c = w.lock()) {
        // A card's y is its centre, so half its height gives the edges. With the window's top at
        // 300, a card at 250 of height 120 ends at 310 and is shown; one at 230 ends at 290 and is
        // hidden.
        const double half = c->cardHeight / 2;
        c->setVisible(c->y() + half >= top && c->y() - half <= bottom);
      }
  }

 protected:
  void onScrolled() override { cull(); }
};

// The title's marks below (the ู of กลิฟวูด) reach the rule under the bar on
// a short bar: the title goes up, as far as the bar's top lets it, until its
// ink ends a little above the rule, and shrinks (about its left edge) when
// even that is not enough. bottom is the rule's top, in the bar's coordinates.
void keepInBar(engine::Text& title, double bottom) {
  // For a content height of 1024 the bar is 64 and its rule 8, so bottom is 56, the gap 2.24 and
  // the greatest ink height 51.52.
  const double gap = std::max(1.0, 0.04 * bottom);
  // Shrinking moves the ink, so it is measured again before the title is shifted: one pass can
  // shrink, the next shift and the last confirm. The count also bounds the loop if the ink does
  // not settle.
  for (int pass = 0; pass < 3; ++pass) {
    const engine::Bounds ink = engine::contentInkBounds(title);
    if (ink.empty || ink.yMax <= bottom - gap) return;
    const double room = bottom - 2 * gap;
    if (ink.height() > room) {
      title.scale(room / ink.height(), room / ink.height());
      continue;
    }
    // The ink is no taller than room here, so ending it one gap above the rule leaves at least one
    // gap above it too.
    title.translate(0, (bottom - gap) - ink.yMax);
  }
}

// Five quick taps on the title (each within 300 ms of the last) open the
// debug log; once it is there they show or hide it.
void addDebugTaps(engine::DisplayObject& title) {
  MultiTapOptions taps;
  taps.tapNums = 5;
  taps.interval = 300;
  taps.listener = [] {
    if (Debugger::loaded()) {
      ToggleDebug();
    } else {
      Debugger::load();
      dbg("Debugger is ON");
    }
  };
  AddMultiTapSupport(title, taps);
}

// Takes a card out of its grid without removing it: it moves to another grid.
void detach(engine::DisplayObject& o) {
  if (auto* p = o.parent()) p->remove(&o);
}

}  // namespace

// Before the title bar is built, the same sixteenth of the content height it will be given stands
// in.
double ChartFrame::barHeight() const { return titleRect ? titleRect->height() : 0.0625 * contentH(); }

ChartScreen::ChartScreen(std::shared_ptr<Speaker> speaker) : speaker_(std::move(speaker)) {}
// The back handler captures this screen, so it must go with it. Clearing by owner leaves a handler
// alone that another screen has installed since.
ChartScreen::~ChartScreen() { App().clearBackHandler(alive_.get()); }

void ChartScreen::create(engine::SceneEvent& e) {
  engine::Group& view = *e.view;
  ChartApp& app = App();
  const double Wc = contentW(), Hc = contentH();
  banner.adsHeight = 0;
  const std::string res = engine::io::resourceDir().string();
  // A chart that cannot be loaded becomes an empty list, so its tab stays and shows an empty grid.
  // The cards are built from pointers into these vectors, so fill them before any card is made.
  for (ChartKind k : kChartKinds) grid.records[k] = loadChart(res, k).value_or(std::vector<ChartRecord>{});

  auto bg = buildBackground();
  auto titleGroup = buildTitleBar();
  grid.columns = 2;
  buildTabRow();
  buildPlayAllButton();

  const double barH = 0.0625 * Hc, ruleH = Hc / 128;
  // Later inserts lie above earlier ones, so the background goes first and gets just the touches
  // nothing above it takes.
  view.insert(bg);
  view.insert(titleGroup);
  if (reading.playBtn) view.insert(reading.playBtn);
  view.insert(tabs.row);
  frame.menuHeight = Hc - barH;
  frame.yTop = 0;
  if (app.isiPhoneX) {
    auto band = newRect(Wc, kNotchBand, "000000");
    band->setPosition(Wc / 2, kNotchBand / 2);
    band->name = "chart.notch";
    view.insert(band);
    // The whole bar moves below the band; the play-all button and the tabs follow through yTop, as
    // do the charts when createChart works out their top.
    titleGroup->translate(0, kNotchBand);
    frame.yTop = kNotchBand;
  }
  // Read after the shift for the notch: at a content height of 1024 this is 0 + 64 - 8 = 56, or
  // 151 with the band.
  frame.yUnderTitle = titleGroup->y() + barH - ruleH;
  if (reading.playBtn) reading.playBtn->translate(0, frame.yTop);
  tabs.row->translate(0, frame.yTop);
  installControls();
  // Comes last because the charts' top depends on yTop, settled above.
  prepareCharts();
}

// Background: a swipe beside the charts moves between them.
engine::DisplayObjectPtr ChartScreen::buildBackground() {
  const double Wc = contentW(), Hc = contentH();
  auto bg = newRect(Wc, Hc, "eeeeee");
  bg->setPosition(Wc / 2, Hc / 2);
  bg->name = "chart.background";
  // The listeners hold no bare pointer: each event asks for the screen again and does nothing when
  // it gets null.
  auto self = aliveSelf();
  SwipeOptions so;
  so.onSwipeLeft = [self] {
    if (auto s = self()) s->nextChart();
  };
  so.onSwipeRight = [self] {
    if (auto s = self()) s->previousChart();
  };
  AddSwipeSupport(*bg, so);
  frame.background = bg;
  return bg;
}

// Title bar: the bar and its rule, the logo, the title, the side menu's icon
// and its touch area, and the three quick buttons at the right.
std::shared_ptr<engine::Group> ChartScreen::buildTitleBar() {
  const Language lang = App().language();
  const double Wc = contentW(), Hc = contentH();
  auto titleGroup = engine::Group::make();
  titleGroup->name = "chart.titleBar";
  const double barH = 0.0625 * Hc, ruleH = Hc / 128;
  frame.titleRect = newRect(Wc, barH, "89c6e8");
  frame.titleRect->setPosition(Wc / 2, barH / 2);
  titleGroup->insert(frame.titleRect);
  auto rule = newRect(Wc, ruleH, "86bddb");
  rule->setPosition(Wc / 2, barH - ruleH / 2);
  titleGroup->insert(rule);
  // With a bar of 64 this is 0.625 * 64 = 40, already a multiple of 4; 41 would become 44. The
  // text's centre then sits at 32 - 4 = 28, a little above the bar's middle.
  frame.titleFontSize = upTo4(0.625 * barH);
  const double titleY = barH / 2 - 0.1 * frame.titleFontSize;
  // Without a logo, logoW stays at the bar's height so that the menu's touch area below still has
  // a width, and the title starts near the left edge.
  double logoRight = 0, logoW = barH;
  auto logo = boxedImage("images/logo.png", 0.8 * barH * 4, 0.8 * barH);
  if (logo) {
    logo->setAlpha(0.9);
    logoW = logo->contentWidth();
    // The centre stands one logo width from the edge, so the logo spans 0.5 to 1.5 widths; that is
    // where logoRight comes from.
    logo->setPosition(logoW, titleY);
    logoRight = logoW * 1.5;
    titleGroup->insert(logo);
  }
  frame.titleTxt = newThaiText(Tx(kAppName, lang), frame.titleFontSize, "ffffff");
  frame.titleTxt->name = "chart.title";
  limitWidth(*frame.titleTxt, 0.45 * Wc);
  // Anchored at its left edge, so that shrinking the title later does not shift its start.
  frame.titleTxt->setAnchor(0, 0.5);
  frame.titleTxt->setPosition(logoRight + 0.015 * Wc, titleY);
  titleGroup->insert(frame.titleTxt);
  // Must run while the group still stands at y 0, before create moves it under the notch: the ink
  // is measured in content coordinates, and these match the bar's only until then.
  keepInBar(*frame.titleTxt, barH - ruleH);
  addDebugTaps(*frame.titleTxt);
  addMenuIcon(*titleGroup, logo, logoRight, titleY);
  // Wide enough to cover the icon and the logo together; the faint alpha keeps it touchable but
  // practically unseen.
  auto hit = newRect(1.7 * logoW, barH, "89c6e8");
  hit->setAlpha(0.01);
  hit->setPosition(1.7 * logoW / 2, barH / 2);
  // The side menu opens from here.
  menu.menuHit = newButton(hit, 0, 0);
  menu.menuHit->name = "chart.menuHit";
  titleGroup->insert(menu.menuHit);
  addQuickButtons(*titleGroup, barH - ruleH, titleY);
  return titleGroup;
}

// The side menu's icon, whole inside the screen's left edge.
void ChartScreen::addMenuIcon(engine::Group& titleGroup, const engine::DisplayObjectPtr& logo, double logoRight,
                              double titleY) {
  const double Wc = contentW();
  auto icon = boxedImage("images/main-menu.png", Wc, frame.titleTxt->contentHeight() / 2);
  if (!icon) return;
  icon->setAlpha(0.7);
  // Whole inside the screen's left edge; the logo and the title make room
  // for it when it would reach under the logo.
  // It stands in a holder there, so its own x stays 0 while the menu is
  // closed (the side menu slides it from there).
  const double iconW = icon->contentWidth(), edge = 0.01 * Wc;
  auto holder = engine::Group::make();
  holder->name = "chart.menuIcon";
  holder->setPosition(edge + iconW / 2, titleY);
  icon->setPosition(0, 0);
  holder->insert(icon);
  // Without a logo this is 0, so room is positive and the title makes way for the icon.
  const double logoLeft = logo ? logo->x() - logo->contentWidth() / 2 : logoRight;
  // The overlap with the logo, plus a small space. For a width of 640, an icon of 30 and a logo of
  // 50 centred at 50: 6.4 + 30 + 3.2 - 25 = 14.6, and logo and title both move right by that,
  // keeping their distance.
  const double room = edge + iconW + 0.005 * Wc - logoLeft;
  if (room > 0) {
    if (logo) logo->translate(room, 0);
    frame.titleTxt->translate(room, 0);
  }
  titleGroup.insert(holder);
  menu.menuBtn = icon;
}

// The grid, filter and display-mode buttons, squares of side q from the right.
void ChartScreen::addQuickButtons(engine::Group& titleGroup, double q, double titleY) {
  const double Wc = contentW();
  const std::array<const char*, 3> quick = {"images/grid-button64.png", "images/filter-button64.png",
                                            "images/picture642.png"};
  for (int i = 0; i < 3; ++i) {
    auto g = engine::Group::make();
    auto sq = newRect(q, q, "ffffff");
    sq->setAlpha(0.01);
    g->insert(sq);
    if (auto img = boxedImage(quick[i], 0.6 * q, 0.6 * q)) {
      img->setAlpha(0.7);
      g->insert(img);
    }
    // Pressed, the square lights up (0.2); released or dragged off, it goes
    // back to its touchable but unseen 0.01.
    ui::ButtonOptions bo;
    bo.body = g;
    // Weak, so the handlers do not keep the square alive.
    std::weak_ptr<engine::Rect> wsq = sq;
    auto look = [wsq](double a) {
      return [wsq, a](ui::ButtonEvent&) {
        if (auto r = wsq.lock()) r->setAlpha(a);
      };
    };
    bo.onPress = look(0.2);
    bo.onRelease = look(0.01);
    bo.onDragOut = look(0.01);
    bo.onSwipe = look(0.01);
    auto b = ui::vbutton::New(bo);
    // The first button is the rightmost. With q = 56 and a width of 640 the centres are at 612,
    // 556 and 500, so the squares touch without overlapping.
    b->setPosition(Wc - q / 2 - i * q, titleY);
    b->name = std::string("chart.quick.") + std::to_string(i + 1);
    titleGroup.insert(b);
    (i == 0 ? controls.gridBtn : i == 1 ? controls.filterBtn : controls.modeBtn) = b;
  }
}

// Tab row.
void ChartScreen::buildTabRow() {
  const Language lang = App().language();
  const double Wc = contentW();
  auto self = aliveSelf();
  SlashMenuOptions mo;
  for (const char* t : Tx(kTabs, lang)) mo.items.push_back(t);
  // For English the size stays unset and the menu uses its own; the fitting below then reckons
  // from 0.0675 of the width.
  if (lang == THAI) mo.fontSize = 0.075 * Wc;
  mo.listener = [self](int index) {
    auto s = self();
    if (!s) return;
    // The order matters: cancelling the kit stops a slide that would go on moving the views, and
    // the cards are reset while the chart being left is still the current one, the one
    // resetAllCards works on.
    s->cancelSpeech();
    engine::rt().kit().cancelAll();
    s->resetAllCards();
    s->toast.remove();
    s->changeCharts(index);
  };
  tabs.row = createSlashMenu(mo);
  // The row must end left of the play-all button: a font that makes it
  // longer is taken down until it fits.
  const double rowLimit = 0.84 * Wc;
  for (int tries = 0; tries < 3; ++tries) {
    // The last label's position is its centre, so half its width is added to reach the row's right
    // end.
    const double right = tabs.row->labelTxts.back()->x() + tabs.row->labelTxts.back()->contentWidth() / 2;
    if (right <= rowLimit) break;
    // Scales the font by the overshoot: at a width of 640, a size of 43.2 ending at 600 becomes
    // 43.2 * 537.6 / 600, about 38.7. The new row is measured again, since its length need not
    // follow the font exactly. Rows replaced here were not yet in the view.
    const double fs = (mo.fontSize > 0 ? mo.fontSize : Wc * 0.0675) * rowLimit / right;
    mo.fontSize = fs;
    tabs.row = createSlashMenu(mo);
  }
}

// Play-all button in the band between the title bar and the charts.
void ChartScreen::buildPlayAllButton() {
  const double Wc = contentW(), Hc = contentH();
  const double barH = 0.0625 * Hc;
  // The band between the bar and the charts: 128 - 64 = 64 at a content height of 1024, so the
  // picture is at most 48 high. If the picture is missing, playBtn stays null, which create checks
  // for.
  const double b = 0.125 * Hc - barH;
  if (auto img = boxedImage("images/play-all-button-white.png", 0.75 * b * 4, 0.75 * b)) {
    img->setFillColor(hexColor("f2c1c5"));
    auto btn = newButton(img, 1);
    btn->setPosition(Wc - 0.8 * img->contentWidth(), (0.125 * Hc + barH) / 2);
    btn->name = "chart.playAll";
    reading.playBtn = btn;
  }
}

void ChartScreen::show(engine::SceneEvent& e) {
  if (e.phase == "will") {
    std::weak_ptr<int> alive = alive_;
    // Installed before the screen is fully shown. The token is both the handler's owner and its
    // guard, so a key press after the screen has gone does not reach this pointer.
    App().setBackHandler(
        [this, alive] {
          if (!alive.expired()) onBackKey();
        },
        alive_);
    App().FlurryLog("ENTER APP");
  } else if (e.phase == "did") {
    startShowSequence();
  }
}

// Each press does one thing: closes an open drop-down, shows the exit notice, or leaves. The
// notice itself is the memory of the first press, so the second counts only while it is on screen.
void ChartScreen::onBackKey() {
  ChartApp& app = App();
  // An open drop-down (columns or filter) closes first, as a tap beside it does.
  for (auto* menu : {&controls.gridMenu, &controls.filterMenu}) {
    if (*menu && !(*menu)->destroyed()) {
      (*menu)->destroy();
      // Dropping the reference as well lets the next press pass on to the exit notice.
      menu->reset();
      return;
    }
  }
  auto shown = toast.notifier();
  if (!shown || shown->isRemoved()) {
    NotifyOptions n;
    n.text = app.language() == THAI ? "กดอีกครั้งเพื่อออก" : "Press again to exit";
    n.color = "black";
    n.duration = 1500;
    toast.show(n);
    return;
  }
  // A press while the notice is partly transparent neither leaves nor shows a new notice.
  if (shown->alpha() < 1) return;  // fading out: no longer shown
  ChartEntry* entry = ChartEntry::current();
  auto leave = [entry] {
    if (entry) entry->exitApp();
  };
  // With SKIP_EXIT_ADS set, as the configuration has it by default, the app leaves here and the
  // interstitial below is not tried.
  if (app.adGuardActive() || app.config.SKIP_EXIT_ADS || !app.adsHelper) {
    leave();
    return;
  }
  // An unknown load state counts as not loaded, so leaving does not wait for an ad.
  if (app.adsHelper->isLoaded().value_or(false)) {
    auto f = [leave] {
      App().FlurryLog("ADS SHOWN");
      leave();
    };
    // The same function serves both callbacks, so the app leaves whichever of them is run.
    app.adsHelper->showInterstitial(f, f);
  } else {
    leave();
  }
}

void ChartScreen::hide(engine::SceneEvent& e) {
  if (e.phase != "did") return;
  // A removed screen's back handler never outlives it.
  App().clearBackHandler(alive_.get());
  // The poll repeats without end, so it has to be stopped by hand before the scene is removed.
  banner.cancelBannerPoll();
  if (ChartEntry* entry = ChartEntry::current()) entry->removeSceneLater("portraitscene");
}

void ChartScreen::destroy(engine::SceneEvent&) {
  // Also done by hide and the destructor; a repeat does no harm, as clearing is bound to this
  // screen's token.
  App().clearBackHandler(alive_.get());
  if (App().adsHelper) App().adsHelper->hideBanner();
  banner.adsHeight = 0;
  banner.cancelBannerPoll();
  controls.remove();
  hourglass.remove();
  toast.remove();
  if (reading.filmRect) reading.filmRect->removeSelf();
  instruction.remove();
  menu.remove();
  if (auto w = tabs.wall.lock()) w->removeSelf();
  for (auto& c : grid.charts)
    if (c->view) c->view->removeSelf();
  // The charts own their cards, including those a filter keeps out of any view, so both references
  // must be dropped for the cards to go.
  grid.charts.clear();
  grid.currentChart.reset();
}

void ChartScreen::wireCard(ChartCard& card) {
  std::weak_ptr<int> alive = alive_;
  card.onSwipeLeft = [this, alive] {
    if (!alive.expired()) nextChart();
  };
  card.onSwipeRight = [this, alive] {
    if (!alive.expired()) previousChart();
  };
  // All cards share one speaker, so a single cancel silences whichever card is speaking.
  card.speaker = speaker_;
}

void ChartScreen::cancelSpeech() {
  if (speaker_) speaker_->cancel();
}

// Makes a card for each record whatever the filter, then has buildChart lay them all out;
// filterChart narrows that down afterwards.
std::shared_ptr<Chart> ChartScreen::createChart(int cols, ChartKind kind) {
  auto chart = std::make_shared<Chart>();
  chart->kind = kind;
  chart->name = chartName(kind);
  chart->index = chart::chartIndex(kind);
  chart->columns = cols;
  // At a content height of 1024 the charts start at 128, or at 223 under the notch band.
  chart->top = 0.125 * contentH() + frame.yTop;
  CardSize size = cardSizeFor(cols, kind, contentW());
  chart->spacing = size.gap;
  const Language lang = App().language();
  const auto& recs = grid.records[kind];
  for (std::size_t i = 0; i < recs.size(); ++i) {
    SymbolCardOptions o;
    o.width = size.width;
    o.height = size.height;
    o.data = &recs[i];
    o.kind = kind;
    o.index = static_cast<int>(i) + 1;
    o.language = lang;
    auto card = createSymbolCard(o);
    wireCard(*card);
    chart->allCards.push_back(card);
  }
  return buildChart(chart, chart->allCards);
}

// Copies the chart's description, its full card list included, and gives the copy its own group
// and view holding just the given cards. The cards themselves are moved, not copied, so the
// source's grid loses them.
std::shared_ptr<Chart> ChartScreen::buildChart(const std::shared_ptr<Chart>& from,
                                               const std::vector<std::shared_ptr<ChartCard>>& cards) {
  auto chart = std::make_shared<Chart>(*from);
  chart->cards = cards;
  chart->group = engine::Group::make();
  chart->group->name = "chart.grid." + chart->name;
  // Keeps the divisions below valid if the column count is 0.
  const int n = std::max(1, chart->columns);
  const double g = chart->spacing;
  double cw = 0, ch = 0;
  // One cell size for the whole grid, from the widest and the tallest card.
  for (auto& c : cards) cw = std::max(cw, c->cardWidth), ch = std::max(ch, c->cardHeight);
  const int count = static_cast<int>(cards.size());
  // Fewer cards than columns give a narrower grid, which is then centred on the screen.
  const int across = std::min(n, std::max(count, 1));
  // Rounds up: 5 cards in 2 columns make (5 + 1) / 2 = 3 rows, and no cards make 0, which leaves
  // the grid's size at 0.
  const int rows = (count + n - 1) / n;
  chart->gridWidth = count ? across * cw + (across - 1) * g : 0;
  chart->gridHeight = rows ? rows * ch + (rows - 1) * g : 0;
  for (int i = 0; i < count; ++i) {
    auto& c = cards[static_cast<std::size_t>(i)];
    detach(*c);
    // Card positions are centres, with a 10 px margin at the left. With cells of 200 x 100 and a
    // gap of 10, the fifth card (i = 4, 2 columns) stands at x = 10 + 100 = 110 and y = 2 * 110 +
    // 50 = 270.
    c->setPosition(10 + (i % n) * (cw + g) + cw / 2, (i / n) * (ch + g) + ch / 2);
    chart->group->insert(c);
  }
  engine::ScrollViewOptions so;
  so.width = chart->gridWidth + 20;
  // The banner's height is taken in here once, so a banner that comes or goes needs the charts
  // built again, as makeRoom does.
  so.height = engine::rt().contentHeight() - chart->top - 0.01 * contentW() - banner.adsHeight;
  so.left = (contentW() - so.width) / 2;
  so.top = chart->top;
  so.scrollHeight = chart->gridHeight;
  so.horizontalScrollDisabled = true;
  so.hideBackground = true;
  std::weak_ptr<int> alive = alive_;
  // Tells a sideways swipe from a scroll at the moment the finger is more than 10 px across. A
  // move of -12 across and 3 down goes to the next chart; 12 across and 8 down is left to
  // scrolling.
  so.listener = [this, alive](engine::ScrollEvent& ev) {
    if (alive.expired()) return false;
    if (ev.phase == "began") {
      armed_ = true;
    } else if (ev.phase == "moved" && armed_) {
      const double dx = ev.x - ev.xStart, dy = std::abs(ev.y - ev.yStart);
      if (std::abs(dx) > 10) {
        // Disarmed either way, so one drag changes the chart at most once and a drag judged a
        // scroll cannot turn into a swipe later.
        armed_ = false;
        if (dy <= 5) {
          if (dx > 0) previousChart();
          else nextChart();
          return true;
        }
      }
    } else if (ev.phase == "ended") {
      armed_ = false;
    }
    return false;
  };
  auto cv = std::make_shared<ChartView>(so);
  for (auto& c : cards) cv->cards.push_back(c);
  chart->view = cv;
  chart->view->name = "chart." + chart->name;
  chart->view->insert(chart->group);
  // The scroll hook runs only after a scroll, so the first window has to be worked out here.
  cv->cull();
  // The view holds the cards, so a strong reference in their callbacks would keep both alive in a
  // circle.
  std::weak_ptr<engine::ScrollView> wv = chart->view;
  for (auto& c : cards)
    c->handOverToScroll = [wv](engine::TouchEvent& e) {
      if (auto v = wv.lock()) v->takeFocus(e);
    };
  return chart;
}

std::shared_ptr<Chart> ChartScreen::filterChart(const std::shared_ptr<Chart>& chart, const std::string& filter) {
  if (chart->filter == filter) return chart;
  // Takes out every card, not just the chosen ones, before the old view is removed: those filtered
  // out must survive in allCards for the next filter.
  for (auto& c : chart->allCards) detach(*c);
  if (chart->view) chart->view->removeSelf();
  std::vector<std::shared_ptr<ChartCard>> selected;
  for (auto& c : chart->allCards)
    if (filter == "all" || c->cls == filter) selected.push_back(c);
  auto out = buildChart(chart, selected);
  out->filter = filter;
  if (out->index >= 1 && out->index <= 4) {
    if (static_cast<int>(grid.charts.size()) >= out->index) grid.charts[static_cast<std::size_t>(out->index - 1)] = out;
    // Remembered by chart, so that prepareCharts can apply the filter again to the grids it makes.
    grid.chartFilters[static_cast<std::size_t>(out->index - 1)] = filter;
  }
  if (auto v = view()) v->insert(out->view);
  out->view->setPosition(contentW() / 2, out->view->y());
  // Shown whichever chart it is; prepareCharts, which also filters charts that are not current,
  // sets the visibility again afterwards.
  out->view->setVisible(true);
  if (grid.currentChart == chart) grid.currentChart = out;
  return out;
}

// Rebuilds all four charts with the present columns, language, banner height and filters. With
// keepPosition the current chart's scroll position is carried over to its replacement.
void ChartScreen::prepareCharts(bool keepPosition) {
  cancelSpeech();
  engine::rt().kit().cancelAll();
  resetAllCards();
  toast.remove();
  if (grid.columns < 1) grid.columns = 2;
  if (grid.chartIndex < 1) grid.chartIndex = 1;
  std::optional<engine::Point> pos;
  // Must be read before the current chart is replaced below.
  if (keepPosition && grid.currentChart && grid.currentChart->view) pos = grid.currentChart->view->getContentPosition();
  auto old = grid.charts;
  std::vector<std::shared_ptr<Chart>> made;
  for (int i = 0; i < 4; ++i) {
    auto c = createChart(grid.columns, kChartKinds[static_cast<std::size_t>(i)]);
    if (auto v = view()) v->insert(c->view);
    c->view->setVisible(c->index == grid.chartIndex);
    made.push_back(c);
  }
  grid.charts = made;
  grid.currentChart = grid.charts[static_cast<std::size_t>(grid.chartIndex - 1)];
  for (int i = 0; i < 4; ++i) {
    // Returns the chart unchanged when its filter already matches; otherwise it also replaces the
    // entry in grid.charts and the current chart.
    auto c = filterChart(grid.charts[static_cast<std::size_t>(i)], grid.chartFilters[static_cast<std::size_t>(i)]);
    c->view->setVisible(c->index == grid.chartIndex);
    if (c->index == grid.chartIndex) grid.currentChart = c;
  }
  for (auto& c : old) {
    // Cards are removed one by one because those filtered out are in no view and would not go with
    // it.
    for (auto& card : c->allCards) card->removeSelf();
    if (c->view) c->view->removeSelf();
  }
  // Done after filtering, since that may have replaced the view; a time of 0 jumps there at once.
  if (pos && grid.currentChart->view) scrollViewTo(*grid.currentChart->view, {pos->x, pos->y, 0, {}});
}

void ChartScreen::changeCharts(int index) {
  if (index < 1 || index > static_cast<int>(grid.charts.size())) return;
  // Every other chart goes, not only the current one: a tab tap during a
  // swipe's slide cancels the slide before it hides the chart it moved out.
  for (auto& c : grid.charts)
    if (c->view) c->view->setVisible(false);
  grid.currentChart = grid.charts[static_cast<std::size_t>(index - 1)];
  grid.chartIndex = index;
  // A cancelled slide can leave the view off to one side, so it is centred again. Its scroll
  // position is kept, whereas a swipe takes the chart it leaves back to the top.
  grid.currentChart->view->setPosition(contentW() / 2, grid.currentChart->view->y());
  grid.currentChart->view->setVisible(true);
  toggleButtonsVisibility(index);
}

void ChartScreen::nextChart() {
  if (grid.chartIndex >= 4 || grid.charts.size() < 4) {
    showWall(true);
    return;
  }
  auto cur = grid.currentChart;
  // The index counts from 1 and the vector from 0, so the index itself names the next chart: at 2
  // (vowels) charts[2] is the tones.
  auto next = grid.charts[static_cast<std::size_t>(grid.chartIndex)];
  auto& kit = engine::rt().kit();
  std::weak_ptr<engine::ScrollView> wv = cur->view;
  // The centre goes half a view width beyond the left edge, so the chart ends just out of sight;
  // only then is it scrolled to the top and hidden.
  kit.to(cur->view, TweenParams{}.x(-cur->view->viewWidth() / 2).withTime(kSlideMs).then([wv] {
    if (auto v = wv.lock()) {
      scrollViewTo(*v, {std::nullopt, 0.0, 0, {}});
      v->setVisible(false);
    }
  }));
  next->view->setVisible(true);
  next->view->setX(contentW() + next->view->viewWidth() / 2);
  kit.to(next->view, TweenParams{}.x(contentW() / 2).withTime(kSlideMs));
  toggleButtonsVisibility(grid.chartIndex + 1);
  // The state moves on at once, not when the slide ends, so another swipe during the slide starts
  // from the new chart.
  grid.chartIndex += 1;
  grid.currentChart = next;
  if (tabs.row) tabs.row->select(grid.chartIndex);
}

void ChartScreen::previousChart() {
  if (grid.chartIndex <= 1 || grid.charts.size() < 4) {
    showWall(false);
    return;
  }
  auto cur = grid.currentChart;
  // One step back is one less in the index and one more for counting from 0: at 3 (tones)
  // charts[1] is the vowels.
  auto prev = grid.charts[static_cast<std::size_t>(grid.chartIndex - 2)];
  auto& kit = engine::rt().kit();
  std::weak_ptr<engine::ScrollView> wv = cur->view;
  kit.to(cur->view, TweenParams{}.x(contentW() + cur->view->viewWidth() / 2).withTime(kSlideMs).then([wv] {
    if (auto v = wv.lock()) {
      scrollViewTo(*v, {std::nullopt, 0.0, 0, {}});
      v->setVisible(false);
    }
  }));
  prev->view->setVisible(true);
  prev->view->setX(-prev->view->viewWidth() / 2);
  kit.to(prev->view, TweenParams{}.x(contentW() / 2).withTime(kSlideMs));
  toggleButtonsVisibility(grid.chartIndex - 1);
  grid.chartIndex -= 1;
  grid.currentChart = prev;
  if (tabs.row) tabs.row->select(grid.chartIndex);
}

void ChartScreen::showWall(bool rightEdge) {
  // Quick repeated swipes at the end leave one bar, not a stack of them.
  if (auto w = tabs.wall.lock()) w->removeSelf();
  const double h = 0.875 * contentH();
  auto bar = newRect(0.01 * contentW(), h, "88c5e7");
  bar->setAlpha(0.9);
  // Centred on the screen's edge, so half its width shows; it stands on the bottom and covers the
  // lower seven eighths of the height.
  bar->setPosition(rightEdge ? contentW() : 0, contentH() - h / 2);
  bar->name = "chart.wall";
  if (auto v = view()) v->insert(bar);
  tabs.wall = bar;
  std::weak_ptr<engine::DisplayObject> wb = bar;
  // A plain transition: a tab tap's cancel of the kit must not leave the
  // bar standing half faded at the edge.
  engine::rt().transitions().to(bar, TweenParams{}.alpha(0).withTime(kWallMs).then([wb] {
    if (auto b = wb.lock()) b->removeSelf();
  }));
}

// Works on the current chart's shown cards alone, so call it before the current chart changes.
void ChartScreen::resetAllCards() {
  if (!grid.currentChart) return;
  for (auto& c : grid.currentChart->cards) {
    if (c->playing) c->reset();
    c->unfocus(true);
  }
}

// Brings the card's top to the view's top. On false no scroll was started and onComplete will not
// run, so the caller has to carry on by itself.
bool ChartScreen::scrollTo(const ChartCard& card, std::function<void()> onComplete) {
  if (!grid.currentChart || !grid.currentChart->view) return false;
  // For a card centred at 270 and 100 high the content moves to -(270 - 50) = -220.
  const double target = -(card.y() - card.cardHeight / 2);
  if (std::abs(grid.currentChart->view->getContentPosition().y - target) < 0.5) return false;
  scrollViewTo(*grid.currentChart->view, {std::nullopt, target, 500, std::move(onComplete)});
  return true;
}

}  // namespace chart
