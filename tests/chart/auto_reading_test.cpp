// Automatic reading on the virtual clock: its timeline, the row scrolls, the
// stop by a tap and the natural end with its interstitial.

#include <algorithm>
#include <cmath>

#include "engine/display/text.h"

#include "tests/chart/screen_fixture.h"

using namespace chart_test;

namespace {

// Swaps a recording speaker in before launch, so the tests check the reading by what was said and
// when on the virtual clock. The order is launchAndRecord, any change of chart, columns or filter,
// then start, then until.
struct AutoReading : ScreenTest {
  struct Spoken {
    Utterance id;
    double at;
  };
  // Records what the cards say, then says it with the speech module's clips.
  struct Recorder : Speaker {
    AutoReading& test;
    ClipSpeaker clips;
    explicit Recorder(AutoReading& t) : test(t) {}
    // The attempt is recorded before the silent list is consulted, so an item without a clip still
    // appears in spoken. For such an item done is never called and only the false result tells the
    // reader to go on.
    bool say(const Utterance& what, std::function<void()> done) override {
      test.spoken.push_back({what, test.h.rt().getTimer()});
      if (std::find(test.silent.begin(), test.silent.end(), what) != test.silent.end()) return false;
      return clips.say(what, std::move(done));
    }
    void cancel() override { clips.cancel(); }
  };
  std::vector<Spoken> spoken;
  std::vector<Utterance> silent;  // items without a clip

  void launchAndRecord(const std::string& settings = R"({"language":1,"version":"1.3.5","opened":2,"nextAsk":99})") {
    speaker = std::make_shared<Recorder>(*this);
    launch(settings);
  }
  void start() {
    h.advance(1100);  // past the play button's one-second guard
    tapAt(*screen()->reading.playBtn);
  }
  // Runs frames until n items were spoken (or the time is up).
  void until(std::size_t n, double maxMs = 60000) {
    // Nothing here asserts that n was reached: when maxMs runs out, spoken may hold fewer items.
    h.runFramesUntil([&] { return spoken.size() >= n; }, maxMs);
  }
  // Falls below zero as the chart scrolls towards later rows.
  double y() { return screen()->grid.currentChart->view->getContentPosition().y; }
  std::string toastText() {
    return screen()->toast.text();
  }
};

// Tolerance unit in ms: events are noticed on frames, so 2 * kFrame accepts a moment up to 34 ms
// off.
constexpr double kFrame = 17;

}  // namespace

TEST_F(AutoReading, TwoColumnsOfConsonantsWithTheScrollPause) {
  launchAndRecord();
  start();
  const double tapped = h.rt().getTimer();
  EXPECT_EQ(toastText(), "AutoPlay has started.");
  EXPECT_TRUE(logged("AUTOPLAY"));
  until(1);
  ASSERT_EQ(spoken.size(), 1u);
  EXPECT_FALSE(native().idleTimer()) << "the screen stays awake while it runs";
  // 1300 ms toast, 300 ms fade, 600 ms, then card 1 is highlighted; 500 ms later it speaks.
  EXPECT_NEAR(spoken[0].at - tapped, 1600 + 600 + 500, 2 * kFrame);
  EXPECT_EQ(spoken[0].id, card(1, 1)->utterance);
  until(2);
  EXPECT_NEAR(spoken[1].at - spoken[0].at, 4000, 2 * kFrame);
  // Card 3 begins a row: the step scrolls it to the top first.
  h.advance(4000 - 500 + 250);
  // Card 2's step came 500 ms before its speech, so card 3's step falls 3500 ms after that speech;
  // the 3750 ms advance lands halfway through the 500 ms scroll.
  EXPECT_LT(y(), 0) << "scrolling";
  auto c3 = card(1, 3);
  EXPECT_TRUE(!c3->focusRect || c3->focusRect->alpha() == 0) << "highlighted only when the scroll has ended";
  until(3);
  EXPECT_NEAR(spoken[2].at - spoken[1].at, 4000 + 500, 3 * kFrame);
  // A card's y is its centre, so taking off half the height gives its top edge, which the scroll
  // brings to the top of the view.
  EXPECT_NEAR(y(), -(c3->y() - c3->cardHeight / 2), 0.5);
  until(4);
  EXPECT_NEAR(spoken[3].at - spoken[2].at, 4000, 3 * kFrame) << "one interval after the scroll ended";
  EXPECT_EQ(spoken[3].id, card(1, 4)->utterance);
}

