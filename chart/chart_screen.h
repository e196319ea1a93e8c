#pragma once
// The chart screen ("portraitscene"): the title bar, the tab row of the four
// charts and the charts themselves, each a vertical scroll view holding a
// grid of cards. A swipe moves to the neighbouring chart (a slide of 300 ms);
// past the first or last chart a wall flashes at the edge for 500 ms. The
// device back key shows "Press again to exit" and leaves on a second press
// while that (or any) toast is fully shown.

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "chart/card.h"
#include "chart/chart_data.h"
#include "engine/scene/scene_manager.h"

namespace engine {
class ScrollView;
class Rect;
class Text;
}  // namespace engine

namespace chart {

class SlashMenu;

struct Chart {
  std::string name;
  int index = 0;  // 1 to 4
  double top = 0;
  std::shared_ptr<engine::ScrollView> view;
  std::shared_ptr<engine::Group> group;  // the card grid
  std::vector<std::shared_ptr<ChartCard>> allCards, cards;
  std::string filter = "all";
  int columns = 2;
  double spacing = 0;
  double gridWidth = 0, gridHeight = 0;
};

class ChartScreen : public engine::Scene {
 public:
  ChartScreen();
  ~ChartScreen() override;

  void create(engine::SceneEvent& e) override;
  void show(engine::SceneEvent& e) override;
  void hide(engine::SceneEvent& e) override;
  void destroy(engine::SceneEvent& e) override;

  // Charts.
  std::shared_ptr<Chart> createChart(int columns, const std::string& chartName);
  std::shared_ptr<Chart> filterChart(const std::shared_ptr<Chart>& chart, const std::string& filter);
  void prepareCharts(bool keepPosition = false);
  void changeCharts(int index);
  void nextChart();
  void previousChart();
  void resetAllCards();
  bool scrollTo(const ChartCard& card, std::function<void()> onComplete = {});
  void onBackKey();

  // State.
  std::array<std::string, 4> chartNames{"consonants", "vowels", "tones", "numbers"};
  std::array<std::string, 4> chartFilters{"all", "all", "all", "all"};
  std::map<std::string, std::vector<ChartRecord>> records;
  std::vector<std::shared_ptr<Chart>> charts;
  std::shared_ptr<Chart> currentChart;
  int chartIndex = 1;
  int columns = 2;
  double yTop = 0, yUnderTitle = 0, menuHeight = 0, adsHeight = 0, titleFontSize = 0;
  std::shared_ptr<engine::Rect> titleRect;
  std::shared_ptr<engine::Text> titleTxt;
  std::shared_ptr<SlashMenu> menu;
  engine::DisplayObjectPtr playBtn, menuBtn, modeBtn, filterBtn, gridBtn, background;
  std::weak_ptr<engine::DisplayObject> notifier, wall;

  // Speaks a card's item; the entry installs the speech module's dispatch.
  static SpeakFn speakHook;

 private:
  void swipeArm(bool on) { armed_ = on; }
  void showWall(bool rightEdge);
  void removeToast();
  std::shared_ptr<Chart> buildChart(const std::shared_ptr<Chart>& from, const std::vector<std::shared_ptr<ChartCard>>& cards);
  void wireCard(ChartCard& card);
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
  bool armed_ = false;
};

}  // namespace chart
