/*
 * Shows people as framed picture tiles and stacks them in piles that fan out when pressed. A
 * picture comes from a file in the documents directory, a download or a bundled image, and
 * setImage is what puts it on the tile. setEgg enters a tile in a Pile's walkers list, whose order
 * drives both the stack in reorder and the fan in expand. A press reaches touch, which calls
 * expand or collapse by the pile's expanded flag and does neither while expanding is set. Both run
 * in timed steps that change these flags at the end, so their order matters.
 */
#include "maps/vwalker.h"

#include <algorithm>

#include "engine/core/runtime.h"
#include "engine/display/mask.h"
#include "engine/display/shapes.h"
#include "engine/display/text.h"
#include "engine/io/files.h"
#include "engine/net/http.h"
#include "foundation/constants.h"
#include "foundation/global.h"
#include "foundation/hooks/net.h"
#include "foundation/hooks/sound.h"
#include "foundation/hooks/texts.h"
#include "modules/common/badwords.h"
#include "modules/common/numbers.h"
#include "modules/common/safe.h"
#include "modules/common/sprite_helper.h"
#include "modules/common/vutils_display.h"

namespace vwalker {

namespace {

using engine::kit;

constexpr double kFrame = 66;  // the tile's frame, px; the picture's box is 56
constexpr double kPicture = 56;

}  // namespace

// The id becomes part of a file name here and of a URL in load, so only a non-empty run of digits
// passes: "123" gives "123-s.jpg", while "" and "12a" give nullopt. Callers take nullopt to mean
// that there is no picture to look for.
std::optional<std::string> cacheFileName(const std::string& facebookId) {
  if (facebookId.empty() || !std::all_of(facebookId.begin(), facebookId.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  return facebookId + "-s.jpg";
}

// Children are inserted from back to front: frame, loader, marker, gloss. Each image is tested
// before use, so a tile still works when one of its files can't be made into an image. No picture
// is set here; that takes a later call such as loadFromCache or load.
std::shared_ptr<Walker> New(WalkerOptions o) {
  auto w = std::make_shared<Walker>();
  w->opt = std::move(o);
  // Reads w->opt, not o, which has just been moved from.
  w->name = w->opt.type == PLAYER_WALKER ? "playerWalker" : "walker" + w->opt.facebookId;
  w->frame = engine::Image::make("images/walkers/" + std::to_string(w->opt.colorId) + ".png");
  if (w->frame) {
    vutils::autoResize(*w->frame, kFrame, kFrame, true);
    w->frame->setAnchor(0.5, 0.5);
    w->insert(w->frame);
  }
  {
    // The loading animation, hidden until a download starts.
    spriteHelper::StripOptions so;
    so.name = "walkerLoader";
    so.imagePath = std::string(LOADING_SPRITE_INFO.imagePath);
    so.imageWidth = LOADING_SPRITE_INFO.imageWidth, so.imageHeight = LOADING_SPRITE_INFO.imageHeight;
    so.frameWidth = LOADING_SPRITE_INFO.frameWidth, so.frameHeight = LOADING_SPRITE_INFO.frameHeight;
    so.msPerFrame = LOADING_SPRITE_INFO.msPerFrame;
    if (auto l = spriteHelper::newSprite(so)) {
      l->name = "walkerLoader";
      l->setVisible(false);
      w->insert(l);
      w->loader = l;
    }
  }
  if (w->opt.type == PLAYER_WALKER) {
    w->marker = engine::Image::make("images/walkers/player-marker.png");
    if (w->marker) {
      w->marker->setAnchor(0, 0);
      // With the anchor at its top-left corner the marker lands at (-33, 2): flush with the
      // frame's left edge and starting 31 px above its bottom edge.
      w->marker->setPosition(-kFrame / 2, kFrame / 2 - 31);
      w->insert(w->marker);
    }
  }
  w->applyGloss();
  // The tile holds its own touch listener, so a strong pointer in it would be a cycle and the tile
  // would never be freed.
  std::weak_ptr<Walker> self = w;
  w->onTouch([self](engine::TouchEvent& e) {
    auto t = self.lock();
    if (!t) return false;
    // The press acts on its first contact; the later phases are consumed without effect.
    if (e.phase == engine::TouchPhase::Began) t->touch();
    return true;
  });
  return w;
}

void Walker::loading() {
  isLoading = true;
  if (auto* l = dynamic_cast<spriteHelper::HelperSprite*>(loader.get())) {
    l->setVisible(true);
    if (l->sprite) l->sprite->play();
  }
}

// Success, fallBack and cancel each come through here, so the loader doesn't stay on a tile whose
// download has ended.
void Walker::unload() {
  isLoading = false;
  if (loader) loader->setVisible(false);
}

// Takes the old gloss away and inserts a new one, which puts it above whatever was inserted since.
// setImage therefore calls this last.
void Walker::applyGloss() {
  SafeRemove(gloss);
  gloss = engine::Image::make("images/walkers/gloss.png");
  if (!gloss) return;
  vutils::autoResize(*gloss, kPicture, kPicture, true);
  gloss->setAnchor(0.5, 0.5);
  insert(gloss);
}

void Walker::setImage(const std::string& path, engine::BaseDir dir, bool noFade) {
  auto pic = engine::Image::make(path, dir);
  // The new picture is made before the old one is touched, so a failed file leaves image and
  // imagePath as they were. load depends on this to notice an answer that holds no picture.
  if (!pic) return;
  SafeRemove(image);
  image = pic;
  imagePath = path;
  vutils::autoResize(*pic, kPicture, kPicture, true);
  pic->setAnchor(0.5, 0.5);
  insert(pic);
  // The new picture has just covered the marker. Raising the marker here and renewing the gloss at
  // the end restores the order picture, marker, gloss.
  if (marker) marker->toFront();
  pic->setAlpha(noFade ? 1 : 0);
  if (!noFade) kit().to(pic, engine::TweenParams{}.alpha(1).withTime(300));
  applyGloss();
}

void Walker::loadAnonoymousProfileImage() { setImage("images/walkers/anonymous.png", engine::BaseDir::Resource); }

void Walker::loadZozuZadeAvatarImage() {
  // Without a player the index is 0. The cast to long keeps decimals out of the file name: 3 must
  // give "3.png", where a double would print as "3.000000.png".
  const double a = Global().player ? Global().player->avatarIndex : 0;
  setImage("images/leaderboard/avatars/" + std::to_string(static_cast<long>(a)) + ".png", engine::BaseDir::Resource);
}

// Marks the running download as given up: its callback tests this flag and drops the answer. The
// next load clears it.
void Walker::timeOut() { isTimeOut = true; }

// Does nothing once a picture counts as loaded. Otherwise the flag is set before the request is
// cancelled, so a callback that still arrives, even during the cancel, is discarded.
void Walker::cancel() {
  if (isLoaded) return;
  isTimeOut = true;
  kit().cancel(loadTimer);
  if (request_ && hooks::net().http) hooks::net().http->cancel(request_);
  request_ = 0;
  unload();
}

// Acts once until isOffline is cleared. The player's own tile gets the chosen avatar and leaves
// isLoaded unset, so a later load may still ask for the real picture. The anonymous face does set
// isLoaded, and load then returns at once.
void Walker::offline() {
  if (isOffline) return;
  isOffline = true;
  if (opt.type == PLAYER_WALKER && Global().player) {
    loadZozuZadeAvatarImage();
  } else {
    loadAnonoymousProfileImage();
    isLoaded = true;
  }
}

// Reads the stored file again even when a picture is showing, and leaves the loading flags alone.
// With no such file the tile keeps what it has.
void Walker::refresh() {
  if (auto f = cacheFileName(opt.facebookId);
      f && engine::io::fileExists(engine::io::documentsDir() / *f))
    setImage(*f, engine::BaseDir::Documents);
}

// Looks for the stored file only once per tile, found or not. A hit sets isLoaded, which makes a
// later load skip the download; a miss leaves load free to fetch.
void Walker::loadFromCache(bool noFade) {
  if (cachLoaded) return;
  cachLoaded = true;
  auto f = cacheFileName(opt.facebookId);
  if (!f || !engine::io::fileExists(engine::io::documentsDir() / *f)) return;
  setImage(*f, engine::BaseDir::Documents, noFade);
  isLoaded = true;
}

// The common end of a load that brought no picture: no usable id or service, an error or a status
// outside 200 to 299, an unusable file, or the time limit.
void Walker::fallBack() {
  unload();
  if (opt.type == PLAYER_WALKER) {
    offline();
  } else {
    isOffline = false;  // a friend's tile falls back to the anonymous face
    offline();
  }
}

void Walker::load() {
  if (isLoaded) return;
  auto f = cacheFileName(opt.facebookId);
  auto* http = hooks::net().http;
  SafeRemove(image);
  // Emptying imagePath matters for the check after the download: it can equal the file name again
  // only if setImage really made a picture.
  image.reset(), imagePath.clear();
  isTimeOut = false, isLoaded = false;
  const auto service = engine::net::host(GRAPH_HOST);
  if (!f || !http || !service) {
    // Nothing to ask for: no social id of digits or no service.
    fallBack();
    return;
  }
  loading();
  // The download and the timer can both outlast the tile, so they hold it weakly and do nothing
  // once it is gone.
  std::weak_ptr<Walker> self = std::static_pointer_cast<Walker>(ptr());
  const std::string url = *service + "/" + opt.facebookId + "/picture?type=square";
  const auto dest = engine::io::documentsDir() / *f;
  request_ = http->download(url, dest, [self, f](const engine::net::Response& r) {
    auto w = self.lock();
    if (!w || w->isRemoved() || w->isTimeOut) return;  // late: discarded
    // Zero stands for no request, so neither cancel nor the timer tries to cancel one that has
    // finished.
    w->request_ = 0;
    kit().cancel(w->loadTimer);
    if (r.isError || r.status < 200 || r.status >= 300) return w->fallBack();
    w->unload();
    w->setImage(*f, engine::BaseDir::Documents, false);
    if (w->imagePath != *f) return w->fallBack();  // an answer without a picture
    w->isLoaded = true;
  });
  // Whichever comes first, the answer or this timer, settles the load. An answer cancels the
  // timer; the timer marks the tile timed out before cancelling the request, so a late answer
  // can't replace the fallback picture.
  loadTimer = kit().performWithDelay(LOAD_TIMEOUT_MS, [self] {
    auto w = self.lock();
    if (!w || w->isLoaded) return;
    w->timeOut();
    if (w->request_ && hooks::net().http) hooks::net().http->cancel(w->request_);
    w->request_ = 0;
    w->fallBack();
  });
}

// place counts from 1, the front of the pile; without it the tile goes last. With three other
// tiles, place 2 inserts at position 1, place 9 is held to position 3, and 0 or less counts as 1.
// A tile coming from another pile must be taken off that pile's list first, as blinkTo does.
void Walker::setEgg(Pile* pile, std::optional<int> place) {
  if (!pile) return;
  auto me = std::static_pointer_cast<Walker>(ptr());
  auto& list = pile->walkers;
  // Removing the tile first prevents a duplicate when it is already in this pile, and makes the
  // size used below count only the others.
  list.erase(std::remove(list.begin(), list.end(), me), list.end());
  const std::size_t at = place ? std::clamp<std::size_t>(static_cast<std::size_t>(std::max(1, *place)) - 1, 0, list.size())
                               : list.size();
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), me);
  index = static_cast<int>(at) + 1;
  egg = pile;
  reorder();
}

// Stacks the pile with each tile 6 px further left and up than the one before: with xAvatar at
// 100, the third tile sits at 88. These xEgg and yEgg values are also where collapse sends the
// tiles back to. The front tile is placed at once even when the others are animated.
void Walker::reorder(bool animate) {
  if (!egg) return;
  auto& list = egg->walkers;
  // Runs from last to first, so that the final toFront falls to the first tile and leaves it on
  // top.
  for (std::size_t k = list.size(); k-- > 0;) {
    auto& t = list[k];
    t->xEgg = egg->xAvatar - 6.0 * double(k);
    t->yEgg = egg->yAvatar - 6.0 * double(k);
    if (animate && k > 0)
      kit().to(t, engine::TweenParams{}.x(t->xEgg).y(t->yEgg).withTime(300));
    else
      t->setPosition(t->xEgg, t->yEgg);
    t->toFront();
  }
}

void Walker::blinkTo(Pile* pile, BlinkOptions o) {
  if (!pile) return;
  // Already there: nothing moves, but the caller still gets its callback.
  if (egg == pile) {
    if (o.onComplete) o.onComplete();
    return;
  }
  setVisible(true);
  auto me = std::static_pointer_cast<Walker>(ptr());
  if (egg) {
    auto& old = egg->walkers;
    old.erase(std::remove(old.begin(), old.end(), me), old.end());
    // The tiles left behind close the gap at once; any of them can restack the whole pile.
    if (!old.empty()) old.front()->reorder();
  }
  // Must come before setEgg, whose reorder sets positions in the group's coordinates and raises
  // the tiles among their siblings.
  if (pile->walkersGroup) pile->walkersGroup->insert(me);
  setEgg(pile, 1);
  if (o.noEffect) {
    if (o.onComplete) o.onComplete();
    return;
  }
  // The whole pile pops from 0.3 of its size on the elastic-out curve,
  // about the pile's centre, which stays in place: the group's position
  // follows its scale on the same curve. Its tiles take no presses meanwhile.
  for (auto& t : pile->walkers) t->disabled = true;
  if (hooks::sound().soundPlayer) hooks::sound().soundPlayer->play(WINK_SOUND);
  auto done = [pile, done = o.onComplete] {
    for (auto& t : pile->walkers) t->disabled = false;
    if (done) done();
  };
  // A pile without a group of its own: the tile alone, about its origin.
  std::shared_ptr<engine::DisplayObject> g = pile->walkersGroup;
  double cx = 0, cy = 0;
  if (g) {
    const engine::Bounds b = pile->walkersGroup->childrenBounds();
    if (!b.empty) cx = (b.xMin + b.xMax) / 2, cy = (b.yMin + b.yMax) / 2;
  } else {
    g = me;
  }
  const engine::Point centre = g->localToContent(cx, cy);
  const double sx = g->xScale(), sy = g->yScale(), x = g->x(), y = g->y();
  g->setXScale(0.3 * sx), g->setYScale(0.3 * sy);
  // Shifts the shrunken group so that its centre stays put. With x 10, cx 100 and scale 1, the
  // start is x 80 at scale 0.3, and 80 + 30 equals the resting centre 10 + 100. Position and scale
  // share one tween, which keeps the sum constant throughout.
  g->setPosition(x + cx * sx * 0.7, y + cy * sy * 0.7);
  kit().to(g, engine::TweenParams{}
                  .x(x)
                  .y(y)
                  .xScale(sx)
                  .yScale(sy)
                  .withTime(1000)
                  .withEasing(engine::easing::outElastic)
                  .then(done));
  if (opt.scene) {
    auto flash = engine::Circle::make(70);
    flash->setFillColor(1, 1, 1);
    // The flash belongs to the scene, not the pile, so the centre is converted from content
    // coordinates to the scene's own.
    auto at = opt.scene->contentToLocal(centre.x, centre.y);
    flash->setPosition(at.x, at.y);
    flash->setAlpha(0.5);
    opt.scene->insert(flash);
    std::weak_ptr<engine::DisplayObject> wf = flash;
    kit().to(flash, engine::TweenParams{}.xScale(1.4).yScale(1.4).alpha(0).withTime(300).then([wf] {
      if (auto f = wf.lock()) f->removeSelf();
    }));
  }
}

// Stops a pending download, then leaves the pile's list before leaving the display, so later loops
// over walkers don't meet a removed tile. The remaining tiles are not restacked here.
void Walker::destroy() {
  cancel();
  if (egg) {
    auto me = std::static_pointer_cast<Walker>(ptr());
    auto& list = egg->walkers;
    list.erase(std::remove(list.begin(), list.end(), me), list.end());
    egg = nullptr;
  }
  removeSelf();
}

}  // namespace vwalker