TEST_F(AutoReading, OneColumnScrollsEveryCardAfterTheFirst) {
  launchAndRecord();
  screen()->grid.columns = 1;
  // Lays the charts out again with the new column count, before the reading starts.
  screen()->prepareCharts();
  start();
  until(1);
  double lastY = y();
  for (std::size_t k = 2; k <= 4; ++k) {
    until(k);
    // With one card to a row each of these steps scrolls first: 4000 + 500 = 4500 ms.
    EXPECT_NEAR(spoken[k - 1].at - spoken[k - 2].at, 4500, 3 * kFrame) << k;
    EXPECT_LT(y(), lastY) << k;
    lastY = y();
  }
}

TEST_F(AutoReading, AFilteredChartReadsOnlyItsCardsAndAMissingClipDoesNotStopIt) {
  launchAndRecord();
  tapObject("tab.2");
  h.advance(1100);
  tapAt(*screen()->controls.filterBtn);
  h.advance(350);
  tapObject("gridMenu.row.1");  // short
  h.advance(100);
  std::vector<Utterance> expected;
  for (auto& c : screen()->grid.currentChart->cards) expected.push_back(c->utterance);
  // Three or more cards leave one on either side of the silent second card; fewer than allCards
  // proves that the filter took effect.
  ASSERT_GE(expected.size(), 3u);
  ASSERT_LT(expected.size(), screen()->grid.currentChart->allCards.size());
  silent.push_back(expected[1]);
  start();
  until(expected.size(), 120000);
  std::vector<Utterance> ids;
  for (auto& s : spoken) ids.push_back(s.id);
  EXPECT_EQ(ids, expected);
}

TEST_F(AutoReading, ATapDuringTheStartToastStopsItBeforeAnyCard) {
  launchAndRecord();
  start();
  // Still inside the 1300 ms toast; the first card would speak only about 2700 ms after the tap on
  // play.
  h.advance(800);
  h.tap(300, 600);
  EXPECT_EQ(toastText(), "AutoPlay has stopped.");
  h.advance(20000);
  EXPECT_TRUE(spoken.empty());
  EXPECT_EQ(countCalls("show interstitial"), 0);
  EXPECT_TRUE(native().idleTimer());
  EXPECT_DOUBLE_EQ(screen()->reading.playBtn->alpha(), 1);
  EXPECT_DOUBLE_EQ(screen()->reading.playBtn->xScale(), screen()->reading.oldXScale);
}

TEST_F(AutoReading, ATapDuringTheRunStopsSpeechAndResetsTheCards) {
  launchAndRecord();
  start();
  until(1);
  h.advance(100);
  // Speech may be on either channel, so one playing is enough here, while after the tap both must
  // be quiet.
  ASSERT_TRUE(entry->audio().isChannelPlaying(31) || entry->audio().isChannelPlaying(32));
  h.tap(300, 600);
  EXPECT_FALSE(entry->audio().isChannelPlaying(31) || entry->audio().isChannelPlaying(32));
  EXPECT_EQ(toastText(), "AutoPlay has stopped.");
  h.advance(350);
  auto c1 = card(1, 1);
  EXPECT_DOUBLE_EQ(c1->focusRect->alpha(), 0);
  EXPECT_DOUBLE_EQ(c1->photo->alpha(), 0.125) << "back at rest";
  h.advance(20000);
  EXPECT_EQ(spoken.size(), 1u);
  EXPECT_EQ(countCalls("show interstitial"), 0) << "no ad after a stop by the user";
  // The film is gone: the chart takes taps again.
  tapAt(*card(1, 2));
  // The tapped card speaks through the same recorder, within the tap itself, so no time needs to
  // pass.
  EXPECT_EQ(spoken.size(), 2u);
}

TEST_F(AutoReading, TheNaturalEndShowsTheStopToastThenAsksForAnAd) {
  launchAndRecord();
  tapObject("tab.3");  // four tone marks, 2500 ms apart
  start();
  until(4);
  ASSERT_EQ(spoken.size(), 4u);
  const double last = spoken[3].at - 500;  // the step of card 4
  // The limit is a duration, so the absolute deadline last + 5000 has the current time taken off.
  h.runFramesUntil([&] { return toastText() == "AutoPlay has stopped."; }, last + 5000 - h.rt().getTimer());
  EXPECT_NEAR(h.rt().getTimer() - last, 2500 + 500, 2 * kFrame) << "500 ms after the step that finds no card";
  const double stopped = h.rt().getTimer();
  EXPECT_EQ(countCalls("show interstitial"), 0);
  h.runFramesUntil([&] { return countCalls("show interstitial") > 0; }, 5000);
  // The ad request follows the toast's 1300 ms, its 300 ms fade and a further 1000 ms: 2600 ms in
  // all.
  EXPECT_NEAR(h.rt().getTimer() - stopped, 1300 + 300 + 1000, 3 * kFrame);
  EXPECT_TRUE(native().idleTimer());
}
