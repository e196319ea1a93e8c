#pragma once
// The result frame that slides onto the screen at the end of a game: a
// framed picture with a static three-star gauge at its top, a caption under
// it, an optional row of picture buttons near the bottom and a body between
// them. The slide, pops and fades run on the kit.
//
// The group is centred on its position; coordinates inside are those of
// the background picture, origin at its top-left corner. Every touch on the
// frame is swallowed; `touch` is looked up at each touch, so a caller may
// put its own listener in its place.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/display/display_object.h"
#include "engine/display/text.h"
#include "engine/time/timers.h"
#include "ui/threestars.h"
#include "ui/vbutton.h"

namespace ui {

class ScoreFrame;

struct ScoreFrameEvent {
  ScoreFrame* target = nullptr;
};
struct ScoreFrameButtonEvent {
  ButtonEvent* release = nullptr;
  int index = 0;  // the button's place, from 1
  ScoreFrame* frame = nullptr;
};

struct ScoreFrameOptions {
  std::string background = "images/scoreframe.png";
  std::string caption = "Caption";
  std::string fontName;  // default ENGLISH_FONT
  double fontSize = 34;
  std::vector<std::string> buttons;  // picture files
  std::function<void(ScoreFrameButtonEvent&)> onButton;
  std::shared_ptr<engine::DisplayObject> body;
  std::optional<double> x, y;  // default the screen's centre
  std::function<void(ScoreFrameEvent&)> onCreate, onShowed;
  std::function<void()> onTouch;
};

class ScoreFrame : public engine::Group {
 public:
  explicit ScoreFrame(const ScoreFrameOptions& o);
  ~ScoreFrame() override;

  std::shared_ptr<engine::DisplayObject> bgImage;
  std::string background;
  ThreeStarsPtr starsGroup;
  std::shared_ptr<engine::Text> caption;
  double captionXStart = 0, captionYStart = 0;
  std::shared_ptr<engine::Group> buttonGroup;
  std::vector<ButtonPtr> buttons;
  bool buttonPresent = false;
  std::shared_ptr<engine::DisplayObject> body;
  double realWidth = 0, realHeight = 0;
  engine::Handle transition;
  // The frame's touch listener; replaceable.
  std::function<bool(engine::TouchEvent&)> touch;

  void setStarCount(int n) { if (starsGroup) starsGroup->setStarCount(n); }
  void showButtons(double delay = 0);
  void hideStars() { if (starsGroup) starsGroup->hideStars(); }
  void setCaptionText(const std::string& text, double xShift = 0);
  void setBody(const std::shared_ptr<engine::DisplayObject>& object, double xShift = 0, double yShift = 0);
  void showCaption(double delay = 0);
  void hideCaption(std::function<void()> onDone = {});
  void cancelFocus() { if (starsGroup) starsGroup->cancelFocus(); }
  void focusStar(int n) { if (starsGroup) starsGroup->focusStar(n); }
  void blinkStar(int n) { if (starsGroup) starsGroup->blinkStar(n); }
  void show(std::function<void(ScoreFrameEvent&)> onShown = {});
  void clean();

 protected:
  // The frame stands where its picture is: a body, a strip or a blinking
  // star that sticks out of the picture does not move it.
  std::optional<engine::Bounds> anchorBox() const override;

 private:
  friend std::shared_ptr<ScoreFrame> NewScoreFrame(const ScoreFrameOptions&);
  void build();
  double centreX() const;
  ScoreFrameOptions o_;
  engine::Handle pop_, captionAnim_, startTimer_;
};

using ScoreFramePtr = std::shared_ptr<ScoreFrame>;
std::shared_ptr<ScoreFrame> NewScoreFrame(const ScoreFrameOptions& o);

namespace scoreframe {
inline ScoreFramePtr New(const ScoreFrameOptions& o = {}) { return NewScoreFrame(o); }
}  // namespace scoreframe

}  // namespace ui
