#pragma once
// A full-screen paged title carousel: a dark film over the whole screen,
// one large title naming the current page, and a row of page dots near the
// bottom. A tap or a swipe left on the film goes to the next page, a swipe
// right to the previous one, both wrapping around; a tap on a dot jumps to
// its page. The carousel only changes the title and the dots; the caller
// shows each page's content from the callbacks.
//
// New puts the film, the title and the dot row on the stage, in that order,
// and returns the dot row, which carries the state and the operations. Each
// carousel keeps its own list of labels.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/display/display_object.h"
#include "engine/display/shapes.h"
#include "engine/display/text.h"
#include "engine/time/timers.h"
#include "foundation/constants.h"
#include "ui/vbutton.h"

namespace ui {

struct DotMenuOptions {
  std::vector<std::string> labels;  // page titles, one per page (required)
  std::string font{PRIMARY_FONT};
  double fontSize = 72;
  std::function<void()> onSwipeBegan;  // before the title changes (swipe, film tap, nextPage)
  std::function<void()> onSwipeEnd;    // after the page changed (also after a dot tap)
};

class DotMenu : public engine::Group {
 public:
  explicit DotMenu(const DotMenuOptions& o);
  ~DotMenu() override;

  int index = 1;  // the current page, from 1
  std::shared_ptr<engine::Text> title;
  std::shared_ptr<engine::Rect> filmRect;
  std::vector<ButtonPtr> dots;
  std::vector<std::string> labels;
  std::function<void()> onSwipeBegan, onSwipeEnd;

  void nextPage();
  void previousPage();
  void hideAndDestroy() {}
  // Swipes and taps on the film stop; the film then only swallows touches.
  // The dots stay tappable.
  void disable();
  void destroy();

 private:
  friend std::shared_ptr<DotMenu> NewDotMenu(const DotMenuOptions&);
  void build(const DotMenuOptions& o);
  void showTitle();
  void dotTapped(int n);
  void setDot(int n, double alpha);
  engine::Handle titleTimer_;
};

using DotMenuPtr = std::shared_ptr<DotMenu>;
std::shared_ptr<DotMenu> NewDotMenu(const DotMenuOptions& o);

namespace vdotmenu {
inline DotMenuPtr New(const DotMenuOptions& o) { return NewDotMenu(o); }
}  // namespace vdotmenu

}  // namespace ui
