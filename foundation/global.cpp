#include "foundation/global.h"

#include "foundation/constants.h"

#include "engine/core/runtime.h"
#include "engine/display/image.h"
#include "engine/display/text.h"
#include "engine/scene/old_scene_manager.h"
#include "engine/time/timers.h"

#include <nlohmann/json.hpp>

namespace {
Device g_device;
ContentRect g_bounds;
Bleed g_bleed;
std::unique_ptr<GlobalState> g_global = std::make_unique<GlobalState>();
}  // namespace

Device& device() { return g_device; }
ContentRect& ContentBounds() { return g_bounds; }
Bleed& Bleeds() { return g_bleed; }

GlobalState& Global() { return *g_global; }

void ResetGlobal() {
  g_global = std::make_unique<GlobalState>();
  g_device = Device{};
  g_bounds = ContentRect{};
  g_bleed = Bleed{};
}

BackHandlerToken SetBackDeviceHandler(std::function<void()> handler, const std::string& name) {
  auto& g = Global();
  BackHandlerToken t = g.nextBackHandlerToken++;
  g.backHandlerStack.push_back({t, handler, g.onDeviceBackBtn});
  g.previousBackHandler = g.onDeviceBackBtn;
  g.onDeviceBackBtn = std::move(handler);
  dbg("SetBackDeviceHandler " + name);
  return t;
}

namespace {
void syncPrevious(GlobalState& g) {
  g.previousBackHandler = g.backHandlerStack.empty() ? g.onDeviceBackBtn : g.backHandlerStack.back().replaced;
}
}  // namespace

void RestoreBackDeviceHandler() {
  auto& g = Global();
  if (g.backHandlerStack.empty()) return;
  g.onDeviceBackBtn = std::move(g.backHandlerStack.back().replaced);
  g.backHandlerStack.pop_back();
  syncPrevious(g);
}

void RestoreBackDeviceHandler(BackHandlerToken& token) {
  auto& g = Global();
  auto& st = g.backHandlerStack;
  BackHandlerToken t = token;
  token = 0;
  if (!t) return;
  for (std::size_t i = 0; i < st.size(); ++i) {
    if (st[i].token != t) continue;
    if (i + 1 == st.size()) {
      RestoreBackDeviceHandler();
    } else {
      st[i + 1].replaced = std::move(st[i].replaced);
      st.erase(st.begin() + static_cast<std::ptrdiff_t>(i));
      syncPrevious(g);
    }
    return;
  }
}

std::shared_ptr<engine::DisplayObject> NewImageButton(const ImageButtonRequest& req) {
  auto img = engine::Image::make(req.image);
  if (!img) return nullptr;
  std::weak_ptr<engine::DisplayObject> weak = img;
  auto pressed = std::make_shared<bool>(false);
  const double down = req.pushDown;
  auto onRelease = req.onRelease;
  img->onTouch([weak, pressed, down, onRelease](engine::TouchEvent& e) {
    auto self = weak.lock();
    if (!self) return false;
    auto* stage = self->stage();
    if (e.phase == engine::TouchPhase::Began) {
      *pressed = true;
      self->translate(down, down);
      if (stage) stage->setFocus(self.get(), e.id);
    } else if (*pressed && (e.phase == engine::TouchPhase::Ended || e.phase == engine::TouchPhase::Cancelled)) {
      *pressed = false;
      self->translate(-down, -down);
      if (stage) stage->setFocus(nullptr, e.id);
      if (e.phase == engine::TouchPhase::Ended && self->containsContentPoint(e.x, e.y) && onRelease) onRelease();
    }
    return true;
  });
  return img;
}

double GetCoinBonus() {
  if (Global().getCoinBonus) return Global().getCoinBonus();
  const auto& p = Global().player;
  if (!p) return 0;
  return p->level > 98 ? 100 : p->level;
}

void GetEventRank(std::function<void(std::optional<double>)> onDone) {
  if (Global().getEventRank) return Global().getEventRank(std::move(onDone));
  if (!onDone) return;
  if (engine::Runtime::hasCurrent()) {
    engine::rt().post([onDone] { onDone(std::nullopt); });
  }
}

void SpeakLetter(const std::string& letter, std::function<void()> onDone, bool noSub) {
  if (Global().speakLetter) return Global().speakLetter(letter, std::move(onDone), noSub);
  if (Global().speech) return Global().speech->sayLetter(letter, std::move(onDone), noSub);
  if (onDone && engine::Runtime::hasCurrent()) engine::rt().post(std::move(onDone));
}

