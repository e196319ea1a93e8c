/*
 * Shows the game catalogue as pages of six tiles, starts the tapped game and pays out when a game
 * comes back with stars. createScene builds the sky, dimmer, header, selector and film once;
 * enterScene then either builds a page and pops its tiles in, or, on a return from a game, keeps
 * the page and may open the reward wheel. Paging runs through the selector, whose listeners call
 * loadPage, which slides a new page in while the old one slides out. leaving_ and wheelBusy() keep
 * tile taps and the back action apart from each other, and dragEnabled_ and the disabled buttons
 * hold input off during a slide.
 */
#include "minigames/minigame_menu.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/runtime.h"
#include "engine/display/image.h"
#include "engine/display/shapes.h"
#include "foundation/config.h"
#include "foundation/gametext.h"
#include "minigames/sounds.h"
#include "modules/common/film.h"
#include "modules/common/safe.h"
#include "modules/script/thai_text.h"
#include "modules/common/utils.h"
#include "ui/game_ui.h"
#include "foundation/hooks/bars.h"
#include "foundation/hooks/dialogs.h"
#include "foundation/hooks/log.h"
#include "foundation/hooks/maps.h"
#include "foundation/hooks/scenes.h"
#include "foundation/hooks/sound.h"
#include "foundation/checked_number.h"
#include "foundation/global.h"
#include "progress/progress.h"
#include "modules/common/vutils.h"
#include "modules/common/vutils_display.h"

