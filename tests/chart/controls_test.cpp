// The chart screen's quick buttons (view mode, filter, columns), the toast,
// the hourglass overlay and the back key's exit rule.

#include "chart/controls.h"

#include "chart/card_builder.h"
#include "chart/dialogs.h"
#include "chart/look.h"
#include "engine/display/image.h"
#include "engine/display/shapes.h"
#include "engine/display/text.h"
#include "engine/scene/layers.h"
#include "tests/chart/screen_fixture.h"

using namespace chart_test;

namespace {

// Drives the chart screen by taps on the virtual clock and checks the result in the grid's state,
// the controls' alphas, the settings file and the recorded events. The fixture's helpers split a
// menu choice in two: one opens the menu and waits for it, the other taps a row and leaves the
// clock alone, so a test can look at the moment between the tap and its effect. Each test starts
// with a launch, since the screen and its controls exist only after it. The tablet fixture near
// the end compares the same controls with golden pictures.
struct Controls : ScreenTest {
  // Returns null when the menu did not open within 350 ms, so callers check the result or hand it
  // to choose, which does. A name other than "filter" opens the columns menu.
  GridMenu* openMenu(const std::string& button) {
    tapAt(button == "filter" ? *screen()->controls.filterBtn : *screen()->controls.gridBtn);
    h.advance(350);
    return h.find<GridMenu>(button == "filter" ? "filterMenu" : "gridMenu");
  }
  // Rows count from 1, so row 3 is items[2]. The assertion on a null menu ends only this helper;
  // the calling test runs on with the failure recorded.
  void choose(GridMenu* m, int row) {
    ASSERT_NE(m, nullptr);
    tapAt(*m->items[static_cast<std::size_t>(row - 1)]);
  }
  // Classes of the cards that pass the chart's filter, in their order; allCards would hold the
  // filtered-out ones too. The chart number counts from 1.
  std::vector<std::string> cls(int chart) {
    std::vector<std::string> out;
    for (auto& c : screen()->grid.charts[static_cast<std::size_t>(chart - 1)]->cards) out.push_back(c->cls);
    return out;
  }
  void chooseMode(int mode) {
    tapAt(*screen()->controls.modeBtn);
    h.advance(500);
    tapObject("choiceBox." + std::to_string(mode));
    h.advance(1000);  // applied 300 ms after the choice, with 500 ms fades
  }
};

}  // namespace

TEST_F(Controls, QuickButtonsFollowTheChartShown) {
  launch();
  ChartScreen* s = screen();
  // The alphas expected of the three buttons once the given tab has settled.
  struct Row {
    int tab;
    double mode, filter, grid;
  };
  // The order makes the filter button change at every step: from shown on chart 1 to 0, 1, 0 and 1
  // again, so each row also tests a fade half way.
  for (const Row& r : {Row{3, 0, 0, 1}, Row{2, 0, 1, 1}, Row{4, 0, 0, 1}, Row{1, 1, 1, 1}}) {
    const double was = s->controls.filterBtn->alpha();
    tapObject("tab." + std::to_string(r.tab));
    h.advance(150);
    if (was != r.filter) {
      EXPECT_GT(s->controls.filterBtn->alpha(), 0.2) << "a 300 ms fade, tab " << r.tab;
      EXPECT_LT(s->controls.filterBtn->alpha(), 0.8) << "a 300 ms fade, tab " << r.tab;
    }
    // 150 + 200 = 350 ms after the tap, past the end of the 300 ms fade.
    h.advance(200);
    EXPECT_DOUBLE_EQ(s->controls.modeBtn->alpha(), r.mode) << r.tab;
    EXPECT_DOUBLE_EQ(s->controls.filterBtn->alpha(), r.filter) << r.tab;
    EXPECT_DOUBLE_EQ(s->controls.gridBtn->alpha(), r.grid) << r.tab;
  }
  // A swipe to the vowels fades the view-mode button out too.
  s->nextChart();
  h.advance(350);
  EXPECT_DOUBLE_EQ(s->controls.modeBtn->alpha(), 0);
  // A hidden button takes no touches.
  tapAt(*s->controls.modeBtn);
  // As long as chooseMode waits for the dialog, so a dialog that was going to open would be found
  // here.
  h.advance(500);
  EXPECT_EQ(h.find("modeDialog"), nullptr);
}

