/*
 * Shows the saved drawing of one consonant with its score and stars, above a strip of letter tiles
 * that is dragged or tapped to choose another. Drawings and scores come from the preference store
 * by letter code; the drawing text is parsed into strokes, which drawsmooth renders and replays.
 * createScene lays out the parts from the top down, because the corner and the strip depend on
 * where the drawing area ends, and willEnterScene then loads the first letter. Taps and swipes
 * both end in loadDrawing, which records the shown letter that sound, photo and the next swipe
 * read. busy_ holds off swipes during a slide or the no-data notice, and exitScene cancels the
 * timers and transitions whose callbacks point at the scene.
 */
#include "maps/bookscene.h"

#include <algorithm>
#include <cmath>

#include "engine/core/runtime.h"
#include "engine/display/image.h"
#include "engine/prefs/prefs.h"
#include "foundation/constants.h"
#include "foundation/profiler.h"
#include "foundation/rotation_fix.h"
#include "foundation/sound_player.h"
#include "modules/common/layout.h"
#include "modules/common/numbers.h"
#include "modules/common/safe.h"
#include "modules/script/thai_text.h"
#include "modules/script/thai_tts.h"
#include "modules/common/touch.h"
#include "modules/script/utf8.h"
#include "modules/common/utils.h"
#include "modules/common/vutils_display.h"
#include "ui/game_ui.h"
#include "ui/vbutton.h"
#include "ui/zozuzade_ui.h"
#include "writing/pen/drawsmooth.h"
#include "foundation/hooks/drawing.h"
#include "foundation/hooks/sound.h"
#include "foundation/global.h"

