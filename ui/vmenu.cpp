/*
 * Builds a side menu and slides it in and out by moving the group's x between -menuWidth / 2 and
 * menuWidth / 2. The group sits on the stage, while its film may sit in another parent, so the
 * code shows, fades and removes the film separately. Children are placed from the panel's centre,
 * which is why left and top offsets are negative. Rows are stacked by addItem() in call order. The
 * flags showing and hiding mark a slide in progress, and isShowing records the settled state.
 */
#include "ui/vmenu.h"

#include <algorithm>
#include <cmath>

#include "engine/core/runtime.h"
#include "engine/display/image.h"
#include "foundation/constants.h"
#include "modules/common/layout.h"
#include "modules/script/thai_text.h"
#include "modules/common/touch.h"
#include "ui/common.h"

namespace ui {

double RoundUpTo4(double x) { return std::ceil(x / 4 - 1e-9) * 4; }

SideMenu::SideMenu(const MenuOptions& o)
    : listener(o.listener),
      filmListener(o.filmListener),
      onShow(o.onShow),
      onShown(o.onShown),
      onHide(o.onHide),
      onHidden(o.onHidden),
      o_(o) {}

SideMenu::~SideMenu() {
  // At shutdown the runtime, and the transitions with it, may already be gone.
  if (!engine::Runtime::hasCurrent()) return;
  engine::rt().transitions().cancel(slide_);
  engine::rt().transitions().cancel(fade_);
}

std::shared_ptr<SideMenu> NewSideMenu(const MenuOptions& o) {
  auto m = std::make_shared<SideMenu>(o);
  // The chosen parent receives the film alone; build() puts the menu itself on the stage.
  m->build(o.parent ? *o.parent : engine::rt().stage());
  return m;
}

void SideMenu::build(engine::Group& parent) {
  auto& rt = engine::rt();
  double cw = rt.contentWidth(), ch = rt.contentHeight();
  menuWidth = o_.width.value_or(cw / 2);
  menuHeight = o_.height.value_or(ch);
  fontSize = o_.fontSize.value_or(RoundUpTo4(ch * 0.03));
  lineHeight = o_.lineHeight.value_or(ch * 0.05);
  if (o_.font.empty()) o_.font = std::string(PRIMARY_FONT);
  std::weak_ptr<SideMenu> self = std::static_pointer_cast<SideMenu>(shared_from_this());

  filmRect = engine::Rect::make(cw, menuHeight);
  filmRect->setFillColor(0, 0, 0);
  filmRect->setAlpha(0.5);
  filmRect->setVisible(false);
  // Positions are centres, so half the height is added: height 960 and y 40 give 520, with the top
  // edge at 40.
  filmRect->setPosition(cw / 2, menuHeight / 2 + o_.y);
  filmRect->onTouch([self](engine::TouchEvent& e) {
    auto m = self.lock();
    if (m && e.phase == engine::TouchPhase::Began && m->filmListener) m->filmListener();
    // Returning true in every phase keeps touches from passing through the film, though the
    // listener runs just on Began.
    return true;
  });
  parent.insert(filmRect);

  panel = engine::Rect::make(menuWidth, menuHeight);
  panel->setFillColor(1, 1, 1);
  insert(panel);
  SwipeOptions so;
  so.onSwipeLeft = [self] {
    if (auto m = self.lock()) m->hide();
  };
  AddSwipeSupport(*panel, so);  // also swallows every touch on the panel
  // Parked just off screen: a 320 wide panel is centred at x = -160, its right edge at 0.
  setPosition(-menuWidth / 2, menuHeight / 2 + o_.y);
  rt.stage().insert(ptr());
}

MenuRowPtr SideMenu::addItem(const std::string& name, const std::string& iconPath, const std::string& iconColor) {
  double w = menuWidth, lh = lineHeight;
  auto row = std::make_shared<MenuRow>(w, lh);
  row->name = name;
  row->background = engine::Rect::make(w, lh);
  row->background->setFillColor(1, 1, 1);
  row->insert(row->background);
  // The line never gets thinner than 1: a row height of 40 would give 0.8.
  double lineH = std::max(1.0, lh * 0.02);
  auto line = engine::Rect::make(w, lineH);
  line->setFillColor(Hex("ededed"));
  line->setPosition(0, lh / 2 - lineH / 2);
  row->insert(line);
  // Without an icon the text starts 30% into the row: for width 320, -160 + 96 = -64.
  double textLeft = -w / 2 + 0.3 * w;
  if (!iconPath.empty()) {
    auto ic = Picture(iconPath, lh * 0.6, lh * 0.6);
    LimitWidth(*ic, lh * 0.6);
    double iw = ic->contentWidth();
    // Leaves half an icon width free at the left edge: width 320 and an icon of 30 give a centre
    // at -130 and text from -100.
    ic->setPosition(-w / 2 + iw, 0);
    if (!iconColor.empty()) TintPicture(*ic, Hex(iconColor));
    row->insert(ic);
    row->icon = ic;
    textLeft = ic->x() + iw;  // half an icon width right of the icon
  }
  auto t = NewThaiText(name, 0, 0, o_.font, fontSize);
  t->setFillColor(Hex("636363"));
  // Anchored at its left edge, so names of different lengths all start at textLeft.
  t->setAnchor(0, 0.5);
  t->setPosition(textLeft, 0);
  row->insert(t);
  row->text = t;
  // Uses the count before this row is added, so push_back must come later. With height 960 and
  // rows of 48, the first centre is -456 and the second -408.
  row->setPosition(0, -menuHeight / 2 + lh * static_cast<double>(items.size()) + lh / 2);

  std::weak_ptr<SideMenu> self = std::static_pointer_cast<SideMenu>(shared_from_this());
  // The callback is stored inside the row's own background, so a strong reference here would form
  // a cycle and the row would never be freed.
  std::weak_ptr<MenuRow> wrow = row;
  row->background->onTouch([self, wrow](engine::TouchEvent& e) {
    auto m = self.lock();
    auto r = wrow.lock();
    if (!m || !r) return true;
    switch (e.phase) {
      case engine::TouchPhase::Began: r->background->setFillColor(Hex("c5e5f1")); break;
      case engine::TouchPhase::Moved:
        // Moving more than 10 units on either axis since the touch began drops the highlight.
        if (std::fabs(e.x - e.xStart) > 10 || std::fabs(e.y - e.yStart) > 10) r->background->setFillColor(1, 1, 1);
        break;
      case engine::TouchPhase::Ended:
        r->background->setFillColor(1, 1, 1);
        if (m->listener) m->listener(*r);
        break;
      case engine::TouchPhase::Cancelled: r->background->setFillColor(1, 1, 1); break;
    }
    return true;
  });
  insert(row);
  items.push_back(row);
  return row;
}

void SideMenu::addBottom(const std::string& text, const std::string& color) {
  auto& rt = engine::rt();
  // A second call replaces the earlier bar instead of stacking another over it.
  if (bottom) bottom->removeSelf();
  bottom = engine::Container::make(menuWidth, lineHeight);
  auto bg = engine::Rect::make(menuWidth, lineHeight);
  // An explicitly empty colour also falls back to the default grey.
  bg->setFillColor(Hex(color.empty() ? "ededed" : color));
  bottom->insert(bg);
  auto t = NewThaiText(text, 0, 0, "Arial Rounded MT", RoundUpTo4(rt.contentHeight() * 0.018));
  t->setFillColor(Hex("636363"));
  bottom->insert(t);
  // The bar's lower edge meets the panel's: height 960 and line height 48 give a centre at 456.
  bottom->setPosition(0, menuHeight / 2 - lineHeight / 2);
  insert(bottom);
}

void SideMenu::setVisible(bool shown) {
  // Jumps straight to the end position without a slide or callbacks. It moves the panel and leaves
  // the group's own visibility flag alone.
  isShowing = shown;
  if (shown) {
    setX(menuWidth / 2);
    filmRect->setVisible(true);
    filmRect->setAlpha(0.5);
  } else {
    setX(-menuWidth / 2);
    filmRect->setAlpha(0);
  }
}

void SideMenu::show(std::optional<double> ms) {
  // showing is true just while the slide in runs, so this ignores repeated calls during it.
  if (showing) return;
  double t = ms.value_or(o_.duration);
  showing = true;
  if (onShow) onShow();
  auto& tr = engine::rt().transitions();
  std::weak_ptr<SideMenu> self = std::static_pointer_cast<SideMenu>(shared_from_this());
  slide_ = tr.to(ptr(), engine::TweenParams{}.x(menuWidth / 2).withTime(t).withEasing(engine::easing::inOutQuad).then(
                            [self] {
                              auto m = self.lock();
                              if (!m) return;
                              // The callback runs before the flags change, so within onShown
                              // isShowing still has its old value and another show() returns at
                              // once.
                              if (m->onShown) m->onShown();
                              m->showing = false;
                              m->isShowing = true;
                            }));
  filmRect->setVisible(true);
  // The film starts clear and reaches 0.5 over the same time as the slide.
  filmRect->setAlpha(0);
  fade_ = tr.to(filmRect, engine::TweenParams{}.alpha(0.5).withTime(t));
}

void SideMenu::hide(std::optional<double> ms) {
  if (hiding) return;
  double t = ms.value_or(o_.duration);
  hiding = true;
  if (onHide) onHide();
  auto& tr = engine::rt().transitions();
  std::weak_ptr<SideMenu> self = std::static_pointer_cast<SideMenu>(shared_from_this());
  slide_ = tr.to(ptr(), engine::TweenParams{}.x(-menuWidth / 2).withTime(t).withEasing(engine::easing::inOutQuad).then(
                            [self] {
                              auto m = self.lock();
                              if (!m) return;
                              // As in show(), the flags change after the callback, so a hide()
                              // made from onHidden is ignored.
                              if (m->onHidden) m->onHidden();
                              m->hiding = false;
                              m->isShowing = false;
                            }));
  fade_ = tr.to(filmRect, engine::TweenParams{}.alpha(0).withTime(t));
}

void SideMenu::destroy() {
  isShowing = false;
  auto& tr = engine::rt().transitions();
  // Both transitions are stopped before their targets leave the display tree.
  tr.cancel(slide_);
  tr.cancel(fade_);
  // The film is not a child of this group, so removing the group alone would leave it in its
  // parent.
  filmRect->removeSelf();
  removeSelf();
}

}  // namespace ui