TEST_F(Controls, FilterRowsShowTheChartsFilterInItsColour) {
  launch();
  tapObject("tab.2");
  h.advance(350);
  GridMenu* m = openMenu("filter");
  ASSERT_NE(m, nullptr);
  // The vowels have three rows: short, long and all. The consonants have four, with "all" in row
  // 4.
  ASSERT_EQ(m->items.size(), 3u);
  EXPECT_EQ(m->items[0]->label, "short");
  EXPECT_EQ(m->items[2]->key, "all");
  EXPECT_TRUE(m->items[2]->selected);
  choose(m, 2);  // long
  h.advance(100);
  EXPECT_EQ(h.find("filterMenu"), nullptr);
  for (auto& c : cls(2)) EXPECT_EQ(c, "long");
  m = openMenu("filter");
  ASSERT_NE(m, nullptr);
  EXPECT_TRUE(m->items[1]->selected);
  EXPECT_EQ(m->items[1]->background->fillColor(), hexColor("a7d49c"));
  EXPECT_EQ(m->items[1]->text->fillColor(), hexColor("ffffff"));
  // A lift anywhere outside closes it and changes nothing.
  h.tap(20, 900);
  EXPECT_EQ(h.find("filterMenu"), nullptr);
  // The filters are stored from 0, so chart 2 has entry 1.
  EXPECT_EQ(screen()->grid.chartFilters[1], "long");
}

TEST_F(Controls, AClassFilterStaysAcrossChartsAndAColumnChange) {
  launch();
  choose(openMenu("filter"), 3);  // high
  h.advance(100);
  auto high = cls(1);
  ASSERT_FALSE(high.empty());
  for (auto& c : high) EXPECT_EQ(c, "high");
  EXPECT_LT(high.size(), screen()->grid.charts[0]->allCards.size());
  EXPECT_TRUE(logged("FILTER CHART"));
  EXPECT_EQ(screen()->controls.filterName, "high");
  tapObject("tab.2");
  tapObject("tab.1");
  EXPECT_EQ(cls(1), high);
  choose(openMenu("grid"), 3);
  h.advance(100);
  EXPECT_EQ(screen()->grid.columns, 3);
  EXPECT_EQ(cls(1), high);
  // "all" brings every card back, in record order.
  choose(openMenu("filter"), 4);
  h.advance(100);
  // Sizes first, and fatally: the loop below would also pass on a list cut short at its end.
  ASSERT_EQ(screen()->grid.currentChart->cards.size(), screen()->grid.charts[0]->allCards.size());
  for (std::size_t i = 0; i < screen()->grid.currentChart->cards.size(); ++i)
    EXPECT_EQ(screen()->grid.currentChart->cards[i]->index, static_cast<int>(i) + 1);
}

TEST_F(Controls, OneToFourColumnsRebuildBehindTheHourglass) {
  launch();
  const double W = 768;
  // Card widths for 1 to 4 columns as shares of the 768 px content width; two columns give 0.47 *
  // 768 = 360.96 px.
  const double widths[] = {0.96 * W, 0.47 * W, 0.3104 * W, 0.2328 * W};
  // Each count differs from the one before it, so every pass rebuilds. Ending on 2 makes row 2 the
  // count in force for the check after the loop.
  for (int n : {1, 3, 4, 2}) {
    h.advance(2000);  // the button refuses a press within a whole second of the last
    GridMenu* m = openMenu("grid");
    ASSERT_NE(m, nullptr) << n;
    ASSERT_EQ(m->items.size(), 4u);
    EXPECT_EQ(m->items[static_cast<std::size_t>(n - 1)]->label, std::to_string(n) + " columns");
    // The marked row is still the old count, as nothing has been chosen yet.
    EXPECT_TRUE(m->items[static_cast<std::size_t>(screen()->grid.columns - 1)]->selected);
    choose(m, n);
    // Checked before the clock moves: the tap itself puts the hourglass up, and the rebuild
    // follows within the next 50 ms.
    EXPECT_TRUE(screen()->hourglass.showing()) << n;
    h.advance(50);
    EXPECT_FALSE(screen()->hourglass.showing()) << n;
    EXPECT_EQ(screen()->grid.columns, n);
    // Every chart is rebuilt, not only the one on screen.
    for (auto& c : screen()->grid.charts)
      EXPECT_NEAR(c->allCards[0]->cardWidth, widths[n - 1], 0.01) << c->name << " " << n;
  }
  EXPECT_TRUE(logged("CHANGE COLUMNS"));
  // The count in force: no hourglass, no rebuild.
  h.advance(2000);
  auto before = screen()->grid.currentChart;
  choose(openMenu("grid"), 2);
  EXPECT_FALSE(screen()->hourglass.showing());
  h.advance(100);
  EXPECT_EQ(screen()->grid.currentChart, before);
}