// --- fanning a pile out -------------------------------------------------------

namespace vwalker {

std::string NA_TEXT() { return Global().settings.lang() == Language::English ? "N/A" : "ไม่มี"; }

namespace {

// Declared early because expand hands it to the film and to the home and back handlers.
void collapse(Pile& p);

// fn(pile) later, only while the pile lives: the map scene, and its eggs
// with their piles, can go first.
template <class F>
std::function<void()> whileAlive(Pile& p, F fn) {
  // The raw pile pointer is used only after the weak token from p.life proves the pile still
  // exists.
  return [pp = &p, life = std::weak_ptr<int>(p.life), fn] {
    if (!life.expired()) fn(*pp);
  };
}

// The visible content area in the pile group's coordinates.
struct LocalEdges {
  double left, top, right, bottom;
};
// Uses the runtime's full content size from (0, 0) when ContentBounds has no width or height yet.
// Converting two opposite corners is enough for a group that is not rotated.
LocalEdges edgesIn(const engine::Group& g) {
  const auto& b = ContentBounds();
  auto& rt = engine::rt();
  const bool measured = b.width > 0 && b.height > 0;
  const double l = measured ? b.left : 0, t = measured ? b.top : 0;
  const double r = measured ? b.right : rt.contentWidth(), bo = measured ? b.bottom : rt.contentHeight();
  auto a = g.contentToLocal(l, t), z = g.contentToLocal(r, bo);
  return {a.x, a.y, z.x, z.y};
}

// Two tiles take 300 ms, three take 450, and four or more the full 500.
double fanTime(const Pile& p) { return std::min(500.0, 150.0 * double(p.walkers.size())); }

// Opens the pile in steps: the film fades in, the tiles behind the front one move out, their
// panels open, and only then is expanded set. For three tiles the panels start at 483 ms and the
// pile counts as open at 966 ms.
void expand(Pile& p) {
  if (p.walkers.empty() || !p.walkersGroup) return;
  auto& g = *p.walkersGroup;
  // The film over the whole content area, inside the map group.
  if (p.mapGroup) {
    SafeRemove(p.filmRect);
    auto film = engine::Rect::make(engine::rt().contentWidth(), engine::rt().contentHeight());
    film->name = "pileFilm";
    film->setFillColor(0, 0, 0);
    film->setAlpha(0);
    const auto c = p.mapGroup->contentToLocal(engine::rt().contentWidth() / 2.0, engine::rt().contentHeight() / 2.0);
    // The length of one content pixel in the map group's units. If the map is drawn at twice its
    // size this is 0.5, and the film scaled by it still covers exactly the content area.
    const double s = p.mapGroup->contentToLocal(1, 0).x - p.mapGroup->contentToLocal(0, 0).x;
    film->setPosition(c.x, c.y);
    film->setXScale(s), film->setYScale(s);
    // Consumes every touch so that none reaches the map, and closes the pile on release, but only
    // once it is fully open.
    film->onTouch([pp = &p, life = std::weak_ptr<int>(p.life)](engine::TouchEvent& e) {
      if (e.phase == engine::TouchPhase::Ended && !life.expired() && pp->expanded) collapse(*pp);
      return true;
    });
    p.mapGroup->insert(film);
    p.filmRect = film;
    // The film was inserted last and lies on top, so the pile has to be raised after it; otherwise
    // its tiles would be dimmed and their presses caught.
    if (p.bringToFront) p.bringToFront();
    g.toFront();
    engine::rt().kit().to(film, engine::TweenParams{}.alpha(0.33).withTime(300));
  }
  const auto& first = *p.walkers.front();
  const double x1 = first.x(), y1 = first.y();
  const auto e = edgesIn(g);
  // Fans toward the side with more room: with edges 0 and 400 and the front tile at 300, 300 > 100
  // gives -1, left. A tie goes right, and down in the line below.
  const double h = (x1 - e.left) > (e.right - x1) ? -1 : 1;   // left : right
  const double v = (y1 - e.top) > (e.bottom - y1) ? -1 : 1;   // up : down
  const double T = fanTime(p);
  double x = x1, y = y1;
  for (std::size_t k = 1; k < p.walkers.size(); ++k) {
    y += 70 * v;
    // Starts a new column level with the front tile when the next place is too near the edge.
    // Going down from 100 with the bottom at 400, tiles stand at 170 and 240; 310 + 71 passes 348,
    // so the next goes to the new column at 100. The 253 px step clears an open panel, which
    // reaches at most 213 px from its tile's centre, while the next frame begins at 220.
    if ((v > 0 && y + 71 > e.bottom - 52) || (v < 0 && y < e.top + 52)) x += 253 * h, y = y1;
    engine::rt().kit().to(p.walkers[k], engine::TweenParams{}.x(x).y(y).withTime(T).withEasing(engine::easing::outQuad));
  }
  const std::string dir = h > 0 ? "right" : "left";
  auto& kit = engine::rt().kit();
  if (p.walkers.size() > 1) {
    // showInfo places its panel from the tile's current position, so it must wait until the tiles
    // have stopped.
    kit.performWithDelay(T + 33, whileAlive(p, [dir, T](Pile& q) {
                           for (auto& t : q.walkers) t->showInfo(dir);
                           engine::rt().kit().performWithDelay(
                               T + 33, whileAlive(q, [](Pile& r) { r.expanded = true, r.expanding = false; }));
                         }));
  } else {
    p.walkers.front()->showInfo(dir);
    kit.performWithDelay(300, whileAlive(p, [](Pile& q) { q.expanded = true, q.expanding = false; }));
  }
  auto& gl = Global();
  // Saved before it is overwritten; collapse and the destructor put it back.
  p.previousHandler = gl.homeButtonOnRelease;
  gl.homeButtonOnRelease = whileAlive(p, collapse);
  p.backToken = SetBackDeviceHandler(whileAlive(p, collapse), "CollapseWalkers");
  p.handlersInstalled = true;
  // Holds until the last timer above clears it. Meanwhile touch neither opens nor closes the pile,
  // and collapse returns at once.
  p.expanding = true;
  if (p.walkers.front()->opt.onExpand) p.walkers.front()->opt.onExpand();
}

// Ignored unless the pile is fully open. The expanding flag covers the way back too, so a second
// call during the motion does nothing.
void collapse(Pile& p) {
  if (!p.expanded || p.expanding) return;
  p.expanding = true;
  for (auto& t : p.walkers) t->hideInfo();
  engine::rt().kit().performWithDelay(333, whileAlive(p, [](Pile& q) {
    Pile* pp = &q;
    const double T = fanTime(*pp);
    for (std::size_t k = 1; k < pp->walkers.size(); ++k) {
      auto& t = pp->walkers[k];
      engine::rt().kit().to(t, engine::TweenParams{}.x(t->xEgg).y(t->yEgg).withTime(T).withEasing(engine::easing::outQuad));
    }
    // The film's fade can outlast the pile, so this last step has its own life check. It also
    // gives the map back after touch disabled it; without a film it runs straight away.
    auto done = whileAlive(*pp, [](Pile& r) {
      Pile* pp = &r;
      SafeRemove(pp->filmRect);
      pp->filmRect.reset();
      pp->expanded = false, pp->expanding = false;
      if (pp->disableMap) pp->disableMap(false);
    });
    if (pp->filmRect)
      engine::rt().kit().to(pp->filmRect, engine::TweenParams{}.alpha(0).withTime(300).then(done));
    else
      done();
  }));
  // The handlers are returned at once, not after the animation, so another home or back press
  // already goes to the previous owner.
  Global().homeButtonOnRelease = p.previousHandler;
  RestoreBackDeviceHandler(p.backToken);
  p.handlersInstalled = false;
  if (!p.walkers.empty() && p.walkers.front()->opt.onCollapse) p.walkers.front()->opt.onCollapse();
}

}  // namespace

// Matters when a pile goes while its handlers are in place: without this the home and back actions
// would stay bound to a pile that no longer exists.
Pile::~Pile() {
  if (!handlersInstalled) return;
  Global().homeButtonOnRelease = previousHandler;
  RestoreBackDeviceHandler(backToken);
}

// Needs a pile and an enabled tile. onRelease is called even while the pile is moving; opening and
// closing wait for that motion to end. The map is disabled before either starts, and the end of
// collapse enables it again.
void Walker::touch() {
  if (!egg || disabled) return;
  if (opt.onRelease) opt.onRelease();
  Pile& p = *egg;
  if (p.expanding) return;
  if (p.disableMap) p.disableMap(true);
  if (hooks::sound().soundPlayer) hooks::sound().soundPlayer->playOnChannel(MENU_POP_SOUND, EFX_CHANNEL, {});
  if (!p.expanded)
    expand(p);
  else
    collapse(p);
}

// Builds the panel in the tile's parent, not in the tile, so it can slide out from behind it. An
// open panel is sent away first, and a tile without a parent gets none.
void Walker::showInfo(const std::string& direction) {
  hideInfo();
  if (!parent()) return;
  auto panel = std::make_shared<engine::Group>();
  panel->name = "walkerInfo";
  auto add = [&](double x, double y, double w, double h, double a) {
    auto r = engine::Rect::make(w, h);
    r->setAnchor(0, 0);
    r->setPosition(x, y);
    r->setFillColor(0, 0, 0);
    r->setAlpha(a);
    panel->insert(r);
  };
  // Shifted by 1 px, so a faint edge shows to the right of and below the panel's body.
  add(1, 1, 180, 52, 0.2);
  // Dark enough that the egg letter the panel slides over does not show through its words.
  add(0, 0, 180, 52, 0.85);
  add(0, 0, 180, 22, 0.5);
  auto name = NewText(badwords::shownName(opt.name, DEFAULT_NAME), TAVRIN_FONT(), 18);
  vutils::autoResize(*name, 130);
  name->setAnchor(0, 0.5);
  name->setPosition(8, name->contentHeight() / 2 + 1);
  panel->insert(name);
  auto lv = engine::Text::make("LV." + std::to_string(static_cast<long>(opt.level)), std::string(ENGLISH_FONT), 14);
  lv->setAnchor(1, 0.5);
  lv->setPosition(175, lv->height() / 2 + 3);
  panel->insert(lv);
  double rx = 7;
  if (auto trophy = engine::Image::make("images/trophy-icon-small.png")) {
    vutils::autoResize(*trophy, 20, 20, true);  // the icons stand on the panel's 22 px lower row
    trophy->setAnchor(0, 0);
    trophy->setPosition(7, 27);
    panel->insert(trophy);
    // The rank text follows the trophy: a 20 px wide icon puts it at 29, while without the icon it
    // stays at 7.
    rx = 7 + trophy->contentWidth() + 2;
  }
  // A missing, zero or negative rank counts as unranked and shows NA_TEXT instead of a number.
  const bool ranked = opt.rank && *opt.rank > 0;
  auto rank = ranked ? engine::Text::make("#" + std::to_string(static_cast<long>(*opt.rank)), std::string(ENGLISH_FONT), 18)
                     : NewText(NA_TEXT(), TAVRIN_FONT(), 16);
  rank->setAnchor(0, 0);
  rank->setPosition(rx, 25);
  panel->insert(rank);
  auto score = engine::Text::make(Commas(static_cast<double>(opt.score)), std::string(ENGLISH_FONT), 15);
  score->setAnchor(1, 0);
  score->setPosition(175, 25);
  panel->insert(score);
  if (auto pencil = engine::Image::make("images/pencil-icon.png")) {
    vutils::autoResize(*pencil, 20, 20, true);
    pencil->setAnchor(1, 0);
    pencil->setPosition(175 - score->width() - 2, 27);
    panel->insert(pencil);
  }
  // Equals y() - 26, half the panel's 52 px, so the panel is centred on the tile's height.
  const double top = y() - kFrame / 2 + 7;
  const double from = direction == "right" ? x() - 180 : x() + 1;
  // For a tile at x 100, a right-hand panel slides from -80 to 129, ending tucked 4 px under the
  // frame's edge at 133. A left-hand one slides from 101 to -113, its right end meeting the frame
  // at 67.
  const double to = direction == "right" ? x() + kFrame / 2 - 4 : x() - kFrame / 2 - 180;
  panel->setPosition(from, top);
  // Only the part over its final place shows: it seems to come out from
  // behind the tile. No touch passes it; a press on it is a press on the tile.
  auto clip = std::make_shared<engine::Group>();
  clip->name = "walkerInfoClip";
  if (auto m = engine::Mask::make("images/info-mask.png")) {
    clip->setMask(m);
    // The mask is centred on the panel's final 180 by 52 place. It belongs to the clip group,
    // which stays still while the panel moves inside it.
    clip->setMaskX(to + 90);
    clip->setMaskY(top + 26);
  }
  clip->insert(panel);
  std::weak_ptr<Walker> self = std::static_pointer_cast<Walker>(ptr());
  panel->onTouch([self](engine::TouchEvent& e) {
    if (auto t = self.lock(); t && e.phase == engine::TouchPhase::Began) t->touch();
    return true;
  });
  parent()->insert(clip);
  // The clip has just been inserted above the tile; raising the tile again hides the panel's
  // start.
  toFront();
  info = panel;
  infoClip = clip;
  infoFrom = from;
  engine::rt().kit().to(panel, engine::TweenParams{}.x(to).withTime(400).withEasing(engine::easing::outQuad));
}

// Forgets the panel at once, so a repeated call does nothing and showInfo can build a new one
// while the old still slides back to infoFrom. Removing the clip at the end takes the panel with
// it.
void Walker::hideInfo() {
  if (!info) return;
  auto panel = info;
  info.reset();
  std::weak_ptr<engine::Group> wp = infoClip ? infoClip : panel;
  infoClip.reset();
  engine::rt().kit().to(panel, engine::TweenParams{}.x(infoFrom).withTime(400).withEasing(engine::easing::outQuad).then([wp] {
    if (auto p = wp.lock()) p->removeSelf();
  }));
}

}  // namespace vwalker
