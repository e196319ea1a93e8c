// The chart app end to end on the virtual clock: start-up, the language
// choice, the splash, the four charts, swipes, card taps and the back key.

#include <gtest/gtest.h>

#include <fstream>

#include "chart/card.h"
#include "chart/chart_app.h"
#include "chart/chart_screen.h"
#include "chart/entry.h"
#include "engine/audio/audio.h"
#include "engine/native/native.h"
#include "engine/scene/scene_manager.h"
#include "engine/services/ads.h"
#include "engine/widget/scroll_view.h"
#include "foundation/global.h"
#include "tests/support/harness.h"

using namespace chart;
using testing_support::Harness;

namespace {

struct ChartFlow : ::testing::Test {
  Harness h;
  std::unique_ptr<ChartEntry> entry;
  bool online = false;

  void SetUp() override {
    ResetApp();
    ResetGlobal();
  }
  void TearDown() override { entry.reset(); }

  void writeSettings(const std::string& text) { std::ofstream(h.documentsDir() / "settings.json") << text; }
  std::optional<ChartSettings> saved() { return SettingsFile(h.documentsDir() / "settings.json").read(); }

  void launch(engine::DeviceProfile dev = engine::defaultDeviceProfile()) {
    EntryOptions o;
    o.documentsDir = h.documentsDir();
    o.simulatedAudio = true;
    o.device = dev;
    dev.isSimulator = false;
    o.onlineTest = [this](double, std::function<void()> on, std::function<void()> off) { online ? on() : off(); };
    entry = std::make_unique<ChartEntry>(h.rt(), o);
    entry->start();
    h.frame();
  }
  std::string scene() { return entry->scenes().currentName(); }
  ChartScreen* screen() { return entry->scenes().getSceneAs<ChartScreen>("portraitscene"); }
  engine::audio::SimBackend& sim() { return *entry->audio().sim(); }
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
    h.advance(2400);
    ASSERT_EQ(scene(), "portraitscene");
  }
  std::shared_ptr<ChartCard> card(int chart, int pos) {
    return screen()->charts[static_cast<std::size_t>(chart - 1)]->allCards[static_cast<std::size_t>(pos - 1)];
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
  EXPECT_EQ(saved()->language, 2);
  EXPECT_EQ(h.find("languageDialog"), nullptr);
  h.advance(2400);
  EXPECT_EQ(scene(), "portraitscene");
  EXPECT_EQ(App().language(), 2);
}

TEST_F(ChartFlow, LaterLaunchGoesToTheSplashAndTheChart2000msLater) {
  writeSettings(R"({"language":1,"version":"1.3.5","opened":3,"displayMode":1})");
  launch();
  EXPECT_EQ(h.find("languageDialog"), nullptr);
  EXPECT_EQ(scene(), "splashscene");
  const double t0 = h.rt().getTimer();
  while (scene() == "splashscene" && h.rt().getTimer() - t0 < 5000) h.frame();
  EXPECT_NEAR(h.rt().getTimer() - t0, 2000, 20);
  EXPECT_EQ(scene(), "portraitscene");
  EXPECT_EQ(saved()->opened, 4);
  h.advance(400);
  ASSERT_NE(screen(), nullptr);
  EXPECT_EQ(entry->scenes().getScene("splashscene"), nullptr) << "the splash is removed once left";
}

TEST_F(ChartFlow, CorruptSettingsEndInTheDefaultsAndARunningChart) {
  writeSettings("{\"language\": 9, \"displayMode\": \"photo\", ");
  launch();
  ASSERT_NE(h.find("languageDialog"), nullptr);  // no language: the choice is forced again
  h.advance(500);
  tapObject("language.en");
  h.advance(3200);
  ASSERT_EQ(scene(), "portraitscene");
  auto s = saved();
  ASSERT_TRUE(s);
  EXPECT_EQ(s->language, 1);
  EXPECT_EQ(s->displayMode, 3);
  EXPECT_EQ(s->version, "1.3.5");
  EXPECT_EQ(card(1, 1)->photo->alpha(), 0.125);
}

TEST_F(ChartFlow, FourChartsInOrderAndSwipesBetweenThem) {
  launchToChart();
  ChartScreen* s = screen();
  ASSERT_EQ(s->charts.size(), 4u);
  const char* names[] = {"consonants", "vowels", "tones", "numbers"};
  const std::size_t counts[] = {44, 32, 4, 10};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(s->charts[i]->name, names[i]);
    EXPECT_EQ(s->charts[i]->index, i + 1);
    EXPECT_EQ(s->charts[i]->allCards.size(), counts[i]);
    EXPECT_EQ(s->charts[i]->view->isVisible(), i == 0);
  }
  // A swipe on a card: 40 px left, 2 px down.
  auto b = card(1, 1)->contentBounds();
  double x = (b.xMin + b.xMax) / 2, y = (b.yMin + b.yMax) / 2;
  h.drag(x, y, x - 40, y + 2, 4, 60);
  EXPECT_EQ(s->chartIndex, 2);
  h.advance(400);
  EXPECT_TRUE(s->charts[1]->view->isVisible());
  EXPECT_FALSE(s->charts[0]->view->isVisible());
  EXPECT_NEAR(s->charts[1]->view->x(), 768 / 2.0, 0.5);
  h.drag(x, y, x + 40, y + 2, 4, 60);
  EXPECT_EQ(s->chartIndex, 1);
  h.advance(400);
  // Past the first chart: the wall, and no change.
  h.drag(x, y, x + 40, y + 2, 4, 60);
  EXPECT_EQ(s->chartIndex, 1);
  ASSERT_NE(h.find("chart.wall"), nullptr);
  h.advance(600);
  EXPECT_EQ(h.find("chart.wall"), nullptr);
  // The tab row selects a chart at once.
  tapObject("tab.4");
  EXPECT_EQ(s->chartIndex, 4);
  EXPECT_TRUE(s->charts[3]->view->isVisible());
}

