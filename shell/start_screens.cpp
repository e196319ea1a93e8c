/*
 * Runs the screens that come before the menu, each handing over to the next through the
 * storyboard. The language choice is stored and saved before the shell is initialized and the
 * logos start. The logo screen is a small state machine moved on by timers, fades and taps alike,
 * so each step first cancels what the previous one left running. The loading screen clears the
 * kit's work before it enters, then loads in short timer steps so that the bar can move between
 * them. Each scene purges itself once it has left.
 */
#include "shell/start_screens.h"

#include <nlohmann/json.hpp>

#include <algorithm>

#include "engine/core/runtime.h"
#include "engine/display/image.h"
#include "engine/display/shapes.h"
#include "engine/display/text.h"
#include "engine/native/device.h"
#include "foundation/assetloader.h"
#include "foundation/config.h"
#include "foundation/constants.h"
#include "foundation/gametext.h"
#include "foundation/global.h"
#include "foundation/hooks/entry.h"
#include "foundation/hooks/texts.h"
#include "modules/common/layout.h"
#include "shell/game_entry.h"
#include "shell/message_dialogs.h"
#include "shell/scene_changes.h"
#include "shell/screen_pictures.h"
#include "shell/shell_state.h"
#include "ui/flag.h"
#include "ui/game_ui.h"
#include "ui/progress_bars.h"
#include "ui/vbutton.h"

