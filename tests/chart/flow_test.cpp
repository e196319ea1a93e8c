// The chart app end to end on the virtual clock: start-up, the language
// choice, the splash, the four charts, swipes, card taps and the back key.

#include <gtest/gtest.h>

#include <fstream>

#include "chart/card.h"
#include "chart/chart_app.h"
#include "chart/chart_screen.h"
#include "chart/dialogs.h"
#include "chart/entry.h"
#include "engine/audio/audio.h"
#include "engine/native/native.h"
#include "engine/scene/scene_manager.h"
#include "engine/services/ads.h"
#include "engine/services/analytics.h"
#include "engine/display/text.h"
#include "engine/widget/scroll_view.h"
#include "foundation/global.h"
#include "tests/support/harness.h"

using namespace chart;
using testing_support::Harness;

namespace {

// Runs the whole app on the harness's virtual clock, with its settings file in the harness's
// documents folder. A test writes settings first, then launches, then moves the clock with
// h.advance. entry is built on h.rt(), so it has to go before h does.
struct ChartFlow : ::testing::Test {
  Harness h;
  std::unique_ptr<ChartEntry> entry;
  bool online = false;

  // App() and the globals belong to the process and would otherwise carry one test's state into
  // the next.
  void SetUp() override {
    ResetApp();
    ResetGlobal();
  }
  void TearDown() override { entry.reset(); }

  // The temporary stream closes at the end of the statement, so the text is complete before a
  // launch reads it.
  void writeSettings(const std::string& text) { std::ofstream(h.documentsDir() / "settings.json") << text; }
  // Reads the file afresh, so a test sees what was saved and not what the app holds in memory.
  std::optional<ChartSettings> saved() { return SettingsFile(h.documentsDir() / "settings.json").read(); }

