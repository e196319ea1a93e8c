// The chart at rest, through its entry on the virtual clock with the app's
// own ads provider (as the program runs): once the banner is up, no frame
// has anything to do and nothing is drawn; the one timer due is the banner
// poll, every 5 s. The run loop sleeps between them (engine's RunLoop tests).

#include <gtest/gtest.h>

#include <iterator>
#include <set>

#include "engine/backend/software_renderer.h"
#include "screen_fixture.h"

using namespace chart_test;

namespace {
struct ChartAtRest : ScreenTest {
  ChartAtRest() : ScreenTest(*engine::findDeviceProfile("phone")) { houseAds = true; }
};
}  // namespace

TEST_F(ChartAtRest, NothingDueButTheBannerPollAndNothingDrawnInBothLanguages) {
  for (int language : {1, 2}) {
    const std::string settings = laterRunSettings(language);
    SCOPED_TRACE(settings);
    auto renderer = std::make_unique<engine::SoftwareRenderer>(h.rt());
    const auto* drawn = renderer.get();
    h.rt().setRenderer(std::move(renderer));
    launch(settings);
    h.advance(6000);  // the first banner poll has put the banner up and made room for it
    ASSERT_GT(screen()->banner.adsHeight, 0);
    ASSERT_TRUE(h.rt().restUntil());

    const int framesDrawn = drawn->frames();
    ASSERT_GT(framesDrawn, 0);
    int busyFrames = 0;
    std::set<double> dues;
    const double start = h.rt().getTimer();
    for (int i = 0; i < 60 * 30; ++i) {
      h.frame();
      if (const auto until = h.rt().restUntil()) {
        dues.insert(*until);
      } else {
        ++busyFrames;
      }
    }
    EXPECT_EQ(busyFrames, 0);
    EXPECT_EQ(drawn->frames(), framesDrawn);
    // In 30 s: six polls, 5 s apart, and nothing else ever due.
    ASSERT_GE(dues.size(), 6u);
    ASSERT_LE(dues.size(), 7u);
    EXPECT_GT(*dues.begin(), start);
    for (auto a = dues.begin(), b = std::next(a); b != dues.end(); ++a, ++b) EXPECT_NEAR(*b - *a, 5000, 1e-6);
    h.rt().setRenderer(nullptr);
  }
}
