/*
 * Shows a gain of experience being counted up on a small panel. showAddExpDialog drives the full
 * run: it resets the shown values to the player record, pops the panel up, lets addExp count,
 * hides the panel and ends with the level-up dialog or onClosed. addExp has the new values worked
 * out by rpgConsole() before the count starts; the public level, exp and maxExp are the shown
 * values that a timer moves towards them. The delayed steps hold the console weakly, so destroying
 * it does not leave them with a dangling pointer.
 */
#include "online/exp_console.h"

#include "online/levelup_dialog.h"
#include "online/server_helper.h"

#include <algorithm>
#include <cmath>

#include "engine/core/runtime.h"
#include "engine/display/image.h"
#include "engine/display/sprite.h"
#include "engine/display/text.h"
#include "engine/io/files.h"
#include "foundation/constants.h"
#include "foundation/global.h"
#include "foundation/hooks/online.h"
#include "foundation/hooks/social.h"
#include "foundation/hooks/texts.h"
#include "modules/common/layout.h"
#include "modules/common/numbers.h"
#include "modules/common/safe.h"
#include "modules/common/sprite_helper.h"
#include "modules/common/touch.h"
#include "ui/game_ui.h"
#include "ui/progress_bars.h"

namespace online {

namespace {
constexpr double kTile = 100;      // the avatar's size on the console, px
constexpr double kTileFrame = 66;  // an avatar tile's own frame, px

std::shared_ptr<engine::Text> text(double size) {
  auto t = NewText("", std::string(ENGLISH_FONT), size);
  t->setFillColor(ConvHexColorRGBA("ffffff"));
  return t;
}
}  // namespace

std::shared_ptr<ExpConsole> ExpConsole::New(ExpConsoleOptions o) {
  auto c = std::make_shared<ExpConsole>();
  c->name = "expConsole";
  const auto& p = Global().player;
  c->facebookId = o.facebookId.value_or(PlayerSocialId());
  c->level = o.level.value_or(p ? p->level : 1);
  c->exp = o.exp.value_or(p ? p->exp : 0);
  // addExp divides the gain by step, so it must not be 0.
  c->step = std::max(1, o.step);
  c->duration = o.duration;
  // This goes to the RPGConsole behind rpgConsole(), not to this object; with no handler given,
  // the one set there before stays.
  if (o.onLevelUp) rpgConsole().onLevelUp = o.onLevelUp;
  c->build();
  return c;
}

ExpConsole::~ExpConsole() = default;

// Runs once from New, after the fields are set, because the tile and the texts read them. The
// order matters: the bar must be placed before its ends are measured, and setExp at the end needs
// those ends to place the count.
void ExpConsole::build() {
  auto bg = engine::RoundedRect::make(330, kTile + 12, 14);
  // 112 high from -6: a margin of 6 px round the 100 px tile. The right edge is at 324, so the
  // gain text ending at 318 keeps the same margin.
  bg->setFillColor(ConvHexColorRGBA("000000", 0.6));
  bg->setAnchor(0, 0);
  bg->setPosition(-6, -6);
  insert(bg);
  makeTile();
  levelTxt = text(26);
  levelTxt->setAnchor(0, 0);
  levelTxt->setPosition(kTile + 5, 17);
  levelTxt->name = "levelText";
  insert(levelTxt);
  expBar = ui::VProgressBar::New({.color = 1});
  expBar->setXScale(0.5), expBar->setYScale(0.5);
  insert(expBar);
  const auto b = expBar->contentBounds();
  // The differences are the distances from the bar's origin to its left and bottom edges, measured
  // after the scaling, so the left edge lands at 103 and the bottom at 94 wherever the origin
  // lies.
  expBar->setPosition(kTile + 3 + (expBar->x() - b.xMin), kTile - 6 - (b.yMax - expBar->y()));
  // The bar's ends in the console's own coordinates (not placed yet).
  barLeft_ = expBar->contentBounds().xMin;
  barRight_ = expBar->contentBounds().xMax;
  // The count stands on the middle of the bar.
  barMid_ = (expBar->contentBounds().yMin + expBar->contentBounds().yMax) / 2;
  expTxt = text(18);
  expTxt->setPosition((barLeft_ + barRight_) / 2, barMid_);
  expTxt->name = "expText";
  insert(expTxt);
  gainTxt = text(18);
  gainTxt->setFillColor(engine::Color{1, 242 / 255.0, 0, 1});
  gainTxt->setAnchor(1, 0.5);
  gainTxt->setPosition(318, 22);
  gainTxt->setAlpha(0);
  gainTxt->name = "gainText";
  insert(gainTxt);
  maxExp = RPGConsole::getExpForLevel(level);
  setLevel(level);
  setExp(exp, maxExp);
  setAnchorChildren(true);
  setThroughTouchPrevent(*this);
  setVisible(false);
  setAlpha(0);
}

namespace {
// The stand-in for the maps' tile: a plain picture of the player's avatar
// (the anonymous face without one), the cached social picture in its place
// when asked for.
class PlainAvatarTile : public AvatarTileHandle {
 public:
  explicit PlainAvatarTile(std::string id) : id_(std::move(id)) {
    group_->name = "plainAvatar";
    const auto& p = Global().player;
    const int index = p ? static_cast<int>(p->avatarIndex) : 0;
    const auto& faces = sprites::avatars();
    std::shared_ptr<engine::DisplayObject> face;
    // Frames 1 to 6 are faces; no player, index 0 or 7, or a sheet that does not load ends in the
    // anonymous face.
    if (index >= 1 && index <= 6) {
      if (auto sheet = engine::ImageSheet::make(faces.image(), spriteHelper::SheetOptionsOf(faces.getSheet())))
        face = engine::Image::make(sheet, index);
    }
    if (face) set(face);
    else loadAnonymous();
  }
  std::shared_ptr<engine::DisplayObject> view() override { return group_; }
  void loadAnonymous() override { set(engine::Image::make("images/walkers/anonymous.png")); }
  void loadFromCache() override {
    // Later calls return here, even after setFacebookId; a new id gets its picture through
    // refresh.
    if (cacheLoaded_) return;
    cacheLoaded_ = true;
    refresh();
  }
  void refresh() override {
    // With no name for the id, or no such file in the documents directory, the present picture
    // stays.
    if (auto f = ProfilePictureName(id_, true); f && engine::io::fileExists(engine::io::documentsDir() / *f))
      set(engine::Image::make(*f, engine::BaseDir::Documents));
  }
  void setFacebookId(const std::string& id) override { id_ = id; }

