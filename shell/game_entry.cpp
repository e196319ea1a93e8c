/*
 * Starts the game, owns its engine services while it runs, and takes them down again. The
 * constructor builds the services, shares them through Global() and the hooks, and registers the
 * scenes; start() then sets up the display, takes the records lock, loads the records and picks
 * the first scene. Initialize() builds the bars and buttons that sit above the scenes, and its
 * flag in Shell() makes a second call do nothing. Libraries reach the shell through the hooks that
 * installGlobalFunctions() fills, some of which hold this entry's pointer, so they must not be
 * called once it is gone. The destructor undoes the global links before the objects behind them
 * go.
 */
#include "shell/game_entry.h"

#include <nlohmann/json.hpp>

#include <cstdio>

#include "engine/audio/audio.h"
#include "engine/core/runtime.h"
#include "engine/display/image.h"
#include "engine/io/files.h"
#include "engine/native/alert.h"
#include "engine/native/native.h"
#include "engine/net/http.h"
#include "engine/physics/physics.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/layers.h"
#include "engine/scene/old_scene_manager.h"
#include "engine/services/analytics.h"
#include "engine/widget/theme.h"
#include "foundation/app_setup.h"
#include "foundation/assetloader.h"
#include "foundation/config.h"
#include "foundation/constants.h"
#include "foundation/debugger.h"
#include "foundation/global.h"
#include "progress/progress.h"
#include "foundation/hooks/bars.h"
#include "foundation/hooks/dialogs.h"
#include "foundation/hooks/drawing.h"
#include "foundation/hooks/entry.h"
#include "foundation/hooks/log.h"
#include "foundation/hooks/maps.h"
#include "foundation/hooks/net.h"
#include "foundation/hooks/scenes.h"
#include "foundation/hooks/sound.h"
#include "foundation/hooks/speech.h"
#include "foundation/hooks/writing.h"
#include "foundation/profiler.h"
#include "foundation/sound_player.h"
#include "modules/common/film.h"
#include "modules/common/network.h"
#include "modules/script/thai_text.h"
#include "modules/script/thai_tts.h"
#include "modules/script/tts_speech.h"
#include "modules/common/vutils.h"
#include "modules/common/vutils_dialogs.h"
#include "shell/aux_scenes.h"
#include "shell/back_key.h"
#include "shell/error_handler.h"
#include "shell/message_dialogs.h"
#include "shell/online_wiring.h"
#include "shell/preference_store.h"
#include "shell/rewards.h"
#include "shell/scene_changes.h"
#include "shell/shell_state.h"
#include "shell/social_connection.h"
#include "shell/social_wiring.h"
#include "shell/start_screens.h"
#include "shell/stand_ins.h"
#include "thai/subtitle.h"
#include "ui/badges.h"
#include "ui/counter_bars.h"
#include "ui/game_ui.h"
#include "ui/server_indicator.h"
#include "ui/stopwatch.h"
#include "ui/vbutton.h"
#include "ui/vimagedialog.h"
#include "ui/vscoreboard.h"
#include "ui/vtextbox.h"
#include "legacy/kit.h"
#include "maps/bookscene.h"
#include "maps/galleryscene.h"
#include "maps/mapscene.h"
#include "maps/chantscene.h"
#include "maps/mapswiper.h"
#include "maps/newmapscene.h"
#include "maps/selectscene.h"
#include "maps/trainscene.h"
#include "minigames/game_scene.h"
#include "minigames/minigame_menu.h"
#include "writing/pen/drawsmooth.h"
#include "writing/tracing/free_write_scene.h"
#include "writing/tracing/write_scene.h"
#include "writing/game/writewordgame.h"