TEST_F(Controls, AKitCancelBetweenTheHourglassAndItsRebuildNeverLeavesItUp) {
  launch();
  // The clock stands still after this tap, so the rebuild is still pending when the cancel comes.
  choose(openMenu("grid"), 3);
  ASSERT_TRUE(screen()->hourglass.showing());
  tapObject("tab.2");  // swallowed by the overlay's film
  h.rt().kit().cancelAll();  // what a tab tap or a page turn does
  h.advance(100);
  EXPECT_FALSE(screen()->hourglass.showing());
  EXPECT_EQ(screen()->grid.columns, 3) << "the rebuild still ran";
  EXPECT_EQ(screen()->grid.chartIndex, 1);
}

TEST_F(Controls, ViewModesReachEveryCardAndStayAfterARestart) {
  launch();
  // The launch settings name no view mode, so this is the default look, with the photo faint at
  // one eighth behind the symbol.
  auto c1 = card(1, 1);
  EXPECT_DOUBLE_EQ(c1->photo->alpha(), 0.125);
  // With the consonants filtered, the hidden cards take the mode as well.
  choose(openMenu("filter"), 1);  // low
  h.advance(100);
  chooseMode(2);
  // Read back from settings.json, so the choice is on disk already and not only in memory.
  EXPECT_EQ(saved()->displayMode, 2);
  EXPECT_TRUE(logged("CHANGE MODE"));
  // Back to all cards: those hidden during the change must now show mode 2 as well.
  choose(openMenu("filter"), 4);
  h.advance(100);
  for (auto& c : screen()->grid.currentChart->cards)
    if (c->photo) {
      EXPECT_DOUBLE_EQ(c->photo->alpha(), 1) << c->index;
      EXPECT_DOUBLE_EQ(c->symbolTxt->alpha(), 0) << c->index;
    }
  chooseMode(1);
  EXPECT_DOUBLE_EQ(card(1, 1)->photo->alpha(), 0);
  EXPECT_DOUBLE_EQ(card(1, 1)->symbolTxt->alpha(), 1);
  // The saved mode after a restart.
  launch(R"()");
  EXPECT_EQ(App().displayMode(), 1);
  EXPECT_DOUBLE_EQ(card(1, 1)->photo->alpha(), 0);
  // Choosing the mode in force only closes the dialog.
  clearEvents();
  // The events were cleared just before, so a logged change could come only from this choice.
  chooseMode(1);
  EXPECT_FALSE(logged("CHANGE MODE"));
  EXPECT_EQ(h.find("modeDialog"), nullptr);
  // Closing without a choice changes nothing.
  tapAt(*screen()->controls.modeBtn);
  h.advance(500);
  tapObject("dialog.close");
  h.advance(700);
  EXPECT_EQ(h.find("modeDialog"), nullptr);
  EXPECT_EQ(saved()->displayMode, 1);
}

