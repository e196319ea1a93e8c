#include "chart/entry.h"

#include <cstdio>

#include "chart/ads_bridge.h"
#include "chart/chart_app.h"
#include "chart/chart_screen.h"
#include "chart/device_class.h"
#include "chart/dialogs.h"
#include "chart/look.h"
#include "chart/settings.h"
#include "chart/speech.h"
#include "chart/splash_scene.h"
#include "engine/audio/audio.h"
#include "engine/core/runtime.h"
#include "engine/display/image.h"
#include "engine/io/files.h"
#include "engine/native/alert.h"
#include "engine/native/native.h"
#include "engine/net/http.h"
#include "engine/scene/scene_manager.h"
#include "engine/services/ads.h"
#include "engine/services/analytics.h"
#include "engine/scene/layers.h"
#include "engine/widget/theme.h"
#include "foundation/config.h"
#include "foundation/debugger.h"
#include "foundation/global.h"
#include "foundation/hooks/log.h"
#include "modules/common/network.h"
#include "modules/script/thai_text.h"
#include "modules/script/thai_tts.h"
#include "ui/vbutton.h"

namespace chart {

namespace {
ChartEntry* g_current = nullptr;
}

ChartEntry* ChartEntry::current() { return g_current; }

ChartEntry::ChartEntry(engine::Runtime& rt, EntryOptions o) : rt_(rt), opts_(std::move(o)) {
  g_current = this;
  engine::setDevice(opts_.device);
  // The library widgets take the brand font and colours where their options leave them out.
  engine::setTheme("widget_theme_zozuzade");
  scenes_ = std::make_unique<engine::SceneManager>(rt_);
  audio_ = std::make_unique<engine::audio::Audio>(
      rt_, opts_.simulatedAudio ? engine::audio::Audio::simulated(rt_) : engine::audio::Audio::mixer(rt_));
  ads_ = opts_.ads;
  if (!ads_) {
    engine::services::HouseAds::Options ho;
    ho.pictures[engine::services::AdUnit::Banner] = {"images/house-banner.png", "images/house-banner2.png"};
    ho.pictures[engine::services::AdUnit::Interstitial] = {"images/zozuzade-full-ad.png"};
    ho.pictures[engine::services::AdUnit::RewardedVideo] = {"images/zozuzade-full-ad.png"};
    ho.makeImage = [](const std::string& f) -> std::shared_ptr<engine::DisplayObject> { return engine::Image::make(f); };
    ads_ = std::make_shared<engine::services::HouseAds>(rt_, ho);
  }
  if (!opts_.onlineTest) {
    auto http = std::make_shared<engine::net::Http>(rt_);
    std::string url = Config().ONLINE_TEST_URL;
    opts_.onlineTest = [http, url](double timeoutSec, std::function<void()> on, std::function<void()> off) {
      http->testOnline(
          url, [on, off](bool online) { online ? on() : off(); }, timeoutSec * 1000);
    };
  }
  scenes_->addScene("splashscene", [] { return std::make_shared<SplashScene>(); });
  // The chart speaks through the speech module's clips; it never shows subtitles.
  thai_tts::thaiTTS().setAudio(audio_.get());
  Global().settings.subtitleMode = 2;
  if (!opts_.speaker) opts_.speaker = std::make_shared<ClipSpeaker>();
  scenes_->addScene("portraitscene", [speaker = opts_.speaker] { return std::make_shared<ChartScreen>(speaker); });
  // Texts made by the foundation (notices) hold Thai too: give them the Thai text object.
  InstallThaiTextHook();
}

ChartEntry::~ChartEntry() {
  if (backId_) engine::Native::of(rt_).removeBackHandler(backId_);
  if (backBtnFrame_) rt_.removeEnterFrame(backBtnFrame_);
  if (App().deviceBackBtn) App().deviceBackBtn->removeSelf();
  App().deviceBackBtn.reset();
  Debugger::unload();
  engine::setTheme("default");
  thai_tts::thaiTTS().cancel();
  thai_tts::thaiTTS().setAudio(nullptr);
  // The app-wide state outlives the entry: it must not call into it.
  App().analytics = nullptr;
  App().wallSeconds = [] { return CurrentUnixSeconds(); };
  // The scenes go before the audio and the ads they use, each through its
  // destroy, which takes away what it put beside its view (the side menu,
  // the banner poll).
  for (const char* name : {"portraitscene", "splashscene"}) scenes_->removeScene(name);
  scenes_.reset();
  if (App().adsHelper) App().adsHelper.reset();
  if (g_current == this) g_current = nullptr;
}

void ChartEntry::start() {
  ChartApp& app = App();
  const auto& dev = opts_.device;
  engine::Native::of(rt_).setStatusBarHidden(true);
  // The content area is the device's pixels: no letterbox bleed.
  ContentRect& cb = ContentBounds();
  cb.top = 0;
  cb.left = 0;
  cb.width = rt_.contentWidth();
  cb.height = rt_.contentHeight();
  cb.right = cb.width;
  cb.bottom = cb.height;
  app.Scaling = rt_.contentHeight() > 0 ? cb.height / rt_.contentHeight() : 1;
  // English until the settings are read; the chart's own texts follow its settings record.
  Global().language = ENGLISH;
  // The configuration's values the chart reads.
  const AppConfig& cfg = Config();
  app.config.GAME_VERSION = cfg.GAME_VERSION;
  app.config.GUARD_SEC = cfg.GUARD_SEC;
  app.config.AD_COOLDOWN_SEC = cfg.AD_COOLDOWN_SEC;
  app.config.DEFAULT_DISPLAY_MODE = cfg.DEFAULT_DISPLAY_MODE;
  app.config.SKIP_STARTUP_ADS = !cfg.START_UP_ADS;
  app.config.DEBUG = cfg.DEBUG;
  app.config.SHOW_BACK_BUTTON = cfg.SHOW_BACK_BUTTON;
  if (opts_.adjustConfig) opts_.adjustConfig(app.config);
  // With DEBUG the on-screen log is there from the start.
  if (app.config.DEBUG) Debugger::load();
  app.screenClass = screenClassFor(dev.pixelWidth, dev.pixelHeight);
  DeviceFlags flags = detectDevice(dev.model, dev.pixelWidth, dev.pixelHeight, dev.isSimulator);
  app.isApple = flags.isApple;
  app.isSimulator = flags.isSimulator;
  app.isiPhoneX = flags.isiPhoneX;
  if (app.documentsDir.empty())
    app.documentsDir = opts_.documentsDir.empty() ? engine::io::documentsDir() : opts_.documentsDir;
  // The records are this chart's alone while it runs; then what interrupted saves left goes.
  recordsLock_ = std::make_unique<engine::io::DirectoryLock>(app.documentsDir, "chart.lock");
  if (recordsLock_->busy()) {
    refuseAsSecond();
    return;
  }
  engine::io::removeStaleTempFiles(app.documentsDir);
  app.wallSeconds = [this] { return rt_.wallSeconds(); };
  // Analytics: event names only, into the local log; initialised on the first event.
  analytics_ = std::make_unique<engine::services::Analytics>(app.documentsDir / "analytics.log");
  app.analytics = [this, apple = flags.isApple](const std::string& name) {
    if (!analytics_->isInitialised()) {
      const Secret& key = apple ? Config().ANALYTICS_KEY_APPLE : Config().ANALYTICS_KEY_ANDROID;
      analytics_->init(key.empty() ? "local" : key.reveal());
      analytics_->setEnabled(true);
    }
    analytics_->logEvent(name);
    dbg("[Flurry]:" + name);
  };
  backId_ = engine::Native::of(rt_).pushBackHandler([](engine::KeyEvent& e) {
    return App().BackDeviceButtonHandler(e.keyName, e.phase == engine::KeyPhase::Down);
  });
  createDeviceBackButton(false);
  auto* provider = ads_.get();
  app.startUp(makeServicesAdsBackend(provider), [this] { return rt_.getTimer(); });
  // What the ad manager tells the user, in the chart's language.
  app.adsHelper->alert = [this](const std::string& title, const std::string& message, const std::string& button) {
    engine::Alerts::of(rt_).show(title, message, {button});
  };
  app.adsHelper->thai = [] { return App().language() == THAI; };
  useChartLanguage();
  if (app.languageChoiceForced()) {
    ShowSelectLanguageDialog(true);
  } else {
    gotoSplash();
  }
}

void ChartEntry::refuseAsSecond() {
  refusedAsSecond_ = true;
  recordsLock_.reset();
  // The language of the settings on disk, read without touching them (they are the other chart's).
  Language lang = ENGLISH;
  if (auto text = engine::io::readRegularFile(App().documentsDir / "settings.json", 1u << 20))
    if (auto s = parseSettings(*text)) lang = s->lang();
  const bool thai = lang == THAI;
  const std::string title = thai ? "แอปเปิดอยู่แล้ว" : "The chart is already open";
  const std::string message =
      thai ? "อีกหน้าต่างหนึ่งกำลังใช้การตั้งค่าของแอปนี้อยู่ ปิดหน้าต่างนั้นก่อน แล้วเปิดแอปอีกครั้ง"
           : "Another window is using this chart's settings. Close it first, then open the chart again.";
  std::fprintf(stderr, "%s: %s (%s)\n", title.c_str(), message.c_str(), App().documentsDir.c_str());
  engine::Alerts::of(rt_).show(title, message, {thai ? "ตกลง" : "OK"},
                               [this](engine::AlertEvent&) { engine::Native::of(rt_).requestExit(); });
}

void ChartEntry::createDeviceBackButton(bool keepOnTop) {
  ChartApp& app = App();
  if (!app.config.SHOW_BACK_BUTTON) return;
  auto img = newImage("images/buttons/device-back-button.png");
  if (!img) return;
  auto btn = newButton(img, 3, 1, [](ui::ButtonEvent&) { App().onDeviceBackBtn(); });
  btn->name = "deviceBackButton";
  const ContentRect& cb = ContentBounds();
  btn->setPosition(cb.left + btn->contentWidth() / 2 - 15, rt_.contentHeight() / 2 - btn->contentHeight() / 2);
  engine::topLayer(rt_.stage()).insert(btn);
  if (app.deviceBackBtn) app.deviceBackBtn->removeSelf();
  app.deviceBackBtn = btn;
  if (backBtnFrame_) rt_.removeEnterFrame(backBtnFrame_);
  backBtnFrame_ = 0;
  if (keepOnTop) {
    std::weak_ptr<engine::DisplayObject> weak = btn;
    backBtnFrame_ = rt_.addEnterFrame([weak](engine::FrameEvent&) {
      if (auto b = weak.lock()) b->toFront();
    });
  }
}

void ChartEntry::useChartLanguage() {
  // The foundation's widgets the chart shows (the parental gate) read both.
  Global().settings.language = App().language();
  Global().language = App().language();
}

void ChartEntry::gotoSplash() {
  useChartLanguage();
  scenes_->gotoScene("splashscene");
}

void ChartEntry::gotoChart() {
  engine::GotoOptions o;
  o.effect = "flipFadeOutIn";
  o.time = 300;
  scenes_->gotoScene("portraitscene", o);
}

void ChartEntry::removeSceneLater(const std::string& name) {
  rt_.post([this, name] {
    // Only a scene that is not showing again by now.
    if (scenes_ && scenes_->currentName() != name) scenes_->removeScene(name);
  });
}

void ChartEntry::exitApp() {
  const std::string& p = opts_.device.platformName;
  // Ending the process and asking the system to close the app come to the
  // same on a desktop: the loop stops at the end of the frame. A desktop
  // Linux build leaves as well; any other platform name stays open.
  if (p == "Mac OS X" || p == "iPhone OS" || p == "Win" || p == "Android" || p == "Linux") {
    exited_ = true;
    engine::Native::of(rt_).requestExit();
  }
}

}  // namespace chart
