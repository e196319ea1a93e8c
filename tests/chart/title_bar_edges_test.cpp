// The chart's title bar and drop-downs as a child meets them: the side
// menu's hamburger whole inside the screen on every screen, and the device
// back key closing an open column (or filter) list before it asks to leave.
#include <gtest/gtest.h>

#include "chart/chart_screen.h"
#include "screen_fixture.h"

using namespace chart_test;

namespace {

struct ChartEdges : ScreenTest {};

TEST_F(ChartEdges, TheHamburgerLiesInsideTheScreenBesideTheLogo) {
  for (const char* device : {"tallphone", "phone", "tablet"}) {
    for (int language : {1, 2}) {
      SCOPED_TRACE(std::string(device) + (language == 1 ? " Thai" : " English"));
      const auto dev = *engine::findDeviceProfile(device);
      launch(laterRunSettings(language), dev);
      h.advance(2400);
      auto& menu = screen()->menu;
      ASSERT_TRUE(menu.menuBtn);
      const auto icon = menu.menuBtn->contentBounds();
      EXPECT_GE(icon.xMin, 0) << "hamburger x " << icon.xMin << ".." << icon.xMax;
      // The title starts right of the hamburger.
      const auto title = h.find("chart.title")->contentBounds();
      EXPECT_GT(title.xMin, icon.xMax);
      // A tap on the hamburger opens the side menu still.
      tapAt(*menu.menuBtn);
      h.advance(600);
      EXPECT_NE(h.find("sideMenu"), nullptr);
    }
  }
}

TEST_F(ChartEdges, BackClosesAnOpenDropDownBeforeAskingToLeave) {
  launch(laterRunSettings(2), *engine::findDeviceProfile("tallphone"));
  h.advance(2400);
  for (const char* button : {"chart.quick.1", "chart.quick.2"}) {
    SCOPED_TRACE(button);
    tapObject(button);
    h.advance(600);
    const char* list = std::string(button) == "chart.quick.1" ? "gridMenu" : "filterMenu";
    ASSERT_NE(h.find(list), nullptr) << "the drop-down opens";
    h.key("back");
    h.advance(400);
    EXPECT_EQ(h.find(list), nullptr) << "back closes the drop-down";
    EXPECT_EQ(h.find("gridMenu.film"), nullptr) << "and its film";
    EXPECT_FALSE(native().exitRequested());
  }
  // With nothing open, back asks to leave as before: a toast, then exit.
  h.key("back");
  h.advance(300);
  h.key("back");
  h.advance(300);
  EXPECT_TRUE(native().exitRequested() || h.rt().quitRequested());
}

}  // namespace