void AnimateDrawing(const DrawingReplayRequest& req) {
  if (Global().animateDrawing) return Global().animateDrawing(req);
  if (req.onComplete && engine::Runtime::hasCurrent()) {
    engine::rt().post([done = req.onComplete] { done(DrawingProgress{}); });
  }
}

void SkipAnimateDrawing(bool silent) {
  if (Global().skipAnimateDrawing) Global().skipAnimateDrawing(silent);
}

void FlurryLog(const std::string& name) {
  if (Global().flurryLog) Global().flurryLog(name);
}

void dbg(const std::string& message) {
  if (Global().dbg) Global().dbg(message);
}

// --- constants that are computed -------------------------------------------

std::string TavrinFontFor(bool isApple, bool isSimulator) {
  std::string name = "Tavrin MaHaNiYom V1.5";
  if (isApple && !isSimulator) name += " OT";
  return name;
}

const std::string& TAVRIN_FONT() {
  static const std::string name = TavrinFontFor(device().isApple, device().isSimulator);
  return name;
}

const std::string& SECONARY_FONT() { return TAVRIN_FONT(); }

std::optional<std::string_view> SoundFile(int soundId) {
  if (soundId < 1 || soundId > static_cast<int>(SOUNDS.size())) return std::nullopt;
  return SOUNDS[soundId - 1];
}

std::optional<std::string_view> TRACK_NAME(int musicId, bool thai) {
  switch (musicId) {
    case MENU_BGM:
      return std::string_view(thai ? "สวนแสนสุข (เพลงหน้าเมนู) บันทึกเสียงโดยทีมงาน"
                                   : "Happy Garden (menu theme), in-house recording");
    case MAP_BGM:
      return std::string_view(thai ? "ตามหาไข่ (เพลงแผนที่) บันทึกเสียงโดยทีมงาน" : "Egg Hunt (map theme), in-house recording");
    case WRITE_BGM:
      return std::string_view(thai ? "ดินสอเงียบ (เพลงฝึกเขียน) บันทึกเสียงโดยทีมงาน"
                                   : "Quiet Pencil (writing theme), in-house recording");
    default: return std::nullopt;
  }
}

void HideBackButton() {
  auto& g = Global();
  if (g.backBtnGroup) g.backBtnGroup->setVisible(false);
  if (g.loadingGroup) g.loadingGroup->setVisible(false);
}

std::shared_ptr<engine::Text> NewText(const std::string& text, const std::string& font, double size) {
  if (Global().newThaiText) return Global().newThaiText(text, font, size);
  return engine::Text::make(text, font, size);
}

void ShowBackButton(bool fade) {
  auto& g = Global();
  if (g.showBackButton) return g.showBackButton(fade);
  if (g.loadingGroup) g.loadingGroup->setVisible(false);
  if (!g.backBtnGroup || g.backBtnGroup->isRemoved()) return;
  auto& b = *g.backBtnGroup;
  b.setVisible(true);
  b.setRotation(0);
  b.setAlpha(fade ? 0 : 1);
  if (fade && engine::Runtime::hasCurrent())
    engine::rt().transitions().to(g.backBtnGroup, engine::TweenParams{}.alpha(1).withTime(300));
}


namespace {
void hideBars() {
  auto& g = Global();
  if (g.backBtnGroup) g.backBtnGroup->setVisible(false);
  if (g.textBarGroup) g.textBarGroup->setVisible(false);
}
}  // namespace

void ChangeToMiniGameScene(int gameId) {
  auto& g = Global();
  if (g.changeToMiniGameScene) return g.changeToMiniGameScene(gameId);
  g.disableRotationFix = true;
  if (!engine::Runtime::hasCurrent()) return;
  engine::rt().timers().performWithDelay(33, [gameId] {
    auto& gl = Global();
    auto sb = gl.storyboard;
    const std::string name = "minigame" + std::to_string(gameId);
    if (!sb || !sb->hasScene(name)) return dbg("ChangeToMiniGameScene: no scene " + name);
    sb->loadScene(name);
    gl.nextScene = name;
    sb->gotoScene(name, "flipFadeOutIn", 300);
    hideBars();
  });
}

void ChangeToWriteWordScene(const WriteWordRequest& req) {
  nlohmann::json p{{"minigameId", req.minigameId}, {"effect", "zoomOutInFade"}, {"time", 300}};
  if (req.text) p["text"] = *req.text;
  if (req.isRetry) p["isRetry"] = 1, p["backgroundColor"] = req.backgroundColor;
  if (req.forceWriteWord) p["forceWriteWord"] = 1;
  ChangeToWriteWordScene(engine::makeParams(std::move(p)));
}

