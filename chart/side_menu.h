#pragma once
// The chart screen's side menu panel: a white column of rows sliding in
// from the left under the title bar, over a black film that dims the rest
// of the screen below the title bar.
//
// Slides run on plain transitions, outside the timer and transition kit, so
// the screen's kit-wide cancels (tab taps, rebuilds, page turns) never stop
// a menu halfway. A touch that begins on the film calls filmListener; a left
// swipe on the panel closes it; a row lifts into listener(row).

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/display/display_object.h"
#include "engine/time/timers.h"

namespace engine {
class Rect;
class Text;
}  // namespace engine

namespace chart {

struct SideMenuRow {
  std::string name;  // its text
  std::shared_ptr<engine::Group> group;
  std::shared_ptr<engine::Rect> background;
};

struct SideMenuOptions {
  double width = 0;       // 0: half the content width
  double height = 0;      // 0: the content height
  double y = 0;           // the panel's top
  double duration = 500;  // slide time, ms
  double fontSize = 0;    // 0: 3 % of the content height up to a multiple of 4
  double lineHeight = 0;  // 0: 5 % of the content height
  std::function<void(const SideMenuRow& row)> listener;
  std::function<void()> onShow, onShown, onHide, onHidden, filmListener;
};

// How the chart screen opens or closes its side menu.
struct ToggleOptions {
  double duration = 300;  // ms
  std::function<void()> onComplete;  // the duration later
  bool skipAds = false;   // closing asks for no interstitial
};

class SideMenu {
 public:
  explicit SideMenu(SideMenuOptions o);
  ~SideMenu();
  SideMenu(const SideMenu&) = delete;
  SideMenu& operator=(const SideMenu&) = delete;

  void addItem(const std::string& text, const std::string& icon, const std::string& tint);
  // Adds any object inside the panel (in panel coordinates, origin top-left).
  void insert(const engine::DisplayObjectPtr& o);
  void show(double ms = -1);
  void hide(double ms = -1);
  // At once: open in place with the film at 0.5, or parked with the film at 0.
  void setVisible(bool open);
  void destroy();

  bool isShowing = false;  // fully slid in
  bool hiding = false;
  bool showingNow = false;  // a show slide runs
  double width = 0, height = 0, y = 0;
  std::shared_ptr<engine::Group> panel;
  std::shared_ptr<engine::Rect> film;
  std::vector<SideMenuRow> rows;

 private:
  void slide(double toX, double filmAlpha, double ms, std::function<void()> done);
  SideMenuOptions o_;
  engine::Handle panelMove_, filmFade_;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace chart