 private:
  void set(std::shared_ptr<engine::DisplayObject> pic) {
    // A picture that failed to load leaves the old one in place instead of an empty tile.
    if (!pic) return;
    SafeRemove(pic_);
    pic_ = std::move(pic);
    pic_->setSize(kTileFrame, kTileFrame);
    pic_->setAnchor(0.5, 0.5);
    group_->insert(pic_);
  }
  std::string id_;
  bool cacheLoaded_ = false;
  std::shared_ptr<engine::Group> group_ = engine::Group::make();
  std::shared_ptr<engine::DisplayObject> pic_;
};
}  // namespace

void ExpConsole::makeTile() {
  tile = NewAvatarTile(facebookId);
  // The fallback takes the same calls, so the rest of the class need not know which tile it has.
  if (!tile) tile = std::make_shared<PlainAvatarTile>(facebookId);
  avatar = tile->view();
  if (!avatar) return;
  // The whole tile (a player's marker hangs below its frame) fitted into the
  // console's square and centred in it.
  const auto b = avatar->contentBounds();
  const double w = b.xMax - b.xMin, h = b.yMax - b.yMin;
  // For bounds 66 wide and 80 high: min(1.52, 1.25) = 1.25, so the height fills the square. Empty
  // bounds would divide by zero and take 100 / 66 instead.
  const double scale = w > 0 && h > 0 ? std::min(kTile / w, kTile / h) : kTile / kTileFrame;
  avatar->setXScale(scale), avatar->setYScale(scale);
  // The bounds' middle, not the view's origin, goes to the centre. With y bounds -33 to 47 round
  // an origin at 0 the middle is 7, so y = 50 - 1.25 x 7 = 41.25 and the tile spans 0 to 100.
  avatar->setPosition(kTile / 2 - scale * ((b.xMin + b.xMax) / 2 - avatar->x()),
                      kTile / 2 - scale * ((b.yMin + b.yMax) / 2 - avatar->y()));
  avatar->setHitTestable(false);
  insertAt(1, avatar);
}

void ExpConsole::offline() {
  if (tile) tile->loadAnonymous();
}

void ExpConsole::loadAvatar() {
  if (!IsSocialIdSafe(facebookId)) {
    facebookId = PlayerSocialId();
    if (tile) tile->setFacebookId(facebookId);
  }
  if (tile) tile->loadFromCache();
}

void ExpConsole::refresh() {
  facebookId = PlayerSocialId();
  if (!tile) return;
  tile->setFacebookId(facebookId);
  tile->refresh();
}

void ExpConsole::setLevel(double l) { levelTxt->setText("LEVEL " + NumberText(l)); }

void ExpConsole::setExp(double e, double need) {
  expTxt->setText("XP " + NumberText(e) + "/" + NumberText(need));
  // Anchor and position are set again each time because update() moves the same text to the bar's
  // right end.
  expTxt->setAnchor(0.5, 0.5);
  expTxt->setPosition((barLeft_ + barRight_) / 2, barMid_);
  // Rounded down, so the bar reads 100 only when the need is met: 83 of 84 gives 98. A need of 0
  // shows an empty bar.
  expBar->setPercent(need > 0 ? std::floor(e / need * 100) : 0);
}

void ExpConsole::update() {
  expTxt->setText(NumberText(exp));
  expTxt->setAnchor(1, 0.5);
  expTxt->setPosition(barRight_, barMid_ + 2);
}

void ExpConsole::skip() {
  engine::rt().kit().cancel(timer);
  timer = {};
  update();
}

void ExpConsole::addExp(double gain, std::function<void(const AddExpEvent&)> onDone) {
  auto self = std::static_pointer_cast<ExpConsole>(shared_from_this());
  // At the top level nothing is added; onDone still gets an event with the shown values, through
  // post like the case of no gain below.
  if (rpgConsole().isLevelMaxed()) {
    AddExpEvent e{.level = level, .exp = exp};
    engine::rt().post([onDone, e] {
      if (onDone) onDone(e);
    });
    return;
  }
  const ExpResult r = rpgConsole().addExp(gain);
  const double counted = r.gained;
  // Written as a negation so that NaN ends here as well; the period below divides by counted.
  if (!(counted > 0)) {
    AddExpEvent e{.level = r.level, .exp = r.exp};
    engine::rt().post([onDone, e] {
      if (onDone) onDone(e);
    });
    return;
  }
  // A gain of 84 with step 10 and duration 600: inc = ceil(8.4) = 9 and the period is 9 x 600 / 84
  // = 64.3 ms, so ten ticks take about 643 ms.
  const double inc = std::ceil(counted / step);
  const double period = inc * duration / counted;
  gainTxt->setText("(+" + NumberText(counted) + ")");
  gainTxt->setAlpha(1);
  ui::LoopEffect(SCORING_SOUND, EFX_CHANNEL3);
  std::weak_ptr<ExpConsole> weak = self;
  auto& kit = engine::rt().kit();
  // One count at a time: a second timer would move the same shown values.
  kit.cancel(timer);
  timer = kit.performWithDelay(
      period,
      [weak, r, inc, onDone] {
        auto c = weak.lock();
        if (!c) return;
        // The end is tested before the step, so the last value is drawn by one tick and onDone
        // follows on the next.
        if (c->level == r.level && c->exp == r.exp) {
          engine::rt().kit().cancel(c->timer);
          c->timer = {};
          ui::StopLoop(EFX_CHANNEL3);
          // A level filled exactly leaves exp at 0 without a redraw; this empties the bar for the
          // new level.
          if (r.exp == 0) c->setExp(0, RPGConsole::getExpForLevel(r.level));
          if (onDone)
            onDone(AddExpEvent{.level = r.level, .exp = r.exp, .isLevelUp = r.levelUp, .isReachMax = r.maxLevel});
          return;
        }
        // With 25 shown of 30 and inc 9 this gives 30, not 34; the next level starts from 0. On
        // the final level the next line stops at the saved value in the same way.
        c->exp = std::min(c->exp + inc, c->maxExp);
        if (c->level == r.level) c->exp = std::min(c->exp, r.exp);
        c->setExp(c->exp, c->maxExp);
        // The second test keeps a full bar on the saved level from counting as another level-up,
        // as at the top level.
        if (c->exp >= c->maxExp && !(c->level == r.level && c->exp == r.exp)) {
          ui::PlayOnChannel(WINK_SOUND, EFX_CHANNEL2);
          if (c->level + 1 >= RPGConsole::kTopLevel) {
            // The top level: the bar stays full at the need of level 98.
            c->level = RPGConsole::kTopLevel;
            c->setLevel(c->level);
            c->gainTxt->setText("MAXED!");
          } else {
            c->level += 1;
            c->setLevel(c->level);
            c->maxExp = RPGConsole::getExpForLevel(c->level);
            c->exp = 0;
          }
        }
      },
      0);
}

void ExpConsole::show(std::function<void()> onShown, double ms) {
  if (hooks::social().isConnected) refresh();
  else offline();
  setVisible(true);
  setXScale(0.1), setYScale(0.1);
  setAlpha(0);
  toFront();
  // Raised after the panel, so the text bars stay in front of it.
  if (auto& bars = Global().textBarGroup) bars->toFront();
  engine::rt().kit().to(std::static_pointer_cast<engine::DisplayObject>(shared_from_this()),
                        engine::TweenParams{}.xScale(1).yScale(1).alpha(1).withTime(ms).then([onShown] {
                          if (onShown) onShown();
                        }));
}

void ExpConsole::hide(std::function<void()> onHidden, double ms) {
  std::weak_ptr<ExpConsole> weak = std::static_pointer_cast<ExpConsole>(shared_from_this());
  engine::rt().kit().to(std::static_pointer_cast<engine::DisplayObject>(shared_from_this()),
                        engine::TweenParams{}.xScale(0.1).yScale(0.1).alpha(0).withTime(ms).then([weak, onHidden] {
                          if (auto c = weak.lock()) c->setVisible(false);
                          // Runs even when the console is gone, so a caller waiting for the end is
                          // not left hanging.
                          if (onHidden) onHidden();
                        }));
}

// Callbacks come in the order onShowed, onClosing, onClosed. At the top level onClosed alone is
// called, directly and without showing the panel.
void ExpConsole::showAddExpDialog(double gain, AddExpDialogCallbacks cb) {
  if (rpgConsole().isLevelMaxed()) {
    if (cb.onClosed) cb.onClosed();
    return;
  }
  const auto& p = Global().player;
  // addExp counts from the shown values, so they must match the record before the gain is added.
  level = p ? p->level : 1;
  exp = p ? p->exp : 0;
  maxExp = RPGConsole::getExpForLevel(level);
  setLevel(level);
  setExp(exp, maxExp);
  gainTxt->setText("(+" + NumberText(gain) + ")");
  std::weak_ptr<ExpConsole> weak = std::static_pointer_cast<ExpConsole>(shared_from_this());
  show([weak, gain, cb] {
    engine::rt().kit().performWithDelay(200, [weak, gain, cb] {
      // If the console has gone by now, nothing is added and no callback follows.
      auto c = weak.lock();
      if (!c) return;
      if (cb.onShowed) cb.onShowed();
      c->addExp(gain, [weak, cb](const AddExpEvent& e) {
        engine::rt().kit().performWithDelay(1000, [weak, cb, e] {
          auto c = weak.lock();
          if (!c) return;
          if (cb.onClosing) cb.onClosing();
          c->hide(
              [weak, cb, e] {
                auto c = weak.lock();
                // On a level-up onClosed is handed on to the level-up dialog instead of being
                // called here.
                if (e.isLevelUp && c) c->levelUp(cb.onClosed);
                else if (cb.onClosed) cb.onClosed();
              },
              e.isLevelUp ? 200 : 300);
        });
      });
    });
  });
}

void ExpConsole::levelUp(std::function<void()> onClosed) { ShowLevelUpDialog(std::move(onClosed)); }

}  // namespace online