void ChangeToWriteWordScene(engine::SceneParams params) {
  auto& g = Global();
  if (g.changeToWriteWordScene) return g.changeToWriteWordScene(std::move(params));
  g.disableRotationFix = true;
  if (g.loadingGroup) g.loadingGroup->setVisible(true);
  if (!engine::Runtime::hasCurrent()) return;
  engine::rt().timers().performWithDelay(33, [params] {
    auto sb = Global().storyboard;
    if (!sb || !sb->hasScene("writewordgame")) return dbg("ChangeToWriteWordScene: no writing game");
    sb->loadScene("writewordgame", params);
    sb->gotoScene("writewordgame", "zoomOutInFade", 300, params);
    hideBars();
  });
}

// --- the game entry's global functions ----------------------------------------

void SaveProfile() {
  auto& g = Global();
  if (g.saveProfile) return g.saveProfile();
  if (g.player) records::saveTable(*g.player, "player.json");
}

void SaveSettings() {
  auto& g = Global();
  if (g.saveSettings) return g.saveSettings();
  records::saveTable(g.settings, "settings.json");
}

namespace {
template <class Fn, class... A>
void callHook(const Fn& fn, A&&... a) {
  if (fn) fn(std::forward<A>(a)...);
}
}  // namespace

void ChangeToFreeWriteScene(const std::string& label) { callHook(Global().changeToFreeWriteScene, label); }
void ChangeToMiniGameMenuScene() { callHook(Global().changeToMiniGameMenuScene); }
void ReturnToMiniGameMenu(double stars, int gameId) { callHook(Global().returnToMiniGameMenu, stars, gameId); }
void SwitchLanguage() { callHook(Global().switchLanguage); }
void ShowExitDialog() { callHook(Global().showExitDialog); }
void ShowNetworkErrorDialog(std::function<void()> onClosed) { callHook(Global().showNetworkErrorDialog, std::move(onClosed)); }
void ShowLockPopup(double points) { callHook(Global().showLockPopup, points); }
void Exit() { callHook(Global().exitApp); }

void ShowLoadingGroup() {
  if (auto& g = Global().loadingGroup) {
    g->setAlpha(1);
    g->setVisible(true);
  }
}

void HideLoadingGroup() {
  if (auto& g = Global().loadingGroup) g->setVisible(false);
}

// --- the letter maps' services ---------------------------------------------

namespace {
// Runs fn on a later frame, or now without a runtime.
void later(std::function<void()> fn) {
  if (!fn) return;
  if (engine::Runtime::hasCurrent())
    engine::rt().post(std::move(fn));
  else
    fn();
}
}  // namespace

void ChangeToWriteWordScene(const std::string& text) {
  ChangeToWriteWordScene(engine::makeParams(nlohmann::json{{"text", text}}));
}

void ChangeMapScene(int index, const std::string& effect) {
  auto& g = Global();
  if (g.changeMapScene) return g.changeMapScene(index, effect);
  g.prevMapIndex = g.mapIndex;
  g.mapIndex = index;
  g.nextScene = "mapswiper";
  if (g.storyboard && g.storyboard->hasScene("mapswiper"))
    g.storyboard->gotoScene("mapswiper", "", 0, engine::makeParams(nlohmann::json{{"effect", effect}}));
}

void Save() {
  if (Global().save) Global().save();
}

void ShowAddExpDialog(const AddExpRequest& req) {
  auto& g = Global();
  if (g.showAddExpDialog) return g.showAddExpDialog(req);
  if (g.player) g.player->exp += req.exp;
  later([req] {
    if (req.onShown) req.onShown();
    if (req.onClosing) req.onClosing();
    if (req.onClosed) req.onClosed();
  });
}

void CountRewardBars(const RewardCountRequest& req) {
  if (Global().countRewardBars) return Global().countRewardBars(req);
  later(req.onCoinsCounted);
}

std::shared_ptr<AvatarTileHandle> NewAvatarTile(const std::string& facebookId) {
  return Global().newAvatarTile ? Global().newAvatarTile(facebookId) : nullptr;
}

void ShowFacebookConnectDialog(const FacebookConnectRequest& req) {
  if (Global().showFacebookConnectDialog) return Global().showFacebookConnectDialog(req);
  later([req] {
    if (req.onCancel) req.onCancel();
    if (req.onClosed) req.onClosed();
  });
}
