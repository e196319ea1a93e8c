/*
 * Builds one ranking tile and keeps its picture, border and texts in step with its row. New
 * creates the object before it calls build, because build and the callbacks take weak references
 * from shared_from_this, which needs an owning shared_ptr. load only stores a row; refresh then
 * writes it to the texts and changes the picture. When a social picture has to be downloaded,
 * loadProfileImage asks for it and, after a failure, sets the timer that calls it again. The focus
 * methods share one border tween handle and cancel it before they touch the border's alpha.
 */
#include "online/ranker.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/runtime.h"
#include "engine/display/image.h"
#include "engine/display/mask.h"
#include "engine/display/text.h"
#include "engine/io/files.h"
#include "foundation/constants.h"
#include "foundation/gametext.h"
#include "foundation/global.h"
#include "foundation/hooks/texts.h"
#include "modules/common/layout.h"
#include "modules/common/numbers.h"
#include "modules/common/vutils_display.h"
#include "ui/vbutton.h"

namespace online {

namespace {
constexpr double kPicture = 48;       // px, the masked picture
constexpr int kMaxTries = 5;          // downloads of one picture
constexpr double kFirstRetryMs = 1000, kMaxRetryMs = 8000;

std::string tr(const TextPair& t) { return std::string(Tx(t, Global().language)); }

std::shared_ptr<engine::Text> blackText(double size) {
  auto t = NewText("", std::string(ENGLISH_FONT), size);
  t->setFillColor(ConvHexColorRGBA("000000"));
  return t;
}
}  // namespace

std::string SpeedText(double ms) {
  // The negated test also catches NaN, for which a plain ms < 0 would be false.
  if (!(ms >= 0) || ms >= WRITE_TIME_DEFAULT) return "N/A";
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.3fs", ms / 1000);
  return buf;
}

int Ranker::colorNumberOf(double position) {
  // Negated so that NaN ends here too, before the cast to long.
  if (!(position >= 1)) return 0;
  const long p = static_cast<long>(position);
  if (p <= 5) return static_cast<int>(p);
  // Position 6 gives 0 + 1 = 1 and position 10 gives 4 + 1 = 5; position 11 gives 5 + 1 = 6, which
  // folds to 1, so 11 and 12 share a colour.
  const int n = static_cast<int>(p % 6) + 1;
  return n == 6 ? 1 : n;
}

std::string Ranker::colorOf(int number) {
  static const char* const colours[] = {"000000", "d93037", "b867ad", "ff8a00", "2798c5", "32b84e"};
  return colours[std::clamp(number, 0, 5)];
}

std::shared_ptr<Ranker> Ranker::New(RankerOptions o) {
  auto r = std::make_shared<Ranker>();
  r->name = "ranker";
  r->build(o);
  return r;
}

Ranker::~Ranker() {
  // An entry may be destroyed when no runtime is current, and then there are no timers to ask.
  if (engine::Runtime::hasCurrent()) engine::rt().timers().cancel(retry_);
}

void Ranker::build(const RankerOptions& o) {
  data = o.row;
  autoScaleText = o.autoScaleText;
  onRelease = o.onRelease;
  colorNumber = colorNumberOf(data.position.value_or(0));
  color = colorOf(colorNumber);
  // 1. The picture: cached, else the avatar (loaded unless a download is due).
  auto cached = ProfilePictureName(data.facebookId, true);
  if (cached && engine::io::fileExists(engine::io::documentsDir() / *cached)) {
    placePicture(engine::Image::make(*cached, engine::BaseDir::Documents), false);
    isLoaded = true;
  } else {
    placePicture(engine::Image::make("images/leaderboard/avatars/" + std::to_string(int(data.avatarIndex)) + ".png"),
                 false);
    // With no cached file, only a usable social id together with avatar 0 leaves the entry
    // unloaded, and step 6 then starts the download. An avatar above 0 is kept as the picture.
    isLoaded = !IsSocialIdSafe(data.facebookId) || data.avatarIndex > 0;
  }
  // 2. The border.
  ui::ButtonOptions bo;
  bo.bodyImage = "images/player-rank-border-" + std::to_string(colorNumber) + ".png";
  bo.enableAlpha = true;
  bo.delaySec = 0;
  bo.scrollView = o.scrollView;
  bo.maxSwipeDistance = 10;
  // Weak, because the entry owns the button and the button owns this callback; a strong pointer
  // would close the circle and the entry would not be freed.
  std::weak_ptr<Ranker> self = std::static_pointer_cast<Ranker>(shared_from_this());
  bo.onRelease = [self](ui::ButtonEvent&) {
    if (auto r = self.lock(); r && r->onRelease) r->onRelease(*r);
  };
  roundBorderImg = ui::vbutton::New(bo);
  roundBorderImg->setAlpha(0.8);
  roundBorderImg->name = "border";
  insert(roundBorderImg);
  const double half = roundBorderImg->height() / 2;
  // 3. The accuracy label.
  auto label = engine::Image::make("images/player-percent-bg-" + std::to_string(colorNumber) + ".png");
  // The label's lower edge lies 3 px below the border's: with a border 60 px high, half is 30 and
  // the edge is at 33. The time text hangs from 1 px below that.
  double labelBottom = half + 3;
  if (label) {
    label->setPosition(0, labelBottom - label->height() / 2);
    insert(label);
  }
  accurateTxt = NewText(data.accurate > 0 ? NumberText(data.accurate) + "%" : "-", std::string(ENGLISH_FONT), 10);
  accurateTxt->setFillColor(ConvHexColorRGBA("ffffff"));
  accurateTxt->setPosition(0, label ? label->y() : labelBottom);
  accurateTxt->name = "accuracy";
  insert(accurateTxt);
  // 4. The time, 5. the rank.
  speedTxt = blackText(14);
  speedTxt->setAnchor(0.5, 0);
  speedTxt->setPosition(0, labelBottom + 1);
  speedTxt->name = "time";
  insert(speedTxt);
  setSpeed(data.speed);
  rankTxt = blackText(14);
  rankTxt->setAnchor(0.5, 1);
  rankTxt->setPosition(0, -kPicture / 2 - 6);
  rankTxt->name = "rank";
  insert(rankTxt);
  // Has to come after rankTxt and the border exist, as it writes the one and measures the other.
  setPosition(data.position);
  // 6.
  if (!isLoaded) loadProfileImage();
}

void Ranker::placePicture(std::shared_ptr<engine::DisplayObject> pic, bool fadeOld) {
  // A picture that could not be made leaves the present one in place.
  if (!pic) return;
  pic->setSize(kPicture, kPicture);
  if (auto m = engine::Mask::make("images/player-rank-mask.png")) {
    pic->setMask(m);
  }
  auto old = profileImg;
  // Index 0 keeps the picture under the border and texts, which are already there when a later
  // picture arrives.
  insertAt(0, pic);
  profileImg = pic;
  if (!old) return;
  if (fadeOld) {
    // The callback's copy of the pointer keeps the old picture alive until the fade is over; both
    // pictures are in the group meanwhile.
    engine::rt().kit().to(old, engine::TweenParams{}.alpha(0).withTime(300).then([old] { old->removeSelf(); }));
  } else {
    old->removeSelf();
  }
}

void Ranker::load(const RankEntry& row) {
  // Everything but the avatar, which stays the entry's own; nothing shows until refresh.
  const double avatar = data.avatarIndex;
  data = row;
  data.avatarIndex = avatar;
  if (row.color) color = *row.color;
}

void Ranker::refresh() {
  // The row may still be stored by load after kill, but it is not shown any more.
  if (isDead) return;
  setAccurate(data.accurate);
  setPosition(data.position);
  setSpeed(data.speed);
  refreshProfilePicture();
}

void Ranker::kill() {
  engine::rt().kit().cancel(borderTrans_);
  engine::rt().timers().cancel(retry_);
  // A download under way has no handle here to cancel; its callback reads this flag and drops the
  // picture.
  isDead = true;
}

void Ranker::setSpeed(double ms) {
  data.speed = ms;
  speedTxt->setText(SpeedText(ms));
}

void Ranker::setPosition(std::optional<double> p) {
  data.position = p;
  const double pos = p.value_or(0);
  rankTxt->setText(pos > 0 ? tr(RANK_TEXT) + NumberText(pos) : tr(RANK_NO_DATA));
  // Back to full size first, so that the shrink made for a long rank does not stay on a shorter
  // one.
  rankTxt->setXScale(1), rankTxt->setYScale(1);
  if (autoScaleText) vutils::autoResize(*rankTxt, roundBorderImg ? roundBorderImg->width() : kPicture);
}

void Ranker::disable() { roundBorderImg->disable(true); }

void Ranker::setAccurate(double a) {
  data.accurate = a;
  accurateTxt->setText(NumberText(a) + "%");
}

void Ranker::stopFocus(bool instant) {
  auto& kit = engine::rt().kit();
  kit.cancel(borderTrans_);
  if (instant) roundBorderImg->setAlpha(1);
  else borderTrans_ = kit.to(roundBorderImg, engine::TweenParams{}.alpha(1).withTime(300));
}

void Ranker::startFocus(int cycles) {
  auto& kit = engine::rt().kit();
  kit.cancel(borderTrans_);
  // The pulse heads for the far end, so it is visible from either state: after focus() the alpha
  // is 0.3 and it rises to 1, from the 0.8 set in build it falls to 0.3.
  const double to = roundBorderImg->alpha() <= 0.3 ? 1 : 0.3;
  engine::TweenParams p;
  p.alpha(to).withTime(500);
  p.reverse = true;
  p.iterations = cycles;
  borderTrans_ = kit.to(roundBorderImg, p);
}

void Ranker::focus() {
  engine::rt().kit().cancel(borderTrans_);
  roundBorderImg->setAlpha(0.3);
}

void Ranker::unfocus() {
  auto& kit = engine::rt().kit();
  kit.cancel(borderTrans_);
  borderTrans_ = kit.to(roundBorderImg, engine::TweenParams{}.alpha(1).withTime(500));
}

void Ranker::refreshProfilePicture() {
  auto cached = ProfilePictureName(data.facebookId, true);
  if (cached && engine::io::fileExists(engine::io::documentsDir() / *cached)) {
    placePicture(engine::Image::make(*cached, engine::BaseDir::Documents), true);
    return;
  }
  // A usable id without a file: the old picture stays up until the download brings the new one.
  if (cached) return loadProfileImage();
  placePicture(engine::Image::make("images/leaderboard/avatars/" + std::to_string(int(data.avatarIndex)) + ".png"),
               true);
}

void Ranker::loadProfileImage() {
  if (!IsSocialIdSafe(data.facebookId) || isDead) return;
  // Counted before the request, so the callback sees a number that includes its own try. Nothing
  // resets it; the limit holds for the entry's whole life.
  ++downloadTries;
  std::weak_ptr<Ranker> self = std::static_pointer_cast<Ranker>(shared_from_this());
  const std::string id = data.facebookId;
  server().downloadProfilePicture(id, true, {}, [self, id](std::shared_ptr<engine::Image> img) {
    auto r = self.lock();
    // load may have put another writer in this entry during the download; without the id test the
    // former writer's picture would appear on it.
    if (!r || r->isDead || r->data.facebookId != id) return;
    if (img) {
      r->placePicture(img, false);
      r->isLoaded = true;
      return;
    }
    // Tried again later, each wait twice the one before, a few times only.
    if (r->downloadTries >= kMaxTries) return;
    // The first failure has downloadTries 1 and waits 1000 * 2^0 = 1000 ms, the fourth 1000 * 2^3
    // = 8000 ms; the fifth has returned above.
    const double wait = std::min(kMaxRetryMs, kFirstRetryMs * std::pow(2.0, r->downloadTries - 1));
    r->retry_ = engine::rt().timers().performWithDelay(wait, [self] {
      if (auto rr = self.lock()) rr->loadProfileImage();
    });
  });
}

}  // namespace online