  void launch(engine::DeviceProfile dev = engine::defaultDeviceProfile()) {
    EntryOptions o;
    o.documentsDir = h.documentsDir();
    o.simulatedAudio = true;
    dev.isSimulator = false;  // the simulator logs no analytics and shows no ads
    o.device = dev;
    // Answers at once, inside the call, and ignores the number passed in. It reads online through
    // the fixture, so a change after the launch still counts.
    o.onlineTest = [this](double, std::function<void()> on, std::function<void()> off) { online ? on() : off(); };
    // On a second launch in one test the new entry is built before the assignment destroys the old
    // one; start() runs only after the old one is gone.
    entry = std::make_unique<ChartEntry>(h.rt(), o);
    entry->start();
    h.frame();
  }
  std::string scene() { return entry->scenes().currentName(); }
  // Null once the scene has been removed, so a pointer fetched earlier must not be used after a
  // change of scene.
  ChartScreen* screen() { return entry->scenes().getSceneAs<ChartScreen>("portraitscene"); }
  engine::audio::SimBackend& sim() { return *entry->audio().sim(); }
  // Taps the middle of the object's bounds. The ASSERT ends only this helper, not the calling
  // test, which runs on after a missing object is reported.
  void tapObject(const std::string& name) {
    auto* o = h.find(name);
    ASSERT_NE(o, nullptr) << name;
    auto b = o->contentBounds();
    h.tap((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
  }
  // A later launch straight into the chart.
  void launchToChart(const std::string& settings = R"({"language":1,"version":"1.3.5","opened":3})") {
    writeSettings(settings);
    launch();
    // The splash lasts 2000 ms; the other 400 ms leave time for the change to the chart.
    h.advance(2400);
    ASSERT_EQ(scene(), "portraitscene");
  }
  // Both numbers count from 1, as chartIndex does. The position is the one in allCards, so a
  // filter does not shift it.
  std::shared_ptr<ChartCard> card(int chart, int pos) {
    return screen()->grid.charts[static_cast<std::size_t>(chart - 1)]->allCards[static_cast<std::size_t>(pos - 1)];
  }
  void tapCard(const std::shared_ptr<ChartCard>& c) {
    auto b = c->contentBounds();
    h.tap((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
  }
};

}  // namespace

TEST_F(ChartFlow, FirstLaunchShowsTheForcedLanguageDialogAndSavesTheChoice) {
  launch();
  ASSERT_NE(h.find("languageDialog"), nullptr);
  EXPECT_EQ(h.find("dialog.close"), nullptr);
  // The launch is counted and saved at once, before a language has been chosen.
  EXPECT_EQ(saved()->opened, 1);
  EXPECT_EQ(scene(), "");
  h.advance(500);
  h.tap(20, 20);  // beside the dialog: nothing
  h.advance(700);
  ASSERT_NE(h.find("languageDialog"), nullptr);
  tapObject("language.th");
  h.advance(300);
  EXPECT_EQ(scene(), "") << "the dialog shrinks, then the film fades";
  h.advance(350);
  EXPECT_EQ(scene(), "splashscene");
  EXPECT_EQ(saved()->language, THAI);
  EXPECT_EQ(h.find("languageDialog"), nullptr);
  h.advance(2400);
  EXPECT_EQ(scene(), "portraitscene");
  EXPECT_EQ(App().language(), THAI);
}

TEST_F(ChartFlow, LaterLaunchGoesToTheSplashAndTheChart2000msLater) {
  writeSettings(R"({"language":1,"version":"1.3.5","opened":3,"displayMode":1})");
  launch();
  EXPECT_EQ(h.find("languageDialog"), nullptr);
  EXPECT_EQ(scene(), "splashscene");
  const double t0 = h.rt().getTimer();
  h.runFramesUntil([&] { return scene() != "splashscene"; }, 5000);
  // The change is seen on the first frame after it is due, so the time can be a little over 2000
  // ms; the tolerance allows for that.
  EXPECT_NEAR(h.rt().getTimer() - t0, 2000, 20);
  EXPECT_EQ(scene(), "portraitscene");
  EXPECT_EQ(saved()->opened, 4);
  h.advance(400);
  ASSERT_NE(screen(), nullptr);
  EXPECT_EQ(entry->scenes().getScene("splashscene"), nullptr) << "the splash is removed once left";
  ASSERT_NE(entry->analytics(), nullptr);
  // The whole list is compared, so a repeated or additional event fails too. launch() has to clear
  // isSimulator for this one to be recorded.
  EXPECT_EQ(entry->analytics()->recorded(), std::vector<std::string>{"ENTER APP"});
}

TEST_F(ChartFlow, CorruptSettingsEndInTheDefaultsAndARunningChart) {
  // The text breaks off after a comma, so it is not valid JSON, and neither value may reach the
  // saved settings.
  writeSettings("{\"language\": 9, \"displayMode\": \"photo\", ");
  launch();
  ASSERT_NE(h.find("languageDialog"), nullptr);  // no language: the choice is forced again
  h.advance(500);
  tapObject("language.en");
  // Up to 650 ms for the dialog and its film, then 2000 ms of splash, and the rest to spare.
  h.advance(3200);
  ASSERT_EQ(scene(), "portraitscene");
  auto s = saved();
  ASSERT_TRUE(s);
  EXPECT_EQ(s->language, ENGLISH);
  EXPECT_EQ(s->displayMode, 3);
  EXPECT_EQ(s->version, "1.3.5");
  EXPECT_EQ(card(1, 1)->photo->alpha(), 0.125);
}

TEST_F(ChartFlow, FourChartsInOrderAndSwipesBetweenThem) {
  launchToChart();
  ChartScreen* s = screen();
  ASSERT_EQ(s->grid.charts.size(), 4u);
  const char* names[] = {"consonants", "vowels", "tones", "numbers"};
  const std::size_t counts[] = {44, 32, 4, 10};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(s->grid.charts[i]->name, names[i]);
    EXPECT_EQ(s->grid.charts[i]->index, i + 1);
    EXPECT_EQ(s->grid.charts[i]->allCards.size(), counts[i]);
    EXPECT_EQ(s->grid.charts[i]->view->isVisible(), i == 0);
  }
  // A swipe on a card: 40 px left, 2 px down.
  auto b = card(1, 1)->contentBounds();
  // The point is taken once and serves several drags: it stays where it is on the screen while the
  // charts change beneath it.
  double x = (b.xMin + b.xMax) / 2, y = (b.yMin + b.yMax) / 2;
  h.drag(x, y, x - 40, y + 2, 4, 60);
  // The index changes by the end of the drag, but visibility is checked 400 ms later, when the
  // slide is over.
  EXPECT_EQ(s->grid.chartIndex, 2);
  h.advance(400);
  EXPECT_TRUE(s->grid.charts[1]->view->isVisible());
  EXPECT_FALSE(s->grid.charts[0]->view->isVisible());
  EXPECT_NEAR(s->grid.charts[1]->view->x(), 768 / 2.0, 0.5);
  h.drag(x, y, x + 40, y + 2, 4, 60);
  EXPECT_EQ(s->grid.chartIndex, 1);
  h.advance(400);
  // Past the first chart: the wall, and no change.
  h.drag(x, y, x + 40, y + 2, 4, 60);
  EXPECT_EQ(s->grid.chartIndex, 1);
  ASSERT_NE(h.find("chart.wall"), nullptr);
  h.advance(600);
  EXPECT_EQ(h.find("chart.wall"), nullptr);
  // The tab row selects a chart at once.
  tapObject("tab.4");
  EXPECT_EQ(s->grid.chartIndex, 4);
  EXPECT_TRUE(s->grid.charts[3]->view->isVisible());
}

TEST_F(ChartFlow, ConsonantCardSpeaksOnSpeechChannelThenShowsItsPicture) {
  launchToChart();
  auto c = card(1, 1);
  ASSERT_TRUE(c->photo);
  // Emptying the list makes back() the clip of this tap; the ASSERT below keeps back() from being
  // called on an empty list.
  sim().clearPlays();
  tapCard(c);
  EXPECT_TRUE(c->playing);
  ASSERT_FALSE(sim().plays().empty());
  const auto& p = sim().plays().back();
  EXPECT_NE(p.file.find("modules/voices/consonants/3585.mp3"), std::string::npos) << p.file;
  EXPECT_TRUE(p.channel == 31 || p.channel == 32) << p.channel;
  // The clip's length is not assumed: frames run until the simulated backend has noted its end,
  // and the later checks count from that time.
  h.runFramesUntil([&] { return sim().plays().back().endMs.has_value(); });
  const double end = *sim().plays().back().endMs;
  h.advance(650);
  EXPECT_DOUBLE_EQ(c->photo->alpha(), 1);
  EXPECT_DOUBLE_EQ(c->symbolTxt->alpha(), 0);
  // Turns a time counted from the clip's end into a step from now, so what earlier frames overshot
  // is taken off and the check falls at about end + 1850 ms.
  h.advance(end + 1850 - h.rt().getTimer());
  EXPECT_DOUBLE_EQ(c->photo->alpha(), 1) << "held 1800 ms";
  h.advance(700);
  EXPECT_DOUBLE_EQ(c->photo->alpha(), 0.125);
  EXPECT_DOUBLE_EQ(c->symbolTxt->alpha(), 1);
  EXPECT_FALSE(c->playing);
}

TEST_F(ChartFlow, NumeralShowsItsDigitAndAToneSpeaksVowelClip34) {
  launchToChart();
  tapObject("tab.4");
  // The second card speaks clip 1, so position and clip number differ by one in this chart.
  auto n = card(4, 2);
  sim().clearPlays();
  tapCard(n);
  ASSERT_FALSE(sim().plays().empty());
  EXPECT_NE(sim().plays().back().file.find("modules/voices/numbers/1.mp3"), std::string::npos);
  h.runFramesUntil([&] { return sim().plays().back().endMs.has_value(); });
  const double end = *sim().plays().back().endMs;
  h.advance(520);
  EXPECT_DOUBLE_EQ(n->digitTxt->alpha(), 1);
  h.advance(end + 1490 - h.rt().getTimer());
  EXPECT_DOUBLE_EQ(n->digitTxt->alpha(), 1);
  // About end + 2030 ms: the digit has begun to fade, and 500 ms later it is gone.
  h.advance(540);
  EXPECT_LT(n->digitTxt->alpha(), 1);
  h.advance(500);
  EXPECT_DOUBLE_EQ(n->digitTxt->alpha(), 0);

  tapObject("tab.3");
  sim().clearPlays();
  tapCard(card(3, 2));
  ASSERT_FALSE(sim().plays().empty());
  EXPECT_NE(sim().plays().back().file.find("modules/voices/vowels/34.mp3"), std::string::npos)
      << sim().plays().back().file;
}

TEST_F(ChartFlow, BackKeyShowsTheToastThenLeavesWhileItIsFullyShown) {
  launchToChart();
  h.key("back");
  ASSERT_NE(h.find("toast"), nullptr);
  EXPECT_FALSE(entry->exited());
  h.advance(1600);  // fading out: no longer counts
  // A press during the fade neither leaves nor starts a new toast: a fresh one would still stand
  // 400 ms later, and the check finds none.
  h.key("back");
  EXPECT_FALSE(entry->exited());
  h.advance(400);  // gone again
  EXPECT_EQ(h.find("toast"), nullptr);
  h.key("back");
  EXPECT_FALSE(entry->exited());
  h.advance(1000);
  h.key("back");  // fully shown from the start
  EXPECT_TRUE(entry->exited());
}

TEST_F(ChartFlow, ARemovedChartScreensBackHandlerNeverRuns) {
  launchToChart();
  ASSERT_TRUE(App().hasBackHandler());
  entry->gotoSplash();  // as a change of language does
  h.advance(400);
  EXPECT_EQ(screen(), nullptr);
  EXPECT_FALSE(App().hasBackHandler());
  // A handler left over from the removed screen would put up its toast here. The chart screen that
  // follows the splash registers its own.
  h.key("back");
  EXPECT_EQ(h.find("toast"), nullptr);
  h.advance(2400);
  ASSERT_EQ(scene(), "portraitscene");
  EXPECT_TRUE(App().hasBackHandler());
}

TEST_F(ChartFlow, FilterKeepsRecordOrderAndTheSameKeyRebuildsNothing) {
  launchToChart();
  ChartScreen* s = screen();
  auto consonants = s->grid.currentChart;
  EXPECT_EQ(s->filterChart(consonants, "all"), consonants);
  // A different key gives a new chart object that takes the place of currentChart, so callers have
  // to go on with the returned pointer.
  auto mid = s->filterChart(consonants, "mid");
  ASSERT_NE(mid, consonants);
  EXPECT_EQ(s->grid.currentChart, mid);
  EXPECT_EQ(s->grid.chartFilters[0], "mid");
  ASSERT_FALSE(mid->cards.empty());
  // Indexes start at 1, so 0 lets the first card pass; after that each card must have a greater
  // index than the one before it.
  int last = 0;
  for (auto& c : mid->cards) {
    EXPECT_EQ(c->cls, "mid");
    EXPECT_GT(c->index, last);
    last = c->index;
  }
  // The filtered chart still holds all 44 cards, which lets the next call bring them back.
  EXPECT_EQ(mid->allCards.size(), 44u);
  auto all = s->filterChart(mid, "all");
  ASSERT_EQ(all->cards.size(), 44u);
  for (std::size_t i = 0; i < all->cards.size(); ++i) EXPECT_EQ(all->cards[i]->index, static_cast<int>(i) + 1);
  // A card moved into the new grid still plays.
  sim().clearPlays();
  tapCard(all->cards[0]);
  EXPECT_FALSE(sim().plays().empty());
  // A key that no card has gives an empty chart, not a null pointer.
  EXPECT_TRUE(s->filterChart(all, "nothing")->cards.empty());
}

TEST_F(ChartFlow, OneColumnCardsAreTheUsableWidthAndScrollToMovesACardToTheTop) {
  launchToChart();
  ChartScreen* s = screen();
  s->grid.columns = 1;
  // Applies the new number of columns; currentChart is read again after it, not kept from before.
  s->prepareCharts();
  auto c1 = s->grid.currentChart->cards[0];
  EXPECT_NEAR(c1->cardWidth, 0.96 * 768, 1e-6);
  EXPECT_NEAR(c1->cardHeight, 1.02432 * 768, 1e-6);
  int done = 0;
  // With nothing to move the callback is not called either: done is 1, not 2, at the end.
  EXPECT_FALSE(s->scrollTo(*c1, [&] { ++done; })) << "already at the top";
  auto c3 = s->grid.currentChart->cards[2];
  EXPECT_TRUE(s->scrollTo(*c3, [&] { ++done; }));
  h.advance(600);
  EXPECT_EQ(done, 1);
  // y() is the card's centre, so taking off half the height gives its top edge. The content moves
  // up by that much, hence the minus.
  EXPECT_NEAR(s->grid.currentChart->view->getContentPosition().y, -(c3->y() - c3->cardHeight / 2), 0.5);
}

TEST_F(ChartFlow, ATabKeepsAChartsScrollButASwipeSendsItBackToItsTop) {
  launchToChart();
  ChartScreen* s = screen();
  auto consonants = s->grid.charts[0];
  ASSERT_TRUE(s->scrollTo(*consonants->cards[6]));
  h.advance(600);
  const double y = consonants->view->getContentPosition().y;
  // Makes sure the chart has really scrolled; otherwise the checks below could not tell a kept
  // place from a return to 0.
  ASSERT_LT(y, -100);
  tapObject("tab.2");
  tapObject("tab.1");
  EXPECT_DOUBLE_EQ(consonants->view->getContentPosition().y, y);
  s->nextChart();
  h.advance(400);
  EXPECT_DOUBLE_EQ(consonants->view->getContentPosition().y, 0);
}

TEST_F(ChartFlow, ASwipeOnAChartsEmptyPartMovesOnlyWhenItStaysLevel) {
  launchToChart();
  ChartScreen* s = screen();
  tapObject("tab.3");  // the tones: four cards and room below them
  ASSERT_EQ(s->grid.chartIndex, 3);
  // Below the cards and above the banner at the bottom.
  h.drag(400, 900, 388, 906, 4, 80);  // 12 left, 6 down: no swipe
  // 6 down over 12 across, a slope of 0.5, is refused, while 4 over 12, a third, is taken below.
  // The limit lies between them.
  EXPECT_EQ(s->grid.chartIndex, 3);
  h.advance(600);
  h.drag(400, 900, 388, 904, 4, 80);  // 12 left, 4 down
  EXPECT_EQ(s->grid.chartIndex, 4);
  h.advance(400);
  h.drag(400, 900, 388, 904, 4, 80);  // past the last chart: the wall on the right edge
  EXPECT_EQ(s->grid.chartIndex, 4);
  auto* wall = h.find("chart.wall");
  ASSERT_NE(wall, nullptr);
  EXPECT_NEAR(wall->x(), 768, 1e-6);
  h.advance(520);
  EXPECT_EQ(h.find("chart.wall"), nullptr);
}

TEST_F(ChartFlow, TheLanguageDialogTitleStaysInsideItsBoxInBothLanguages) {
  for (const char* settings : {R"({"language":1,"version":"1.3.5","opened":3})",
                               R"({"language":2,"version":"1.3.5","opened":3})"}) {
    SCOPED_TRACE(settings);
    launchToChart(settings);
    for (bool forced : {true, false}) {
      ShowSelectLanguageDialog(forced);
      h.advance(500);
      auto* dialog = h.find("languageDialog");
      auto* title = h.find("dialog.title");
      ASSERT_NE(dialog, nullptr);
      ASSERT_NE(title, nullptr);
      auto box = dialog->contentBounds(), t = title->contentBounds();
      EXPECT_GE(t.xMin, box.xMin);
      EXPECT_LE(t.xMax, box.xMax);
      // A forced dialog has no close button, so this bound is checked only when one is there.
      if (auto* close = h.find("dialog.close")) {
        EXPECT_LE(t.xMax, close->contentBounds().xMin);
      }
      // Removed by hand, so that h.find meets the next round's dialog and not this one.
      dialog->removeSelf();
      h.advance(100);
    }
  }
}

TEST_F(ChartFlow, TheLanguageFromTheMenuReplaysTheSplashOnlyWhenItChanges) {
  launchToChart(R"({"language":2,"version":"1.3.5","opened":3})");
  ShowSelectLanguageDialog(false);
  h.advance(500);
  ASSERT_NE(h.find("dialog.close"), nullptr);
  tapObject("language.th");  // the language in use: only closes
  h.advance(800);
  EXPECT_EQ(h.find("languageDialog"), nullptr);
  EXPECT_EQ(scene(), "portraitscene");
  ShowSelectLanguageDialog(false);
  h.advance(500);
  tapObject("language.en");
  h.advance(800);
  EXPECT_EQ(scene(), "splashscene");
  EXPECT_EQ(saved()->language, ENGLISH);
  auto* title = h.find<engine::Text>("splash.title");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->fontSize(), 80);  // 0.1 x 768, up to a multiple of 4
  h.advance(2400);
  ASSERT_EQ(scene(), "portraitscene");
  EXPECT_EQ(h.find<engine::Text>("chart.title")->text(), "Glyphwood Chart");
}

TEST_F(ChartFlow, TheNotchedTallPhoneGetsABandAndEverythingSits95pxLower) {
  writeSettings(R"({"language":2,"version":"1.3.5","opened":3})");
  auto dev = *engine::findDeviceProfile("tallphone");
  launch(dev);
  // The harness's content is 768x1024; the device table follows the profile.
  h.advance(2400);
  ASSERT_EQ(scene(), "portraitscene");
  EXPECT_TRUE(App().isiPhoneX);
  EXPECT_EQ(screen()->frame.yTop, 95);
  ASSERT_NE(h.find("chart.notch"), nullptr);
  EXPECT_NEAR(h.find("chart.titleBar")->y(), 95, 1e-9);
  // 0.125 x 1024 = 128, and 128 + 95 = 223: the band is added to the usual top, not scaled with
  // it.
  EXPECT_NEAR(screen()->grid.currentChart->top, 0.125 * 1024 + 95, 1e-9);
}

TEST_F(ChartFlow, StartUpRemovesWhatInterruptedSavesLeft) {
  // The name carries the id of a process that has ended, so no save still running can own the
  // file.
  const auto stale = h.documentsDir() / ("settings.json.tmp-" + std::to_string(testing_support::endedProcessId()) + "-42");
  std::ofstream(stale) << R"({"language":1})";
  launch();
  EXPECT_FALSE(std::filesystem::exists(stale));
}

TEST_F(ChartFlow, AQuickButtonLightsUpWhilePressed) {
  launchToChart();
  auto* b = h.find("chart.quick.1");
  ASSERT_NE(b, nullptr);
  auto bounds = b->contentBounds();
  const double x = (bounds.xMin + bounds.xMax) / 2, y = (bounds.yMin + bounds.yMax) / 2;
  auto* g = dynamic_cast<engine::Group*>(b);
  ASSERT_NE(g, nullptr);
  // The square is the first object of the button's body.
  auto* body = dynamic_cast<engine::Group*>(g->child(0).get());
  ASSERT_NE(body, nullptr);
  auto* square = body->child(0).get();
  EXPECT_DOUBLE_EQ(square->alpha(), 0.01);
  h.touchBegan(x, y);
  // No frame is run between the touch and this check, so the light has to change while the touch
  // is handled, not through a transition.
  EXPECT_DOUBLE_EQ(square->alpha(), 0.2);
  h.touchEnded(x, y);
  EXPECT_DOUBLE_EQ(square->alpha(), 0.01);
}

TEST_F(ChartFlow, ATabTapDuringASwipesSlideLeavesOnlyTheTappedChart) {
  launchToChart();
  ChartScreen* s = screen();
  s->nextChart();  // the consonants slide out, the vowels in
  h.advance(100);
  tapObject("tab.3");
  h.advance(600);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(s->grid.charts[i]->view->isVisible(), i == 2) << "chart " << i + 1;
  EXPECT_NEAR(s->grid.charts[2]->view->x(), 768 / 2.0, 0.5);
}

TEST_F(ChartFlow, TheWallFadesAwayEvenWhenATabTapCancelsTheKit) {
  launchToChart();
  ChartScreen* s = screen();
  s->previousChart();  // past the first chart: the wall
  ASSERT_NE(h.find("chart.wall"), nullptr);
  h.advance(100);
  tapObject("tab.2");
  // Undisturbed, the wall is gone within 520 ms; now 700 ms have passed, so one still standing
  // would mean its fade was stopped.
  h.advance(600);
  EXPECT_EQ(h.find("chart.wall"), nullptr);
}

TEST_F(ChartFlow, ARelaunchInOneProcessLeavesNothingOfTheLastRunBehind) {
  // Every display object on the stage, and every running timer and transition.
  std::function<std::size_t(const engine::DisplayObject&)> objects = [&](const engine::DisplayObject& o) {
    // Counts the object itself, then adds the totals of its children. The lambda can call itself
    // because objects is a std::function with a declared type, which auto would not allow.
    std::size_t n = 1;
    if (auto* g = dynamic_cast<const engine::Group*>(&o))
      for (std::size_t i = 0; i < g->numChildren(); ++i) n += objects(*g->child(i));
    return n;
  };
  auto left = [&] {
    return std::tuple{objects(h.stage()), h.rt().timers().count(), h.rt().transitions().count()};
  };
  std::optional<decltype(left())> afterFirst;
  for (int run = 0; run < 3; ++run) {
    // SetUp ran once for the whole test, so each run has to reset the app's state itself.
    ResetApp();
    launchToChart();
    ASSERT_NE(h.find("sideMenu"), nullptr);
    entry.reset();
    h.frame();
    EXPECT_EQ(h.find("sideMenu"), nullptr) << run;
    EXPECT_EQ(std::get<1>(left()), 0u) << run;
    EXPECT_EQ(std::get<2>(left()), 0u) << run;
    // The stage's standing layers stay from the first run on; nothing else.
    if (!afterFirst) afterFirst = left();
    // Timers and transitions must be at zero, but the object count only has to equal the one after
    // the first run, so anything that piles up from run to run fails here.
    EXPECT_EQ(left(), *afterFirst) << run;
  }
}
