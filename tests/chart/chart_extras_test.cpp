// The chart's debug log (five quick taps on the title, or DEBUG from the
// start), the on-screen back button, the language dialog's flags, the card
// picture's removal and the colours of button bodies, on the virtual clock.

#include <gtest/gtest.h>

#include <fstream>

#include "chart/card.h"
#include "chart/chart_app.h"
#include "chart/chart_screen.h"
#include "chart/dialogs.h"
#include "chart/entry.h"
#include "engine/display/image.h"
#include "engine/display/text.h"
#include "engine/native/alert.h"
#include "engine/scene/scene_manager.h"
#include "engine/widget/theme.h"
#include "foundation/debugger.h"
#include "foundation/global.h"
#include "foundation/hooks/log.h"
#include "modules/common/layout.h"
#include "tests/support/harness.h"
#include "ui/flag.h"
#include "ui/vbutton.h"

using namespace chart;
using testing_support::Harness;

namespace {

// Runs the whole app on the harness's virtual clock, so waits are exact. A test sets adjust first
// if it needs one, because launch copies it into the entry's options. It then launches, taps or
// advances time, and reads objects back by name. The app and global state outlive an entry, so
// SetUp resets both, and a test that launches twice must drop the entry and repeat those resets
// itself.
struct ChartExtras : ::testing::Test {
  Harness h;
  std::unique_ptr<ChartEntry> entry;
  std::function<void(ChartConfig&)> adjust;

  void SetUp() override {
    ResetApp();
    ResetGlobal();
  }
  void TearDown() override { entry.reset(); }

