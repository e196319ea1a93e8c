#pragma once
// The row of result slots of a game: one slot per question or goal, filled
// from the left with a plain bar for each success and a red one for each
// failure, while the next empty slot blinks. Timers and fades run on the
// kit, so a screen's pause of all of them holds the row too.
//
// The group's position is its top-left corner.

#include <memory>
#include <string>
#include <vector>

#include "engine/display/display_object.h"
#include "engine/time/timers.h"

namespace ui {

struct ProgressBarOptions {
  std::string src = "images/mini/progress-bar.png";
  int barsCount = 5;
  double gapSize = 5;
};

class ProgressBar : public engine::Group {
 public:
  explicit ProgressBar(const ProgressBarOptions& o);
  ~ProgressBar() override;

  int barsCount = 5;
  double gapSize = 5, barWidth = 0, barHeight = 0;
  std::string imgSrc;
  std::vector<int> data;  // per slot: 1 success, 0 failure or empty
  int top = 0;            // slots pushed so far
  bool stopped = true;
  std::shared_ptr<engine::Group> track, barsGroup;
  std::shared_ptr<engine::DisplayObject> blinkBar;

  void render();
  void push(int value, bool animate = false);
  int getScore() const;
  void stop();
  void unBlink();
  std::shared_ptr<engine::DisplayObject> getBar(int slot);
  void blink(double period = 600);

 private:
  friend std::shared_ptr<ProgressBar> NewProgressBar(const ProgressBarOptions&);
  void build();
  std::shared_ptr<engine::DisplayObject> picture() const;
  engine::Handle timer_, blinkFade_, burst_, fadeIn_;
};

using ProgressBarPtr = std::shared_ptr<ProgressBar>;
std::shared_ptr<ProgressBar> NewProgressBar(const ProgressBarOptions& o);

namespace progress_bar {
inline ProgressBarPtr New(const ProgressBarOptions& o = {}) { return NewProgressBar(o); }
}  // namespace progress_bar

}  // namespace ui
