#pragma once
// The chart screen's feedback and small overlays: the toast, the hourglass
// overlay shown during a rebuild, the drop-down list that the filter and
// columns buttons open, and the arrow label.
//
// Toast: a coloured box with white text at the screen centre, fully opaque
// from its creation until its fade (300 ms) begins `duration` ms later; one
// at a time. Its fade runs on the timer and transition kit.
//
// Drop-down list: rows of 0.05 H hanging from a top-right corner, over an
// almost transparent film whose release closes the list. A touch on a row
// tints it while down and calls the listener when it lifts; the listener
// destroys the list itself.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/display/container.h"
#include "engine/display/display_object.h"

namespace engine {
class Rect;
class Text;
}  // namespace engine

class FilmRect;

namespace chart {

struct NotifyOptions {
  std::string text = "Sample Text";
  std::string color = "teal";  // "red", "teal" or "black"
  double duration = 1300;      // ms fully shown before the 300 ms fade
  std::function<void()> onComplete;  // after the fade; never when removed first
};

struct ChartFrame;

// The chart screen's toast (showNotify): one at a time, on the top layer,
// measured in the title's font size (in Thai, in the text unit U).
class Toast {
 public:
  explicit Toast(const ChartFrame& frame) : frame_(frame) {}
  // Shows o in place of the toast shown.
  void show(NotifyOptions o);
  // Removes the toast shown, if any; its onComplete does not run.
  void remove();
  // The toast on screen, or null: emptied whenever the toast goes.
  std::shared_ptr<engine::DisplayObject> notifier() const { return notifier_.lock(); }
  // The words of the toast on screen (its picture holds no text object).
  std::string text() const { return notifier() ? text_ : std::string(); }

 private:
  const ChartFrame& frame_;
  std::weak_ptr<engine::DisplayObject> notifier_;
  std::string text_;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

// The hourglass over a dimming film that swallows touches, shown while the
// chart screen rebuilds its charts.
class Hourglass {
 public:
  explicit Hourglass(const ChartFrame& frame) : frame_(frame) {}
  void loading();  // shows it above everything on the top layer
  void loaded();   // hides it
  bool showing() const;
  // Shows it, runs work 33 ms later (kit) and hides it. A kit cancel-all in
  // between never leaves the overlay up: the work then runs on a plain
  // timer instead.
  void behind(std::function<void()> work);
  void remove();

 private:
  const ChartFrame& frame_;
  engine::DisplayObjectPtr hourglass_;
  engine::DisplayObjectPtr film_;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

class GridMenu;

class GridMenuRow : public engine::Group {
 public:
  std::string label;  // its text (the object's own name is "gridMenu.row.<index>")
  std::string key;    // from the list's keys, when given
  int index = 0;     // from 1
  std::string hilightColor = "89c6e8";
  std::string bgColor = "fafafa";
  std::string lineColor = "ededed";
  std::string textColor = "636363";
  std::shared_ptr<engine::Rect> background, line;
  std::shared_ptr<engine::Text> text;
  engine::DisplayObjectPtr icon;
  GridMenu* menu = nullptr;
  bool selected = false;
  // Background and separator in the highlight colour, the text white.
  void select();
};

struct GridMenuItemOptions {
  std::string icon, iconColor;
  std::string hilightColor = "89c6e8";
  std::string textColor = "636363";
  std::string bgColor = "fafafa";
  std::string lineColor = "ededed";
};

struct GridMenuOptions {
  std::vector<std::string> labels{"sample 1", "sample 2", "sample 3"};
  std::vector<std::string> keys;
  std::vector<std::string> hilightColors;
  double fontSize = 0;  // 0: 2 % of H up to a multiple of 4 (English only; Thai uses 0.8 U)
  double x = 0, y = 0;  // the panel's top-right corner is at (x, y + 3)
  double width = 200;
  double height = 0;  // 0: 0.05 H per row + 3
  std::function<void(GridMenuRow& row)> listener;
};

class GridMenu : public engine::Group {
 public:
  std::vector<std::shared_ptr<GridMenuRow>> items;
  std::shared_ptr<FilmRect> filmRect;
  std::shared_ptr<engine::Group> panel;
  double rowHeight = 0, panelWidth = 0, fontSize = 0;
  std::string font;
  std::function<void(GridMenuRow& row)> listener;

  std::shared_ptr<GridMenuRow> addItem(const std::string& text, const GridMenuItemOptions& o = {});
  // The film, then the panel growing from 0.1 in 300 ms.
  void show();
  // Removes the film and the panel; safe to call twice.
  void destroy();
  bool destroyed() const { return destroyed_; }

 private:
  bool destroyed_ = false;
};

std::shared_ptr<GridMenu> createGridMenu(GridMenuOptions o);

// An arrow label or text button.
struct LabelOptions {
  double fontSize = 24;
  std::string arrowAlign = "left";  // "left" or "right": the side of the arrow
  std::string arrowRotation;        // "left", "right", "down", or "" (up)
  std::string color;                // icon tint, none when empty
  std::string icon;                 // image file
  std::string sheet;                // nine-slice sheet (30 x 30, frames 10 x 10); empty: a plain rectangle
  std::function<void()> listener;
  std::string bgColor = "3d3d3d";
  double height = 0;  // the title bar's height
};

class Label : public engine::Container {
 public:
  using engine::Container::Container;
  std::shared_ptr<engine::Text> text;
  engine::DisplayObjectPtr icon, body;
  double oldX = 0;  // a sliding button's place outside the screen
};

std::shared_ptr<Label> createLabel(const std::string& text, const LabelOptions& o);

// A w x h body from a sheet of nine frame x frame frames (corners keep their
// size). Falls back to a plain rounded rectangle when the sheet is missing.
std::shared_ptr<engine::Group> sheetBody(const std::string& sheet, double frame, double w, double h);

// Toast colours: fill and border.
struct ToastColors {
  const char* fill;
  const char* border;
};
ToastColors toastColors(const std::string& color);

}  // namespace chart
