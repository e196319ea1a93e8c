/*
 * Builds the look and behaviour of the chart screen's small controls: labels, drop-down lists, the
 * toast and the overlay over a rebuild. A quick button's release opens a list on the top layer;
 * choosing a row runs the list's listener, which closes the list and then, a moment later, filters
 * or rebuilds the charts through the screen. Delayed callbacks hold a weak pointer to a token of
 * their owner and test it before touching the owner, since timers and transitions can outlast it.
 * installControls wraps buttons that already exist, so it has to come after the title bar and the
 * play-all button are built.
 */
#include "chart/controls.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "chart/chart_app.h"
#include "chart/chart_screen.h"
#include "chart/dialogs.h"
#include "chart/look.h"
#include "engine/backend/capture.h"
#include "engine/core/runtime.h"
#include "engine/display/fonts.h"
#include "engine/display/image.h"
#include "engine/display/shapes.h"
#include "engine/display/text.h"
#include "engine/scene/layers.h"
#include "engine/widget/scroll_view.h"
#include "modules/common/film.h"
#include "ui/vbutton.h"

namespace chart {

using engine::DisplayObjectPtr;
using engine::TweenParams;

namespace {

constexpr double kButtonFadeMs = 300;
constexpr double kRebuildDelayMs = 33;  // the overlay is drawn before the rebuild starts
constexpr double kToastFadeMs = 300;

// One choice in the filter list. The language picks en or th as the label, while key is what
// filterChart receives and what the chart's stored filter is compared with. The colour marks the
// row when it is the current filter.
struct FilterRow {
  const char* en;
  const char* th;
  const char* key;
  const char* color;
};
// Charts 3 and 4 share the list that offers only "all". The tables are static, so the returned
// reference stays valid. Their order fixes the row numbers: on chart 1, "high" is row 3.
const std::vector<FilterRow>& filterRows(int chartIndex) {
  static const std::vector<FilterRow> consonants = {{"low", "เสียงต่ำ", "low", "a7d49c"},
                                                    {"middle", "เสียงกลาง", "mid", "f4b47f"},
                                                    {"high", "เสียงสูง", "high", "f39d9b"},
                                                    {"all", "ทั้งหมด", "all", "89c6e8"}};
  static const std::vector<FilterRow> vowels = {
      {"short", "เสียงสั้น", "short", "f39d9b"}, {"long", "เสียงยาว", "long", "a7d49c"}, {"all", "ทั้งหมด", "all", "89c6e8"}};
  static const std::vector<FilterRow> others = {{"all", "ทั้งหมด", "all", "89c6e8"}};
  return chartIndex == 1 ? consonants : chartIndex == 2 ? vowels : others;
}

// Scales an image down to at most maxH tall (never up).
void capHeight(engine::DisplayObject& o, double maxH) {
  // With maxH 30, a height of 40 gives a scale of 0.75, and a height of 20 is left alone. Callers
  // read contentWidth() afterwards, so that they lay out with the scaled size.
  if (o.height() > maxH && o.height() > 0) {
    const double s = maxH / o.height();
    o.setXScale(s);
    o.setYScale(s);
  }
}

}  // namespace

// A name other than "red" or "black", the empty one included, gets the last pair.
ToastColors toastColors(const std::string& color) {
  if (color == "red") return {"e5a0ad", "efb7c1"};
  if (color == "black") return {"636363", "777777"};
  return {"96c4cb", "b1d6dc"};
}

// --- sheet bodies and labels ------------------------------------------------

std::shared_ptr<engine::Group> sheetBody(const std::string& sheetPath, double frame, double w, double h) {
  // Sheets are cached by path and frame size for the life of the program. A sheet that failed to
  // load leaves a null entry, so the next call tries it again.
  static std::map<std::pair<std::string, double>, std::shared_ptr<engine::ImageSheet>> sheets;
  auto& sheet = sheets[{sheetPath, frame}];
  if (!sheet) {
    engine::SheetOptions o;
    o.frameWidth = static_cast<int>(frame);
    o.frameHeight = static_cast<int>(frame);
    sheet = engine::ImageSheet::make(sheetPath, o);
  }
  auto g = engine::Group::make();
  // Nine slices need nine frames. Without them a plain rounded rectangle stands in, so the caller
  // still gets a body of the requested size.
  if (!sheet || sheet->numFrames() < 9) {
    auto r = engine::RoundedRect::make(w, h, std::min(w, h) * 0.1);
    r->setFillColor(hexColor("3d3d3d"));
    g->insert(r);
    return g;
  }
  // The corner size is held to half of each side, so opposite corners don't overlap: a frame of 10
  // on a body 100 by 12 is drawn with corners of 6.
  addNineSlices(*g, sheet, std::min({frame, w / 2, h / 2}), w, h);
  return g;
}

// The body's width follows from the text and the icon. With a text 100 wide and an icon 20 wide
// the body is 150; the text moves 14 to the right and the icon sits at -54, which leaves 11 free
// at either end and a gap of 8 between them. Without an icon the body is exactly as wide as the
// text.
std::shared_ptr<Label> createLabel(const std::string& text, const LabelOptions& o) {
  auto txt = newThaiText(text, o.fontSize, "ffffff");
  const double h = o.height > 0 ? o.height : 0.0625 * contentH();
  DisplayObjectPtr icon;
  double iw = 0;
  if (!o.icon.empty())
    if (auto img = newImage(o.icon)) {
      // The cap comes before iw is read, because the body's width and the positions of text and
      // icon all derive from iw.
      capHeight(*img, txt->height() / 2);
      if (!o.color.empty()) img->setFillColor(hexColor(o.color));
      iw = img->contentWidth();
      icon = img;
    }
  const double w = txt->width() + 2.5 * iw;
  DisplayObjectPtr body;
  // The buttons capture this copy, as the options belong to the caller and may be gone by the time
  // of a press.
  auto listener = o.listener;
  if (!o.sheet.empty()) {
    body = newButton(sheetBody(o.sheet, 10, w, h), 0, 0, [listener](ui::ButtonEvent&) {
      if (listener) listener();
    });
  } else {
    // In a group, so the button keeps the body's own colour.
    auto plain = engine::Group::make();
    plain->insert(newRect(w, h, o.bgColor));
    body = newButton(plain, 0, 1, [listener](ui::ButtonEvent&) {
      if (listener) listener();
    });
  }
  // Text and icon ride on the body, so a press moves them with it.
  auto group = engine::Group::make();
  group->insert(body);
  // Any value but "right" puts the icon on the left.
  const bool arrowLeft = o.arrowAlign != "right";
  txt->setPosition(arrowLeft ? 0.7 * iw : -0.7 * iw, 0);
  group->insert(txt);
  if (icon) {
    const double tx = txt->x();
    icon->setPosition(arrowLeft ? tx - txt->width() / 2 - 0.9 * iw : tx + txt->width() / 2 + 0.9 * iw, 0);
    const std::string& r = o.arrowRotation;
    // The icon picture is taken to point up; a rotation name not listed here leaves it that way.
    icon->setRotation(r == "left" ? -90 : r == "right" ? 90 : r == "down" ? 180 : 0);
    group->insert(icon);
  }
  auto label = std::make_shared<Label>(w, h);
  label->insert(group);
  // The label hands out its pieces so that callers can change them later. The icon is null when
  // none was asked for or its image could not be made.
  label->text = txt;
  label->icon = icon;
  label->body = body;
  return label;
}

// --- drop-down list -----------------------------------------------------------

void GridMenuRow::select() {
  // The flag matters beyond the colours: the row's touch handler reads it on release to decide
  // which background to restore. Other rows are not deselected, as a list is built afresh each
  // time it opens.
  selected = true;
  if (background) background->setFillColor(hexColor(hilightColor));
  if (line) line->setFillColor(hexColor(hilightColor));
  if (text) text->setFillColor(hexColor("ffffff"));
}

std::shared_ptr<GridMenuRow> GridMenu::addItem(const std::string& label, const GridMenuItemOptions& o) {
  auto row = std::make_shared<GridMenuRow>();
  row->label = label;
  row->menu = this;
  // Taken before the row is appended, so the first row gets 1.
  row->index = static_cast<int>(items.size()) + 1;
  row->hilightColor = o.hilightColor;
  row->bgColor = o.bgColor;
  row->lineColor = o.lineColor;
  row->textColor = o.textColor;
  // The row is 6 narrower than the panel, which leaves a margin of 3 on either side.
  const double rw = panelWidth - 6, rh = rowHeight;
  row->background = newRect(rw, rh, o.bgColor);
  row->insert(row->background);
  row->text = engine::Text::make(label, font, fontSize);
  row->text->setFillColor(hexColor(o.textColor));
  if (!o.icon.empty())
    if (auto img = newImage(o.icon)) {
      capHeight(*img, 0.6 * rh);
      if (!o.iconColor.empty()) img->setFillColor(hexColor(o.iconColor));
      const double iw = img->contentWidth();
      img->setPosition(-rw / 2 + iw, 0);
      row->icon = img;
      row->insert(img);
      // Anchored at its left edge, the text starts clear of the icon. In a row 200 wide with an
      // icon 20 wide, the icon's centre is at -80 and the text begins at -60.
      row->text->setAnchor(0, 0.5);
      row->text->setPosition(-rw / 2 + iw * 1.5 + iw / 2, 0);
    }
  row->insert(row->text);
  row->line = newRect(rw, std::max(1.0, 0.02 * rh), o.lineColor);
  row->line->setPosition(0, rh / 2 - row->line->height() / 2);
  row->insert(row->line);
  // A separator only between rows: the row above gets its line back.
  row->line->setVisible(false);
  if (!items.empty()) items.back()->line->setVisible(true);
  // The panel's origin is its top-right corner, so x runs negative to the left and y grows
  // downward. With rows 40 high, the third row's centre is at 2 * 40 + 20 = 100.
  row->setPosition(-3 - rw / 2, (row->index - 1) * rh + rh / 2);
  row->name = "gridMenu.row." + std::to_string(row->index);
  // The row stores this handler, so a shared pointer in it would make the row keep itself alive.
  std::weak_ptr<GridMenuRow> weak = row;
  row->onTouch([this, weak](engine::TouchEvent& e) {
    auto r = weak.lock();
    if (!r) return true;
    if (e.phase == engine::TouchPhase::Began) {
      r->background->setFillColor(hexColor("59bbdf", 0.33));
    } else if (e.phase == engine::TouchPhase::Ended) {
      r->background->setFillColor(hexColor(r->selected ? r->hilightColor : r->bgColor));
      if (listener) {
        auto keep = shared_from_this();  // the listener may destroy the list
        // Calling a copy keeps the function object intact even if the member changes while it
        // runs.
        auto fn = listener;
        fn(*r);
      }
    }
    return true;
  });
  row->setHitTestable(true);
  panel->insert(row);
  items.push_back(row);
  return row;
}

// The film goes to the front first and the list after it; the other way round, the film would lie
// over the rows. The panel then grows from a tenth of its size out of its top-right corner.
void GridMenu::show() {
  setVisible(true);
  if (filmRect) {
    filmRect->setVisible(true);
    filmRect->toFront();
  }
  toFront();
  panel->setXScale(0.1);
  panel->setYScale(0.1);
  panel->setAlpha(0);
  engine::rt().kit().to(panel,
                        TweenParams{}.xScale(1).yScale(1).alpha(1).withTime(300).withEasing(engine::easing::inOutQuad));
}

// Can be called repeatedly on one list. The film's release closes a list without clearing the
// screen's pointer to it, so the next opening calls destroy() on it again and returns at the flag.
void GridMenu::destroy() {
  if (destroyed_) return;
  destroyed_ = true;
  if (filmRect) filmRect->removeSelf();
  removeSelf();
}

// Returns the list hidden, already on the top layer, so the caller can name it and mark the
// current row before calling show().
std::shared_ptr<GridMenu> createGridMenu(GridMenuOptions o) {
  auto m = std::make_shared<GridMenu>();
  m->name = "gridMenu";
  const bool thai = App().language() == THAI;
  m->font = thai ? PRIMARY_FONT : engine::fonts::kSystemFont;
  m->fontSize = thai ? 0.8 * ChartScreen::U() : (o.fontSize > 0 ? o.fontSize : upTo4(0.02 * contentH()));
  m->rowHeight = 0.05 * contentH();
  m->panelWidth = o.width;
  m->listener = o.listener;
  // Without a given height the list fits its rows: four rows of 50 plus 3 make 203.
  const double listH = o.height > 0 ? o.height : m->rowHeight * static_cast<double>(o.labels.size()) + 3;
  // The panel's origin is its top-right corner, so it grows from there.
  m->panel = engine::Group::make();
  auto body = nineSlice("images/menu-sheet2.png", o.width, listH);
  body->setPosition(-o.width / 2, listH / 2);
  // Takes touches that land on the panel between or beside the rows, so they don't reach the film
  // and close the list.
  body->onTouch([](engine::TouchEvent&) { return true; });
  body->setHitTestable(true);
  m->panel->insert(body);
  m->panel->setPosition(o.x, o.y + 3);
  m->insert(m->panel);
  for (std::size_t i = 0; i < o.labels.size(); ++i) {
    GridMenuItemOptions io;
    // Colours and keys are matched to labels by position. Either vector may be shorter than the
    // labels; the rows beyond its end keep their defaults.
    if (i < o.hilightColors.size()) io.hilightColor = o.hilightColors[i];
    auto row = m->addItem(o.labels[i], io);
    if (i < o.keys.size()) row->key = o.keys[i];
  }
  // The film closes the list when a finger lifts anywhere outside it.
  std::weak_ptr<GridMenu> weak = m;
  FilmOptions fo;
  fo.color = "ffffff";
  // The list holds the film and the film holds this callback, so a shared pointer here would close
  // a cycle of ownership.
  fo.onRelease = [weak](engine::TouchEvent&) {
    if (auto mm = weak.lock()) mm->destroy();
  };
  m->filmRect = CreateFilmRect(0.01, fo);
  m->filmRect->name = "gridMenu.film";
  topLayer().insert(m->filmRect);
  m->setVisible(false);
  topLayer().insert(m);
  return m;
}

// --- the screen's controls --------------------------------------------------

double ChartScreen::U() { return upTo4(0.03 * contentH()); }

void ChartScreen::installControls() {
  std::weak_ptr<int> alive = alive_;
  auto self = [this, alive]() -> ChartScreen* { return alive.expired() ? nullptr : this; };
  frame.appNameText = frame.titleTxt ? frame.titleTxt->text() : "";
  // Quick buttons: their release (after the press highlight goes) opens the control.
  auto wire = [self](const DisplayObjectPtr& btn, void (ChartScreen::*fn)()) {
    auto* b = dynamic_cast<ui::Button*>(btn.get());
    if (!b) return;
    // The handler already on the button ends its press highlight, so it is kept and runs before
    // the control opens.
    auto look = b->onRelease;
    b->onRelease = [look, self, fn](ui::ButtonEvent& e) {
      if (look) look(e);
      if (auto s = self()) (s->*fn)();
    };
  };
  wire(controls.modeBtn, &ChartScreen::onModeBtnRelease);
  wire(controls.filterBtn, &ChartScreen::onFilterBtnRelease);
  wire(controls.gridBtn, &ChartScreen::onGridBtnRelease);
  if (auto* hit = dynamic_cast<ui::Button*>(menu.menuHit.get()))
    hit->onRelease = [self](ui::ButtonEvent&) {
      if (auto s = self()) s->toggleMenu();
    };

  // The play-all button and, in its place, the busy indicator.
  if (reading.playBtn) {
    // Recorded before anything animates the button, so that its resting size can be restored.
    reading.oldXScale = reading.playBtn->xScale();
    reading.oldYScale = reading.playBtn->yScale();
    if (auto* b = dynamic_cast<ui::Button*>(reading.playBtn.get()))
      b->onRelease = [self](ui::ButtonEvent&) {
        if (auto s = self()) s->onPlayBtnRelease();
      };
    auto sg = CreateSpinnerGroup();
    sg->setFillColor("f2c1c5");
    // What is left of the top eighth of the screen below the title bar. At a content height of
    // 1000 with a bar of 62.5 the band is 62.5, and the spinner's width limit about 47.
    const double band = 0.125 * contentH() - frame.titleRect->height();
    limitWidth(*sg, 0.75 * band);
    sg->setPosition(reading.playBtn->x(), reading.playBtn->y());
    // Present but transparent until a reading run needs it.
    sg->setAlpha(0);
    sg->name = "chart.spinner";
    if (auto v = view()) v->insert(sg);
    // The spinner was just inserted on top of the view, so the tab row has to be raised above it
    // again.
    if (tabs.row) tabs.row->toFront();
    reading.spinnerGroup = sg;
  }
  prepareMenu();
}

// Chart 1 shows all three buttons, chart 2 the filter and grid buttons, charts 3 and 4 the grid
// button alone. Only the alpha changes here.
void ChartScreen::toggleButtonsVisibility(int index) {
  auto& kit = engine::rt().kit();
  auto fade = [&kit](const DisplayObjectPtr& b, bool shown) {
    if (b) kit.to(b, TweenParams{}.alpha(shown ? 1 : 0).withTime(kButtonFadeMs));
  };
  fade(controls.modeBtn, index == 1);
  fade(controls.filterBtn, index == 1 || index == 2);
  fade(controls.gridBtn, true);
}

void ChartScreen::onFilterBtnRelease() {
  if (controls.filterMenu) controls.filterMenu->destroy();
  // chartIndex counts from 1 and the array from 0, so the index must lie within 1 to 4.
  const std::string current = grid.chartFilters[static_cast<std::size_t>(grid.chartIndex - 1)];
  const bool thai = App().language() == THAI;
  GridMenuOptions o;
  o.labels.clear();
  for (const auto& r : filterRows(grid.chartIndex)) {
    o.labels.push_back(thai ? r.th : r.en);
    o.keys.push_back(r.key);
    o.hilightColors.push_back(r.color);
  }
  o.width = 5.2 * U();
  o.x = controls.filterBtn->contentBounds().xMax + 3;
  // createGridMenu adds 3 to y, so the panel's top lands exactly on yUnderTitle.
  o.y = frame.yUnderTitle - 3;
  std::weak_ptr<int> alive = alive_;
  o.listener = [this, alive](GridMenuRow& row) {
    if (alive.expired()) return;
    // Index and key are copied out first, because the row belongs to the list that is about to be
    // destroyed and the work below runs later.
    const int index = row.index;
    const std::string key = row.key;
    if (controls.filterMenu) controls.filterMenu->destroy();
    controls.filterMenu.reset();
    resetAllCards();
    toast.remove();
    engine::rt().kit().performWithDelay(kRebuildDelayMs, [this, alive, index, key] {
      // Checked again, as the screen may have gone during the delay.
      if (alive.expired() || !grid.currentChart) return;
      controls.filterIndex = index;
      controls.filterName = key;
      // The filtered chart that comes back takes the place of the current one.
      grid.currentChart = filterChart(grid.currentChart, key);
      App().FlurryLog("FILTER CHART");
      if (!App().config.SKIP_ACTIVE_ADS) showAds();
    });
  };
  controls.filterMenu = createGridMenu(o);
  controls.filterMenu->name = "filterMenu";
  // Matched by key rather than by label, so the mark doesn't depend on the language.
  for (auto& row : controls.filterMenu->items)
    if (row->key == current) row->select();
  controls.filterMenu->show();
}

void ChartScreen::onGridBtnRelease() {
  if (controls.gridMenu) controls.gridMenu->destroy();
  const bool thai = App().language() == THAI;
  GridMenuOptions o;
  o.labels.clear();
  for (int n = 1; n <= 4; ++n) o.labels.push_back(std::to_string(n) + " " + (thai ? "คอลัมน์" : "columns"));
  o.width = 5.5 * U();
  double right = controls.gridBtn->contentBounds().xMax;
  // When the button's body is a group of several pieces, the list lines up with the second piece
  // instead of the whole button's bounds.
  if (auto* b = dynamic_cast<ui::Button*>(controls.gridBtn.get()))
    if (auto* g = dynamic_cast<engine::Group*>(b->body()); g && g->numChildren() > 1)
      right = g->child(1)->contentBounds().xMax;
  o.x = right + 3;
  o.y = frame.yUnderTitle - 3;
  std::weak_ptr<int> alive = alive_;
  o.listener = [this, alive](GridMenuRow& row) {
    if (alive.expired()) return;
    const int n = row.index;
    if (controls.gridMenu) controls.gridMenu->destroy();
    controls.gridMenu.reset();
    // Choosing the present number of columns just closes the list and spares a rebuild.
    if (n == grid.columns) return;
    // No check of the screen's token is needed inside: behind() runs the work only while the
    // hourglass lives, and that is a member of this screen.
    hourglass.behind([this, n] {
      App().FlurryLog("CHANGE COLUMNS");
      grid.columns = n;
      prepareCharts();
      if (!App().config.SKIP_ACTIVE_ADS) showAds();
    });
  };
  controls.gridMenu = createGridMenu(o);
  controls.gridMenu->name = "gridMenu";
  if (grid.columns >= 1 && grid.columns <= 4)
    controls.gridMenu->items[static_cast<std::size_t>(grid.columns - 1)]->select();
  controls.gridMenu->show();
}

void ChartScreen::onModeBtnRelease() { showSelectDisplayMode({}, false); }

// Tells whether animating the card would go unseen. A card that is hidden or has no parent counts
// as off screen; one that reaches even partly into the area, or just touches its edge, does not.
bool ChartScreen::isOffScreen(const ChartCard& card) const {
  if (!card.isVisible() || !card.parent()) return true;
  const double topEdge = grid.currentChart ? grid.currentChart->top : 0.125 * contentH() + frame.yTop;
  // The area ends above the banner: a content size of 600 by 1000 with a banner of 90 and no notch
  // band gives 1000 - 6 - 90 = 904.
  const double bottom = contentH() - 0.01 * contentW() - banner.adsHeight - frame.yTop;
  auto b = card.contentBounds();
  return b.xMax < 0 || b.xMin > contentW() || b.yMax < topEdge || b.yMin > bottom;
}

void ChartScreen::changeDisplayMode(int mode) {
  if (!grid.currentChart) return;
  // Goes through allCards, not just the filtered ones, so cards hidden now have the right mode
  // when the filter changes. Only cards in view get the transition; the rest switch at once.
  for (auto& c : grid.currentChart->allCards) {
    if (c->playing) c->reset();
    c->unfocus(true);
    const bool shown = std::find(grid.currentChart->cards.begin(), grid.currentChart->cards.end(), c) !=
                       grid.currentChart->cards.end();
    if (!shown || isOffScreen(*c)) {
      c->setMode(mode);
    } else {
      c->setModeWithTransition(mode);
    }
  }
}

// --- toast and hourglass ------------------------------------------------------

void Toast::remove() {
  // The pointer is weak: the top layer owns the toast, and one that has already gone needs no
  // removal.
  if (auto t = notifier_.lock()) t->removeSelf();
  notifier_.reset();
}

void Toast::show(NotifyOptions o) {
  remove();
  const bool thai = App().language() == THAI;
  // Before the title's font size is known it is worked out from the default bar: at a content
  // height of 1000, 0.625 * 62.5 is about 39.1, rounded up to 40.
  const double T = frame_.titleFontSize > 0 ? frame_.titleFontSize : upTo4(0.625 * 0.0625 * contentH());
  auto txt = newThaiText(o.text, thai ? 1.25 * ChartScreen::U() : 0.9 * T, "ffffff");
  const ToastColors c = toastColors(o.color);
  const double bw = 1.2 * txt->width(), bh = 1.3 * txt->height();
  auto box = newRect(bw, bh, c.fill);
  box->setStrokeColor(hexColor(c.border));
  box->setStrokeWidth(0.3 * T);
  auto parts = engine::Group::make();
  parts->insert(box);
  parts->insert(txt);
  // Box and text drawn once into one picture: the fade works on a single image.
  std::shared_ptr<engine::DisplayObject> g = engine::renderToImage(*parts);
  // If no picture could be made, the group itself is shown and faded.
  if (!g) g = parts;
  g->name = "toast";
  g->setPosition(contentW() / 2, contentH() / 2 + frame_.yTop);
  topLayer().insert(g);
  notifier_ = g;
  text_ = o.text;
  std::weak_ptr<engine::DisplayObject> weak = g;
  std::weak_ptr<int> alive = alive_;
  auto onComplete = o.onComplete;
  // The delay rides on the toast's own transition: removing the toast drops
  // its fade and its callback together.
  engine::rt().kit().to(g, TweenParams{}.alpha(0).withDelay(o.duration).withTime(kToastFadeMs).then([this, alive, weak,
                                                                                                       onComplete] {
    auto gg = weak.lock();
    // The pointer is cleared only if it still refers to this toast, so a newer toast is not
    // forgotten.
    if (!alive.expired() && gg && notifier_.lock() == gg) notifier_.reset();
    if (gg) gg->removeSelf();
    // Runs last, after the old toast is gone, so it can show another one.
    if (onComplete) onComplete();
  }));
}

// The picture and film are made on the first call and reused from then on.
void Hourglass::loading() {
  auto& layer = topLayer();
  if (!hourglass_) {
    const std::string file = contentW() > 700 ? "images/hourglass@2x.png" : "images/hourglass.png";
    DisplayObjectPtr img = newImage(file);
    if (!img) img = newRect(64, 64, "636363");
    img->setPosition(contentW() / 2, contentH() / 2 + frame_.yTop);
    img->name = "hourglass";
    // The film covers the area below yTop: with a content height of 1000 and yTop 95 it is 905
    // high and centred at 547.5, so it spans 95 to 1000.
    auto film = newRect(contentW(), contentH() - frame_.yTop, "ffffff");
    film->setAlpha(0.6);
    film->setPosition(contentW() / 2, contentH() / 2 + frame_.yTop / 2);
    film->setHitTestable(true);
    // Swallows touches, so nothing beneath can be pressed while the work is pending.
    film->onTouch([](engine::TouchEvent&) { return true; });
    film->name = "hourglass.film";
    hourglass_ = img;
    film_ = film;
  }
  // A missing parent means either the first use or an earlier remove(), which takes the pieces off
  // the layer but keeps the pointers.
  if (!film_->parent()) layer.insert(film_);
  if (!hourglass_->parent()) layer.insert(hourglass_);
  film_->setVisible(true);
  hourglass_->setVisible(true);
  // Film first, then the picture, so the hourglass is not dimmed by the film.
  film_->toFront();
  hourglass_->toFront();
}

// Only hides the pieces, ready for the next loading().
void Hourglass::loaded() {
  if (hourglass_) hourglass_->setVisible(false);
  if (film_) film_->setVisible(false);
}

bool Hourglass::showing() const { return hourglass_ && hourglass_->isVisible() && hourglass_->parent(); }

// Shows the overlay, then runs the work after a short delay and hides the overlay again. Two
// timers may start the work, the kit's wait and the watcher; the shared done flag lets it run once
// only.
void Hourglass::behind(std::function<void()> work) {
  loading();
  auto done = std::make_shared<bool>(false);
  std::weak_ptr<int> alive = alive_;
  auto run = [this, alive, done, work] {
    // The flag is set before the work starts, so a timer that fires during or after it finds
    // nothing to do. If the hourglass has gone, the work is dropped.
    if (*done || alive.expired()) return;
    *done = true;
    work();
    loaded();
  };
  engine::Handle wait = engine::rt().kit().performWithDelay(kRebuildDelayMs, run);
  // The wait runs on the kit; a cancel-all that drops it must not leave the
  // overlay up (the screen would look frozen), so a plain watcher finishes
  // the work once the kit no longer holds the wait.
  auto watcher = std::make_shared<engine::Handle>();
  *watcher = engine::rt().timers().performWithDelay(
      kRebuildDelayMs,
      [done, wait, run, watcher] {
        // The usual end: the wait did the work, and the repeating watcher stops itself at its next
        // tick.
        if (*done) {
          engine::rt().timers().cancel(*watcher);
          return;
        }
        // The wait was cancelled, or fired without doing the work because the hourglass had gone.
        // The watcher stops first and then calls run, which makes the same checks itself.
        if (!engine::rt().kit().holds(wait) || !engine::rt().timers().isActive(wait)) {
          engine::rt().timers().cancel(*watcher);
          run();
        }
      },
      0);
}

void Hourglass::remove() {
  if (hourglass_) hourglass_->removeSelf();
  if (film_) film_->removeSelf();
}

// Takes any open list off the top layer together with its film. Lists already closed are passed
// over by the flag in destroy().
void ChartControls::remove() {
  if (filterMenu) filterMenu->destroy();
  if (gridMenu) gridMenu->destroy();
}

}  // namespace chart
