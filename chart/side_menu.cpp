/*
 * Builds the chart screen's sliding menu and the full-page in-house ad that its banner opens.
 * Tapping a row or the banner only stores a pendingAction and calls closeMenu, which runs it once
 * the closing time is over. toggleMenu takes the icon's x position as the open or closed state,
 * and the menu's show and hide callbacks move that icon. Callbacks that use the screen test a weak
 * alive token first and do nothing once it has expired.
 */
#include "chart/side_menu.h"

#include <algorithm>
#include <cmath>

#include "chart/chart_app.h"
#include "chart/chart_screen.h"
#include "chart/dialogs.h"
#include "chart/look.h"
#include "chart/rating_prompt.h"
#include "engine/core/runtime.h"
#include "engine/display/image.h"
#include "engine/display/shapes.h"
#include "engine/display/text.h"
#include "engine/native/native.h"
#include "engine/scene/layers.h"
#include "ui/vbutton.h"

namespace chart {

using engine::DisplayObjectPtr;
using engine::TweenParams;

namespace {

constexpr double kIconSlideMs = 300;
constexpr double kMenuSlideMs = 400;
// Added to the closing time, so the ad is asked for after the slide: a 300 ms close asks at 333
// ms.
constexpr double kAdAfterCloseMs = 33;

// The text in the current language also identifies the row in the tap listener, so no two items
// may share a text within one language.
struct MenuItem {
  const char* en;
  const char* th;
  const char* icon;
  const char* tint;
};
const MenuItem kWatch{"HIDE ADS", "ปิดโฆษณาชั่วคราว", "images/watch-icon-white.png", "c6ea57"};
const MenuItem kInstruction{"INSTRUCTION", "แสดงคำอธิบาย", "images/help-icon-white.png", "89c6e8"};
const MenuItem kLanguage{"LANGUAGE", "ตัวเลือกภาษา", "images/flag-icon-white.png", "c790b9"};
const MenuItem kRate{"RATE APP", "ให้คะแนนแอป", "images/star-icon-white.png", "fcc36a"};
const MenuItem kMore{"MORE APP", "แอปแนะนำอื่นๆ", "images/plus-icon-white.png", "b4b4b4"};
const std::array<const char*, 2> kMenuTxt = {"เมนู", "Menu"};

const char* textOf(const MenuItem& m, Language lang) { return lang == THAI ? m.th : m.en; }

// "0h 5m 9s": whole hours, minutes and seconds.
std::string secondsToString(std::int64_t s) {
  // Hours do not wrap: 3909 s gives "1h 5m 9s" and 90000 s gives "25h 0m 0s".
  return std::to_string(s / 3600) + "h " + std::to_string(s / 60 % 60) + "m " + std::to_string(s % 60) + "s";
}

}  // namespace

// --- the screen's menu ------------------------------------------------------------

void ChartMenu::remove() {
  // The ad's parts exist only once showFullAd has run, so each is tested by itself.
  if (fullAd) fullAd->removeSelf();
  if (fullAdFilm) fullAdFilm->removeSelf();
  if (fullAdCloseBtn) fullAdCloseBtn->removeSelf();
  if (mainMenu) mainMenu->destroy();
  mainMenu.reset();
}

// Builds the menu afresh in the current language. An older menu is destroyed first, and if it was
// open the new one appears at once through setVisible, without sliding in again.
void ChartScreen::prepareMenu() {
  bool wasOpen = false;
  if (menu.mainMenu) {
    // A menu already on its way out counts as closed, so a rebuild does not bring it back.
    wasOpen = menu.mainMenu->isShowing && !menu.mainMenu->hiding;
    menu.mainMenu->destroy();
    menu.mainMenu.reset();
  }
  auto& layer = topLayer();
  const Language lang = App().language();
  const double barH = frame.barHeight();
  std::weak_ptr<int> alive = alive_;
  ui::MenuOptions o;
  o.parent = &layer;
  o.width = 8 * U();
  // With barH 50, yTop 20, menuHeight 400 and adsHeight 50 the menu starts at 70 and is 330 high.
  o.y = barH + frame.yTop;
  o.height = frame.menuHeight - banner.adsHeight - frame.yTop;
  o.duration = kMenuSlideMs;
  // lang is the language the rows were built with, not the current one: the names compared below
  // must match even if the language has changed since.
  o.listener = [this, alive, lang](ui::MenuRow& row) {
    if (alive.expired()) return;
    const std::string& n = row.name;
    if (n == textOf(kWatch, lang)) {
      menu.pendingAction = [this, alive] {
        if (alive.expired()) return;
        ChartApp& app = App();
        auto& alerts = engine::Alerts::of(engine::rt());
        const bool thai = app.language() == THAI;
        // Readiness is tested before the ad guard, so without a loaded video the user reads "Not
        // Ready" even while ads are hidden. The watch dialog needs both a ready video and no guard
        // time left.
        if (!app.adsHelper || !app.adsHelper->isVideoReady()) {
          // Not the tracked alert: the poll may still offer over it later.
          alerts.show(thai ? "ยังไม่พร้อมใช้งาน" : "Not Ready",
                      thai ? "วีดีโอกำลังโหลดกรุณาลองใหม่ในภายหลัง" : "Video not ready please comeback later.",
                      {thai ? "ตกลง" : "OK"});
        } else if (const auto left = app.GetAdGuardRemainSec(); left > 0) {
          // The tracked alert is cancelled before its handle is overwritten, since afterwards
          // nothing here could reach it. The new alert clears the handle when it is answered.
          if (app.Alert) alerts.cancel(app.Alert);
          const std::string msg = std::string(thai ? "ขณะนี้โฆษณาได้ถูกปิดแล้ว กรุณาลองใหม่ในภายหลัง"
                                                   : "Ads already hidden please comeback later.") +
                                  " (" + secondsToString(left) + ")";
          app.Alert = alerts.show(thai ? "แจ้งให้ทราบ" : "Notice", msg, {thai ? "ตกลง" : "OK"},
                                  [](engine::AlertEvent&) { App().Alert = {}; });
        } else {
          showWatchVideoDialog(true);
        }
      };
    } else if (n == textOf(kInstruction, lang)) {
      menu.pendingAction = [this, alive] {
        if (alive.expired()) return;
        App().FlurryLog("SHOW INSTRUCTION");
        showInstruction();
      };
    } else if (n == textOf(kLanguage, lang)) {
      menu.pendingAction = [] { ShowSelectLanguageDialog(false); };
    } else if (n == textOf(kRate, lang)) {
      menu.pendingAction = [] {
        // Logged before the gate, so a cancelled gate counts as well.
        App().FlurryLog("RATE APP");
        behindParentGate([] {
          const StoreIds ids = ownStoreIds();
          RateMe(ids.appleId, ids.packageId);
        });
      };
    } else if (n == textOf(kMore, lang)) {
      menu.pendingAction = [] {
        App().FlurryLog("MORE APP");
        behindParentGate([] { engine::Native::of(engine::rt()).openURL(moreAppsURL()); });
      };
    } else {
      // An unknown row leaves the menu open and pendingAction as it was.
      return;
    }
    closeMenu();
  };
  // The title changes from the app name to the menu word while the icon slides left by 0.3 of its
  // width: an icon 100 wide ends at x -30, which toggleMenu reads as open.
  o.onShow = [this, alive, lang] {
    if (alive.expired() || !frame.titleTxt) return;
    frame.titleTxt->setAlpha(0);
    frame.titleTxt->setText(Tx(kMenuTxt, lang));
    if (menu.menuBtn)
      engine::rt().transitions().to(menu.menuBtn,
                                    TweenParams{}.x(-0.3 * menu.menuBtn->contentWidth()).withTime(kIconSlideMs));
    engine::rt().kit().to(frame.titleTxt, TweenParams{}.alpha(1).withTime(kIconSlideMs));
  };
  o.onHide = [this, alive] {
    if (alive.expired() || !frame.titleTxt) return;
    frame.titleTxt->setAlpha(0);
    frame.titleTxt->setText(frame.appNameText);
    // toggleMenu sees the menu as closed only when x is back at 0, so a toggle during this slide
    // hides again instead of showing.
    if (menu.menuBtn) engine::rt().transitions().to(menu.menuBtn, TweenParams{}.x(0).withTime(kIconSlideMs));
    engine::rt().kit().to(frame.titleTxt, TweenParams{}.alpha(1).withTime(kIconSlideMs));
  };
  // ToggleOptions leaves skipAds false unless it is set, so closing by the film may lead to an
  // interstitial; closeMenu rules that out.
  o.filmListener = [this, alive] {
    if (!alive.expired()) toggleMenu();
  };
  menu.mainMenu = ui::vmenu::New(o);
  menu.mainMenu->name = "sideMenu";
  layer.insert(menu.mainMenu);  // above its film, with the screen's other overlays
  for (const MenuItem* m : {&kWatch, &kInstruction, &kLanguage, &kRate, &kMore}) {
    if (m == &kMore && App().isApple) continue;
    auto row = menu.mainMenu->addItem(textOf(*m, lang), m->icon, m->tint);
    // This sets the base class's name, with a prefix. The row's own name, which the listener
    // compares, must stay the bare text.
    row->DisplayObject::name = std::string("sideMenu.row.") + textOf(*m, lang);
    // A long text is narrowed to the row rather than cut at its edge.
    if (row->text)
      limitWidth(*row->text, menu.mainMenu->menuWidth / 2 - row->text->x() - 0.03 * menu.mainMenu->menuWidth);
  }
  // The in-house banner at the menu's foot.
  if (auto img = newImage(lang == THAI ? "images/zozuzade-ads2.png" : "images/zozuzade-ads.png")) {
    // Scales to 95 % of the menu's width: a picture 800 wide in a menu 400 wide gets 0.475 and is
    // drawn 380 wide.
    const double s = 0.95 * menu.mainMenu->menuWidth / img->width();
    img->setXScale(s);
    img->setYScale(s);
    auto body = engine::Group::make();  // a group keeps the picture's own colours
    body->insert(img);
    auto btn = newButton(body, 0, 1, [this, alive](ui::ButtonEvent&) {
      if (alive.expired()) return;
      menu.pendingAction = [this, alive] {
        if (alive.expired()) return;
        App().FlurryLog("SHOW ZOZUZADE AD");
        showFullAd();
      };
      closeMenu();
    });
    btn->name = "sideMenu.banner";
    // The menu's origin is its centre.
    const double mw = menu.mainMenu->menuWidth, mh = menu.mainMenu->menuHeight;
    // Puts the picture in the lower left corner: in a 400 by 600 menu a 380 by 100 picture is
    // centred at (-10, 250).
    btn->setPosition(-mw / 2 + img->contentWidth() / 2, mh / 2 - img->contentHeight() / 2);
    menu.mainMenu->insert(btn);
  }
  if (wasOpen) menu.mainMenu->setVisible(true);
}

// Without a menu this returns at once and onComplete never runs. Without an icon the menu counts
// as closed, so the call shows it.
void ChartScreen::toggleMenu(ToggleOptions o) {
  if (!menu.mainMenu) return;
  const bool closed = !menu.menuBtn || std::abs(menu.menuBtn->x()) < 1e-9;
  auto& kit = engine::rt().kit();
  if (closed) {
    App().FlurryLog("SHOW MENU");
    menu.mainMenu->show(o.duration);
  } else {
    menu.mainMenu->hide(o.duration);
    if (!o.skipAds && !App().config.SKIP_ACTIVE_ADS) {
      std::weak_ptr<int> alive = alive_;
      kit.performWithDelay(o.duration + kAdAfterCloseMs, [this, alive] {
        if (!alive.expired()) showAds();
      });
    }
  }
  // Runs after opening as well as closing. It is a kit timer, so cancelling all kit timers before
  // it fires also drops closeMenu's pending action.
  if (o.onComplete) kit.performWithDelay(o.duration, o.onComplete);
}

// Call this only while the menu is open: it toggles, so with the icon at x 0 it would open the
// menu instead.
void ChartScreen::closeMenu() {
  std::weak_ptr<int> alive = alive_;
  ToggleOptions o;
  o.duration = 300;
  o.skipAds = true;
  o.onComplete = [this, alive] {
    if (alive.expired()) return;
    resetAllCards();
    toast.remove();
    // The action is taken out and the field cleared before it runs, so it cannot run twice and may
    // itself store a new one.
    auto action = std::move(menu.pendingAction);
    menu.pendingAction = nullptr;
    if (action) action();
  };
  toggleMenu(o);
}

// Places the film and picture transparent and the close button off screen; a timer 33 ms later
// starts their animations.
void ChartScreen::showFullAd() {
  auto& layer = topLayer();
  const bool thai = App().language() == THAI;
  menu.fullAdFilm = newRect(contentW(), contentH(), "000000");
  menu.fullAdFilm->setPosition(contentW() / 2, contentH() / 2);
  menu.fullAdFilm->setAlpha(0);
  // The film must catch touches while still transparent, so that none reach the chart beneath.
  menu.fullAdFilm->setHitTestable(true);
  menu.fullAdFilm->onTouch([](engine::TouchEvent&) { return true; });
  menu.fullAdFilm->name = "fullAd.film";
  layer.insert(menu.fullAdFilm);
  DisplayObjectPtr pic = newImage("images/zozuzade-full-ad.png");
  // A plain rectangle replaces a picture that does not load, so the page can still be tapped.
  if (!pic) pic = newRect(contentW() * 0.8, contentH() * 0.6, "89c6e8");
  pic->setPosition(contentW() / 2, contentH() / 2 + frame.yTop);
  pic->setAlpha(0);
  pic->name = "fullAd";
  std::weak_ptr<int> alive = alive_;
  pic->onTouch([this, alive](engine::TouchEvent& e) {
    if (alive.expired()) return true;
    // Acts only on release, and removes all three parts at once, without closeFullAd's animation,
    // before the gate appears.
    if (e.phase != engine::TouchPhase::Ended) return true;
    if (menu.fullAdCloseBtn) menu.fullAdCloseBtn->removeSelf();
    if (menu.fullAd) menu.fullAd->removeSelf();
    if (menu.fullAdFilm) menu.fullAdFilm->removeSelf();
    App().FlurryLog("LINK ZOZUZADE");
    behindParentGate([] {
      const StoreIds ids = siblingStoreIds();
      RateMe(ids.appleId, ids.packageId);
    });
    return true;
  });
  layer.insert(pic);
  menu.fullAd = pic;

  LabelOptions lo;
  lo.fontSize = 0.07 * contentW();
  lo.icon = "images/close-icon.png";
  lo.bgColor = "f39390";
  lo.height = frame.barHeight();
  lo.listener = [this, alive] {
    if (!alive.expired()) closeFullAd();
  };
  menu.fullAdCloseBtn = createLabel(thai ? "ปิดหน้านี้" : "CLOSE", lo);
  menu.fullAdCloseBtn->name = "fullAd.close";
  // The resting place beyond the right edge, to which closeFullAd returns it: with contentW 320
  // and a width of 100 it waits at 370 and slides in to 270.
  menu.fullAdCloseBtn->oldX = contentW() + menu.fullAdCloseBtn->width() / 2;
  menu.fullAdCloseBtn->setPosition(menu.fullAdCloseBtn->oldX, menu.fullAdCloseBtn->height() / 2 + frame.yTop);
  layer.insert(menu.fullAdCloseBtn);

  std::weak_ptr<engine::DisplayObject> wp = pic;
  std::weak_ptr<Label> wc = menu.fullAdCloseBtn;
  std::weak_ptr<engine::Rect> wf = menu.fullAdFilm;
  engine::rt().kit().performWithDelay(33, [wp, wc, wf] {
    auto& kit = engine::rt().kit();
    if (auto p = wp.lock()) {
      // Fills the content width: a picture 640 wide on 320 gets 0.5. A width of zero keeps scale 1
      // and avoids the division.
      const double s = p->width() > 0 ? contentW() / p->width() : 1;
      p->setXScale(0.01);
      p->setYScale(0.01);
      kit.to(p, TweenParams{}.xScale(s).yScale(s).alpha(1).withTime(300).withEasing(engine::easing::outBack));
    }
    if (auto c = wc.lock())
      engine::rt().transitions().to(c, TweenParams{}
                                           .x(contentW() - c->width() / 2)
                                           .withDelay(666)
                                           .withTime(500)
                                           .withEasing(engine::easing::outQuad));
    if (auto f = wf.lock()) kit.to(f, TweenParams{}.alpha(0.6).withTime(300));
  });
}

// Closes in steps: button from 0 to 150 ms, picture from 300 to 450, film from 450 to 600. Removal
// and onClosed hang on the film's fade, so without a film neither happens.
void ChartScreen::closeFullAd(std::function<void()> onClosed) {
  auto& kit = engine::rt().kit();
  auto c = menu.fullAdCloseBtn;
  auto p = menu.fullAd;
  auto f = menu.fullAdFilm;
  if (c) {
    // The slide-in may still be waiting or running, and would compete with the slide-out for x.
    engine::rt().transitions().cancelOn(c.get());
    kit.to(c, TweenParams{}.x(c->oldX).withTime(150));
  }
  if (p) {
    // Touches go first, so a tap on the shrinking picture cannot open the gate.
    p->setHitTestable(false);
    p->removeEventListeners("touch");
    kit.to(p, TweenParams{}.xScale(0).yScale(0).alpha(0).withDelay(300).withTime(150));
  }
  if (f) {
    f->removeEventListeners("touch");
    f->setHitTestable(false);
    kit.to(f, TweenParams{}.alpha(0).withDelay(450).withTime(150).then([c, p, f, onClosed] {
      if (c) c->removeSelf();
      if (p) p->removeSelf();
      f->removeSelf();
      if (onClosed) onClosed();
    }));
  }
}

}  // namespace chart
