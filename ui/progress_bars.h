#pragma once
// Two widgets that show that work goes on:
//   VProgressBar  a frame and a coloured fill that a mask uncovers from the
//                 left as the percentage grows (the loading screen, the
//                 level console's experience bar);
//   BusyBar       three upright bars that swell and light up one after the
//                 other in a loop, for a wait of unknown length.
//
//   auto bar = ui::VProgressBar::New({.color = 2});  bar->setPercent(40);
//   auto busy = ui::loading_bar::New(x, y, 40, 22);  busy->play(); ... busy->stop(true);
//
// The busy loop runs on the engine's plain transitions and timers, not the
// kit's: a screen-wide cancelAll of the kit leaves it running.

#include <array>
#include <memory>
#include <string>

#include "engine/display/shapes.h"
#include "engine/time/timers.h"

namespace ui {

struct ProgressBarOptions {
  int color = 1;  // number of the fill picture "images/loader/bar<n>.png"
};

class VProgressBar : public engine::Group {
 public:
  static std::shared_ptr<VProgressBar> New(ProgressBarOptions o = {});

  std::shared_ptr<engine::DisplayObject> frame, fill;
  double barWidth = 0;  // the fill's width, px

  // p % of the fill shows from its left edge; values outside 0..100 are not cut.
  void setPercent(double p);
  double percent() const { return percent_; }

 private:
  double percent_ = 0;
};

class BusyBar : public engine::Group {
 public:
  // Natural size of the three bars: 3 x 70 px plus two 25 px gaps, 150 px high.
  static constexpr double kBarW = 70, kBarH = 150, kGap = 25;
  static constexpr double kNaturalW = 3 * kBarW + 2 * kGap, kNaturalH = kBarH;
  static constexpr double kRestAlpha = 0.25, kStepMs = 210, kPauseMs = 600;

  ~BusyBar() override;

  std::array<std::shared_ptr<engine::Rect>, 3> bars;

  void setColor(const std::string& fill, const std::string& outline);
  void resetColor();
  // Visible, and the loop runs.
  void play();
  // Loop cancelled, every bar at rest, the next bar 1; hidden when hide is set.
  void stop(bool hide = false);
  // Scales the group to measure width x height.
  void setSize(double width, double height);
  void show() { setVisible(true); }
  // Has no effect; stop(true) hides the bar.
  void hide() {}
  // stop(true), then the bars are removed.
  void clean();

  int nextIndex() const { return index_; }  // 1..3
  bool running() const { return running_; }

 private:
  friend std::shared_ptr<BusyBar> NewBusyBar(double x, double y, double w, double h);
  void swell();
  void cancelAll();
  int index_ = 1;
  bool running_ = false;
  engine::Handle swell_, shrink_, delay_;
};

std::shared_ptr<BusyBar> NewBusyBar(double x, double y, double width, double height);
namespace loading_bar {
inline std::shared_ptr<BusyBar> New(double x, double y, double width, double height) {
  return NewBusyBar(x, y, width, height);
}
}  // namespace loading_bar

}  // namespace ui
