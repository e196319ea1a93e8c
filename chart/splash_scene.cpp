/*
 * Draws the splash and, once it is fully on screen, gathers the app's ad settings and the entry's
 * callbacks into a SplashFlow that decides when to leave. Drawing happens in create, the flow
 * starts in show, and hide asks the entry to remove the scene.
 */
#include "chart/splash_scene.h"

#include <cmath>

#include "chart/chart_app.h"
#include "chart/chart_data.h"
#include "chart/entry.h"
#include "chart/look.h"
#include "chart/splash_flow.h"
#include "engine/core/runtime.h"
#include "engine/display/image.h"
#include "engine/display/shapes.h"
#include "engine/display/text.h"

namespace chart {

void SplashScene::create(engine::SceneEvent& e) {
  const double W = engine::rt().contentWidth(), H = engine::rt().contentHeight();
  const Language lang = App().language();
  auto bg = engine::Rect::make(W, H);
  bg->setFillGradient(hexColor("ccdff0"), hexColor("6bb0d6"));
  bg->setPosition(W / 2, H / 2);
  e.view->insert(bg);

  // Without a logo the title hangs from the screen's centre instead.
  double logoBottom = H / 2;
  if (auto logo = newImage("images/logo-large.png")) {
    if (logo->width() > 0) {
      // On a width of 320 a logo 640 wide gets 0.33, about 211 wide.
      const double s = 0.66 * W / logo->width();
      logo->setXScale(s);
      logo->setYScale(s);
    }
    logo->setPosition(W / 2, H / 2);
    logo->name = "splash.logo";
    e.view->insert(logo);
    logoBottom = H / 2 + logo->contentHeight() / 2;
  }
  titleSize = upTo4((lang == THAI ? 0.12 : 0.1) * W);
  // Rounded up, so the shadow is offset by at least one unit: size 32 gives 0.64, hence 1.
  const double d = std::ceil(titleSize * 0.02);
  const char* title = lang == THAI ? "กลิฟวูด" : "GLYPHWOOD CHART";
  // The English title at a tenth of the width runs past both edges: the
  // title (and its shadow with it) is taken down to 90 % of the width.
  auto shadow = newThaiText(title, titleSize, "000000");
  limitWidth(*shadow, 0.9 * W);
  shadow->setAlpha(0.2);
  shadow->setPosition(W / 2 + d, logoBottom + titleSize + d);
  e.view->insert(shadow);
  auto text = newThaiText(title, titleSize, "ffffff");
  limitWidth(*text, 0.9 * W);
  text->setPosition(W / 2, logoBottom + titleSize);
  text->name = "splash.title";
  e.view->insert(text);
}

void SplashScene::show(engine::SceneEvent& e) {
  if (e.phase != "did") return;
  ChartApp& app = App();
  SplashFlowDeps d;
  d.ads = app.adsHelper.get();
  d.skipStartupAds = app.config.SKIP_STARTUP_ADS;
  d.simulator = app.isSimulator;
  d.adGuard = app.adGuardActive();
  // Without an entry both callbacks stay empty, and the flow ends without changing the screen.
  if (ChartEntry* entry = ChartEntry::current()) {
    d.testIfOnline = entry->onlineTest();
    d.goOn = [entry] { entry->gotoChart(); };
  }
  // The scene's pointer keeps the flow alive, as its timers hold it only weakly.
  flow = std::make_shared<SplashFlow>(d);
  flow->start();
}

void SplashScene::hide(engine::SceneEvent& e) {
  if (e.phase == "did")
    if (ChartEntry* entry = ChartEntry::current()) entry->removeSceneLater("splashscene");
}

}  // namespace chart