namespace shell {

namespace {

// The writing game's part of the build switches; in the tech-demo build its
// result frame's language button opens the entry's language menu.
writegame::WriteGameOptions writingGameOptions(const GameSwitches& sw) {
  writegame::WriteGameOptions o;
  o.techDemoBuild = sw.TECH_DEMO_BUILD;
  // The flag handler has to exist before the dialog does, so both share a holder that is filled
  // once ShowLanguageDialog returns. The holder is weak, so a handler kept by the dialog does not
  // keep that dialog alive.
  o.showLanguageMenu = [](const writegame::LanguageMenuRequest& rq) {
    auto shown = std::make_shared<std::weak_ptr<MessageDialog>>();
    LanguageDialogOptions lo;
    // The dialog is taken down before the key is passed on, so whatever onFlag opens does not come
    // up beneath it.
    lo.onFlagClick = [shown, onFlag = rq.onFlag](const std::string& key) {
      if (auto d = shown->lock()) d->removeDialog();
      if (onFlag) onFlag(key);
    };
    lo.onClosed = rq.onClosed;
    *shown = ShowLanguageDialog(lo);
  };
  return o;
}
// The entry built last. It does not own the object; the destructor clears it.
GameEntry* g_current = nullptr;
// The input dialogs' text box (ui's vtextbox) as the libraries hold it.
class TextBoxOf : public TextBoxHandle {
 public:
  // Copies the request field by field into the ui's own options, so the libraries need not know
  // the ui types.
  explicit TextBoxOf(const TextBoxRequest& r) {
    ui::TextBoxOptions o;
    o.hint = r.hint;
    o.text = r.text;
    o.label = r.label;
    o.mode = r.mode;
    // An empty input type leaves the default of ui::TextBoxOptions in place instead of overwriting
    // it.
    if (!r.inputType.empty()) o.inputType = r.inputType;
    o.width = r.width;
    o.upperCase = r.upperCase;
    o.onTouch = r.onTouch;
    box_ = ui::vtextbox::New(o);
  }
  std::string value() const override { return box_->text; }
  void accept() override { box_->accept(); }
  void clean() override { box_->clean(); }
  void addInfoText(const std::string& t) override { box_->addInfoText(t); }
  void removeInfoText() override { box_->removeInfoText(); }
  void setEnabled(bool on) override { on ? box_->enable() : box_->disable(); }
  std::shared_ptr<engine::DisplayObject> view() override { return box_; }

