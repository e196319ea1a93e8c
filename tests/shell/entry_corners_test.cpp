// The shell's corner parts (the home button and the star and coin bars) over
// the letter map and the minigame menu, as the menu's buttons open them, on
// the phone, the tall phone and the tablet in both languages: below the tall
// phone's notch band, and clear of the minigame menu's header.

#include <gtest/gtest.h>

#include "shell_fixture.h"
#include "foundation/global.h"

using namespace shell_test;

namespace {

bool meet(const engine::Bounds& a, const engine::Bounds& b) {
  return a.xMin < b.xMax && b.xMin < a.xMax && a.yMin < b.yMax && b.yMin < a.yMax;
}

}  // namespace

TEST(EntryCorners, TheMapAndTheMinigameMenuOnEveryScreen) {
  for (const auto& s : testing_support::kPictureScreens)
    for (int language : {1, 2}) {
      const std::string tag = std::string(s.name) + (language == 1 ? "-th" : "-en");
      const double band = std::string(s.name) == "tallphone" ? 95 : 0;
      for (const auto& [button, golden] : {std::pair{"menu-play", "map"}, {"menu-minigame", "minigame-menu"}}) {
        Game g(s.name, true);
        g.returningPlayer(language);
        g.start();
        Global().player->isMinigameInstructionShowed = true;
        g.h.advance(9500);
        tapObject(g, button);
        g.h.advance(2500);
        ASSERT_EQ(g.dev.pixelWidth, s.w);
        ASSERT_EQ(g.dev.pixelHeight, s.h);
        std::vector<engine::Bounds> corners;
        for (const char* name : {"homeButton", "starsGroup", "coinsGroup"}) {
          auto* o = g.h.find(name);
          ASSERT_TRUE(o && o->isVisible()) << tag << " " << name;
          corners.push_back(o->contentBounds());
          EXPECT_GE(corners.back().yMin, band + 10) << tag << " " << name;
        }
        if (std::string(golden) == "minigame-menu") {
          for (const char* name : {"headerBg", "pageSelector"}) {
            auto* o = g.h.find(name);
            ASSERT_TRUE(o) << tag << " " << name;
            for (const auto& c : corners) EXPECT_FALSE(meet(c, o->contentBounds())) << tag << " " << name;
          }
        }
        EXPECT_TRUE(testing_support::matchesGolden(g.h.picture().get(), "shell/" + std::string(golden) + "-" + tag));
      }
    }
}
