/*
 * Builds and drives a paged carousel out of three stage objects: a film that receives gestures, a
 * title, and this group of dots. Each page change dims the old dot, moves the 1-based index,
 * rewrites the title and lights the new dot. The factory has to create the object, because build()
 * calls shared_from_this(), which needs an owning shared_ptr. The film and dot callbacks hold weak
 * references, so they neither keep the menu alive nor act once it is gone.
 */
#include "ui/vdotmenu.h"

#include "engine/core/runtime.h"
#include "foundation/device.h"
#include "modules/script/thai_text.h"
#include "modules/common/touch.h"
#include "ui/common.h"

namespace ui {

DotMenu::DotMenu(const DotMenuOptions& o) : labels(o.labels), onSwipeBegan(o.onSwipeBegan), onSwipeEnd(o.onSwipeEnd) {}

DotMenu::~DotMenu() {
  // The menu may be freed at shutdown after the runtime has gone, when there is no timer left to
  // cancel.
  if (engine::Runtime::hasCurrent()) CancelKit(titleTimer_);
}

std::shared_ptr<DotMenu> NewDotMenu(const DotMenuOptions& o) {
  auto d = std::make_shared<DotMenu>(o);
  d->build(o);
  return d;
}

void DotMenu::build(const DotMenuOptions& o) {
  auto& rt = engine::rt();
  std::weak_ptr<DotMenu> self = std::static_pointer_cast<DotMenu>(shared_from_this());
  double cw = rt.contentWidth(), ch = rt.contentHeight();
  const ContentRect& cb = ContentBounds();
  // Without usable content bounds (height 0) the full content height is used.
  double top = cb.height > 0 ? cb.top : 0, bottom = cb.height > 0 ? cb.bottom : ch;

  filmRect = engine::Rect::make(cw, ch);
  filmRect->setFillColor(0, 0, 0);
  filmRect->setAlpha(0.5);
  filmRect->setPosition(cw / 2, ch / 2);
  SwipeOptions so;
  auto next = [self] {
    if (auto d = self.lock()) d->nextPage();
  };
  so.onTap = next;
  so.onSwipeLeft = next;
  so.onSwipeRight = [self] {
    if (auto d = self.lock()) d->previousPage();
  };
  AddSwipeSupport(*filmRect, so);
  rt.stage().insert(filmRect);

  title = NewThaiText(labels.empty() ? "" : labels.front(), 0, 0, o.font, o.fontSize);
  title->setPosition(cw / 2, top + title->height());
  rt.stage().insert(title);

  double x = 0;
  for (std::size_t i = 0; i < labels.size(); ++i) {
    ButtonOptions bo;
    bo.bodyImage = "images/dot.png";
    int n = static_cast<int>(i) + 1;
    bo.onRelease = [self, n](ButtonEvent&) {
      if (auto d = self.lock()) d->dotTapped(n);
    };
    auto dot = vbutton::New(bo);
    dot->setAlpha(i == 0 ? 1 : 0.3);
    dot->setPosition(x, 0);
    x += dot->width() + 32;  // 32 px between neighbouring dots
    insert(dot);
    dots.push_back(dot);
  }
  setAnchorChildren(true);
  setPosition(cw / 2, bottom - 64);
  rt.stage().insert(ptr());
}

void DotMenu::setDot(int n, double alpha) {
  // Out-of-range numbers are ignored, so index 1 is harmless when there are no dots.
  if (n >= 1 && n <= static_cast<int>(dots.size())) dots[static_cast<std::size_t>(n - 1)]->setAlpha(alpha);
}

void DotMenu::showTitle() {
  if (index >= 1 && index <= static_cast<int>(labels.size()))
    static_cast<ThaiText&>(*title).setText(labels[static_cast<std::size_t>(index - 1)]);
}

void DotMenu::nextPage() {
  if (labels.empty()) return;
  setDot(index, 0.3);
  // With three labels, page 2 goes to 3 and page 3 wraps to 1.
  index = index >= static_cast<int>(labels.size()) ? 1 : index + 1;
  if (onSwipeBegan) onSwipeBegan();
  showTitle();
  // Set again 150 ms later to the page current then.
  std::weak_ptr<DotMenu> self = std::static_pointer_cast<DotMenu>(shared_from_this());
  // Quick successive swipes thus leave one pending timer, not one each.
  CancelKit(titleTimer_);
  titleTimer_ = kit().performWithDelay(150, [self] {
    if (auto d = self.lock()) d->showTitle();
  });
  if (onSwipeEnd) onSwipeEnd();
  setDot(index, 1);
}

void DotMenu::previousPage() {
  if (labels.empty()) return;
  setDot(index, 0.3);
  // With three labels, page 1 wraps back to 3.
  index = index <= 1 ? static_cast<int>(labels.size()) : index - 1;
  if (onSwipeBegan) onSwipeBegan();
  showTitle();
  setDot(index, 1);
  if (onSwipeEnd) onSwipeEnd();
}

void DotMenu::dotTapped(int n) {
  setDot(index, 0.3);
  // n comes from a dot made for one label, so n - 1 is valid as long as labels is not shortened
  // after build().
  static_cast<ThaiText&>(*title).setText(labels[static_cast<std::size_t>(n - 1)]);
  // Lighting comes after dimming, so tapping the current page's dot leaves it lit.
  setDot(n, 1);
  index = n;
  if (onSwipeEnd) onSwipeEnd();
}

void DotMenu::disable() {
  RemoveSwipeSupport(*filmRect);
  setThroughTouchPrevent(*filmRect);
}

void DotMenu::destroy() {
  CancelKit(titleTimer_);
  // Film and title are siblings of the dot row on the stage, not its children, so each is removed
  // separately.
  filmRect->removeSelf();
  title->removeSelf();
  removeSelf();
}

}  // namespace ui
