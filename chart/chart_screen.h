#pragma once
// The chart screen ("portraitscene"): the title bar, the tab row of the four
// charts and the charts themselves, each a vertical scroll view holding a
// grid of cards. A swipe moves to the neighbouring chart (a slide of 300 ms);
// past the first or last chart a wall flashes at the edge for 500 ms. The
// device back key shows "Press again to exit" and leaves on a second press
// while that (or any) toast is fully shown.
//
// The screen is made of parts. Each is a member holding what it shows and
// the state it keeps, and lives and dies with the screen:
//   frame        background, title bar and the bands the overlays keep clear of
//   tabs         the tab row and the wall a swipe past either end flashes
//   grid         the records, the four charts, the chart shown, columns, filters
//   controls     the quick buttons and their drop-down lists (controls.cpp)
//   toast        the one toast (controls.h)
//   hourglass    the overlay over a chart rebuild (controls.h)
//   reading      the play-all button and automatic reading (auto_reading.cpp)
//   instruction  the instruction pages and the view-mode choice (instruction.cpp)
//   menu         the side menu and the full-screen banner (side_menu.cpp)
//   banner       the banner, its poll and the hide-ads offer (chart_ads.cpp)
// The screen's own operations, spread over those files, tie the parts
// together. Overlays on the top layer go with the screen's destroy.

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
class AdsBackend;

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

// The fixed frame: the background, the title bar, and the bands that the
// charts and every overlay keep clear of.
struct ChartFrame {
  engine::DisplayObjectPtr background;      // a swipe on it moves between the charts
  std::shared_ptr<engine::Rect> titleRect;  // the bar; its height sizes labels and buttons
  std::shared_ptr<engine::Text> titleTxt;   // the app name, or "Menu" while the side menu is open
  std::string appNameText;                  // the title while the side menu is closed
  double titleFontSize = 0;                 // 62.5 % of the bar, up to a multiple of 4 px
  double yTop = 0;                          // 95 under the notch band, else 0: overlays sit this much lower
  double yUnderTitle = 0;                   // the bar's lower edge above its rule: the drop-down lists hang from it
  double menuHeight = 0;                    // the content height minus the bar
  // The bar's height; 0.0625 H before the bar is made.
  double barHeight() const;
};

// The tab row of the four charts, and the wall.
struct ChartTabs {
  std::shared_ptr<SlashMenu> row;             // `index` is the selected chart
  std::weak_ptr<engine::DisplayObject> wall;  // the edge bar, while it fades
};

// The four charts and which one shows.
struct ChartGrid {
  std::map<ChartKind, std::vector<ChartRecord>> records;                // read when the screen is made
  std::vector<std::shared_ptr<Chart>> charts;                           // in chart order, once built
  std::shared_ptr<Chart> currentChart;                                  // the chart shown
  int chartIndex = 1;                                                   // its index, 1 to 4
  int columns = 2;                                                      // cards per row, 1 to 4
  std::array<std::string, 4> chartFilters{"all", "all", "all", "all"};  // the filter key of each chart
};

// The title bar's quick buttons and the drop-down lists they open.
struct ChartControls {
  engine::DisplayObjectPtr modeBtn, filterBtn, gridBtn;
  std::shared_ptr<GridMenu> filterMenu, gridMenu;  // the lists opened last
  int filterIndex = 0;                             // the row of the last filter chosen, from 1
  std::string filterName;                          // and its key
  // Closes the lists.
  void remove();
};

// The play-all button and the automatic reading it starts.
struct ChartReading {
  engine::DisplayObjectPtr playBtn;
  double oldXScale = 1, oldYScale = 1;                    // the button's resting scale
  engine::DisplayObjectPtr spinnerGroup;                  // turns in the button's place during a run
  std::shared_ptr<engine::Rect> filmRect;                 // the stop film of the current or last run
  engine::Handle autoPlayTimer;                           // the run's repeating kit timer
  int autoPlayCount = 0;                                  // the cards begun
  std::vector<std::shared_ptr<ChartCard>> autoPlayCards;  // the chart's cards when the run began
};

// The instruction pages with their sample card.
struct ChartInstruction {
  std::shared_ptr<ui::DotMenu> dots;
  std::shared_ptr<SampleCard> sampleCard;
  std::shared_ptr<Label> closeBtn;
  bool showInstructionFirstTime = false;  // the first run: the view-mode choice follows
  // Takes the pages, the sample card and the close button off the top layer.
  void remove();
};

// The side menu, its button in the title bar, and the full-screen banner.
struct ChartMenu {
  ui::SideMenuPtr mainMenu;
  engine::DisplayObjectPtr menuBtn;     // its x tells whether the menu is open (0: closed)
  engine::DisplayObjectPtr menuHit;     // the touch area over the bar's left part
  std::function<void()> pendingAction;  // what the chosen row does once the menu has closed
  std::shared_ptr<engine::Rect> fullAdFilm;
  engine::DisplayObjectPtr fullAd;
  std::shared_ptr<Label> fullAdCloseBtn;
  // Takes the menu and the full-screen banner off the top layer.
  void remove();
};

