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
#include "chart/controls.h"
#include "chart/instruction.h"
#include "chart/side_menu.h"
#include "engine/scene/scene_manager.h"
#include "engine/time/timers.h"
#include "ui/vdotmenu.h"
#include "ui/vmenu.h"

namespace engine {
class ScrollView;
class Rect;
class Text;
}  // namespace engine

namespace chart {

class SlashMenu;
class Dialog;

struct Chart {
  ChartKind kind = ChartKind::Consonants;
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
  // Every card says its item through speaker (null: the cards stay silent).
  explicit ChartScreen(std::shared_ptr<Speaker> speaker);
  ~ChartScreen() override;

  void create(engine::SceneEvent& e) override;
  void show(engine::SceneEvent& e) override;
  void hide(engine::SceneEvent& e) override;
  void destroy(engine::SceneEvent& e) override;

  // Charts.
  std::shared_ptr<Chart> createChart(int columns, ChartKind kind);
  std::shared_ptr<Chart> filterChart(const std::shared_ptr<Chart>& chart, const std::string& filter);
  void prepareCharts(bool keepPosition = false);
  void changeCharts(int index);
  void nextChart();
  void previousChart();
  void resetAllCards();
  bool scrollTo(const ChartCard& card, std::function<void()> onComplete = {});
  void onBackKey();

  // State.
  std::array<std::string, 4> chartFilters{"all", "all", "all", "all"};
  std::map<ChartKind, std::vector<ChartRecord>> records;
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

  // --- Controls, toast and hourglass (controls.cpp) ---------------------
  // The text unit U: 3 % of the content height up to a multiple of 4 px.
  static double U();
  // Wires the title bar's buttons and the play-all button, makes the busy
  // indicator and the side menu; part of create.
  void installControls();
  void toggleButtonsVisibility(int chartIndex);
  void onFilterBtnRelease();
  void onGridBtnRelease();
  void onModeBtnRelease();
  void changeDisplayMode(int mode);
  void showNotify(NotifyOptions o);
  void removeNotify();
  void loading();
  void loaded();
  // Shows the hourglass, runs work 33 ms later (kit) and hides it. A kit
  // cancel-all in between never leaves the overlay up: the work then runs
  // on a plain timer instead.
  void behindOverlay(std::function<void()> work);
  bool isOffScreen(const ChartCard& card) const;
  bool hourglassShowing() const;
  // Removes what the screen put on the top layer (its destroy).
  void removeOverlays();
  engine::DisplayObjectPtr hourglass;
  std::shared_ptr<engine::Rect> hourglassFilm;
  std::shared_ptr<GridMenu> filterMenu, gridMenu;
  int filterIndex = 0;
  std::string filterName;
  engine::DisplayObjectPtr menuHit;
  std::string appNameText;

  // --- Automatic reading (auto_reading.cpp) -------------------------------
  void onPlayBtnRelease();
  void autoPlay();
  void stopAutoPlay(std::function<void()> onComplete);
  engine::DisplayObjectPtr spinnerGroup;
  std::shared_ptr<engine::Rect> filmRect;  // the stop film of the current or last run
  engine::Handle autoPlayTimer;
  double oldXScale = 1, oldYScale = 1;
  int autoPlayCount = 0;
  std::vector<std::shared_ptr<ChartCard>> autoPlayCards;

  // --- Instruction and view-mode choice (instruction.cpp) -----------------
  void showInstruction(std::function<void()> onClosed = {});
  void closeInstruction(std::function<void()> onClosed = {});
  void showSampleCard(int page = 1);
  std::shared_ptr<Dialog> showSelectDisplayMode(std::function<void()> onClosed, bool noCloseBtn);
  void setDisplayMode(int mode);
  engine::DisplayObjectPtr createChoiceBox(int mode, const std::weak_ptr<Dialog>& dialog);
  std::shared_ptr<ui::DotMenu> dots;
  std::shared_ptr<SampleCard> sampleCard;
  std::shared_ptr<Label> closeBtn;
  bool showInstructionFirstTime = false;

  // --- Side menu (side_menu.cpp) -------------------------------------------
  void prepareMenu();
  void toggleMenu(ToggleOptions o = {});
  void closeMenu();
  void showFullAd();
  void closeFullAd(std::function<void()> onClosed = {});
  ui::SideMenuPtr mainMenu;
  std::function<void()> pendingAction;
  std::shared_ptr<engine::Rect> fullAdFilm;
  engine::DisplayObjectPtr fullAd;
  std::shared_ptr<Label> fullAdCloseBtn;

  // --- Ads on the chart screen (chart_ads.cpp) ---------------------------
  // What follows the screen's first display: the first-run chain, or the
  // rating prompt; then the banner.
  void startShowSequence();
  void showBanner();
  void restoreBanner();
  void removeBanner();
  void showWatchVideoDialog(bool force = false);
  void showAds(std::function<void()> onShown = {});
  void makeRoom();
  void cancelBannerPoll();
  // A layout trial by hand (no flow calls it): the screen as if a 90 px banner showed.
  void testAd();
  bool isWatchVideoAsked = false;
  engine::Handle bannerPoll;  // plain timer: kit-wide cancels leave it running

 private:
  void swipeArm(bool on) { armed_ = on; }
  void showWall(bool rightEdge);
  void removeToast();
  std::shared_ptr<Chart> buildChart(const std::shared_ptr<Chart>& from, const std::vector<std::shared_ptr<ChartCard>>& cards);
  void wireCard(ChartCard& card);
  void cancelSpeech();
  std::shared_ptr<Speaker> speaker_;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
  bool armed_ = false;
};

}  // namespace chart