  // An empty argument writes no file, so the entry finds whatever the documents directory already
  // holds.
  void launch(const std::string& settings) {
    // The stream is a temporary: it closes at the end of the statement, so the file is complete
    // before the entry starts.
    if (!settings.empty()) std::ofstream(h.documentsDir() / "settings.json") << settings;
    EntryOptions o;
    o.documentsDir = h.documentsDir();
    o.simulatedAudio = true;
    o.device.isSimulator = false;
    o.adjustConfig = adjust;
    // Answers at once through the last callback, so no test waits for a network.
    o.onlineTest = [](double, std::function<void()>, std::function<void()> off) { off(); };
    // The new entry is built before the assignment destroys an old one, hence the explicit reset
    // before a second launch.
    entry = std::make_unique<ChartEntry>(h.rt(), o);
    entry->start();
    h.frame();
  }
  void launchToChart() {
    launch(R"({"language":1,"version":"1.3.5","opened":3})");
    // The chart follows the splash after 2000 ms, which leaves 400 ms to spare.
    h.advance(2400);
    ASSERT_EQ(entry->scenes().currentName(), "portraitscene");
  }
  ChartScreen* screen() { return entry->scenes().getSceneAs<ChartScreen>("portraitscene"); }
  // The gap also follows the last tap, so it adds to whatever the caller waits next: 100 here and
  // 400 there make a pause of 500 ms.
  void tapTitle(int times, double gapMs) {
    auto& alerts = engine::Alerts::of(h.rt());
    auto b = screen()->frame.titleTxt->contentBounds();
    for (int i = 0; i < times; ++i) {
      // The banner poll's hide-ads offer (5 s after the chart shows) would take the taps.
      while (alerts.count() > 0) alerts.cancel(alerts.newest());
      h.tap((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
      h.advance(gapMs);
    }
  }
  bool overlayShown() {
    // The film is missing until the log is first opened and merely invisible once hidden; both
    // count as not shown.
    auto* film = h.find("debugger.film");
    return film && film->isVisible();
  }
};

}  // namespace

TEST_F(ChartExtras, FiveQuickTapsOnTheTitleOpenTheDebugLogAndFiveMoreHideIt) {
  launchToChart();
  tapTitle(4, 100);
  EXPECT_EQ(Debugger::loaded(), nullptr) << "four taps do nothing";
  // Ends the first series. Without the restart, the first of the next three taps would be the
  // fifth and open the log.
  h.advance(400);
  tapTitle(3, 100);
  h.advance(350);
  tapTitle(2, 100);  // a pause over 300 ms started the count again
  EXPECT_EQ(Debugger::loaded(), nullptr);
  h.advance(400);

  tapTitle(5, 100);
  ASSERT_NE(Debugger::loaded(), nullptr);
  EXPECT_TRUE(overlayShown());
  EXPECT_EQ(Debugger::loaded()->text(), "\n 1 | Debugger is ON ");
  auto* label = h.find<engine::Text>("debugger.text");
  ASSERT_NE(label, nullptr);
  EXPECT_NE(label->text().find("1 | Debugger is ON"), std::string::npos);
  // It stays in front of what comes later.
  h.advance(100);
  auto& parent = *h.find("debugger.film")->parent();
  // The last child is drawn on top, so the label must be at the end of its parent's list.
  EXPECT_EQ(parent.child(parent.numChildren() - 1).get(), label);

  h.advance(400);
  tapTitle(5, 100);
  EXPECT_FALSE(overlayShown()) << "a further series hides the log";
  dbg("still logging");
  // The opening line and this one: hiding the log neither stops it nor adds a line.
  EXPECT_EQ(Debugger::loaded()->lineCount(), 2);
  h.advance(400);
  tapTitle(5, 100);
  EXPECT_TRUE(overlayShown());
}

TEST_F(ChartExtras, DebugFromTheStartLogsTheSplashLoadingTimeAndUnhandledErrors) {
  adjust = [](ChartConfig& c) { c.DEBUG = true; };
  launch(R"({"language":1,"version":"1.3.5","opened":3})");
  ASSERT_NE(Debugger::loaded(), nullptr);
  h.advance(2400);
  ASSERT_EQ(entry->scenes().currentName(), "portraitscene");
  const std::string& t = Debugger::loaded()->text();
  // The splash's 2000 ms on the virtual clock. Only part of the text is compared, as the line's
  // number doesn't matter here.
  EXPECT_NE(t.find(" | loading time: 00:02 "), std::string::npos) << t;
  h.rt().reportError("boom");
  EXPECT_NE(Debugger::loaded()->text().find(" | boom "), std::string::npos);
  // Five taps now only toggle: the log is already there.
  tapTitle(5, 100);
  EXPECT_FALSE(overlayShown());
  // That line is written when taps create the log, so its absence shows that the existing one was
  // kept.
  EXPECT_EQ(Debugger::loaded()->text().find("Debugger is ON"), std::string::npos);
  Debugger::loaded()->clear();
  dbg("again");
  // Clearing also restarts the numbering at 1.
  EXPECT_EQ(Debugger::loaded()->text(), "\n 1 | again ");
  entry.reset();
  EXPECT_EQ(Debugger::loaded(), nullptr) << "the log goes with the run";
}

TEST_F(ChartExtras, OnScreenBackButtonOnlyWhenSwitchedOnAndActsAsTheBackKey) {
  launchToChart();
  EXPECT_EQ(h.find("deviceBackButton"), nullptr);
  EXPECT_EQ(engine::theme().name, "widget_theme_zozuzade") << "the library widgets take the brand font";
  entry.reset();
  ResetApp();
  ResetGlobal();

  adjust = [](ChartConfig& c) { c.SHOW_BACK_BUTTON = true; };
  launchToChart();
  auto* btn = h.find("deviceBackButton");
  ASSERT_NE(btn, nullptr);
  // Centre 15 px left of half its width from the left edge, its bottom on the middle.
  EXPECT_NEAR(btn->x(), btn->contentWidth() / 2 - 15, 0.5);
  // With y at the button's centre, half its height above 512 puts its lower edge on the middle of
  // the 1024 px screen.
  EXPECT_NEAR(btn->y(), 1024 / 2 - btn->contentHeight() / 2, 0.5);
  EXPECT_EQ(App().deviceBackBtn.get(), btn);
  // A press that starts on the part on screen: the chart's handler shows its toast.
  h.tap(5, btn->y());
  h.advance(400);
  auto* toast = h.find("toast");
  ASSERT_NE(toast, nullptr);
  EXPECT_FALSE(entry->exited());
}

TEST_F(ChartExtras, LanguageDialogLaysTheKitFlagsInATwoColumnGrid) {
  launch("");
  h.advance(500);
  auto* grid = h.find<GridGroup>("language.grid");
  ASSERT_NE(grid, nullptr);
  ASSERT_EQ(grid->cells.size(), 2u);
  auto* th = h.find<ui::Flag>("flag.th");
  auto* en = h.find<ui::Flag>("flag.en");
  ASSERT_NE(th, nullptr);
  ASSERT_NE(en, nullptr);
  EXPECT_EQ(th->key, "th");
  EXPECT_EQ(th->text->text(), "ไทย");
  EXPECT_EQ(en->text->text(), "English");
  EXPECT_LT(th->contentBounds().xMax, en->contentBounds().xMin) << "Thai first, left of English";
  // The grid is 80 % of the dialog's width, so within the dialog's box.
  auto* dialog = h.find("languageDialog");
  ASSERT_NE(dialog, nullptr);
  const auto gb = grid->contentBounds(), db = dialog->contentBounds();
  // The dialog takes 75 % of the 768 px width and the grid 80 % of that: 460.8 px.
  EXPECT_NEAR(gb.xMax - gb.xMin, 0.8 * 0.75 * 768, 2.0);
  EXPECT_GT(gb.xMin, db.xMin);
  EXPECT_LT(gb.yMax, db.yMax);
}

TEST_F(ChartExtras, UnloadedPictureLeavesACardThatIgnoresTheViewMode) {
  launchToChart();
  auto c = screen()->grid.charts[0]->allCards[0];
  ASSERT_NE(c->photo, nullptr);
  // Taken before the unload, since the card's own pointer is null afterwards.
  auto photo = c->photo;
  c->unloadImage();
  EXPECT_EQ(c->photo, nullptr);
  EXPECT_TRUE(photo->isRemoved());
  c->setMode(2);
  // On a card with a picture, mode 2 fades the symbol to 0.
  EXPECT_DOUBLE_EQ(c->symbolTxt->alpha(), 1) << "no picture: the symbol stays";
  c->unloadImage();  // a second time does nothing
  EXPECT_EQ(c->photo, nullptr);
}

TEST_F(ChartExtras, ButtonBodiesKeepTheColoursTheirCallersGaveThem) {
  launchToChart();
  // ASSERT can't be used in a lambda that returns a value, so a failed cast is reported and a
  // default colour returned instead of following a null pointer.
  auto tint = [](engine::DisplayObject* button) {
    auto* b = dynamic_cast<ui::Button*>(button);
    EXPECT_NE(b, nullptr);
    auto* img = b ? dynamic_cast<engine::Image*>(b->body()) : nullptr;
    EXPECT_NE(img, nullptr);
    return img ? img->fillColor() : engine::Color{};
  };
  const engine::Color pink = tint(h.find("chart.playAll"));  // "f2c1c5"
  // One step of a channel is 1/255, about 0.0039, so this tolerance rejects even the neighbouring
  // value.
  EXPECT_NEAR(pink.r, 0xf2 / 255.0, 0.003);
  EXPECT_NEAR(pink.g, 0xc1 / 255.0, 0.003);
  EXPECT_NEAR(pink.b, 0xc5 / 255.0, 0.003);
  ShowSelectLanguageDialog(false);
  h.advance(500);
  const engine::Color close = tint(h.find("dialog.close"));
  // White leaves the button's picture untinted.
  EXPECT_DOUBLE_EQ(close.r, 1);
  EXPECT_DOUBLE_EQ(close.g, 1);
  EXPECT_DOUBLE_EQ(close.b, 1);
}