namespace minigames {

namespace {
using engine::kit;
double contentW() { return engine::rt().contentWidth(); }
double contentH() { return engine::rt().contentHeight(); }
// Null when neither picture loads, so callers test the result before using it.
std::shared_ptr<engine::Image> pictureOr(const std::string& first, const std::string& second) {
  if (auto i = engine::Image::make(first)) return i;
  return engine::Image::make(second);
}
}  // namespace

// A tile: the title bar over the 305 x 177 picture.
constexpr double kTileWidth = 305, kTileHeight = 40 + 177;
// A page: its six tiles in columns 20 px apart and rows 15 px apart.
constexpr double kColumnGap = 20, kRowGap = 15;
// Unscaled size: three columns give 3 * 305 + 2 * 20 = 955, two give 630.
double pageWidth(int columns) { return columns * kTileWidth + (columns - 1) * kColumnGap; }
double pageHeight(int columns) {
  // Rounds up to whole rows: three columns give (6 + 2) / 3 = 2 rows and a height of 449, two give
  // 7 / 2 = 3 rows and 681.
  const int rows = (6 + columns - 1) / columns;
  return rows * kTileHeight + (rows - 1) * kRowGap;
}

// Decided by shape, not by device: 768 x 1024 has a ratio of 1.33 and counts as a tablet, 640 x
// 1136 has 1.78 and does not.
bool MinigameMenu::tablet() const { return contentH() / contentW() < 1.5; }

// Id 99 marks a filler tile: createGameBox tests for it to leave out the picture lookup and to add
// the veil and the sign. A catalogue game must therefore not use 99.
data::MinigameEntry MinigameMenu::createDummyGameData() {
  data::MinigameEntry e;
  e.id = 99;
  e.name = {"", ""};
  return e;
}

// Rounds up, so 7 games give 12 / 6 = 2 pages. An empty catalogue still has one page, made of
// fillers, which keeps the clamp in enterScene valid.
int MinigameMenu::pageCount() const {
  return std::max(1, static_cast<int>((catalogue_.games.size() + 5) / 6));
}

// Builds the tile in a group whose origin is the top left corner of the title bar; createBoxsGroup
// relies on that when it places tiles. The box owns the button, and the page keeps the box alive.
std::shared_ptr<GameBox> MinigameMenu::createGameBox(const data::MinigameEntry& entry) {
  const Language lang = Global().settings.lang();
  auto body = engine::Group::make();
  auto bar = engine::Image::make("images/box-top.png");
  double barW = 305, barH = 40;
  if (bar) {
    bar->setAnchor(0, 0);
    bar->setAlpha(0.65);
    body->insert(bar);
    barW = bar->width(), barH = bar->height();
  }
  const bool thai = lang == Language::Thai;
  auto title = NewThaiText(Tx(entry.name, lang), 0, 0, thai ? SECONARY_FONT() : std::string(ENGLISH_FONT), thai ? 30 : 18);
  title->setAnchor(0.5, 0.5);
  title->setPosition(barW / 2, barH / 2 + 2);
  title->name = "tileTitle";
  // Long names shrink to leave 8 px free at each end of the bar.
  vutils::autoResize(*title, barW - 16);
  std::shared_ptr<engine::DisplayObject> cap;
  // A filler, or a game whose picture fails to load, gets the faint rectangle below, so cap is
  // never null from there on.
  if (entry.id != 99) cap = engine::Image::make("images/mini/m" + std::to_string(entry.id) + ".png");
  if (!cap) {
    auto r = engine::Rect::make(305, 177);
    r->setFillColor(engine::Color{0, 0, 0, 1});
    r->setAlpha(0.1);
    cap = r;
  }
  cap->setAnchor(0.5, 0);
  cap->setPosition(barW / 2, barH);
  body->insert(cap);
  body->insert(title);
  ui::ButtonOptions o;
  o.body = body;
  o.downForce = 2;
  o.scrollView = dimmer_;
  auto box = std::make_shared<GameBox>();
  box->button = ui::NewButton(o);
  box->id = entry.id;
  box->gameCap = cap;
  box->button->name = "tile" + std::to_string(entry.id);
  // The button's closure holds the box weakly: the box already owns the button, and a strong
  // pointer would form a cycle that never frees either.
  std::weak_ptr<GameBox> wb = box;
  box->button->onSwipe = [this](ui::ButtonEvent& e) {
    if (e.direction == "right") previousPage();
    else if (e.direction == "left") nextPage();
    // Marks this touch as used, so that onSceneTouch does not turn a second page if moves of the
    // same touch reach the dimmer.
    pagedTouch_ = e.id;
  };
  box->button->onRelease = [this, wb](ui::ButtonEvent&) {
    if (auto b = wb.lock()) onTileRelease(*b);
  };
  if (entry.id == 99) {
    // Coming soon: a dim veil over the picture and the sign.
    auto veil = engine::Rect::make(cap->width(), cap->height());
    veil->setFillColor(engine::Color{0, 0, 0, 1});
    veil->setAlpha(0.3);
    veil->setAnchor(0.5, 0);
    veil->setPosition(cap->x(), cap->y());
    body->insert(veil);
    // The sign in the player's language ("images/coming-soon2.png" in English).
    if (auto soon = pictureOr("images/coming-soon" + vutils::getLSuffix() + ".png", "images/coming-soon.png")) {
      soon->name = "comingSoon";
      soon->setXScale(0.75), soon->setYScale(0.75);
      soon->setPosition(cap->x(), cap->y() + cap->height() / 2 - 10);
      body->insert(soon);
    }
    // onTileRelease ignores such a tile, so id 99 never reaches the scene change.
    box->notReady = true;
  }
  return box;
}

// first is a catalogue position counted from 1: page 1 starts at 1, page 2 at 7. The page is put
// into the view at its final place and scale, but its tiles stay disabled until enterScene or
// loadPage has finished its animation.
std::shared_ptr<GamePage> MinigameMenu::createBoxsGroup(int first) {
  auto page = std::make_shared<GamePage>();
  page->name = "page";
  view()->insert(page);
  // Centred on the free band under the header.
  const auto& cb = ContentBounds();
  const double visibleBottom = contentH() - Bleeds().y;
  const double line = headerLine();
  double freeH;
  double cy = (line + visibleBottom) / 2;
  if (tablet()) {
    const double top = headerGroup_->contentBounds().yMax + 23;
    const double bottom = selector_ ? selector_->contentBounds().yMin : visibleBottom;
    freeH = bottom - top;
    // The page between the header and the selector at the bottom, which a
    // page of three rows would otherwise reach.
    cy = (top + bottom) / 2;
  } else {
    const double bgBottom = headerBg_ ? headerBg_->contentBounds().yMax : line;
    freeH = (cb.height > 0 ? cb.bottom : contentH()) - bgBottom;
  }
  const double visW = cb.width > 0 ? cb.width : contentW();
  // Three columns and two rows where the screen is wide; on an upright
  // screen two columns and three rows, whose tiles stand larger and fill
  // the band instead of leaving its top and bottom thirds empty.
  auto fit = [&](int columns) {
    return std::min(0.95 * freeH / pageHeight(columns), 0.95 * visW / pageWidth(columns));
  };
  // The larger scale wins, and a tie keeps three columns. With 800 px of free height and 640 px of
  // width, two columns fit at min(1.12, 0.97) and three at min(1.69, 0.64), so two are taken.
  page->columns = fit(2) > fit(3) ? 2 : 3;
  const int cols = page->columns;
  for (int k = first; k < first + 6; ++k) {
    // Slots past the end of the catalogue become fillers: with 8 games, page 2 covers 7 to 12 and
    // only 7 and 8 are real. k counts from 1, hence the k - 1 below.
    const bool real = k >= 1 && k <= static_cast<int>(catalogue_.games.size());
    auto box = createGameBox(real ? catalogue_.games[k - 1] : createDummyGameData());
    const int i = k - first;
    auto& b = *box->button;
    // Fills row by row: slot 4 in three columns is column 1, row 1, at x 325 and y 232 before
    // scaling.
    b.setPosition((i % cols) * (kTileWidth + kColumnGap), (i / cols) * (kTileHeight + kRowGap));
    b.disable(true);
    page->boxes.push_back(box);
    page->insert(box->button);
  }
  const double s = fit(cols);
  page->setXScale(s), page->setYScale(s);
  // The tiles run right and down from the group's origin, so half the scaled page size is taken
  // off the centre point on each axis.
  page->setPosition(contentW() / 2 - pageWidth(cols) / 2 * s, cy - pageHeight(cols) / 2 * s);
  return page;
}

// Bottom edge of the header picture in content coordinates: its centre plus half its drawn height.
// It is measured on each call, so it follows the moves and scaling in createScene; without the
// picture it is 0.
double MinigameMenu::headerLine() const {
  if (!headerBg_) return 0;
  return headerBg_->localToContent(0, 0).y + headerBg_->contentHeight() / 2;
}

// The catalogue has to be read before the selector is built, because pageCount() depends on it. No
// page is made here, since enterScene chooses which one to show.
void MinigameMenu::createScene(engine::OldSceneEvent&) {
  auto& v = *view();
  catalogue_ = data::getData();
  const auto vis = ui::VisibleArea();
  // The main menu's sky behind the tiles, on every screen.
  background_ = ui::MenuBackground();
  background_->name = "menuBackground";
  v.insert(background_);
  dimmer_ = engine::newRect(v, 0, 0, contentW(), contentH());
  dimmer_->name = "dimmer";
  dimmer_->setAnchor(0, 0);
  dimmer_->setFillColor(engine::Color{0, 0, 0, 1});
  dimmer_->setAlpha(0.3);
  dimmer_->onTouch([this](engine::TouchEvent& e) { return onSceneTouch(e); });

  headerGroup_ = engine::Group::make();
  headerGroup_->name = "headerGroup";
  v.insert(headerGroup_);
  headerBg_ = engine::Image::make("images/minigames-header-bg.png");
  const std::string suffix = tablet() ? "@ipad" : "";
  // Tablets try their own title picture first and fall back to the plain one; elsewhere the suffix
  // is empty and both names are the same.
  headerTitle_ = pictureOr("images/minigames-header" + vutils::getLSuffix() + suffix + ".png",
                           "images/minigames-header" + vutils::getLSuffix() + ".png");
  double bgH = 80;
  if (headerBg_) {
    headerBg_->name = "headerBg";
    headerGroup_->insert(headerBg_);
    if (tablet()) headerBg_->setXScale(1.3), headerBg_->setYScale(1.3);
    bgH = headerBg_->contentHeight();
    headerBg_->setPosition(contentW() / 2, bgH / 2 + 62);
  }
  if (headerTitle_) {
    headerTitle_->name = "headerTitle";
    headerGroup_->insert(headerTitle_);
    // Without the header picture the title stands where an 80 px high one would have its centre,
    // at 80 / 2 + 62 = 102.
    headerTitle_->setPosition(contentW() / 2, (headerBg_ ? headerBg_->y() : bgH / 2 + 62) +
                                                  (Global().settings.lang() == Language::English ? 3 : 0));
  }

  ui::OptionOptions so;
  so.defaultImage = "images/buttons/forward-arrow-large.png";
  so.width = 128;
  so.font = std::string(ENGLISH_FONT);
  so.fontSize = 32;
  so.yShift = device().isApple ? 2 : -1;
  so.bgColor = "000000";
  so.bgAlpha = 0.3;
  so.pageNums = pageCount();
  so.nextListener = [this](ui::OptionEvent& e) { loadPage(e.index, "next"); };
  so.backListener = [this](ui::OptionEvent& e) { loadPage(e.index, "back"); };
  selector_ = ui::voption::New(so);
  selector_->name = "pageSelector";
  v.insert(selector_);
  // Taken before the header is moved or scaled, because both branches below use the original line
  // as their reference.
  const double line = headerLine();
  if (tablet()) {
    auto hb = headerGroup_->contentBounds();
    // Moves the group so that its vertical centre lies on the old bottom line of the picture.
    headerGroup_->translate(0, line - (hb.yMin + hb.yMax) / 2);
    selector_->setXScale(1.2), selector_->setYScale(1.2);
    const double unscaledH = selector_->contentHeight() / 1.2;
    const double bottom = vis.bottom;
    auto sb = selector_->contentBounds();
    selector_->translate(contentW() / 2 - (sb.xMin + sb.xMax) / 2,
                         bottom - (unscaledH / 2 + 20) - (sb.yMin + sb.yMax) / 2);
  } else {
    // A wide screen larger than the phone draws the header larger, as the
    // menu does, and the tall phone's below its notch band, where the
    // shell's buttons and bars (not drawn larger) also moved: the header
    // keeps below the bars as on the phone.
    const double k = std::max(1.0, ui::FrameScale());
    headerGroup_->setXScale(k), headerGroup_->setYScale(k);
    // Bounds are read again after scaling; the group is then centred, with its bottom edge at the
    // scaled line below the notch band.
    auto hb = headerGroup_->contentBounds();
    headerGroup_->translate(contentW() / 2 - (hb.xMin + hb.xMax) / 2, ui::NotchBand() + line * k - hb.yMax);
    selector_->setXScale(0.9 * k), selector_->setYScale(0.9 * k);
    // Narrow screens: the selector takes at most 45 % of the visible width,
    // leaving the rest of the header row to the title.
    const double most = 0.45 * (vis.right - vis.left);
    if (selector_->contentWidth() > most) {
      // f replaces the scale instead of multiplying it, hence the factor 0.9 for the scale already
      // set. With k at 1, a selector 360 px wide and a limit of 288 give 0.72, and its unscaled
      // 400 px become 288.
      const double f = 0.9 * most / selector_->contentWidth();
      selector_->setXScale(f), selector_->setYScale(f);
    }
    auto sb = selector_->contentBounds();
    // headerLine() is called afresh because the header has just moved; the old line would put the
    // selector at the wrong height.
    selector_->translate(contentW() - 30 * k - Bleeds().x - sb.xMax, headerLine() - sb.yMax);
    // Where the header is narrow the title keeps clear of the selector: it
    // moves left, and shrinks when it must, ending 8 px before it.
    if (headerTitle_) {
      auto tb = headerTitle_->contentBounds();
      const double limit = selector_->contentBounds().xMin - 8;
      if (tb.xMax > limit) {
        // Room runs from 10 px inside the left visible edge to the limit. The title shrinks only
        // if it is wider than that, and its bounds are read again because shrinking changes its
        // right edge.
        const double room = limit - (vis.left + 10);
        if (tb.width() > room && room > 0) vutils::autoResize(*headerTitle_, room);
        tb = headerTitle_->contentBounds();
        headerTitle_->translate(limit - tb.xMax, 0);
      }
    }
  }
  selector_->setVisible(false);

  // Full-screen film under the reward wheel, which takes touches meant for the menu. Its
  // visibility is also state: wheelBusy() reads it, so it must be hidden again whenever the wheel
  // is done.
  wheelFilm_ = engine::newRect(v, 0, 0, contentW(), contentH());
  wheelFilm_->name = "wheelFilm";
  wheelFilm_->setAnchor(0, 0);
  wheelFilm_->setFillColor(engine::Color{0, 0, 0, 1});
  wheelFilm_->onTouch([](engine::TouchEvent&) { return true; });
  wheelFilm_->setVisible(false);

  // Kept in a member because it is installed more than once: on every entry, and again after the
  // wheel closes.
  backAction_ = [this] { back(); };
}

namespace {
// The earned total the star bar shows: the spendable stars while it is 0.
Stars shownRanks(const progress::Totals& t) { return t.ranks > 0 ? t.ranks : t.stars; }
}  // namespace

void MinigameMenu::showTotals() {
  const auto t = progress::totals();
  if (hooks::bars().setCoinsText) hooks::bars().setCoinsText(t.coins, false);
  if (hooks::bars().setStarsText) hooks::bars().setStarsText(t.stars, shownRanks(t), false);
}

void MinigameMenu::willEnterScene(engine::OldSceneEvent&) {
  showTotals();
  // The bar hooks may be unset, so each is tested before use.
  if (!Config().RPG_ENABLED && hooks::bars().helpButton) hooks::bars().helpButton->setVisible(false);
  // Drops tweens and timers left running before enterScene starts its own.
  kit().cancelAll();
}

// Switches all six tiles together; a null page is ignored, which lets loadPage call it before
// there is an old page.
void MinigameMenu::enablePage(GamePage* p, bool on) {
  if (!p) return;
  for (auto& b : p->boxes) on ? b->button->enable() : b->button->disable(true);
}

// Runs on every entry. The shared handlers and flags are set first, then the scene parameters
// decide between a return from a game and a fresh entry.
void MinigameMenu::enterScene(engine::OldSceneEvent& e) {
  auto& g = Global();
  leaving_ = false;
  pagedTouch_.reset();
  g.onDeviceBackBtn = backAction_;
  g.homeButtonOnRelease = backAction_;
  g.backButtonDisabled = false;
  hooks::bars().helpButtonOnRelease = [this] { showInstruction(); };
  if (g.textBarGroup) g.textBarGroup->setVisible(true);
  // Starts the menu music only if the channel is silent; otherwise the running track fades back to
  // full volume.
  if (!sfx::playing(BGM_CHANNEL)) {
    if (auto* s = sfx::player()) s->play(MENU_BGM);
  } else {
    sfx::fadeMusic(1000, 1);
  }

  const auto& params = e.paramsJson();
  // Only a previousGameId that is not null makes this a return. previousStars may be missing or
  // not a number and then counts as 0, which skips both payment and wheel.
  const bool isReturn = params.is_object() && params.contains("previousGameId") && !params["previousGameId"].is_null();
  if (isReturn) {
    ShowBackButton();
    if (g.textBarGroup) g.textBarGroup->setVisible(true);
    const double prev = params.contains("previousStars") && params["previousStars"].is_number()
                            ? params["previousStars"].get<double>()
                            : 0;
    if (prev > 0) {
      // The stars the game was won with count at once, as a letter's do; the
      // wheel's prize comes on top.
      // (saved here, sent to the app server with the prize).
      payStars(countOf<Stars>(std::floor(prev)));
      showRoulette();
    }
    else if (selector_) selector_->blinkArrow();
    // Ends here so that the page the player left stays in place; the code below would remove it
    // and pop in a new one.
    return;
  }

  // Fresh entry.
  dimmer_->setAlpha(0);
  kit().to(dimmer_, engine::TweenParams{}.alpha(0.3).withTime(300));
  if (g.backBtnGroup) {
    g.backBtnGroup->setRotation(0);
    g.backBtnGroup->toFront();
  }
  SafeRemove(page_);
  // A page may still be on its way in from an unfinished slide, so both are removed.
  SafeRemove(incoming_);
  int index = 1;
  // The requested page is clamped to those that exist: 5 becomes 2 when there are two pages, and 0
  // becomes 1.
  if (params.is_object() && params.contains("pageIndex") && params["pageIndex"].is_number())
    index = std::clamp(params["pageIndex"].get<int>(), 1, pageCount());
  selector_->setIndex(index);
  page_ = createBoxsGroup((index - 1) * 6 + 1);
  if (g.textBarGroup) g.textBarGroup->setAlpha(1);
  if (g.backBtnGroup) g.backBtnGroup->setAlpha(1);
  headerGroup_->setAlpha(1);
  if (headerBg_) headerBg_->setVisible(false);
  if (headerTitle_) headerTitle_->setVisible(false);
  if (Config().RPG_ENABLED && hooks::bars().helpButton) {
    hooks::bars().helpButton->setVisible(true);
    hooks::bars().helpButton->setAlpha(1);
  }
  if (g.backBtnGroup) g.backBtnGroup->setVisible(false);
  if (g.textBarGroup) g.textBarGroup->setVisible(false);
  selector_->setVisible(false);

  // Pop-in: the tiles in a random order, 80 ms apart, 160 ms each, each
  // growing from 0.4 about its centre.
  struct Home {
    ui::ButtonPtr b;
    double x, y;
  };
  std::vector<Home> order;
  for (auto& box : page_->boxes) {
    auto& b = box->button;
    order.push_back({b, b->x(), b->y()});
    b->setAlpha(0);
    b->setXScale(0.4), b->setYScale(0.4);
    // A tile at scale 0.4 needs a shift of (1 - 0.4) / 2 = 0.3 of its size to keep its centre:
    // 91.5 + 122 / 2 = 152.5, half of 305.
    b->setPosition(b->x() + kTileWidth * 0.3, b->y() + kTileHeight * 0.3);
  }
  Shuffle(order);
  std::weak_ptr<GamePage> wp = page_;
  // Delays run from 80 to 480 ms, so the last tile is finished after 640 ms. Its callback alone
  // enables the page and brings in the header and bars.
  for (std::size_t k = 0; k < order.size(); ++k) {
    auto& b = order[k].b;
    const bool last = k + 1 == order.size();
    kit().to(b, engine::TweenParams{}
                    .alpha(1)
                    .xScale(1)
                    .yScale(1)
                    .x(order[k].x)
                    .y(order[k].y)
                    .withTime(160)
                    .withDelay(80.0 * (k + 1))
                    .then([this, wp, last] {
                      if (!last) return;
                      auto p = wp.lock();
                      // If another page has taken over in the meantime, the rest is skipped.
                      if (!p || p != page_) return;
                      enablePage(p.get(), true);
                      auto& gl = Global();
                      const auto fadeIn = engine::TweenParams{}.alpha(1).withTime(600).withDelay(150).withEasing(
                          engine::easing::outExpo);
                      for (auto& o : {headerBg_, headerTitle_, std::shared_ptr<engine::DisplayObject>(selector_)}) {
                        if (!o) continue;
                        o->setVisible(true);
                        o->setAlpha(0);
                        kit().to(o, fadeIn);
                      }
                      if (gl.textBarGroup) {
                        gl.textBarGroup->setVisible(true);
                        // The bar's resting place is read before it is moved off the top, as it is
                        // the target of the tween; the back button below does the same with x.
                        const double y0 = gl.textBarGroup->y();
                        gl.textBarGroup->setY(-2 * 40 - Bleeds().y);
                        kit().to(gl.textBarGroup,
                                 engine::TweenParams{}.y(y0).withTime(600).withEasing(engine::easing::outExpo));
                      }
                      if (gl.backBtnGroup) {
                        ShowBackButton();
                        const double x0 = gl.backBtnGroup->x();
                        gl.backBtnGroup->setX(-gl.backBtnGroup->contentWidth() - Bleeds().x);
                        kit().to(gl.backBtnGroup,
                                 engine::TweenParams{}.x(x0).withTime(600).withEasing(engine::easing::outExpo));
                      }
                      if (gl.player && !gl.player->isMinigameInstructionShowed) showInstruction();
                      if (selector_) selector_->blinkArrow();
                    }));
  }
  HideLoadingGroup();
  dragEnabled_ = true;
}

// Closes input for the way out: the back button stays disabled until an entry clears the flag.
void MinigameMenu::exitScene(engine::OldSceneEvent&) {
  auto& g = Global();
  g.previousScene = "minigamescene";
  HideLoadingGroup();
  g.backButtonDisabled = true;
  if (selector_) selector_->stopBlinkArrow();
}

// Hiding the film keeps wheelBusy() from staying true on the next visit. The bars are shared with
// other scenes and back() fades them out, so their alpha is restored, after cancelAll has stopped
// any fade.
void MinigameMenu::didExitScene(engine::OldSceneEvent&) {
  auto& g = Global();
  if (wheelFilm_) wheelFilm_->setVisible(false);
  kit().cancelAll();
  if (g.textBarGroup) g.textBarGroup->setAlpha(1);
  if (g.backBtnGroup) g.backBtnGroup->setAlpha(1);
}

void MinigameMenu::destroyScene(engine::OldSceneEvent&) {
  SafeRemove(dimmer_);
  SafeRemove(wheelFilm_);
  SafeRemove(headerGroup_);
  SafeRemove(page_);
  SafeRemove(incoming_);
  SafeRemove(selector_);
  // The wheel is cleaned before the menu lets go of its pointer.
  if (wheel_) wheel_->clean();
  wheel_.reset();
  page_.reset();
}

// Moves the selector rather than the page, so that the selector's index and the page shown stay in
// step; loadPage is reached through the listeners set in createScene.
void MinigameMenu::nextPage() {
  if (selector_) selector_->forward();
}

void MinigameMenu::previousPage() {
  if (selector_) selector_->backward();
}

// Slides page index (from 1) in while the current one slides out, both in 800 ms. Selector, drags
// and the old tiles are off from here until the slide ends, so a second slide cannot start on top
// of this one.
void MinigameMenu::loadPage(int index, const std::string& direction) {
  auto next = createBoxsGroup((index - 1) * 6 + 1);
  selector_->disable();
  dragEnabled_ = false;
  enablePage(page_.get(), false);
  const auto& cb = ContentBounds();
  const double left = cb.width > 0 ? cb.left : 0, right = cb.width > 0 ? cb.right : contentW();
  const bool forward = direction != "back";
  // createBoxsGroup has already placed the page at its goal, so x is kept before the page is moved
  // off screen.
  const double homeX = next->x();
  const double halfW = pageWidth(next->columns) * next->xScale() / 2;
  // The page's x is its left edge. On a band from 0 to 640, a page 600 wide starts at 640 going
  // forward and at -600 going back, just out of sight either way.
  next->setX((forward ? right + halfW : left - halfW) - halfW);
  hooks::bars().miniGamePageIndex = index;
  const auto ease = engine::easing::inOutExpo;
  // Held in a member so that a fresh entry or destroyScene can remove it in mid-slide.
  incoming_ = next;
  kit().to(next, engine::TweenParams{}.x(homeX).withTime(800).withEasing(ease));
  auto old = page_;
  // With no old page there is no closing tween to wait for, so the new page takes over and input
  // opens at once.
  if (!old) {
    page_ = next;
    incoming_.reset();
    selector_->enable();
    dragEnabled_ = true;
    enablePage(page_.get(), true);
    return;
  }
  const double oldHalf = pageWidth(old->columns) * old->xScale() / 2;
  const double target = (forward ? left - oldHalf : right + oldHalf) - oldHalf;
  std::weak_ptr<GamePage> wo = old, wn = next;
  kit().to(old, engine::TweenParams{}
                    .x(target)
                    .alpha(0)
                    .withTime(800)
                    .withEasing(ease)
                    .then([this, wo, wn] {
                      // The old page goes first, then the incoming one becomes current. Both are
                      // held weakly, so a callback that outlives a page does not keep it alive.
                      if (auto o = wo.lock()) SafeRemove(o);
                      auto n = wn.lock();
                      if (!n) return;
                      page_ = n;
                      incoming_.reset();
                      selector_->enable();
                      dragEnabled_ = true;
                      enablePage(page_.get(), true);
                    }));
}

// Handles drags on the dimmer and claims every touch it gets. A new touch clears the used mark, so
// each drag may turn one page.
bool MinigameMenu::onSceneTouch(engine::TouchEvent& e) {
  if (e.phase == engine::TouchPhase::Began) pagedTouch_.reset();
  if (e.phase != engine::TouchPhase::Moved || !dragEnabled_) return true;
  if (pagedTouch_ && *pagedTouch_ == e.id) return true;  // one drag, one page
  const double dx = e.x - e.xStart, dy = e.y - e.yStart;
  // Distances are measured from where the touch began. A drag of 45 across and 12 down goes to the
  // previous page; with 25 down it does nothing.
  if (std::abs(dy) > 20) return true;
  if (dx >= 30) {
    pagedTouch_ = e.id;
    previousPage();
  } else if (dx <= -30) {
    pagedTouch_ = e.id;
    nextPage();
  }
  return true;
}

void MinigameMenu::onTileRelease(GameBox& box) {
  if (box.notReady || leaving_ || wheelBusy()) return;
  // Set before the scene change so that a second tap or the back key does nothing; enterScene
  // clears it.
  leaving_ = true;
  if (Global().loadingGroup) Global().loadingGroup->setVisible(true);
  ChangeToMiniGameScene(box.id);
}

// Serves the help button and the first visit alike. The flag it saves only stops enterScene from
// opening the text by itself; the help button still works.
void MinigameMenu::showInstruction() {
  auto& g = Global();
  const Language lang = g.settings.lang();
  if (hooks::dialogs().showMessageDialog) {
    MessageDialogRequest r;
    r.title = std::string(Tx(HELP_TITLE, lang));
    r.message = std::string(Tx(MINIGAME_INSTRUCTION, lang));
    r.xBodyShift = 8;
    hooks::dialogs().showMessageDialog(r);
  }
  if (!g.player) g.player = PlayerRecord{};
  g.player->isMinigameInstructionShowed = true;
  vutils::savePlayer(*g.player);
}

// The film counts as well as the wheel: it is visible before the wheel shows, and still fading for
// 300 ms after wheel_ is released.
bool MinigameMenu::wheelBusy() const { return wheel_ || (wheelFilm_ && wheelFilm_->isVisible()); }

// Prepares a wheel without showing it. The argument is unused; the star prize comes from
// MINIGAME_STARS_REWARD.
void MinigameMenu::loadRoulette(int) {
  wheelFilm_->setVisible(true);
  wheelFilm_->setAlpha(0);
  if (auto& bars = Global().textBarGroup) bars->toFront();
  if (wheel_) wheel_->clean();
  RouletteOptions o;
  o.starNum = MINIGAME_STARS_REWARD;
  o.random = wheelRandom;
  o.onShowed = [](RouletteEvent& e) { e.target->start(); };
  o.onShowResult = [this](RouletteEvent& e) {
    // A gain above the star reward is paid in coins; one equal to it or below pays the fixed star
    // reward.
    if (e.gain.amount() > MINIGAME_STARS_REWARD.value()) {
      const auto paid = progress::pay({.coins = e.gain.coins});
      if (hooks::bars().setCoinsText) hooks::bars().setCoinsText(paid.after.coins, true);
    } else {
      payStars(MINIGAME_STARS_REWARD);
    }
    progress::Save();  // to the app server while connected
  };
  o.onClosed = [this](RouletteEvent&) {
    // The closure takes its own pointer, so the film can be hidden after the fade whatever the
    // member holds by then.
    auto film = wheelFilm_;
    if (film)
      kit().to(film, engine::TweenParams{}.alpha(0).withTime(300).then([this, film] {
        film->setVisible(false);
        if (selector_) selector_->blinkArrow();
      }));
    auto& g = Global();
    while (g.backHandlerStack.size() > backMark_) RestoreBackDeviceHandler();
    // Set after the stack is back down to backMark_, so that the menu's own action is the one left
    // in place.
    g.onDeviceBackBtn = backAction_;
    // The wheel removes itself after this; the menu lets go of it.
    wheel_.reset();
  };
  wheel_ = NewRoulette(o);
  view()->insert(wheel_);
}

// The bar gets the totals that pay() returns, so it shows the state after the payment.
void MinigameMenu::payStars(Stars n) {
  const auto paid = progress::pay({.stars = n, .ranks = progress::RankRule::AddFromStarsWhenNone});
  if (hooks::bars().setStarsText) hooks::bars().setStarsText(paid.after.stars, paid.after.ranks, true);
}

void MinigameMenu::showRoulette() {
  if (!wheel_) loadRoulette(static_cast<int>(MINIGAME_STARS_REWARD.value()));
  // The film turns visible at once, though still transparent, so taps and the back action are
  // blocked during the fade.
  wheelFilm_->setVisible(true);
  wheelFilm_->toFront();
  if (auto& bars = Global().textBarGroup) bars->toFront();
  wheelFilm_->setAlpha(0);
  std::weak_ptr<Roulette> ww = wheel_;
  kit().to(wheelFilm_, engine::TweenParams{}.alpha(0.7).withTime(300).then([this, ww] {
    auto w = ww.lock();
    if (!w) return;
    // Taken just before show(), so that on closing only the handlers added from then on are
    // removed: with a mark of 1 and a stack of 3, two come off.
    backMark_ = Global().backHandlerStack.size();
    w->show();
  }));
}

// Fades the menu and the shared bars for 500 ms and changes scene when the fade ends. Null objects
// are passed over, as page_ or the bars may not exist.
void MinigameMenu::back() {
  if (leaving_ || wheelBusy()) return;
  leaving_ = true;
  auto& g = Global();
  const auto fade = engine::TweenParams{}.alpha(0).withTime(500);
  std::vector<std::shared_ptr<engine::DisplayObject>> objs = {headerGroup_, page_, dimmer_, selector_, g.textBarGroup,
                                                              g.backBtnGroup};
  for (auto& o : objs)
    if (o) kit().to(o, fade);
  // Captures nothing from the menu and looks up the globals when it runs, so it does not depend on
  // this scene still being there.
  kit().performWithDelay(500, [] {
    auto& gl = Global();
    if (auto sb = gl.storyboard; sb && sb->hasScene("menuscene")) sb->gotoScene("menuscene");
    else dbg("minigame menu: no main menu scene");
    if (hooks::sound().soundPlayer) hooks::sound().soundPlayer->removeTrackNameDisplay();
    if (hooks::bars().helpButton) hooks::bars().helpButton->setVisible(false);
  });
}

// The manager gets a factory, so a menu is made only when it calls for one.
void registerMinigameMenu(engine::OldSceneManager& sb) {
  sb.addScene(MinigameMenu::NAME, [] { return std::make_shared<MinigameMenu>(); });
}

}  // namespace minigames