namespace shell {

namespace {

engine::Runtime& rt() { return engine::rt(); }
double cw() { return rt().contentWidth(); }
double ch() { return rt().contentHeight(); }
bool tabletClass() {
  return engine::screenClassOf(static_cast<int>(cw()), static_cast<int>(ch())) == engine::ScreenClass::Tablet;
}

// A picture, or its name drawn plainly where the resource pack has none yet.
std::shared_ptr<engine::DisplayObject> pictureOrName(const std::string& path, const std::string& name, double size) {
  if (auto img = engine::Image::make(path)) return img;
  auto t = engine::Text::make(name, std::string(ENGLISH_FONT), size);
  t->setFillColor(ConvHexColorRGBA("3b5a9b"));
  return t;
}

}  // namespace

// --- language selection ------------------------------------------------------

void LanguageScene::enterScene(engine::OldSceneEvent&) {
  // A dialog already made means the question is on screen, so entering again must not put a second
  // one over it.
  if (dialog) return;
  auto body = std::make_shared<engine::Group>();
  auto question = engine::Text::make("Select your native language:", engine::fonts::kSystemFont, 20);
  question->setFillColor(engine::Color{0, 0, 0, 1});
  question->setAnchor(0, 0);
  body->insert(question);
  std::vector<std::shared_ptr<engine::DisplayObject>> flags;
  const auto& codes = pictures::kFlagCodes;
  for (int i = 0; i < 2; ++i) {
    ui::FlagOptions fo;
    fo.fontColor = "000000";
    ui::ButtonOptions bo;
    bo.body = ui::flag::New(codes[i], fo);
    bo.downForce = 2;
    // The stored choice is the flag's place plus one, which leaves 0 for "none yet". The order of
    // the flag codes must therefore stay Thai, then English, as onClosed reads 2 as English and
    // anything else as Thai.
    bo.onRelease = [this, index = i + 1](ui::ButtonEvent&) {
      // The first touch wins: the flags can still be pressed while the dialog closes, and a second
      // press must neither change the language nor close it again.
      if (chosen) return;
      chosen = index;
      dialog->closeDialog();
    };
    auto b = ui::vbutton::New(bo);
    b->name = std::string("languageFlag-") + codes[i];
    flags.push_back(b);
    body->insert(b);
  }
  // Two columns; the grid's left edge at the text's, its top 12 px above the text's bottom.
  const double cell = flags[0]->contentWidth();
  const double top = question->contentHeight() - 12;
  for (int i = 0; i < 2; ++i)
    flags[i]->setPosition(i * (cell + 40) + cell / 2, top + flags[i]->contentHeight() / 2 + 20);
  body->setPosition(-body->contentWidth() / 2, 8);
  MessageDialogOptions o;
  o.dialog.color = "3b5a9b";
  o.dialog.title = "Language Selection";
  o.dialog.width = 400;
  o.dialog.height = 280;
  o.dialog.body = body;
  // With no button and no close button, a flag is the dialog's only way out, so onClosed does not
  // run without a choice through its controls.
  o.dialog.noButton = true;
  o.dialog.noCloseButton = true;
  // Once the dialog has gone with its film: the loading screen that follows
  // cancels the kit's work, a fade of the film among it, which would leave
  // the film dimming every later screen.
  o.onClosed = [this] {
    auto& g = Global();
    // The choice is set and saved before Initialize and the scene change, so whatever they build
    // already finds the new language.
    g.settings.language = chosen == 2 ? Language::English : Language::Thai;
    g.language = *g.settings.language;
    SaveSettings();
    if (auto* entry = GameEntry::current()) entry->Initialize();
    g.nextScene = "logoscene";
    g.storyboard->gotoScene("logoscene");
  };
  dialog = ShowMessageDialog(std::move(o));
  // The film takes a touch and does nothing. The shell's key listener does
  // not exist yet, so the back key gets the platform's own handling.
}

void LanguageScene::didExitScene(engine::OldSceneEvent&) {
  dialog.reset();
  Global().storyboard->purgeScene(SELECT_LANG_SCENE);
}

// --- logo screen -------------------------------------------------------------------

void LogoScene::createScene(engine::OldSceneEvent& e) {
  auto& view = *e.view;
  auto r = engine::Rect::make(cw(), ch());
  r->setPosition(cw() / 2, ch() / 2);
  // The full-screen rectangle lies under the logos and takes the taps that drive the phases, so it
  // must cover the whole content area.
  surface = r;
  view.insert(surface);
  makerLogo = pictureOrName(pictures::kMakerLogo, "Tollbrook", 64);
  makerLogo->setPosition(cw() / 2, ch() / 2);
  makerLogo->setAlpha(0);
  view.insert(makerLogo);
  partners = std::make_shared<engine::Group>();
  auto first = pictureOrName(pictures::kPartnerLogos[0], "Partner One", 40);
  first->setPosition(cw() / 4, ch() / 2);
  auto divider = engine::Rect::make(4, 300);
  divider->setFillColor(0.9, 0.9, 0.9);
  divider->setPosition(cw() / 2, ch() / 2);
  auto second = pictureOrName(pictures::kPartnerLogos[1], "Partner Two", 40);
  second->setPosition(cw() * 3 / 4, ch() / 2);
  partners->insert(first);
  partners->insert(divider);
  partners->insert(second);
  // Both logo stages start transparent; showMaker and showPartners only fade in what is already in
  // the view.
  partners->setAlpha(0);
  view.insert(partners);
  surface->onTap([this](engine::TapEvent&) {
    onTap();
    return true;
  });
}

void LogoScene::enterScene(engine::OldSceneEvent&) {
  phase = Phase::Waiting;
  auto* entry = GameEntry::current();
  // Goes from Waiting straight to Left, before a wait or fade has been started. A missing game
  // entry is treated like the skip switch.
  if (!entry || entry->switches().SKIP_LOGO) return leave();
  wait_ = rt().kit().performWithDelay(100, [this] { showMaker(); });
}

void LogoScene::showMaker() {
  phase = Phase::Maker;
  // A tap can lead here before the 100 ms are over; without the cancel the timer would then start
  // the maker's logo a second time.
  rt().kit().cancel(wait_);
  fade_ = rt().kit().to(makerLogo, engine::TweenParams{}.alpha(1).withTime(500).then([this] {
    // The handle is overwritten with the second fade, so that cancelling fade_ reaches whichever
    // half is running, its delay included.
    fade_ = rt().kit().to(makerLogo, engine::TweenParams{}.alpha(0).withTime(500).withDelay(1000).then([this] {
      showPartners();
    }));
  }));
}

// Reached from the end of the maker's fade or from a tap in the middle of it.
void LogoScene::showPartners() {
  phase = Phase::Partners;
  rt().kit().cancel(fade_);
  // A cancelled fade leaves the logo at whatever alpha it had reached, so it is hidden outright
  // before the partners appear over the same middle.
  makerLogo->setAlpha(0);
  fade_ = rt().kit().to(partners, engine::TweenParams{}.alpha(1).withTime(500).then([this] {
    // Made once the partners are fully visible and kept invisible in the view until the scene has
    // left. A tap during their fade-in skips this step, and a missing file leaves the pointer
    // null, so nothing may rely on the picture.
    if (!loadingPicture) {
      loadingPicture = engine::Image::make(pictures::kLoadingBackground);
      if (loadingPicture) {
        loadingPicture->setVisible(false);
        view()->insert(loadingPicture);
      }
    }
    fade_ = rt().kit().to(partners, engine::TweenParams{}.alpha(0).withTime(500).withDelay(1000).then([this] {
      leave();
    }));
  }));
}

void LogoScene::leave() {
  // The end of the last fade and a tap both lead here; the phase lets only the first of them start
  // the change of scene.
  if (phase == Phase::Left) return;
  phase = Phase::Left;
  rt().kit().cancel(fade_);
  rt().kit().cancel(wait_);
  partners->setAlpha(0);
  ChangeToLoadingScene(GetLoadingData(), "logoscene", MENU_SCENE);
}

void LogoScene::onTap() {
  switch (phase) {
    // Each tap moves on by exactly one stage through the same methods the timers use, so both ways
    // keep the same order and clean up alike.
    case Phase::Waiting: return showMaker();
    case Phase::Maker: return showPartners();
    case Phase::Partners: return leave();
    case Phase::Left: return;
  }
}

void LogoScene::didExitScene(engine::OldSceneEvent&) {
  loadingPicture.reset();
  Global().storyboard->purgeScene("logoscene");
}

// --- loading screen ----------------------------------------------------------------

void LoadingScene::createScene(engine::OldSceneEvent& e) {
  auto& view = *e.view;
  const ContentRect& cb = ContentBounds();
  auto grey = engine::Rect::make(cw(), ch());
  grey->setFillColor(230 / 255.0, 230 / 255.0, 230 / 255.0);
  grey->setPosition(cw() / 2, ch() / 2);
  view.insert(grey);
  if (auto bg = engine::Image::make(tabletClass() ? pictures::kLoadingBackgroundTablet : pictures::kLoadingBackground)) {
    // Enlarged (never shrunk) until it covers a screen taller or wider than its own.
    const double cover = std::max({1.0, cw() / bg->width(), ch() / bg->height()});
    bg->setXScale(cover);
    bg->setYScale(cover);
    bg->setPosition(cw() / 2, ch() / 2);
    view.insert(bg);
  }
  const bool english = Global().settings.lang() == Language::English;
  auto text = NewText(std::string(Tx(LOADING_TEXT, Global().language)),
                      english ? std::string(ENGLISH_FONT) : TAVRIN_FONT(), english ? 36 : 52);
  text->name = "loadingText";
  text->setFillColor(ConvHexColorRGBA("3b5a9b"));
  text->setAnchor(1, 0);
  view.insert(text);
  // The top-right corner of the visible area, below the tall phone's notch
  // band: what the text draws (its Thai marks above the line, its last dot)
  // 5 px in from it.
  const double top = cb.top + ui::NotchBand();
  text->setPosition(cb.right - 5, top + 5);
  const engine::Bounds caption = engine::contentInkBounds(*text);
  // Moves the text by the gap between its drawn pixels and the wanted corner: with the right edge
  // at 960 and ink ending at 952, it shifts 3 px right to end at 955. Empty bounds give no edge to
  // measure from, so the text then stays put.
  if (!caption.empty) text->translate(cb.right - 5 - caption.xMax, top + 5 - caption.yMin);
  auto version = engine::Text::make("Ver. " + Config().GAME_VERSION, engine::fonts::kSystemFont, 20);
  version->setFillColor(engine::Color{0.3, 0.3, 0.3, 1});
  version->setAnchor(0, 0);
  version->setPosition(cb.left + 10, top + 10);
  view.insert(version);
  auto logo = engine::Image::make(pictures::ForLanguage(pictures::kBigLogo, Global().settings.lang()));
  if (!logo) logo = engine::Image::make("images/logo-large.png");  // the chart's logo until the pack has the game's
  if (logo) {
    logo->name = "loadingLogo";
    logo->setXScale(0.8);
    logo->setYScale(0.8);
    logo->setPosition(cw() / 2, top + logo->height() / 2 + (english ? 40 : 0));
    view.insert(logo);
    // Where the caption reaches over the logo (Thai on the narrow phones),
    // the logo stands 5 px below it, as it stands lower in English.
    const engine::Bounds l = logo->contentBounds(), t = engine::contentInkBounds(*text);
    // Moves the logo down only when the caption reaches past its left edge and too low: a caption
    // ending at y 80 over a logo starting at 60 shifts it by 25, to 85.
    if (!t.empty && t.xMin < l.xMax && t.yMax + 5 > l.yMin) logo->translate(0, t.yMax + 5 - l.yMin);
  }
  bar = ui::VProgressBar::New({.color = 1});
  // The bar's position is 65 px above the visible bottom on phones and 80 on tablets.
  bar->setPosition(cw() / 2, cb.bottom - (tabletClass() ? 40 : 25) - 40);
  view.insert(bar);
}

void LoadingScene::willEnterScene(engine::OldSceneEvent&) {
  RemoveDialogFilm();
  // Must come before enterScene starts the loading steps. Those run on the runtime's timers, not
  // through the kit.
  rt().kit().cancelAll();
}

void LoadingScene::enterScene(engine::OldSceneEvent& e) {
  // The scene to open afterwards comes with the event's parameters; without one it is the menu.
  nextScene = e.paramsJson().value("nextScene", std::string(MENU_SCENE));
  percent = Global().loader ? Global().loader->progress() : 100;
  bar->setPercent(percent);
  Global().disableRotationFix = true;
  rt().timers().performWithDelay(LOADING_DELAY, [this] { step(); });
}

// Loads one chunk per timer call and then schedules itself again, which gives the screen time to
// draw the new percentage.
void LoadingScene::step() {
  auto& loader = *Global().loader;
  loader.loadChunk();
  percent = loader.progress();
  bar->setPercent(percent);
  // The last index still counts as work: with a count of 3, an index of 3 goes on and 4 ends the
  // loading.
  if (loader.loadIndex <= loader.loadCount) {
    rt().timers().performWithDelay(LOADING_DELAY, [this] { step(); });
    return;
  }
  loader.shutdown();
  // The scene's name is copied into the callback, so this last step does not depend on the scene
  // object.
  rt().timers().performWithDelay(LOADING_DELAY, [next = nextScene] {
    Global().nextScene = next;
    Global().storyboard->gotoScene(next, "fade", 300);
  });
}

// Ends what enterScene switched on, so the rotation fix is off only while this screen is the
// current one.
void LoadingScene::exitScene(engine::OldSceneEvent&) { Global().disableRotationFix = false; }

void LoadingScene::didExitScene(engine::OldSceneEvent&) {
  bar.reset();
  Global().storyboard->purgeScene("loadingscene");
}

// The names must match those given to gotoScene and purgeScene above, since they are the only link
// between a scene and its maker.
void RegisterStartScreens(engine::OldSceneManager& sb) {
  sb.addScene(SELECT_LANG_SCENE, [] { return std::make_shared<LanguageScene>(); });
  sb.addScene("logoscene", [] { return std::make_shared<LogoScene>(); });
  sb.addScene("loadingscene", [] { return std::make_shared<LoadingScene>(); });
}

}  // namespace shell
