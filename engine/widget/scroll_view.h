#pragma once
// The scroll view: a clipping window onto a content group that the user drags
// vertically or horizontally (one axis can be switched off), with momentum
// after a flick and a bounce back when pulled past an end.
//
// The view's (x, y) is its centre; inserted objects are placed in content
// coordinates, (0, 0) being the content's top-left corner. The content
// position is the content's offset from the view's top-left: (0, 0) at rest,
// negative once scrolled down or right.
//
// A child that gets a touch first (a button) can hand the running touch over
// with takeFocus(event); from then on the view follows that touch.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/display/display_object.h"
#include "engine/widget/ticker.h"

namespace engine {

class Rect;
class ScrollView;

struct ScrollEvent {
  std::string phase;  // "began", "moved", "ended"
  double x = 0, y = 0;
  double xStart = 0, yStart = 0;
  std::int64_t id = 0;
  ScrollView* target = nullptr;
};

struct ScrollViewOptions {
  double left = 0, top = 0;
  double width = 320, height = 480;
  double scrollWidth = 0, scrollHeight = 0;  // content size; 0 takes the content's own extent
  bool horizontalScrollDisabled = false;
  bool verticalScrollDisabled = false;
  bool hideBackground = false;
  std::optional<Color> backgroundColor;  // the theme's without one
  bool hideScrollBar = false;
  bool isBounceEnabled = true;
  bool isLocked = false;
  // Share of the speed kept per 1/60 s while coasting after a flick.
  double friction = 0.972;
  std::function<bool(ScrollEvent&)> listener;
};

struct ScrollToOptions {
  std::optional<double> x, y;  // content position to reach; a missing axis stays
  double time = 500;           // ms; 0 jumps
  std::function<void()> onComplete;
};

class ScrollView : public Group {
 public:
  explicit ScrollView(const ScrollViewOptions& o);
  ~ScrollView() override;
  static std::shared_ptr<ScrollView> make(const ScrollViewOptions& o);

  // Puts obj into the content (Group::insert on the view itself would put it
  // above the content, unscrolled).
  void insert(const DisplayObjectPtr& obj);
  Group& content() { return *content_; }

  // Takes over the running touch e (a child's), following it from here.
  void takeFocus(const TouchEvent& e);

  void scrollToPosition(ScrollToOptions o);
  // "top", "bottom", "left" or "right".
  void scrollTo(const std::string& where, double time = 500, std::function<void()> onComplete = {});
  Point getContentPosition() const { return {cx_, cy_}; }
  void setScrollWidth(double w);
  void setScrollHeight(double h);
  double scrollWidth() const;   // the content's extent in use
  double scrollHeight() const;
  double viewWidth() const { return w_; }
  double viewHeight() const { return h_; }

  // A locked view does not follow touches (they reach what lies beneath);
  // scrolling from code still works.
  void setIsLocked(bool locked);
  bool isLocked() const { return locked_; }
  bool isDragging() const { return dragging_; }
  bool isMoving() const { return mode_ != Mode::None; }
  // Stops coasting, bouncing or a scroll-to (without its completion).
  void stopMotion();

  Rect* scrollBar() const { return bar_.get(); }

  Bounds localBounds() const override;
  void collectHits(double px, double py, double parentAlpha, std::vector<DisplayObject*>& out) override;

  // The nearest scroll view holding obj, or null.
  static ScrollView* enclosing(DisplayObject* obj);

  // Speeds under this (px per ms) end coasting.
  static constexpr double kStopSpeed = 0.02;
  static constexpr double kBounceMs = 400;

 protected:
  std::optional<Bounds> clipBox() const override;
  // Called after every change of the content position.
  virtual void onScrolled() {}

 private:
  enum class Mode { None, Coast, Bounce, ScrollTo };
  bool onTouchEvent(TouchEvent& e);
  void beginDrag(const TouchEvent& e);
  void notify(const char* phase, const TouchEvent& e);
  void setPos(double x, double y);
  double minX() const;
  double minY() const;
  bool canX() const { return !hDisabled_ && minX() < 0; }
  bool canY() const { return !vDisabled_ && minY() < 0; }
  bool outOfBounds() const;
  void startMode(Mode m);
  void step(double now);
  void startBounce();
  void layoutBar();

  double w_, h_;
  double scrollW_, scrollH_;
  bool hDisabled_, vDisabled_, bounce_, locked_, hideBar_;
  double friction_;
  std::function<bool(ScrollEvent&)> listener_;

  std::shared_ptr<Group> content_;
  std::shared_ptr<Rect> background_;
  std::shared_ptr<Rect> bar_;

  double cx_ = 0, cy_ = 0;  // content position
  // Drag state.
  bool dragging_ = false;
  std::int64_t touchId_ = 0;
  double touchX0_ = 0, touchY0_ = 0, posX0_ = 0, posY0_ = 0;
  struct Sample {
    double t, x, y;
  };
  std::vector<Sample> samples_;
  // Motion state.
  Mode mode_ = Mode::None;
  FrameTicker ticker_;
  double last_ = 0;
  double vx_ = 0, vy_ = 0;
  double fromX_ = 0, fromY_ = 0, toX_ = 0, toY_ = 0, t0_ = 0, dur_ = 0;
  std::function<void()> onComplete_;
};

}  // namespace engine
