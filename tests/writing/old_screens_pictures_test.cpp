// Pictures of the older tracing screens on the phone, the tall phone and
// the tablet, in Thai and English, compared with goldens (tests/support/
// golden.h states the tolerance): the scored screen half traced, its
// result frame, and the free screen after its reveal with a stroke begun.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "engine/native/device.h"
#include "tests/writing/picture_harness.h"
#include "tests/writing/old_screens_fixture.h"
#include "foundation/global.h"

using oldscreens::along;
using oldscreens::Screens;
using oldscreens::strokeWays;

namespace {

void forEveryScreen(const std::function<void(testing_support::HarnessOptions, Language, const std::string&)>& fn) {
  // Each screen is the device itself: its pixels are the content area, as
  // the game entry makes it there.
  for (const char* name : {"tablet", "phone", "tallphone"})
    for (Language lang : {Language::Thai, Language::English}) {
      const engine::DeviceProfile dev = *engine::findDeviceProfile(name);
      engine::setDevice(dev);
      engine::SoftwareRenderer* sw = nullptr;
      fn(writing_pictures::pixels(dev.pixelWidth, dev.pixelHeight, sw), lang,
         std::string(name) + (lang == Language::Thai ? "-th" : "-en"));
      engine::setDevice(engine::defaultDeviceProfile());
    }
}

// The background colour and the photo frame are drawn at random: pinned.
struct Pinned {
  std::function<int(int, int)> before = oldboard::randomInt();
  explicit Pinned(int pick) {
    oldboard::randomInt() = [pick](int lo, int hi) { return std::clamp(pick, lo, hi); };
  }
  ~Pinned() { oldboard::randomInt() = before; }
};

}  // namespace

TEST(OldScreensPictures, ScoredTracingAndResultOnEveryDevice) {
  forEveryScreen([](testing_support::HarnessOptions o, Language lang, const std::string& tag) {
    Pinned pin(3);
    Screens s(std::move(o), lang);
    auto& w = s.scored("ก");
    auto& b = *w.board();
    auto way = along(strokeWays(b)[0]);
    way.resize(way.size() / 2);
    s.touch(b, way, false);
    s.h.advance(400);
    EXPECT_TRUE(testing_support::matchesGolden(s.h.picture().get(), "writing/oldscreens-trace-" + tag)) << tag;
    auto rest = along(strokeWays(b)[0]);
    rest.erase(rest.begin(), rest.begin() + static_cast<long>(way.size()));
    for (auto& p : rest) {
      auto c = s.at(b, p.x, p.y);
      s.h.touchMoved(c.x, c.y);
    }
    auto end = s.at(b, rest.back().x, rest.back().y);
    s.h.touchEnded(end.x, end.y);
    ASSERT_TRUE(w.isComplete()) << tag;
    s.h.advance(1200);
    w.closePhotoCard();
    s.h.advance(20000);
    EXPECT_TRUE(testing_support::matchesGolden(s.h.picture().get(), "writing/oldscreens-result-" + tag)) << tag;
  });
}

TEST(OldScreensPictures, PhotoCardOnEveryDevice) {
  forEveryScreen([](testing_support::HarnessOptions o, Language lang, const std::string& tag) {
    Pinned pin(3);
    Screens s(std::move(o), lang);
    auto& w = s.scored("ก");
    auto& b = *w.board();
    s.touch(b, along(strokeWays(b)[0]));
    s.h.advance(1200);
    ASSERT_EQ(w.state(), STATE_SHOW_PHOTO) << tag;
    EXPECT_TRUE(testing_support::matchesGolden(s.h.picture().get(), "writing/oldscreens-photo-" + tag)) << tag;
  });
}

TEST(OldScreensPictures, FreeTracingAfterTheRevealOnEveryDevice) {
  forEveryScreen([](testing_support::HarnessOptions o, Language lang, const std::string& tag) {
    Pinned pin(4);
    Screens s(std::move(o), lang);
    auto& f = s.free("ญ", 33 + 30 * 300 + 2000);
    auto& b = *f.board();
    auto way = along(strokeWays(b, false)[0]);
    way.resize(way.size() / 3);
    s.touch(b, way, false);
    s.h.advance(300);
    EXPECT_TRUE(testing_support::matchesGolden(s.h.picture().get(), "writing/oldscreens-free-" + tag)) << tag;
  });
}