namespace maps {

namespace {

using engine::kit;
// Null when no sound player is installed, so callers test it before use.
SoundPlayerService* sound() { return hooks::sound().soundPlayer.get(); }
void setScale(engine::DisplayObject& o, double s) { o.setXScale(s), o.setYScale(s); }

// Tile size and gap are in the strip's own units, before its scale, giving a step of 70 from tile
// to tile. kEdge is in screen units and serves both the scroll limits and the right mask.
constexpr double kTile = 64, kGap = 6, kEdge = 25;

// Empty pieces are dropped, so "a||b|" gives "a" and "b", and a trailing separator adds nothing.
std::vector<std::string> splitSkippingEmpty(const std::string& text, char sep) {
  std::vector<std::string> out;
  std::string cur;
  for (char c : text) {
    if (c == sep) {
      if (!cur.empty()) out.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) out.push_back(cur);
  return out;
}

std::shared_ptr<ui::Button> iconButton(const std::string& image, std::function<void()> fn) {
  ui::ButtonOptions o;
  o.bodyImage = image;
  o.downForce = 3;
  o.delaySec = 0;
  o.onRelease = [fn](ui::ButtonEvent&) { fn(); };
  auto b = ui::vbutton::New(o);
  AddPressDownEffect(*b, 5);
  return b;
}

}  // namespace

// Reads strokes split by '|', points by ';' and coordinates by ','. For example "10,20;30,40|5"
// gives one stroke of two points: the "5" has no y, and a stroke left without points is dropped.
std::vector<std::vector<engine::Point>> ParseBookDrawing(const std::string& text) {
  std::vector<std::vector<engine::Point>> out;
  for (const auto& stroke : splitSkippingEmpty(text, '|')) {
    std::vector<engine::Point> pts;
    for (const auto& point : splitSkippingEmpty(stroke, ';')) {
      const auto xy = splitSkippingEmpty(point, ',');
      if (xy.size() < 2) continue;
      char* e1 = nullptr;
      char* e2 = nullptr;
      const double x = std::strtod(xy[0].c_str(), &e1), y = std::strtod(xy[1].c_str(), &e2);
      // strtod leaves its end pointer at the start when it finds no number. It also accepts "nan"
      // and "inf", which would spoil the bounds later on, hence the isfinite tests.
      if (e1 == xy[0].c_str() || e2 == xy[1].c_str() || !std::isfinite(x) || !std::isfinite(y)) continue;
      pts.push_back({x, y});
    }
    if (!pts.empty()) out.push_back(std::move(pts));
  }
  return out;
}

void BookScene::registerScene(engine::OldSceneManager& sb) {
  sb.addScene(NAME, [] { return std::make_shared<BookScene>(); });
}

// No store, no entry and an empty entry all come back as nullopt, so callers have one case to
// handle.
std::optional<std::string> BookScene::drawingText(LetterCode code) const {
  auto& p = Global().preference;
  if (!p) return std::nullopt;
  auto t = p->getText("p" + std::to_string(code));
  if (!t || t->empty()) return std::nullopt;
  return t;
}

// A letter without a score counts as 0, which markTiles takes as not available; stored values are
// held to 0..100.
double BookScene::accuracyOf(LetterCode code) const {
  auto& p = Global().preference;
  if (!p) return 0;
  return std::clamp(p->getNumber("s" + std::to_string(code)).value_or(0), 0.0, 100.0);
}

double BookScene::drawLimit() const {
  // 85 % of the area; on a screen taller than wide the drawing also keeps
  // clear of the sound button and the score in the area's lower corners.
  const double h = area_->height() * 0.85;
  const double W = engine::rt().contentWidth(), H = engine::rt().contentHeight();
  if (H <= W) return h;
  // The corner's height is taken off twice because the drawing is centred: room kept free below
  // costs the same above. With an area of 600, a score group of 100 and no lift, the limit is 600
  // - 2 * 120 = 360 instead of 510. Needs area_, scoreGroup_ and cornerLift_ to be set.
  return std::max(40.0, std::min(h, area_->height() - 2 * (scoreGroup_->contentHeight() + 20 + cornerLift_)));
}

double BookScene::drawLimit(const std::vector<std::vector<engine::Point>>& strokes) const {
  // The pen fits a drawing to the height asked; a drawing wider than tall
  // asks less, so that it keeps 15 px inside the screen's sides.
  drawsmooth::RenderOptions ro;
  ro.linePoints = strokes;
  // This group only serves to measure the strokes and is not put into the view.
  const auto g = drawsmooth::getRenderGroup(ro);
  const engine::Bounds b = g->childrenBounds();
  const double most = engine::rt().contentWidth() - 30;
  const double limit = drawLimit();
  // A drawing of 200 x 100 on a 480 px screen may be 450 wide, so its height is held to 225. A
  // flat or empty box has no usable ratio and takes the plain limit, which also avoids dividing by
  // zero.
  return b.width() > 0 && b.height() > 0 ? std::min(limit, most * b.height() / b.width()) : limit;
}

int BookScene::starsShown() const {
  int n = 0;
  for (auto& s : stars_) n += s->isVisible() ? 1 : 0;
  return n;
}

// --- building ----------------------------------------------------------------------

void BookScene::createScene(engine::OldSceneEvent&) {
  const double W = engine::rt().contentWidth();
  const auto vis = ui::VisibleArea();
  background_ = addSolidColorBackground(*view()).rect;
  background_->setAnchor(0, 0);
  // The layout is drawn for the phone; narrower screens draw it smaller,
  // and the tall phone larger by its frame's scale, as the other screens.
  const double bs = std::min(std::max(1.0, ui::FrameScale()), W / 480);
  buildTopBar(bs);
  const double areaBottom = buildDrawingArea(bs);

  // The strip's window, and the strip's bottom as far above the visible
  // bottom as the window stands from the left. On a screen much wider than
  // the window (the tall phone) the strip reaches into the drawing area: the
  // sound button and the score then stand above the strip instead.
  const double tile = kTile * std::max(1.0, bs);  // the tiles' size on screen
  // On a 480 px screen with bs 1 the window is 460 wide and starts at 10; at 1200 px it is 974
  // wide and starts at 113.
  windowWidth_ = std::min(974.0 * std::max(1.0, bs), W - 20);
  windowLeft_ = (W - windowWidth_) / 2;
  const double stripBottom = vis.bottom - std::max(windowLeft_ - vis.left, 10.0);
  // Takes the higher of the area's bottom and the strip's top. With the area ending at 600, the
  // strip at 620 and tiles of 64, the corner's bottom is 556 and the lift 44. The lift is 0 when
  // the strip stays below the area.
  const double cornerBottom = std::min(areaBottom, stripBottom - tile);
  cornerLift_ = areaBottom - cornerBottom;

  buildCorner(bs, cornerBottom);
  buildStrip(bs, stripBottom);
  buildPhotoLayer();
  replayFinished_ = true;
}

// The replay and photo buttons at the top right, and the header: centred,
// or, on a screen too narrow for that, centred in the room left of them.
void BookScene::buildTopBar(double bs) {
  const double W = engine::rt().contentWidth();
  photoBtn_ = iconButton("images/photo-icon.png", [this] { onPhoto(); });
  photoBtn_->name = "bookPhoto";
  replayBtn_ = iconButton("images/video-icon.png", [this] { onReplay(); });
  replayBtn_->name = "bookReplay";
  // Below the tall phone's notch band, as the shell's home button.
  const double top = ui::SafeArea().top;
  // Running right edge: each button takes its width and a gap of 8 from it, photo outermost. What
  // remains bounds the header.
  double right = W - 12;
  for (auto& b : {photoBtn_, replayBtn_}) {
    setScale(*b, bs);
    b->setPosition(right - b->contentWidth() / 2, top + 12 + b->contentHeight() / 2);
    right -= b->contentWidth() + 8;
    view()->insert(b);
  }
  auto header = engine::Image::make("images/gallery-header" + getLSuffix() + ".png");
  if (header) {
    header->name = "bookHeader";
    header->setAnchor(0.5, 0);
    double cx = W / 2;
    const double hw = header->width() * std::max(1.0, bs);
    if (bs > 1) setScale(*header, bs);
    // True when the centred header would reach the buttons. With W 480 and right at 360, a 300 px
    // header needs 150 on that side but has 112. The room is then 342, so it keeps its size and
    // its centre moves to 181.
    if (hw / 2 > right - 8 - W / 2) {
      const double room = right - 8 - 10;
      if (hw > room) setScale(*header, room / header->width());
      cx = 10 + room / 2;
    }
    // The top margin grows with bs, but shrinks for a header scaled below half: at scale 0.4 and
    // bs 1 a margin of 20 becomes 16.
    header->setPosition(cx, top + (getLSuffix().empty() ? 20 : 30) * std::min(std::max(1.0, bs), header->xScale() * 2));
    view()->insert(header);
  }
}

// The drawing area, swiped to change the drawing; its top moves down with
// the header below the notch band. Gives the area's bottom.
double BookScene::buildDrawingArea(double bs) {
  const double W = engine::rt().contentWidth(), H = engine::rt().contentHeight();
  const auto vis = ui::VisibleArea();
  const double top = ui::SafeArea().top;
  const double areaH = H - 210 * std::max(1.0, bs) - 2 * Bleeds().y - (top - vis.top);
  area_ = engine::Rect::make(W, areaH);
  area_->name = "bookArea";
  area_->setFillColor(1, 1, 1);
  area_->setAlpha(0.2);
  // The notch shift was taken off the height, and half of it moves the centre down. The top edge
  // therefore drops by the full shift while the bottom edge stays where it would be without a
  // notch.
  area_->setPosition(W / 2, H / 2 + (top - vis.top) / 2);
  view()->insert(area_);
  SwipeOptions so;
  so.onSwipeLeft = [this] { onSwipeLeft(); };
  so.onSwipeRight = [this] { onSwipeRight(); };
  AddSwipeSupport(*area_, so);
  return area_->y() + areaH / 2;
}

// The sound button at the bottom left and the score at the bottom right,
// their bottoms at cornerBottom.
void BookScene::buildCorner(double bs, double cornerBottom) {
  const double W = engine::rt().contentWidth();
  soundBtn_ = iconButton("images/sound-icon.png", [this] { onSound(); });
  soundBtn_->name = "bookSound";
  setScale(*soundBtn_, bs);
  soundBtn_->setPosition(15 + soundBtn_->contentWidth() / 2, cornerBottom - 15 - soundBtn_->contentHeight() / 2);
  // Button and score stay hidden until loadDrawing has something to show.
  soundBtn_->setVisible(false);
  view()->insert(soundBtn_);

  // The score group: the percentage above a row of three stars.
  scoreGroup_ = engine::Group::make();
  scoreGroup_->name = "bookScore";
  starRow_ = engine::Group::make();
  auto starBg = engine::Image::make("images/egg-star-bg.png");
  // Fallback size of the row if its picture is missing; the stars are spread over it, at 20, 60
  // and 100 for a width of 120.
  double rowW = 120, rowH = 40;
  if (starBg) {
    starBg->setAnchor(0, 0);
    starRow_->insert(starBg);
    rowW = starBg->width(), rowH = starBg->height();
  }
  stars_.clear();
  for (int i = 0; i < 3; ++i) {
    auto s = engine::Image::make("images/egg-star.png");
    // stars_ can hold fewer than three when the picture does not load, so later code goes by its
    // size.
    if (!s) continue;
    s->setPosition(rowW * (i + 0.5) / 3, rowH / 2);
    starRow_->insert(s);
    stars_.push_back(s);
  }
  scoreGroup_->insert(starRow_);
  // Anchored at its bottom just above the row, the text grows upwards, and the group's origin
  // stays at the row's top left corner; the position below therefore needs only rowW and rowH. The
  // starting text also gives the group a height for drawLimit before the first score is set.
  percent_ = NewThaiText("100%", rowW / 2, -4, SECONARY_FONT(), 48);
  percent_->name = "bookPercent";
  percent_->setAnchor(0.5, 1);
  percent_->setFillColor(1, 1, 1);
  scoreGroup_->insert(percent_);
  setScale(*scoreGroup_, bs);
  scoreGroup_->setPosition(W - 15 - rowW * bs, cornerBottom - 15 - rowH * bs);
  scoreGroup_->setVisible(false);
  view()->insert(scoreGroup_);
}

// The strip of letters in its window, its bottom at stripBottom, and the
// bar under it.
void BookScene::buildStrip(double bs, double stripBottom) {
  const double W = engine::rt().contentWidth();
  const double tile = kTile * std::max(1.0, bs);
  strip_ = engine::Group::make();
  strip_->name = "bookStrip";
  // candidate_ points into this vector, so the tiles are filled here once and must not be added to
  // or reordered afterwards.
  tiles_.clear();
  for (std::size_t i = 0; i < CONSONANTS.size(); ++i) {
    BookTile t;
    t.code = CONSONANTS[i];
    t.letter = CodeToUTF8(t.code);
    // Indexes are 1-based; swipe takes one off again to reach the vector.
    t.index = static_cast<int>(i) + 1;
    t.group = engine::Group::make();
    t.group->name = "bookTile-" + std::to_string(t.code);
    auto sq = engine::Rect::make(kTile, kTile);
    sq->setFillColor(1, 1, 1);
    sq->setAlpha(0.2);
    t.group->insert(sq);
    auto txt = NewThaiText(t.letter, 0, -2, std::string(PRIMARY_FONT), 52);
    txt->setFillColor(1, 1, 1);
    t.group->insert(txt);
    t.txt = txt;
    // Groups sit at their tile's centre: 32, 102, 172 and so on.
    t.group->setPosition(i * (kTile + kGap) + kTile / 2, kTile / 2);
    strip_->insert(t.group);
    tiles_.push_back(std::move(t));
  }
  // The factor is max(1, bs), so the tiles grow on a tall phone but do not shrink on a narrow
  // screen.
  setScale(*strip_, tile / kTile);
  // There is no gap after the last tile: three tiles would take 3 * 70 - 6 = 204 units before
  // scaling.
  stripWidth_ = (CONSONANTS.size() * (kTile + kGap) - kGap) * tile / kTile;
  stripStart_ = windowLeft_;
  strip_->setPosition(stripStart_, stripBottom - tile);
  view()->insert(strip_);
  strip_->onTouch([this](engine::TouchEvent& e) { return stripTouch(e); });
  // The background colour covers the strip outside its window.
  leftMask_ = engine::Rect::make(std::max(windowLeft_, 0.0), tile + 2);
  leftMask_->setAnchor(0, 0);
  // The mask stands out one pixel above and below the tiles, so that no edge of them shows.
  leftMask_->setPosition(0, stripBottom - tile - 1);
  // The right mask begins kEdge past the window. At W 1200 it starts at 1112 and is 89 wide; on a
  // narrow screen the width would be negative, so it is held at 0 and the extra pixel keeps the
  // rectangle valid.
  rightMask_ = engine::Rect::make(std::max(W - windowLeft_ - windowWidth_ - kEdge, 0.0) + 1, tile + 2);
  rightMask_->setAnchor(0, 0);
  rightMask_->setPosition(windowLeft_ + windowWidth_ + kEdge, stripBottom - tile - 1);
  view()->insert(leftMask_);
  view()->insert(rightMask_);

  bar_ = engine::RoundedRect::make(40, 8, 3);
  bar_->name = "bookBar";
  bar_->setFillColor(1, 1, 1);
  bar_->setAlpha(0);
  bar_->setVisible(false);
  bar_->setPosition(0, stripBottom + 5 + 4);
  view()->insert(bar_);
  // Last, because it reads the strip's position and width and sets the bar's real width in place
  // of the 40 above.
  placeBar();
}

// The photo layer and the no-data picture, both hidden.
void BookScene::buildPhotoLayer() {
  const double W = engine::rt().contentWidth(), H = engine::rt().contentHeight();
  photoLayer_ = engine::Group::make();
  photoLayer_->name = "bookPhotoLayer";
  auto film = engine::Rect::make(W, H);
  film->setFillColor(0, 0, 0);
  film->setAlpha(0.33);
  film->setPosition(W / 2, H / 2);
  // Returning true for each phase keeps touches from the area and the strip behind the film.
  film->onTouch([this](engine::TouchEvent& e) {
    if (e.phase == engine::TouchPhase::Began) closePhoto();
    return true;
  });
  photoLayer_->insert(film);
  film_ = film;
  photoLayer_->setVisible(false);
  view()->insert(photoLayer_);
  noData_ = engine::Image::make("images/nodata" + getLSuffix() + ".png");
  if (noData_) {
    noData_->name = "bookNoData";
    if (noData_->width() > W - 20) setScale(*noData_, (W - 20) / noData_->width());
    noData_->setPosition(W / 2, H / 2);
    noData_->setVisible(false);
    view()->insert(noData_);
  }
}

// --- drawings ----------------------------------------------------------------------

bool BookScene::loadDrawing(LetterCode code, bool withNoData, int index) {
  const auto text = drawingText(code);
  const auto strokes = text ? ParseBookDrawing(*text) : decltype(ParseBookDrawing("")){};
  // A letter without strokes leaves the earlier drawing and shown letter untouched; the notice is
  // up to the caller.
  if (strokes.empty()) {
    if (withNoData) showNoData();
    return false;
  }
  const double W = engine::rt().contentWidth();
  drawsmooth::AnimateOptions o;
  o.linePoints = strokes;
  o.canvas = std::static_pointer_cast<engine::Group>(view()->ptr());
  o.limitHeight = drawLimit(strokes);
  o.x = W / 2, o.y = area_->y() + 3;  // the area's middle
  o.onComplete = [this](const DrawingProgress&) { replayFinished_ = true; };
  drawsmooth::clearDrawLine();
  drawsmooth::animateDrawing(o);
  // Starting the animation and skipping it at once shows the finished drawing, and leaves a replay
  // that onReplay can run again.
  drawsmooth::skipAnimateDrawing(true);
  // This may come back null; swipe, replay, sound and photo then do nothing.
  drawing_ = drawsmooth::replay().animateGroup.lock();
  if (drawing_) drawing_->name = "bookDrawing";
  replayFinished_ = true;
  shownCode_ = code;
  shownIndex_ = index;
  setScore(accuracyOf(code));
  soundBtn_->setVisible(true), soundBtn_->setAlpha(1);
  scoreGroup_->setVisible(true), scoreGroup_->setAlpha(1);
  // The new drawing enters the view above the older parts, so the order is rebuilt from here:
  // corner, strip, masks over the strip, bar, photo layer and the notice on top.
  soundBtn_->toFront(), scoreGroup_->toFront();
  strip_->toFront(), leftMask_->toFront(), rightMask_->toFront(), bar_->toFront();
  photoLayer_->toFront();
  if (noData_) noData_->toFront();
  return true;
}

// The text cuts off decimals, so 89.9 reads "89%", while the stars are counted from the uncut
// value.
void BookScene::setScore(double percent) {
  percent_->setText(std::to_string(static_cast<int>(percent)) + "%");
  setStarCount(ParseStarCount(percent));
}

void BookScene::setStarCount(int n) {
  for (std::size_t i = 0; i < stars_.size(); ++i) stars_[i]->setVisible(static_cast<int>(i) < n);
}

// Zooms the notice in over 300 ms and lets it stand until 1100 ms, then fades it out. Swipes are
// locked until the fade begins.
void BookScene::showNoData() {
  if (!noData_) return;
  busy_ = true;
  // A notice still running is stopped first; its pending fade would otherwise hide the new one.
  kit().cancel(noDataTimer_), kit().cancel(noDataTrans_);
  const double s = noData_->xScale() > 0 ? std::abs(noData_->xScale()) : 1;
  // The full scale is worked out from the unscaled width, since a cancelled transition can leave
  // the current scale anywhere between.
  const double full = std::min(1.0, (engine::rt().contentWidth() - 20) / std::max(1.0, noData_->width()));
  (void)s;
  noData_->toFront();
  noData_->setVisible(true);
  setScale(*noData_, 0.1 * full);
  noData_->setAlpha(0.1);
  noDataTrans_ = kit().to(noData_, engine::TweenParams{}.xScale(full).yScale(full).alpha(1).withTime(300));
  noDataTimer_ = kit().performWithDelay(1100, [this, full] {
    busy_ = false;
    noDataTrans_ = kit().to(noData_, engine::TweenParams{}.xScale(0.1 * full).yScale(0.1 * full).alpha(0).withTime(300).then([this] {
      noData_->setVisible(false);
    }));
  });
}

// A score of 0 dims a tile and makes swipes pass over it. A tap on it still tries to load the
// drawing and brings up the notice if there is none.
void BookScene::markTiles() {
  for (auto& t : tiles_) {
    t.enabled = accuracyOf(t.code) != 0;
    t.txt->setAlpha(t.enabled ? 1 : 0.4);
  }
}

void BookScene::onSwipeLeft() { swipe(true); }
void BookScene::onSwipeRight() { swipe(false); }

// Slides the shown drawing out and the next enabled letter's in. A still picture does the moving,
// and loadDrawing replaces it with a replayable drawing once it has arrived.
void BookScene::swipe(bool next) {
  if (busy_ || !drawing_) return;
  drawsmooth::skipAnimateDrawing();
  const int n = static_cast<int>(tiles_.size());
  const int from = std::clamp(shownIndex_, 1, n);
  BookTile* found = nullptr;
  for (int step = 1; step < n; ++step) {
    // Wraps round at both ends. With five tiles, next from index 5 gives (4 + 1) % 5 = 0, the
    // first tile, and back from index 1 gives (0 - 1 + 5) % 5 = 4, the last. Adding n matters
    // because % of a negative number is negative in C++. The loop ends before it returns to the
    // starting tile.
    const int i = next ? (from - 1 + step) % n : (from - 1 - step + n) % n;
    if (tiles_[i].enabled) {
      found = &tiles_[i];
      break;
    }
  }
  if (!found) return;
  const auto text = drawingText(found->code);
  const auto strokes = text ? ParseBookDrawing(*text) : decltype(ParseBookDrawing("")){};
  if (strokes.empty()) return;
  // Set only after the last early return, so a search that finds nothing does not leave swipes
  // locked.
  busy_ = true;
  const double W = engine::rt().contentWidth();
  drawsmooth::RenderOptions ro;
  ro.linePoints = strokes;
  // Same limit and position as in loadDrawing, so the change from still to drawing causes no jump.
  ro.limitHeight = drawLimit(strokes);
  ro.x = W / 2, ro.y = area_->y() + 3;
  still_ = drawsmooth::getRenderGroup(ro);
  still_->name = "bookStill";
  view()->insert(still_);
  for (auto o : {std::static_pointer_cast<engine::DisplayObject>(scoreGroup_),
                 std::static_pointer_cast<engine::DisplayObject>(soundBtn_)})
    kit().to(o, engine::TweenParams{}.alpha(0).withTime(500));
  const double outW = drawing_->contentWidth(), inW = still_->contentWidth();
  const double dir = next ? -1 : 1;
  const auto ease = engine::easing::inOutExpo;
  kit().to(drawing_, engine::TweenParams{}.x(drawing_->x() + dir * (W / 2 + outW)).withTime(800).withEasing(ease));
  // The resting place is read before the picture is moved off screen. For next, dir is -1: the
  // still starts to the right by half the screen plus its own width and moves left.
  const double stillRest = still_->x();
  still_->translate(-dir * (W / 2 + inW), 0);
  kit().to(still_, engine::TweenParams{}.x(stillRest).withTime(800).withEasing(ease));
  const LetterCode code = found->code;
  const int index = found->index;
  // Runs when the 800 ms slide ends. The handle is kept for exitScene, and code and index are
  // copied rather than the tile pointer.
  swipeSteps_.push_back(kit().performWithDelay(800, [this, code, index] {
    SafeRemove(still_), still_.reset();
    loadDrawing(code, false, index);
    for (auto o : {std::static_pointer_cast<engine::DisplayObject>(scoreGroup_),
                   std::static_pointer_cast<engine::DisplayObject>(soundBtn_)}) {
      // loadDrawing has just set both to full alpha, so they go back to 0 before fading in. The
      // end of the button's fade unlocks swipes, about 1100 ms after the swipe began.
      o->setAlpha(0);
      kit().to(o, engine::TweenParams{}.alpha(1).withTime(300).withEasing(engine::easing::inOutExpo).then([this, o] {
        if (o == soundBtn_) busy_ = false;
      }));
    }
  }));
}

// Presses during a replay are ignored until the drawing's onComplete sets the flag again.
void BookScene::onReplay() {
  if (!drawing_ || !replayFinished_) return;
  replayFinished_ = false;
  drawsmooth::reanimate();
}

// Brings the music back to full volume after a delay; a later request replaces one still waiting.
void BookScene::restoreMusic(double afterMs) {
  kit().cancel(restoreTimer_);
  restoreTimer_ = kit().performWithDelay(afterMs, [this] {
    if (auto* s = sound()) s->fade(BGM_CHANNEL, 500, musicVolume_);
  });
}

void BookScene::onSound() {
  if (!drawing_ || !shownCode_) return;
  // Lowers the music to 30 % while the letter is spoken, for example from 0.8 to 0.24.
  if (auto* s = sound()) s->fade(BGM_CHANNEL, 500, 0.3 * musicVolume_);
  // A second press within 200 ms replaces the first, so the letter is said once.
  kit().cancel(soundTimer_);
  const std::string letter = CodeToUTF8(*shownCode_);
  soundTimer_ = kit().performWithDelay(200, [this, letter] {
    // The end of speech is not a kit timer that exitScene can cancel, so the callback carries a
    // weak token and does nothing once destroyScene has reset it.
    thai_tts::thaiTTS().sayLetter(letter, [this, alive = std::weak_ptr<bool>(alive_)] {
      if (!alive.expired()) restoreMusic(200);
    });
  });
}

void BookScene::onPhoto() {
  if (!drawing_ || !shownCode_) return;
  drawsmooth::skipAnimateDrawing();
  if (photo_) photo_->remove(), photo_.reset();
  const double W = engine::rt().contentWidth(), H = engine::rt().contentHeight();
  photo_ = ui::zozuzade_ui::newLetterPhoto(CodeToUTF8(*shownCode_), W / 2, H / 2);
  if (!photo_) return;
  photo_->name = "bookPhotoCard";
  photoLayer_->insert(photo_);
  photoLayer_->setVisible(true);
  photoLayer_->toFront();
  std::weak_ptr<bool> alive = alive_;
  photo_->show(
      true,
      [this, alive] {
        if (auto* s = sound(); s && !alive.expired()) s->fade(BGM_CHANNEL, 500, 0.3 * musicVolume_);
      },
      [this, alive] {
        if (!alive.expired()) restoreMusic(200);
      });
  // The back key closes the photo while it is open. With a token already held, no second handler
  // is stacked on the first.
  if (!photoBackToken_) photoBackToken_ = SetBackDeviceHandler([this] { closePhoto(); }, "ClosePhoto");
}

void BookScene::closePhoto() {
  if (!photo_ || !photoLayer_->isVisible()) return;
  // The same test ignores a second tap during the closing zoom, when the scale is below 1 again.
  if (photo_->xScale() < 1) return;  // still zooming in
  auto card = photo_;
  // The callback holds its own reference to the card, so it can remove that card whatever photo_
  // points to by then.
  kit().to(card, engine::TweenParams{}.xScale(0.1).yScale(0.1).alpha(0).withTime(300).then([this, card] {
    photoLayer_->setVisible(false);
    card->remove();
    if (photo_ == card) photo_.reset();
  }));
  // fadeOut belongs to the concrete SoundPlayer, not the service; with another player the cast
  // gives null and the step is skipped.
  if (auto* s = dynamic_cast<SoundPlayer*>(sound())) s->fadeOut(EFX_CHANNEL, 1000);
  RestoreBackDeviceHandler(photoBackToken_);
}

// --- the strip ---------------------------------------------------------------------

BookTile* BookScene::tileAt(double cx, double cy) {
  // Content bounds already include the strip's scroll and scale. A point in the gap between two
  // tiles gives null.
  for (auto& t : tiles_) {
    const auto b = t.group->contentBounds();
    if (b.contains(cx, cy)) return &t;
  }
  return nullptr;
}

void BookScene::placeBar() {
  const double track = engine::rt().contentWidth() - stripStart_ - 24;
  // The bar widens as more of the strip fits on screen. With a track of 446 and a strip of 2000 it
  // is 446 * 2000 / (4000 - 446), about 251 px, and it never drops under 8.
  const double w = std::max(8.0, track * stripWidth_ / (2 * stripWidth_ - track));
  bar_->setWidth(w);
  const double pos = strip_->x() - stripStart_;
  double cx = -pos * (w / stripWidth_) + w / 2 + stripStart_;
  // Keeps the bar 5 px inside both ends of its track. In that example, with the strip at its
  // start, 135.5 becomes 140.5.
  cx = std::clamp(cx, stripStart_ + 5 + w / 2, stripStart_ + track - 5 - w / 2);
  bar_->setX(cx);
}

// Drag and coasting move the strip through here, so the bar follows; the snap back sets x by a
// transition and places the bar when it ends.
void BookScene::moveStrip(double x) {
  strip_->setX(x);
  placeBar();
}

void BookScene::stopStripMotion() {
  coasting_ = false;
  kit().cancel(snapBack_);
}

// The strip's x may go from minX (its right edge 25 px inside the
// content's right edge) to maxX (its left edge 25 px right of its start).
std::pair<double, double> BookScene::stripLimits() const {
  // With W 480, a start of 10 and a strip 2000 wide, x may run from -1545 to 35.
  return {engine::rt().contentWidth() - kEdge - stripWidth_, stripStart_ + kEdge};
}

// Drags the strip and, on a short touch, picks the tile under it. Release does not stop the strip:
// it hands over to stripFrame, which coasts, snaps back and ends the motion.
bool BookScene::stripTouch(engine::TouchEvent& ev) {
  engine::TouchEvent e = ev;
  if (isRotated()) {
    const double W = engine::rt().contentWidth(), H = engine::rt().contentHeight();
    // On a turned screen both axes are mirrored, starting point included, so 100 on a 480 px width
    // becomes 380 and the drag follows the finger.
    e.x = W - e.x, e.y = H - e.y, e.xStart = W - e.xStart, e.yStart = H - e.yStart;
  }
  const auto [minX, maxX] = stripLimits();
  switch (e.phase) {
    case engine::TouchPhase::Began: {
      // Focus keeps moves and the release coming to the strip after the finger has left it.
      if (auto* st = strip_->stage()) st->setFocus(strip_.get(), e.id);
      stopStripMotion();
      dragging_ = true;
      touchX0_ = e.x, touchY0_ = e.y, stripX0_ = strip_->x(), lastX_ = strip_->x();
      velocity_ = 0;
      lastFrameMs_ = engine::rt().clock().nowMs();
      // One frame listener serves drag and coast; if the strip was still coasting, the existing
      // one is reused.
      if (!frameId_) frameId_ = engine::rt().addEnterFrame([this](engine::FrameEvent&) { stripFrame(); });
      bar_->setVisible(true);
      kit().cancel(barFade_);
      barFade_ = kit().to(bar_, engine::TweenParams{}.alpha(75.0 / 255).withTime(200));
      // Began overwrites the candidate before it is known whether this is a tap or a drag, so the
      // earlier one is kept to be put back after a drag.
      previousCandidate_ = candidate_;
      candidate_ = tileAt(ev.x, ev.y);
      return true;
    }
    case engine::TouchPhase::Moved: {
      if (!dragging_) return true;
      double x = stripX0_ + (e.x - touchX0_);
      // Past a limit the strip follows at half speed: with maxX 35, a drag to 75 puts it at 55.
      if (x > maxX) x = maxX + (x - maxX) / 2;
      if (x < minX) x = minX + (x - minX) / 2;
      moveStrip(x);
      return true;
    }
    default: {
      if (!dragging_) return true;
      dragging_ = false;
      if (auto* st = strip_->stage()) st->setFocus(nullptr, e.id);
      const double moved = std::hypot(e.x - touchX0_, e.y - touchY0_);
      // Less than 5 px between press and release counts as a tap.
      if (moved < 5 && candidate_) {
        BookTile* t = candidate_;
        t->group->setAlpha(0.1);
        kit().to(t->group, engine::TweenParams{}.alpha(1).withTime(400));
        if (t->enabled)
          if (auto* s = sound()) s->playOnChannel(MENU_POP_SOUND, EFX_CHANNEL2, {});
        // A notice still showing from an earlier tap is taken down first, or it would cover the
        // drawing about to load.
        if (noData_) kit().cancel(noDataTimer_), kit().cancel(noDataTrans_), noData_->setVisible(false), busy_ = false;
        loadDrawing(t->code, true, t->index);
      } else if (moved >= 5) {
        candidate_ = previousCandidate_;
      }
      // Set after a tap as well: the next frames find almost no speed, and that path removes the
      // frame listener and fades the bar.
      coasting_ = true;
      return true;
    }
  }
}

void BookScene::stripFrame() {
  const double now = engine::rt().clock().nowMs();
  // At least 1 ms, so two frames at the same clock time do not divide by zero.
  const double dt = std::max(1.0, now - lastFrameMs_);
  lastFrameMs_ = now;
  if (dragging_) {
    // Speed of the latest frame in px per ms; the last value before release is what the coast
    // starts with.
    velocity_ = (strip_->x() - lastX_) / dt;
    lastX_ = strip_->x();
    return;
  }
  if (!coasting_) return;
  const auto [minX, maxX] = stripLimits();
  auto stop = [this] {
    coasting_ = false;
    if (frameId_) engine::rt().removeEnterFrame(frameId_), frameId_ = 0;
    kit().cancel(barFade_);
    barFade_ = kit().to(bar_, engine::TweenParams{}.alpha(0).withTime(400));
  };
  const double x = strip_->x();
  // Outside the limits there is no coasting: the strip goes back to the nearer limit in 400 ms.
  if (x > maxX || x < minX) {
    const double limit = x > maxX ? maxX : minX;
    stop();
    snapBack_ = kit().to(strip_, engine::TweenParams{}.x(limit).withTime(400).withEasing(engine::easing::outQuad).then([this] {
      placeBar();
    }));
    return;
  }
  // Loses a tenth of the speed each frame. From 1 px per ms it falls below 0.01 after 44 frames,
  // and the coast ends there.
  velocity_ *= 0.9;
  if (std::abs(velocity_) < 0.01) {
    stop();
    return;
  }
  moveStrip(x + std::floor(velocity_ * dt));
}

// --- life cycle -------------------------------------------------------------------

void BookScene::willEnterScene(engine::OldSceneEvent&) {
  auto& g = Global();
  // An id of 0 means no letter was drawn before, and the first consonant is taken.
  const LetterCode code = g.previousDrawLetterId ? g.previousDrawLetterId : CONSONANTS[0];
  int index = 1;
  for (auto& t : tiles_)
    if (t.code == code) index = t.index;
  // Loaded without the notice: if the letter has no drawing, the screen opens with the sound
  // button and score still hidden.
  loadDrawing(code, false, index);
  markTiles();
  const auto pick = utils::pickBackgroundColor();
  const auto c = ConvHexColor(pick.color);
  // The masks share the background's colour, which is what makes the strip seem to end at its
  // window.
  for (auto& r : {background_, leftMask_, rightMask_})
    if (r) r->setFillColor(c[0], c[1], c[2]);
  leftMask_->setVisible(true), rightMask_->setVisible(true);
}

void BookScene::enterScene(engine::OldSceneEvent&) {
  auto& g = Global();
  auto& p = g.preference;
  // The store keeps a percentage, 80 when unset, turned here into 0.8; without a store the
  // settings' value is used as it is.
  musicVolume_ = p ? p->getNumber("bgmVolume").value_or(80) / 100 : g.settings.bgmVolume;
  if (auto* s = sound()) {
    if (!s->isChannelPlaying(BGM_CHANNEL))
      s->play(MENU_BGM);
    else
      s->fade(BGM_CHANNEL, 1000, musicVolume_);
  }
  if (g.backBtnGroup) g.backBtnGroup->setVisible(true), g.backBtnGroup->setAlpha(1);
  g.homeButtonOnRelease = [this] { leave(); };
  // The handler of an earlier entry is given back before a new one is set, so the two do not pile
  // up.
  RestoreBackDeviceHandler(backToken_);
  backToken_ = SetBackDeviceHandler([this] { leave(); }, "LeaveBook");
  const double fx = p ? p->getNumber("fxVolume").value_or(80) / 100 : g.settings.sfxVolume;
  if (auto* s = dynamic_cast<SoundPlayer*>(sound())) s->setEffectVolume(fx);
  thai_tts::thaiTTS().setVolume(fx);
  if (g.loadingGroup) g.loadingGroup->setVisible(false);
  g.backButtonDisabled = false;
}

void BookScene::leave() {
  drawsmooth::stopAnimateDrawing();
  if (Global().loadingGroup) Global().loadingGroup->setVisible(true);
  // The short wait gives the loading group a chance to be drawn before the scene change begins.
  kit().performWithDelay(33, [this] {
    // willEnterScene makes the masks visible again.
    if (leftMask_) leftMask_->setVisible(false), rightMask_->setVisible(false);
    auto& sb = Global().storyboard;
    if (sb && sb->hasScene("menuscene")) sb->gotoScene("menuscene", "fade", 300);
  });
}

void BookScene::exitScene(engine::OldSceneEvent&) {
  auto& g = Global();
  if (g.loadingGroup) g.loadingGroup->setVisible(false);
  g.previousScene = NAME;
  if (auto* s = sound()) s->removeTrackNameDisplay();
  if (frameId_) engine::rt().removeEnterFrame(frameId_), frameId_ = 0;
  dragging_ = coasting_ = false;
  // These callbacks use the scene directly, so none may fire after it has gone. cancelAll below
  // also catches those without a stored handle, such as the button fades and the photo's closing
  // zoom.
  for (auto h : {snapBack_, barFade_, soundTimer_, restoreTimer_, noDataTimer_, noDataTrans_}) kit().cancel(h);
  for (auto& h : swipeSteps_) kit().cancel(h);
  swipeSteps_.clear();
  RestoreBackDeviceHandler(photoBackToken_);
  RestoreBackDeviceHandler(backToken_);
  kit().cancelAll();
  g.backButtonDisabled = true;
}

void BookScene::didExitScene(engine::OldSceneEvent&) {
  // Purging makes the next visit build a new scene, with tiles and scores read afresh.
  if (auto& sb = Global().storyboard; sb && sb->hasScene(NAME)) sb->purgeScene(NAME);
}

void BookScene::destroyScene(engine::OldSceneEvent&) {
  // Reset first, so a speech or photo callback that comes late finds its token expired.
  alive_.reset();
  if (photo_) photo_->remove(), photo_.reset();
  drawsmooth::clean();
  drawsmooth::resetReplay();  // its callbacks point here
  drawing_.reset();
  shownCode_.reset();
}

}  // namespace maps