TEST_F(ChartFlow, ConsonantCardSpeaksOnSpeechChannelThenShowsItsPicture) {
  launchToChart();
  auto c = card(1, 1);
  ASSERT_TRUE(c->photo);
  sim().clearPlays();
  tapCard(c);
  EXPECT_TRUE(c->playing);
  ASSERT_FALSE(sim().plays().empty());
  const auto& p = sim().plays().back();
  EXPECT_NE(p.file.find("modules/voices/consonants/3585.mp3"), std::string::npos) << p.file;
  EXPECT_TRUE(p.channel == 31 || p.channel == 32) << p.channel;
  while (!sim().plays().back().endMs) h.frame();
  const double end = *sim().plays().back().endMs;
  h.advance(650);
  EXPECT_DOUBLE_EQ(c->photo->alpha(), 1);
  EXPECT_DOUBLE_EQ(c->midTxt->alpha(), 0);
  h.advance(end + 1850 - h.rt().getTimer());
  EXPECT_DOUBLE_EQ(c->photo->alpha(), 1) << "held 1800 ms";
  h.advance(700);
  EXPECT_DOUBLE_EQ(c->photo->alpha(), 0.125);
  EXPECT_DOUBLE_EQ(c->midTxt->alpha(), 1);
  EXPECT_FALSE(c->playing);
}

TEST_F(ChartFlow, NumeralShowsItsDigitAndAToneSpeaksVowelClip34) {
  launchToChart();
  tapObject("tab.4");
  auto n = card(4, 2);
  sim().clearPlays();
  tapCard(n);
  ASSERT_FALSE(sim().plays().empty());
  EXPECT_NE(sim().plays().back().file.find("modules/voices/numbers/1.mp3"), std::string::npos);
  while (!sim().plays().back().endMs) h.frame();
  const double end = *sim().plays().back().endMs;
  h.advance(520);
  EXPECT_DOUBLE_EQ(n->midTxt2->alpha(), 1);
  h.advance(end + 1490 - h.rt().getTimer());
  EXPECT_DOUBLE_EQ(n->midTxt2->alpha(), 1);
  h.advance(540);
  EXPECT_LT(n->midTxt2->alpha(), 1);
  h.advance(500);
  EXPECT_DOUBLE_EQ(n->midTxt2->alpha(), 0);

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
  h.key("back");
  EXPECT_EQ(h.find("toast"), nullptr);
  h.advance(2400);
  ASSERT_EQ(scene(), "portraitscene");
  EXPECT_TRUE(App().hasBackHandler());
}
