#pragma once
// A panel that slides in from the left edge of the screen over a dimming
// film: a white column of text rows, each with an optional icon, and an
// optional bar at its bottom. A release over a row hands the row to the
// listener; a touch on the film runs filmListener; a swipe left on the
// panel slides the menu out.
//
// The slides are plain engine transitions, not the kit's: a screen that
// pauses or cancels all of the kit's work does not stop them.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/display/container.h"
#include "engine/display/display_object.h"
#include "engine/display/shapes.h"
#include "engine/display/text.h"
#include "engine/time/timers.h"

namespace ui {

// One row: a clipping container holding its background, bottom line, text
// and icon.
class MenuRow : public engine::Container {
 public:
  using engine::Container::Container;
  std::string name;
  std::shared_ptr<engine::Rect> background;
  std::shared_ptr<engine::Text> text;
  std::shared_ptr<engine::DisplayObject> icon;
};
using MenuRowPtr = std::shared_ptr<MenuRow>;

struct MenuOptions {
  engine::Group* parent = nullptr;   // where the film goes; default the stage
  std::string effect = "left";
  double duration = 500;             // slide time, ms
  std::optional<double> width;       // default half the content width
  std::optional<double> height;      // default the content height
  double y = 0;                      // top of panel and film
  std::string font;                  // default PRIMARY_FONT
  std::optional<double> fontSize;    // default content height x 0.03, up to a multiple of 4
  std::optional<double> lineHeight;  // default content height x 0.05
  std::function<void(MenuRow&)> listener;
  std::function<void()> filmListener;
  std::function<void()> onShow, onShown, onHide, onHidden;
};

class SideMenu : public engine::Group {
 public:
  explicit SideMenu(const MenuOptions& o);
  ~SideMenu() override;

  std::vector<MenuRowPtr> items;
  std::shared_ptr<engine::Rect> filmRect, panel;
  double lineHeight = 0, fontSize = 0, menuWidth = 0, menuHeight = 0;
  std::shared_ptr<engine::Container> bottom;
  bool isShowing = false, showing = false, hiding = false;
  std::function<void(MenuRow&)> listener;
  std::function<void()> filmListener;
  std::function<void()> onShow, onShown, onHide, onHidden;

  MenuRowPtr addItem(const std::string& name, const std::string& icon = {}, const std::string& iconColor = {});
  void addBottom(const std::string& text, const std::string& color = "ededed");
  void setVisible(bool shown);
  void show(std::optional<double> ms = std::nullopt);
  void destroy();
  void hide(std::optional<double> ms = std::nullopt);

 private:
  friend std::shared_ptr<SideMenu> NewSideMenu(const MenuOptions&);
  void build(engine::Group& parent);
  MenuOptions o_;
  engine::Handle slide_, fade_;
};

using SideMenuPtr = std::shared_ptr<SideMenu>;
std::shared_ptr<SideMenu> NewSideMenu(const MenuOptions& o);

// x the fraction of the content height, rounded up to a multiple of 4.
double RoundUpTo4(double x);

namespace vmenu {
// The hidden menu, on the stage; its film in the parent.
inline SideMenuPtr New(const MenuOptions& o = {}) { return NewSideMenu(o); }
}  // namespace vmenu

}  // namespace ui
