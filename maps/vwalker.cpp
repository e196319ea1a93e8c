#include "maps/vwalker.h"

#include <algorithm>

#include "engine/core/runtime.h"
#include "engine/display/shapes.h"
#include "engine/io/files.h"
#include "engine/net/http.h"
#include "foundation/constants.h"
#include "foundation/global.h"
#include "modules/safe.h"
#include "modules/vutils.h"

namespace vwalker {

namespace {

engine::Kit& kit() { return engine::rt().kit(); }

constexpr double kFrame = 66;  // the tile's frame, px; the picture's box is 56
constexpr double kPicture = 56;

}  // namespace

std::optional<std::string> cacheFileName(const std::string& facebookId) {
  if (facebookId.empty() || !std::all_of(facebookId.begin(), facebookId.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  return facebookId + "-s.jpg";
}

std::shared_ptr<Walker> New(WalkerOptions o) {
  auto w = std::make_shared<Walker>();
  w->opt = std::move(o);
  w->name = w->opt.type == PLAYER_WALKER ? "playerWalker" : "walker" + w->opt.facebookId;
  w->frame = engine::Image::make("images/walkers/" + std::to_string(w->opt.colorId) + ".png");
  if (w->frame) {
    vutils::autoResize(*w->frame, kFrame, kFrame, true);
    w->frame->setAnchor(0.5, 0.5);
    w->insert(w->frame);
  }
  if (w->opt.type == PLAYER_WALKER) {
    w->marker = engine::Image::make("images/walkers/player-marker.png");
    if (w->marker) {
      w->marker->setAnchor(0, 0);
      w->marker->setPosition(-kFrame / 2, kFrame / 2 - 31);
      w->insert(w->marker);
    }
  }
  w->applyGloss();
  return w;
}

void Walker::loading() { isLoading = true; }
void Walker::unload() { isLoading = false; }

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
  if (!pic) return;
  SafeRemove(image);
  image = pic;
  imagePath = path;
  vutils::autoResize(*pic, kPicture, kPicture, true);
  pic->setAnchor(0.5, 0.5);
  insert(pic);
  if (marker) marker->toFront();
  pic->setAlpha(noFade ? 1 : 0);
  if (!noFade) kit().to(pic, engine::TweenParams{}.alpha(1).withTime(300));
  applyGloss();
}

void Walker::loadAnonoymousProfileImage() { setImage("images/walkers/anonymous.png", engine::BaseDir::Resource); }

void Walker::loadZozuZadeAvatarImage() {
  const double a = Global().player ? Global().player->avatarIndex : 0;
  setImage("images/leaderboard/avatars/" + std::to_string(static_cast<long>(a)) + ".png", engine::BaseDir::Resource);
}

void Walker::timeOut() { isTimeOut = true; }

void Walker::cancel() {
  if (isLoaded) return;
  isTimeOut = true;
  kit().cancel(loadTimer);
  if (request_ && Global().http) Global().http->cancel(request_);
  request_ = 0;
  unload();
}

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

void Walker::refresh() {
  if (auto f = cacheFileName(opt.facebookId);
      f && engine::io::fileExists(engine::io::documentsDir() / *f))
    setImage(*f, engine::BaseDir::Documents);
}

void Walker::loadFromCache(bool noFade) {
  if (cachLoaded) return;
  cachLoaded = true;
  auto f = cacheFileName(opt.facebookId);
  if (!f || !engine::io::fileExists(engine::io::documentsDir() / *f)) return;
  setImage(*f, engine::BaseDir::Documents, noFade);
  isLoaded = true;
}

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
  auto* http = Global().http;
  SafeRemove(image);
  image.reset(), imagePath.clear();
  isTimeOut = false, isLoaded = false;
  const auto service = engine::net::host(GRAPH_HOST);
  if (!f || !http || !service) {
    // Nothing to ask for: no social id of digits or no service.
    fallBack();
    return;
  }
  loading();
  std::weak_ptr<Walker> self = std::static_pointer_cast<Walker>(ptr());
  const std::string url = *service + "/" + opt.facebookId + "/picture?type=square";
  const auto dest = engine::io::documentsDir() / *f;
  request_ = http->download(url, dest, [self, f](const engine::net::Response& r) {
    auto w = self.lock();
    if (!w || w->isRemoved() || w->isTimeOut) return;  // late: discarded
    w->request_ = 0;
    kit().cancel(w->loadTimer);
    if (r.isError || r.status < 200 || r.status >= 300) return w->fallBack();
    w->unload();
    w->setImage(*f, engine::BaseDir::Documents, false);
    if (w->imagePath != *f) return w->fallBack();  // an answer without a picture
    w->isLoaded = true;
  });
  loadTimer = kit().performWithDelay(LOAD_TIMEOUT_MS, [self] {
    auto w = self.lock();
    if (!w || w->isLoaded) return;
    w->timeOut();
    if (w->request_ && Global().http) Global().http->cancel(w->request_);
    w->request_ = 0;
    w->fallBack();
  });
}

void Walker::setEgg(Pile* pile, std::optional<int> place) {
  if (!pile) return;
  auto me = std::static_pointer_cast<Walker>(ptr());
  auto& list = pile->walkers;
  list.erase(std::remove(list.begin(), list.end(), me), list.end());
  const std::size_t at = place ? std::clamp<std::size_t>(static_cast<std::size_t>(std::max(1, *place)) - 1, 0, list.size())
                               : list.size();
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), me);
  index = static_cast<int>(at) + 1;
  egg = pile;
  reorder();
}

void Walker::reorder(bool animate) {
  if (!egg) return;
  auto& list = egg->walkers;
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
  if (egg == pile) {
    if (o.onComplete) o.onComplete();
    return;
  }
  setVisible(true);
  auto me = std::static_pointer_cast<Walker>(ptr());
  if (egg) {
    auto& old = egg->walkers;
    old.erase(std::remove(old.begin(), old.end(), me), old.end());
    if (!old.empty()) old.front()->reorder();
  }
  if (pile->walkersGroup) pile->walkersGroup->insert(me);
  setEgg(pile, 1);
  if (o.noEffect) {
    if (o.onComplete) o.onComplete();
    return;
  }
  // The tile pops from 0.3 of its size on the elastic-out curve (it scales
  // about its centre, its origin).
  setXScale(0.3), setYScale(0.3);
  if (Global().soundPlayer) Global().soundPlayer->play(WINK_SOUND);
  kit().to(me, engine::TweenParams{}
                   .xScale(1)
                   .yScale(1)
                   .withTime(1000)
                   .withEasing(engine::easing::outElastic)
                   .then(o.onComplete ? o.onComplete : [] {}));
  if (opt.scene) {
    auto flash = engine::Circle::make(70);
    flash->setFillColor(1, 1, 1);
    auto c = localToContent(0, 0);
    auto at = opt.scene->contentToLocal(c.x, c.y);
    flash->setPosition(at.x, at.y);
    flash->setAlpha(0.5);
    opt.scene->insert(flash);
    std::weak_ptr<engine::DisplayObject> wf = flash;
    kit().to(flash, engine::TweenParams{}.xScale(1.4).yScale(1.4).alpha(0).withTime(300).then([wf] {
      if (auto f = wf.lock()) f->removeSelf();
    }));
  }
}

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
