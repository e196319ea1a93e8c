#pragma once
// The row of three stars that shows a result: whole stars (0 to 3), a
// percentage of the row uncovered from the left by a sliding mask, a star
// that blinks while it is being earned and one that bursts when won. Made
// with a time it is also a draining gauge whose stars wear away from the
// right as a countdown runs. Timers and bursts run on the kit.
//
// The group's position is its top-left corner.

#include <memory>
#include <optional>
#include <vector>

#include "engine/display/display_object.h"
#include "engine/time/timers.h"
#include "ui/stopwatch.h"

namespace ui {

struct ThreeStarsOptions {
  std::optional<double> timeOutSec;  // seconds of a draining gauge; none: static
};

class ThreeStars : public engine::Group {
 public:
  explicit ThreeStars(const ThreeStarsOptions& o);
  ~ThreeStars() override;

  // px the mask moves left between 100 % and 0 %: the width of the star row.
  static constexpr double kRowWidth = 260;

  std::shared_ptr<engine::Group> starsGroup;
  std::vector<std::shared_ptr<engine::DisplayObject>> stars;
  double percent = 100;
  std::optional<double> timeOutSec;
  StopwatchPtr countDown;
  double remain = 0;
  bool isPaused = false;
  bool focusCancel = false;
  double maskXAtFull = 0;  // the mask's place at 100 %

  void setStarCount(int n);
  void hideStars();
  void cancelFocus();
  void cancel();
  void focusStar(int n);
  void blinkStar(int n, bool silent = false);
  void addMask();
  void setPercent(double p);
  // Draining gauge only.
  void rerender();
  void start();
  void pause();
  void resume();
  void addTime(double seconds);
  void minusTime(double seconds);

 private:
  friend std::shared_ptr<ThreeStars> NewThreeStars(const ThreeStarsOptions&);
  void build();
  void endFocus();
  engine::ListenerId frameId_ = 0;
  engine::Handle starTimer_, starTrans_;
};

using ThreeStarsPtr = std::shared_ptr<ThreeStars>;
std::shared_ptr<ThreeStars> NewThreeStars(const ThreeStarsOptions& o);
namespace threestars {
inline ThreeStarsPtr New(const ThreeStarsOptions& o = {}) { return NewThreeStars(o); }
}  // namespace threestars

}  // namespace ui