// The banner and the hide-ads offer.
struct ChartBanner {
  double adsHeight = 0;       // the banner's height, 0 while none is known
  engine::Handle bannerPoll;  // plain timer: kit-wide cancels leave it running
  bool isWatchVideoAsked = false;
  void cancelBannerPoll();
  // The ads trial by hand: the first provider heard beside the ad manager,
  // and the plain timer of its next try after an error.
  std::shared_ptr<AdsBackend> trialAds;
  engine::Handle trialRetry;
};

// What the ads trial by hand shows: "banner" or "interstitial"; onClosed
// runs when the interstitial has shown.
struct AdmobOptions {
  std::string type = "banner";
  std::function<void()> onClosed;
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

  // The text unit U: 3 % of the content height up to a multiple of 4 px.
  static double U();

  // Charts (chart_screen.cpp).
  std::shared_ptr<Chart> filterChart(const std::shared_ptr<Chart>& chart, const std::string& filter);
  void prepareCharts(bool keepPosition = false);
  void changeCharts(int index);
  void nextChart();
  void previousChart();
  bool scrollTo(const ChartCard& card, std::function<void()> onComplete = {});

  // Overlays the side menu and the ads open (instruction.cpp, side_menu.cpp, chart_ads.cpp).
  void showInstruction(std::function<void()> onClosed = {});
  void showFullAd();
  void closeFullAd(std::function<void()> onClosed = {});
  void showAds(std::function<void()> onShown = {});
  void removeBanner();
  // Layout and ads trials by hand, which no flow calls (chart_ads.cpp).
  // testAd: the screen as if a 90 px banner showed. showAdmob: a banner or
  // an interstitial straight from the first provider, past the ad manager's
  // gates, tried again 66 ms after each error.
  void testAd();
  void showAdmob(AdmobOptions o = {});

  ChartFrame frame;
  ChartTabs tabs;
  ChartGrid grid;
  ChartControls controls;
  Toast toast{frame};
  Hourglass hourglass{frame};
  ChartReading reading;
  ChartInstruction instruction;
  ChartMenu menu;
  ChartBanner banner;

 private:
  // chart_screen.cpp
  // The screen's parts, built in this order (create inserts them).
  engine::DisplayObjectPtr buildBackground();
  std::shared_ptr<engine::Group> buildTitleBar();
  void addMenuIcon(engine::Group& titleGroup, const engine::DisplayObjectPtr& logo, double logoRight, double titleY);
  void addQuickButtons(engine::Group& titleGroup, double q, double titleY);
  void buildTabRow();
  void buildPlayAllButton();
  // This screen while it lives: a callback made now finds nothing after.
  std::function<ChartScreen*()> aliveSelf() {
    std::weak_ptr<int> alive = alive_;
    return [this, alive]() -> ChartScreen* { return alive.expired() ? nullptr : this; };
  }
  std::shared_ptr<Chart> createChart(int columns, ChartKind kind);
  std::shared_ptr<Chart> buildChart(const std::shared_ptr<Chart>& from,
                                    const std::vector<std::shared_ptr<ChartCard>>& cards);
  void wireCard(ChartCard& card);
  void resetAllCards();
  void showWall(bool rightEdge);
  void onBackKey();
  void cancelSpeech();

  // controls.cpp: the quick buttons, wired with the play-all button and the
  // side menu as part of create.
  void installControls();
  void toggleButtonsVisibility(int chartIndex);
  void onFilterBtnRelease();
  void onGridBtnRelease();
  void onModeBtnRelease();
  void changeDisplayMode(int mode);
  bool isOffScreen(const ChartCard& card) const;

  // auto_reading.cpp
  void onPlayBtnRelease();
  void autoPlay();
  void stopAutoPlay(std::function<void()> onComplete);

  // instruction.cpp
  void closeInstruction(std::function<void()> onClosed = {});
  void showSampleCard(int page = 1);
  std::shared_ptr<Dialog> showSelectDisplayMode(std::function<void()> onClosed, bool noCloseBtn);
  void setDisplayMode(int mode);
  engine::DisplayObjectPtr createChoiceBox(int mode, const std::weak_ptr<Dialog>& dialog);

  // side_menu.cpp
  void prepareMenu();
  void toggleMenu(ToggleOptions o = {});
  void closeMenu();

  // chart_ads.cpp: what follows the screen's first display (the first-run
  // chain, or the rating prompt), then the banner.
  void startShowSequence();
  void showBanner();
  void restoreBanner();
  void showWatchVideoDialog(bool force = false);
  void makeRoom();

  std::shared_ptr<Speaker> speaker_;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
  bool armed_ = false;  // a scroll's touch may still become a swipe
};

}  // namespace chart