TEST_F(Controls, AToastReplacesTheOneShownWhoseCallbackNeverRuns) {
  launch();
  int first = 0, second = 0;
  NotifyOptions a;
  a.text = "first";
  a.onComplete = [&] { ++first; };
  screen()->toast.show(a);
  // Kept in hand so that the first toast can still be questioned after the second has replaced it.
  auto t1 = screen()->toast.notifier();
  ASSERT_TRUE(t1);
  EXPECT_DOUBLE_EQ(t1->alpha(), 1) << "fully shown from its creation";
  // Box, border and text flattened into one picture the size of the box.
  auto* picture = dynamic_cast<engine::Image*>(t1.get());
  ASSERT_TRUE(picture);
  EXPECT_GT(picture->width(), 0);
  EXPECT_EQ(picture->parent(), &engine::topLayer(h.stage()));
  h.advance(500);
  NotifyOptions b;
  b.text = "second";
  b.color = "red";
  b.onComplete = [&] { ++second; };
  screen()->toast.show(b);
  EXPECT_TRUE(t1->isRemoved());
  h.advance(1290);
  EXPECT_DOUBLE_EQ(screen()->toast.notifier()->alpha(), 1);
  // The second toast is full at 1290 ms and gone by 1640 ms. By then 2140 ms have passed since the
  // first was shown, long enough for its callback to have run had it not been dropped.
  h.advance(350);
  EXPECT_FALSE(screen()->toast.notifier());
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
}

TEST_F(Controls, BackKeyLeavesWhileAnyToastIsFullyShown) {
  launch();
  // Another toast fully shown: the app leaves.
  NotifyOptions n;
  n.text = "AutoPlay has started.";
  screen()->toast.show(n);
  h.key("back");
  EXPECT_TRUE(entry->exited());
}

TEST_F(Controls, BackKeyAfterATabTapRemovedTheToastShowsItAgain) {
  launch();
  h.key("back");
  ASSERT_TRUE(screen()->toast.notifier());
  tapObject("tab.2");
  EXPECT_FALSE(screen()->toast.notifier());
  // With the toast gone this counts as a first press again; only the next one, made while the new
  // toast stands, leaves the app.
  h.key("back");
  EXPECT_FALSE(entry->exited());
  ASSERT_TRUE(screen()->toast.notifier());
  h.advance(100);
  h.key("back");
  EXPECT_TRUE(entry->exited());
}

TEST_F(Controls, ThaiDropDownIgnoresTheCallersFontSize) {
  launch(R"({"language":2,"version":"1.3.5","opened":2,"nextAsk":99})");
  GridMenuOptions o;
  // A size far from the Thai one, so the two outcomes can't be confused.
  o.fontSize = 99;
  o.width = 200;
  auto m = createGridMenu(o);
  EXPECT_DOUBLE_EQ(m->items[0]->text->fontSize(), 0.8 * ChartScreen::U());
  m->destroy();
  // The language is looked up when a menu is created, so the same options now give the caller's
  // 99.
  App().settings.language = ENGLISH;
  auto e = createGridMenu(o);
  EXPECT_DOUBLE_EQ(e->items[0]->text->fontSize(), 99);
  e->destroy();
}

namespace {
// The view modes, their dialog and the columns menu on the tablet.
struct ControlScreens : ScreenTest {
  ControlScreens() : ScreenTest(*engine::findDeviceProfile("tablet")) {}
};
}  // namespace

TEST_F(ControlScreens, EachViewModeAndTheFourColumnGrid) {
  // Starts in mode 1, so its picture needs no dialog and both modes in the loop are real changes.
  launch(R"({"language":1,"version":"1.3.5","opened":2,"nextAsk":99,"displayMode":1})");
  bannerAvailable = false;
  h.advance(200);
  shot("view-mode-1-symbol");
  for (int mode : {2, 3}) {
    tapAt(*screen()->controls.modeBtn);
    h.advance(500);
    // Taken once, before the choice, while mode 1 is still in force.
    if (mode == 2) shot("view-mode-dialog");
    tapObject("choiceBox." + std::to_string(mode));
    h.advance(1000);
    shot(mode == 2 ? "view-mode-2-photo" : "view-mode-3-hybrid");
  }
  tapAt(*screen()->controls.gridBtn);
  h.advance(350);
  shot("columns-menu");
  // Index 3 is the fourth row, four columns; the 200 ms after it let the rebuild finish and the
  // hourglass go before the picture.
  tapAt(*h.find<GridMenu>("gridMenu")->items[3]);
  h.advance(200);
  EXPECT_EQ(screen()->grid.columns, 4);
  shot("columns-4");
}