 private:
  std::shared_ptr<ui::TextBox> box_;
};
}  // namespace

// Null before an entry is built and again after the current one is destroyed, so callers must
// check it.
GameEntry* GameEntry::current() { return g_current; }

// Order matters here: the services come first because the scenes and the later services are handed
// references or pointers to them. Nothing is shown yet; start() does that.
GameEntry::GameEntry(engine::Runtime& rt, GameEntryOptions o) : rt_(rt), opts_(std::move(o)) {
  g_current = this;
  // Clears what an earlier entry may have left, including the flag that would make Initialize()
  // return at once.
  ResetShell();
  engine::setDevice(opts_.device);
  auto& g = Global();
  // Held both here and in Global(), so the manager lives until both have let go of it.
  storyboard_ = std::make_shared<engine::OldSceneManager>(rt_);
  g.storyboard = storyboard_;
  // A gate still up goes with the screen it was shown on.
  storyboard_->setOnLeave([](const std::string&, const std::string&) { CancelShownParentGate(); });
  audio_ = std::make_unique<engine::audio::Audio>(
      rt_, opts_.simulatedAudio ? engine::audio::Audio::simulated(rt_) : engine::audio::Audio::mixer(rt_));
  sound_ = std::make_shared<SoundPlayer>(*audio_);
  hooks::sound().soundPlayer = sound_;
  physics_ = std::make_shared<engine::physics::World>(rt_);
  g.physics = physics_;
  // The hooks and the network module get a bare pointer; http_ stays the owner and must outlive
  // their use of it.
  http_ = std::make_unique<engine::net::Http>(rt_);
  hooks::net().http = http_.get();
  SetNetworkHttp(http_.get());  // the online test and the downloads
  social_ = std::make_unique<SocialWiring>(rt_, *http_);
  loader_ = std::make_shared<AssetLoader>(audio_.get());
  g.loader = loader_;
  // What the screens say goes through the speech module's clips and subtitles.
  thai_tts::thaiTTS().setAudio(audio_.get());
  thai::installSubtitle();
  hooks::speech().speech = std::make_shared<thai_tts::TtsSpeech>(thai_tts::thaiTTS());
  // The game's screens; what is not built yet gets a placeholder below.
  writegame::WriteWordGame::registerScene(*storyboard_, writingGameOptions(opts_.switches));
  writescene::WriteScene::registerScene(*storyboard_);
  freewrite::FreeWriteScene::registerScene(*storyboard_);
  maps::MapScene::registerScene(*storyboard_);
  maps::MapSwiperScene::registerScene(*storyboard_);
  maps::NewMapScene::registerScene(*storyboard_);
  maps::TrainScene::registerScene(*storyboard_);
  maps::SelectScene::registerScene(*storyboard_);
  // Registering this scene also yields a preparer, which is filed under the scene's name for the
  // scene changes to use.
  SetScenePreparer(maps::ChantScene::NAME, maps::ChantScene::registerScene(*storyboard_));
  maps::GalleryScene::registerScene(*storyboard_);
  maps::BookScene::registerScene(*storyboard_);
  minigames::registerMinigameMenu(*storyboard_);
  minigames::registerMinigameScenes(*storyboard_);
  legacy::registerLegacyScenes(*storyboard_);
  RegisterStartScreens(*storyboard_);
  RegisterEntryScenes(*storyboard_);
  InstallThaiTextHook();
}

// Must cope with an entry that never got far: start() may have refused to run or stopped at the
// language screen, so several parts may not exist.
GameEntry::~GameEntry() {
  records::setSaveFailureListener(nullptr);
  // Still unset when Initialize() never ran.
  if (keyListener_) engine::Native::of(rt_).removeBackHandler(keyListener_);
  rt_.setUnhandledErrorListener(nullptr);
  Debugger::unload();
  engine::setTheme("default");
  // Everything made here is let go before the state that points at it.
  auto& g = Global();
  // The scenes go while the services they use are still alive. The check is needed because a scene
  // may already have been removed.
  for (const char* name : {MENU_SCENE, SELECT_LANG_SCENE, TECH_MENU_SCENE, "menudummyscene", "sentence-scene", "logoscene", "loadingscene",
                           writegame::WriteWordGame::NAME})
    if (storyboard_->hasScene(name)) storyboard_->removeScene(name);
  physics_->stop();
  // The speech module is a global that outlives this entry. Speech is stopped first, then the
  // subtitle is cleared and detached, and last the pointer to audio_ is withdrawn before audio_ is
  // destroyed.
  thai_tts::thaiTTS().cancel();
  thai_tts::thaiTTS().cleanSubtitle();
  thai_tts::thaiTTS().setSubtitle(nullptr);
  thai_tts::thaiTTS().setAudio(nullptr);
  ResetShell();
  social_.reset();
  // Withdrawn only if it is still this entry's client; another entry may have set its own since.
  if (NetworkHttp() == http_.get()) SetNetworkHttp(nullptr);
  // Comes before the resets below, so that Global() is cleared while the objects it refers to
  // still exist.
  ResetGlobal();
  storyboard_.reset();
  sound_.reset();
  // A newer entry may already have taken the place, and its pointer must stay.
  if (g_current == this) g_current = nullptr;
  (void)g;
}

// Reads the content size from the runtime but the platform from the options, so it can run before
// the records are loaded.
void GameEntry::computeScreenGlobals() {
  auto& s = Shell();
  s.ScreenW = rt_.contentWidth();
  s.ScreenH = rt_.contentHeight();
  const auto& dev = opts_.device;
  // One match is enough: a 1024 by 768 content area gives ".jpg" on whatever platform it runs.
  // Without a match the extension keeps the value it had.
  if (dev.platformName == "iPhone OS" || rt_.contentHeight() == 768 || (dev.isSimulator && rt_.contentWidth() == 800))
    s.ScreenCaptureExtension = ".jpg";
}

// Runs the start-up steps in a fixed order and returns early on three routes: a second running
// game, the tech-demo build, and a player who has not chosen a language.
void GameEntry::start() {
  auto& g = Global();
  const auto& dev = opts_.device;
  // 1-2. The platform and the display.
  engine::Native::of(rt_).setStatusBarHidden(true);
  engine::setTheme(std::string(APP_WIDGET_THEME));
  physics_->start();
  // No pull by default; a scene that wants falling bodies has to set gravity itself.
  physics_->setGravity(0, 0);
  rt_.stage().setBackground(1, 1, 1);
  // 3. The content area is the device's pixels: no letterbox bleed.
  Bleeds() = Bleed{};
  ContentRect& cb = ContentBounds();
  // The height comes before the width in the third and fourth places, and after it in the last
  // two: 1024 by 768 gives 0, 0, 768, 1024, 1024, 768.
  cb = ContentRect{0, 0, static_cast<double>(rt_.contentHeight()), static_cast<double>(rt_.contentWidth()),
                   static_cast<double>(rt_.contentWidth()), static_cast<double>(rt_.contentHeight())};
  Device& d = device();
  d.model = dev.model;
  d.isSimulator = dev.isSimulator;
  // Decided by the model's prefix, so "iPhone" and "iPad" both count. Any other model, a desktop's
  // included, sets isAndroid below, which FlurryLog() relies on.
  d.isApple = dev.model.rfind("iP", 0) == 0;
  d.is_iPad = dev.model.rfind("iPad", 0) == 0;
  d.isAndroid = !d.isApple;
  d.displayInches = dev.screenInches;
  computeScreenGlobals();
  // 4. Global and the global functions.
  g.isSimulator = dev.isSimulator;
  // Provisional: each route below that opens a scene writes its own name over it.
  g.nextScene = "logoscene";
  // Comes before the error listener, whose handler reports through hooks::entry() and may show a
  // dialog.
  installGlobalFunctions();
  // 5. The unhandled-error handler.
  rt_.setUnhandledErrorListener(OnUnhandledError);
  // 6. The records are this game's alone while it runs, then what
  // interrupted saves left goes, then the preference store of the older
  // screens and the records.
  recordsLock_ = std::make_unique<engine::io::DirectoryLock>(engine::io::documentsDir(), "game.lock");
  // Leaves before the temp files, preferences or records are touched, since they belong to the
  // game that holds the lock.
  if (recordsLock_->busy()) {
    refuseAsSecond();
    return;
  }
  // Needs the lock: without it, a temp file found here could be one that another running game is
  // still writing.
  engine::io::removeStaleTempFiles(engine::io::documentsDir());
  prefs_ = std::make_shared<engine::prefs::Store>(engine::prefs::Store::defaultPath());
  g.preference = prefs_;
  profiler_ = std::make_unique<Profiler>(prefs_);
  // The options can supply the older store; otherwise it is read from the documents directory.
  std::shared_ptr<BoxStore> older = opts_.olderStore;
  if (!older) older = std::make_shared<FileBoxStore>(engine::io::documentsDir());
  {
    // Works on a copy of the device profile, which is put back only when the set-up yields a
    // device id. An empty result leaves the engine's profile as it was.
    engine::DeviceProfile stored = engine::device();
    stored.deviceId = SetUpPreferenceStore(*prefs_, *older, Config().GAME_VERSION, stored.deviceId);
    if (!stored.deviceId.empty()) engine::setDevice(std::move(stored));
  }
  // Installed ahead of the loading, so it is already in place should the migration save anything.
  vutils::InstallSaveFailureNotice();
  const vutils::StartupRecords st = vutils::LoadOrMigrateRecords();
  hooks::entry().isFirstRun = st.firstRun;
  hooks::entry().isJustUpdated = st.firstAfterUpdate;
  // 7-9. The first screen.
  if (opts_.switches.TECH_DEMO_BUILD) {
    // The top-layer parts must exist before a scene that may use them is entered. This route makes
    // no connection.
    Initialize();
    g.nextScene = TECH_MENU_SCENE;
    storyboard_->gotoScene(TECH_MENU_SCENE);
    return;
  }
  // Initialize() is put off here because it copies the language into Global() and builds parts
  // with it; it has to run after the choice, before the menu opens.
  if (!g.settings.language) {
    g.nextScene = SELECT_LANG_SCENE;
    storyboard_->gotoScene(SELECT_LANG_SCENE);
    return;
  }
  Initialize();
  g.nextScene = MENU_SCENE;
  storyboard_->gotoScene(MENU_SCENE);
  // Comes after the change to the menu, so the player does not wait for the network; a failure is
  // merely logged.
  if (g.player && g.player->isLoggedIn) {
    // Marks that a connection was begun, not that it succeeded.
    Shell().connectedAtStart = true;
    if (opts_.connectInBackground) {
      // A supplied function replaces the default connection entirely, callbacks included.
      opts_.connectInBackground();
    } else {
      ConnectOptions co;
      co.onComplete = [] { dbg("Connect: connected"); };
      co.onError = [] { dbg("Connect: failed"); };
      co.onCancel = [] { dbg("Connect: cancelled"); };
      Connect(co);
    }
  }
}

namespace {

// These pairs hold Thai first and English second, the order Tx() picks from.
constexpr TextPair kSecondGameTitle = {"เกมเปิดอยู่แล้ว", "The game is already open"};
constexpr TextPair kSecondGameMessage = {
    "อีกหน้าต่างหนึ่งกำลังเล่นด้วยข้อมูลของผู้เล่นคนนี้อยู่ ปิดหน้าต่างนั้นก่อน แล้วเปิดเกมอีกครั้ง",
    "Another window is playing with this player's progress. Close it first, then open the game again."};
constexpr TextPair kSecondGameButton = {"ตกลง", "OK"};

// The player's language by the settings on disk, read without touching
// them (they are the other game's): Thai while none is chosen.
Language recordsLanguage() {
  // Passes a size limit of 1,048,576 bytes. No text, or text that does not parse, falls back to
  // Thai, so the notice can still be shown.
  const auto text = engine::io::readRegularFile(engine::io::documentsDir() / "settings.json", 1u << 20);
  if (!text) return Language::Thai;
  const auto settings = records::fromJsonText<SettingsRecord>(*text);
  return settings ? settings->lang() : Language::Thai;
}

}  // namespace

// Ends a second start without a scene. The records have not been loaded, so the language is read
// from the file instead of Global().
void GameEntry::refuseAsSecond() {
  refusedAsSecond_ = true;
  // Dropped at once, as this process will not use the records.
  recordsLock_.reset();
  const Language lang = recordsLanguage();
  const std::string title(Tx(kSecondGameTitle, lang)), message(Tx(kSecondGameMessage, lang));
  std::fprintf(stderr, "%s: %s (%s)\n", title.c_str(), message.c_str(), engine::io::documentsDir().c_str());
  // Whichever way the alert ends, the app is asked to close. This bypasses Exit(), so exited_
  // stays unset and refusedAsSecond_ is what marks this ending.
  engine::Alerts::of(rt_).show(title, message, {std::string(Tx(kSecondGameButton, lang))},
                               [this](engine::AlertEvent&) { engine::Native::of(rt_).requestExit(); });
}

// Fills the hooks through which the lower libraries call up into the shell without depending on
// it. Call it once per start: the writing game's hook wraps its earlier value, so a second call
// would wrap the wrapper.
void GameEntry::installGlobalFunctions() {
  hooks::log().flurryLog = [this](const std::string& name) { FlurryLog(name); };
  // Read once here, so a later change of DEBUG does not move the log between the debugger and
  // stderr.
  const bool debug = Config().DEBUG;
  hooks::log().dbg = [debug](const std::string& text) {
    if (debug) Debugger::load().log(text);
    else std::fprintf(stderr, "%s\n", text.c_str());
  };
  hooks::entry().saveProfile = SaveProfileNow;
  hooks::entry().saveSettings = SaveSettingsNow;
  hooks::scenes().changeToWriteWordScene = [](engine::SceneParams p) { ChangeToWriteWordScene(engine::paramsOf(p)); };
  hooks::scenes().changeToFreeWriteScene = [](const std::string& label) { ChangeToFreeWriteScene(label); };
  hooks::scenes().changeMapScene = [](int i, const std::string& effect) { ChangeMapScene(i, effect); };
  hooks::scenes().changeToMiniGameMenuScene = [] { ChangeToMiniGameMenuScene(); };
  hooks::scenes().changeToMiniGameScene = [](int id) { ChangeToMiniGameScene(id); };
  hooks::scenes().returnToMiniGameMenu = [](double stars, GameId game) { shell::ReturnToMiniGameMenu(stars, game); };
  hooks::scenes().showBackButton = [](bool fade) { ShowBackButton(fade); };
  hooks::entry().switchLanguage = [] { SwitchLanguage(); };
  hooks::entry().showExitDialog = [] { ShowExitDialogNow(); };
  hooks::entry().showNetworkErrorDialog = [](std::function<void()> onClosed) { ShowNetworkErrorDialogNow(std::move(onClosed)); };
  hooks::entry().showLockPopup = [](double points) { ShowLockPopupNow(points); };
  hooks::entry().exitApp = [this] { Exit(); };
  hooks::dialogs().showMessageDialog = ShowMessageDialogFor;
  hooks::dialogs().showParentGate = [](std::function<void()> onSuccess) { ShowParentGate(std::move(onSuccess)); };
  hooks::dialogs().giveReward = GiveReward;
  hooks::dialogs().showImageDialog = [](const ImageDialogRequest& r) {
    ui::ImageDialogOptions o;
    o.background = r.picture;
    o.duration = r.duration;
    o.noCloseBtn = r.noCloseBtn;
    // Wrapped because the request may carry no callback, and calling an empty std::function
    // throws.
    o.onClosed = [done = r.onClosed] {
      if (done) done();
    };
    auto d = ui::VImageDialog::New(o);
    engine::topLayer(engine::rt().stage()).insert(d);
    d->show();
  };
  // The word renderer's replays are the drawing engine's.
  hooks::drawing().animateDrawing = [](const DrawingReplayRequest& r) {
    drawsmooth::AnimateOptions o;
    // Assigns just the base part of the options; what AnimateOptions adds to the request keeps its
    // defaults.
    static_cast<DrawingReplayRequest&>(o) = r;
    drawsmooth::animateDrawing(o);
  };
  hooks::drawing().skipAnimateDrawing = [](bool silent) { drawsmooth::skipAnimateDrawing(silent); };
  hooks::dialogs().newTextBox = [](const TextBoxRequest& r) -> std::shared_ptr<TextBoxHandle> { return std::make_shared<TextBoxOf>(r); };
  hooks::dialogs().createPolicyGroup = [](const std::string& text) -> std::shared_ptr<engine::DisplayObject> {
    return ui::game_ui().createPolicyGroup(text);
  };
  // The writing game leaves through the entry (the letter map gets the
  // visit's result as its parameters); the way back to the minigame menu
  // that the minigame corner installed stays inside.
  hooks::writing().writeGameReturn = [minigames = std::move(hooks::writing().writeGameReturn)](const std::string& scene, const std::string& effect,
                                                                  double ms, const engine::SceneParams& params) {
    // Set ahead of both ways out, so nextScene is right whether the captured minigame return or
    // the storyboard makes the change.
    Global().nextScene = scene;
    if (minigames) return minigames(scene, effect, ms, params);
    Global().storyboard->gotoScene(scene, effect, ms, params);
  };
  InstallOnlinePlay();
}

// Builds the parts that stay above the scenes. They start hidden or transparent where a screen
// decides when to show them.
void GameEntry::Initialize() {
  auto& s = Shell();
  if (s.initialized) return;
  s.initialized = true;
  auto& g = Global();
  auto& top = engine::topLayer(rt_.stage());
  const ContentRect& cb = ContentBounds();
  // 1. The dimming film, kept alive after hiding.
  FilmOptions fo;
  fo.keepAlive = true;
  s.shellFilm = CreateFilmRect(0.6, fo);
  top.insert(s.shellFilm);
  g.filmRect = s.shellFilm;
  // 2. The home and help buttons, 10 px in from the visible area's top-left
  // corner, below the tall phone's notch band (as are the bars).
  const double topY = cb.top + ui::NotchBand();
  ui::ButtonOptions ho;
  ho.body = BackButtonPicture();
  ho.downForce = 3;
  ho.delaySec = 2;
  // The handler is looked up at release time, so a screen can change it without rebuilding the
  // button. The local copy keeps it alive if it replaces itself while running.
  ho.onRelease = [](ui::ButtonEvent&) {
    if (auto fn = Global().homeButtonOnRelease) fn();
  };
  auto homeButton = ui::vbutton::New(ho);
  homeButton->name = "homeButton";
  // Starts from the home button's options, so the press settings match; just the picture and the
  // action differ.
  ui::ButtonOptions hp = ho;
  hp.body = HelpButtonPicture();
  hp.onRelease = [](ui::ButtonEvent&) {
    if (auto fn = hooks::bars().helpButtonOnRelease) fn();
  };
  auto helpButton = ui::vbutton::New(hp);
  helpButton->name = "helpButton";
  helpButton->setAlpha(0);
  auto group = std::make_shared<engine::Group>();
  group->name = "backBtnGroup";
  // Positions are centres, so half sizes put the row's top-left corner at the group's origin. With
  // a home button 60 wide and a help button 50 wide, the help centre is 60 + 9 + 25 = 94, leaving
  // a gap of 9.
  const double hw = homeButton->contentWidth(), hh = homeButton->contentHeight();
  homeButton->setPosition(hw / 2, hh / 2);
  helpButton->setPosition(hw + 9 + helpButton->contentWidth() / 2, helpButton->contentHeight() / 2);
  group->insert(homeButton);
  group->insert(helpButton);
  // The resting place is also kept in Shell(), so other code can find it after the group has
  // moved.
  s.xStart = cb.left + 10;
  s.yStart = topY + 10;
  group->setPosition(s.xStart, s.yStart);
  group->setVisible(false);
  top.insert(group);
  g.backBtnGroup = group;
  g.homeButton = homeButton;
  hooks::bars().helpButton = helpButton;
  // 3. The loading badge.
  g.language = g.settings.lang();
  g.loadingGroup = MakeLoadingGroup();
  // 4. What the bars show.
  const PlayerRecord& p = g.player ? *g.player : g.player.emplace();
  hooks::scenes().mapIndex = static_cast<int>(p.mapIndex);
  // The bars show the totals worked out by the progress module, not figures taken from the player
  // record.
  const progress::Totals shown = progress::totals();
  // 5. The coin bar at the top-right, the star bar 6 px left of it.
  auto bars = std::make_shared<engine::Group>();
  bars->name = "textBarGroup";
  s.coinsGroup = ui::textbar::New({.defaultImage = "images/coin-bar.png", .max = static_cast<double>(MAX_COINS), .text = static_cast<double>(shown.coins)});
  s.coinsGroup->name = "coinsGroup";
  const double cw = s.coinsGroup->contentWidth(), ch = s.coinsGroup->contentHeight();
  s.coinsGroup->setPosition(cb.right - 10 - cw / 2, topY + 10 + ch / 2);
  s.starsGroup = ui::multi_textbar::New({.defaultImage = "images/star-bar.png", .max = static_cast<double>(MAX_STARS)});
  s.starsGroup->name = "starsGroup";
  s.starsGroup->setText(static_cast<double>(shown.stars), static_cast<double>(shown.ranks));
  const double sw = s.starsGroup->contentWidth();
  // With a right edge of 1024, a coin bar 120 wide and a star bar 150 wide, the centres are 954
  // and 813, so the star bar ends at 888 and the coin bar begins at 894. Using the coin bar's
  // height for both keeps their centres level.
  s.starsGroup->setPosition(cb.right - 10 - cw - 6 - sw / 2, topY + 10 + ch / 2);
  bars->insert(s.starsGroup);
  bars->insert(s.coinsGroup);
  bars->setVisible(false);
  top.insert(bars);
  g.textBarGroup = bars;
  // The screens that pay coins or stars (the minigame menu's wheel) set the bars.
  hooks::bars().setCoinsText = [](Coins coins, bool animate) {
    // The bar is fetched at call time, so a call after the shell is reset does nothing. Sound
    // follows animation: a plain update is silent.
    if (auto& bar = Shell().coinsGroup) bar->setText(static_cast<double>(coins), {.animate = animate, .sound = animate});
  };
  hooks::bars().setStarsText = [](Stars stars, Stars ranks, bool animate) {
    if (auto& bar = Shell().starsGroup)
      bar->setText(static_cast<double>(stars), static_cast<double>(ranks), {.animate = animate, .sound = animate});
  };
  // 6-7. Volumes and language.
  sound_->setBgmVolume(g.settings.bgmVolume);
  sound_->setEffectVolume(g.settings.sfxVolume);
  // 8-9. The server indicator and the rating countdown.
  hooks::maps().loadIndicator = ui::game_ui().createLoadIndicator();
  s.askCountdown = ui::stopwatch::New(300);
  // 10. The score board.
  if (Config().SCORE_BOARD_ENABLE) {
    ui::ScoreBoardOptions so;
    // A player without a stored score starts the board at 0.
    so.score = p.score.value_or(0);
    auto board = ui::vscoreboard::New(so);
    board->setVisible(false);
    board->load();
    top.insert(board);
    hooks::maps().scoreboard = board;
  }
  // 11. The key listener.
  keyListener_ = engine::Native::of(rt_).pushBackHandler([](engine::KeyEvent& e) {
    // The result tells the system whether the key was consumed. Phases other than Down are passed
    // on as a release, which is when the back action runs.
    return BackDeviceButtonHandler(e.keyName, e.phase == engine::KeyPhase::Down);
  });
  // 12. The coin-bonus pill (the experience console comes with the level system).
  if (Config().RPG_ENABLED) {
    auto pill = ui::game_ui().createCoinsBonusGroup();
    // The pill may be absent or already placed by its maker; inserting it again would move it out
    // of its parent.
    if (pill && !pill->parent()) top.insert(pill);
    hooks::maps().coinsBonusGroup = pill;
  }
  // 13. The invite button.
  if (opts_.switches.INVITE_FREINDS) MakeInviteButton();
  // 14. The on-screen back button.
  if (Config().SHOW_BACK_BUTTON) CreateDeviceBackButton(true);
}

// On a platform name outside this list the call does nothing.
void GameEntry::Exit() {
  const std::string& p = opts_.device.platformName;
  // Ending the process and asking the system to close the app come to the
  // same here: the loop stops at the end of the frame and main returns.
  if (p == "Mac OS X" || p == "iPhone OS" || p == "Win" || p == "Android" || p == "Linux") {
    exited_ = true;
    engine::Native::of(rt_).requestExit();
  }
}

// Sends events from Android devices alone, simulators excluded. The analytics object is made at
// the first event that passes the checks, so a run without one never creates it.
void GameEntry::FlurryLog(const std::string& name) {
  if (!opts_.switches.ANALYTIC_ENABLE || !device().isAndroid || device().isSimulator) return;
  if (!analytics_) {
    analytics_ = std::make_unique<engine::services::Analytics>(engine::io::documentsDir() / "analytics.log");
    // Chosen once, at that first event; the reference avoids copying the secret.
    const Secret& key =
        opts_.switches.TECH_DEMO_BUILD ? Config().ANALYTICS_KEY_TECH_DEMO_ANDROID : Config().ANALYTICS_KEY_ANDROID;
    // Without a key the service is still started, under the name "local".
    analytics_->init(key.empty() ? "local" : key.reveal());
    analytics_->setEnabled(true);
  }
  analytics_->logEvent(name);
  dbg("[Flurry]:" + name);
}

void GameEntry::RateMe() {
  // Models that do not count as Apple's, desktops among them, get the Google Play address.
  const std::string url = device().isApple ? Config().APP_STORE_URL : Config().GOOGLE_PLAY_URL;
  engine::Native::of(rt_).openURL(url);
}

}  // namespace shell
