/*
 * Builds the settings panel from the settings record, slides it in and out, and carries out the
 * main menu's side of it: opening, closing, changing the language, connecting and disconnecting.
 * The controls keep their own values until takeValues copies them back, except the language, which
 * its selector writes at once. MainMenu hands the panel three actions: one rebuilds it in place,
 * the other two go through closeSetting, whose callback follows the slide-out. The menu film, the
 * load indicator and the back-key handler are shared by these steps, so each path has to pass them
 * on or put them back.
 */
#include "shell/settings_panel.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/display/image.h"
#include "engine/display/shapes.h"
#include "engine/native/device.h"
#include "engine/scene/layers.h"
#include "engine/scene/old_scene_manager.h"
#include "engine/time/easing.h"
#include "engine/widget/slider.h"
#include "foundation/config.h"
#include "foundation/constants.h"
#include "foundation/debug_console.h"
#include "foundation/gametext.h"
#include "foundation/global.h"
#include "foundation/hooks/entry.h"
#include "foundation/hooks/log.h"
#include "foundation/hooks/sound.h"
#include "foundation/hooks/texts.h"
#include "foundation/sound_player.h"
#include "modules/common/film.h"
#include "modules/common/layout.h"
#include "shell/game_entry.h"
#include "shell/main_menu.h"
#include "shell/message_dialogs.h"
#include "shell/scene_changes.h"
#include "shell/screen_pictures.h"
#include "shell/shell_state.h"
#include "shell/social_connection.h"
#include "ui/game_ui.h"
#include "ui/server_indicator.h"
#include "ui/vbutton.h"
#include "ui/voption.h"

namespace shell {

namespace {

engine::Runtime& rt() { return engine::rt(); }
// Null when no sound player is set or it is of another type, so callers test the result.
SoundPlayer* player() { return dynamic_cast<SoundPlayer*>(hooks::sound().soundPlayer.get()); }
void pop() {
  if (auto& p = hooks::sound().soundPlayer) p->play(MENU_POP_SOUND);
}

const TextPair kTitle = {"การตั้งค่า", "Settings"};
const TextPair kMusic = {"เพลงประกอบ", "BGM Volume"};
const TextPair kEffects = {"แอฟเฟ็กต์", "SFX Volume"};
const TextPair kPointDisplay = {"การแสดงจุด", "Point Display"};
const TextPair kPointChoices[] = {{"ตัวเลข", "Number"}, {"ลูกศร", "Arrow"}, {"ผสม", "Mix"}};
const TextPair kSubtitle = {"คำบรรยาย", "Subtitle"};
const TextPair kSubtitleChoices[] = {{"เปิด", "On"}, {"ปิด", "Off"}};
const TextPair kLanguage = {"ภาษา", "Language"};
const TextPair kNetworking = {"การเชื่อมต่อกับเครือข่าย", "Networking"};
const TextPair kConnect = {"ทำการเชื่อมต่อ", "Connect"};
const TextPair kDisconnect = {"ยุติการเชื่อมต่อ", "Disconnect"};

// The panel's ink on its dark board.
constexpr const char* kInk = "ffffff";

constexpr double kSlideMs = 600;

// Shrinks (never enlarges) a text to the width.
void fitWidth(engine::DisplayObject& t, double width) {
  // Both scales shrink by the same factor, which keeps the letters' proportions: a text 200 wide
  // in a room of 150 is scaled by 0.75.
  const double w = t.contentWidth();
  if (w <= width || w <= 0) return;
  t.setXScale(t.xScale() * width / w);
  t.setYScale(t.yScale() * width / w);
}

bool tabletClass() {
  return engine::screenClassOf(rt().contentWidth(), rt().contentHeight()) == engine::ScreenClass::Tablet;
}

// The panel's scale: the phone's layout grows with the wide screens' frame
// (the tall phone), as the menu under it does.
double panelScale() { return std::max(1.0, ui::FrameScale()); }

// The panel's centre when it stands just off the screen's right edge.
double offScreenX() { return ContentBounds().right + SettingsPanel::kWidth * panelScale() / 2; }

}  // namespace

// With the visible right edge at 640 and a scale of 1 the centre is 640 + 2 - 287.5 = 354.5, which
// puts the board's right edge at 642.
double SettingsPanel::restX() { return ContentBounds().right + 2 - kWidth * panelScale() / 2; }

double SettingsPanel::restY() {
  const ContentRect& cb = ContentBounds();
  return tabletClass() ? cb.top + 80 + kHeight / 2 : rt().contentHeight() / 2.0;
}

std::shared_ptr<SettingsPanel> SettingsPanel::New(Actions a) {
  // The building is a step of its own because scheduleReveal calls shared_from_this, which needs a
  // shared_ptr to own the panel already; a constructor could not do it.
  auto p = std::make_shared<SettingsPanel>();
  p->name = "settingPanel";
  p->build(std::move(a));
  return p;
}

namespace {

// The panel's parts, laid out on the board around its centre.
constexpr double kLeft = -SettingsPanel::kWidth / 2, kRight = SettingsPanel::kWidth / 2,
                 kTop = -SettingsPanel::kHeight / 2, kBottom = SettingsPanel::kHeight / 2;

std::string tx(const TextPair& t, Language lang) { return std::string(Tx(t, lang)); }

std::shared_ptr<engine::Text> addText(engine::Group& g, const std::string& s, const std::string& font, double size) {
  auto t = NewText(s, font, size);
  t->setFillColor(ConvHexColorRGBA(kInk));
  g.insert(t);
  return t;
}

// A row's caption at the board's left, centred on the row.
std::shared_ptr<engine::Text> addCaption(engine::Group& g, const std::string& s, double centreY) {
  // The anchor keeps the left edge fixed, so shrinking the caption later pulls in only its right
  // end.
  auto t = addText(g, s, std::string(PRIMARY_FONT), 42);
  t->setAnchor(0, 0.5);
  t->setPosition(kLeft + 65, centreY);
  return t;
}

std::shared_ptr<ui::Button> addPictureButton(engine::Group& g, const std::string& path, std::function<void()> fn,
                                             const std::string& nm) {
  ui::ButtonOptions o;
  o.bodyImage = path;
  o.downForce = 3;
  o.onRelease = [fn = std::move(fn)](ui::ButtonEvent&) {
    if (fn) fn();
  };
  auto b = ui::vbutton::New(o);
  b->name = nm;
  g.insert(b);
  return b;
}

// A volume slider's row, the slider transparent at first with a plain bar in its place.
void addSliderRow(engine::Group& g, const std::string& label, double volume, double centreY, bool music,
                  std::shared_ptr<engine::Slider>& slider, std::shared_ptr<engine::Rect>& bar) {
  addCaption(g, label, centreY);
  engine::SliderOptions so;
  so.width = 210;
  // The record holds volumes as fractions and the slider works in hundredths: 0.35 becomes 35
  // here, and takeValues divides by 100 on the way back.
  so.value = volume * 100;
  so.listener = [music](engine::SliderEvent& e) {
    auto* sp = player();
    if (!sp) return;
    if (music) {
      sp->setVolume(e.value, BGM_CHANNEL);
    } else {
      // Effects play on two channels, so both get the level. The sample sound waits for the end of
      // the drag, or it would repeat with every move.
      sp->setVolume(e.value, EFX_CHANNEL);
      sp->setVolume(e.value, EFX_CHANNEL2);
      if (e.phase == "ended") sp->play(WINK_SOUND);
    }
  };
  slider = engine::Slider::make(so);
  slider->name = music ? "bgmSlider" : "sfxSlider";
  // The centre lies 105, half the slider's width, plus a margin of 25 in from the right edge:
  // 287.5 - 130 = 157.5, so the slider spans 52.5 to 262.5.
  slider->setPosition(kRight - 25 - 105, centreY);
  slider->setAlpha(0);
  g.insert(slider);
  bar = engine::Rect::make(210, 9);
  bar->setFillColor(ConvHexColorRGBA(kInk));
  bar->setAlpha(0.5);
  bar->setPosition(slider->x(), centreY - 5);
  g.insert(bar);
}

// A selector's row at its saved value, the caption shrunk to the room left of it.
std::shared_ptr<ui::OptionSelector> addOptionRow(engine::Group& g, const std::string& label, double centreY,
                                                 std::vector<ui::OptionKey> keys, bool masked, int start,
                                                 ui::OptionListener listener, const std::string& nm) {
  // Here centreY counts from the board's top edge, unlike in addSliderRow, where it counts from
  // the centre: 228 becomes -280 + 228 = -52.
  auto text = addCaption(g, label, kTop + centreY);
  ui::OptionOptions o;
  o.defaultImage = pictures::kOptionArrow;
  o.keys = std::move(keys);
  // The values are the positions as text, counted from 1 ("1", "2", "3"), in step with the index
  // that setIndex takes and the listeners read.
  for (std::size_t i = 1; i <= o.keys.size(); ++i) o.values.push_back(std::to_string(i));
  o.font = std::string(PRIMARY_FONT);
  o.fontSize = 42;
  o.width = 190;
  o.bgAlpha = 0;
  o.xShift = 0;
  o.yShift = masked ? 2 : -1;
  o.maskFile = masked;
  o.maskWidth = masked ? 168 : 0;
  o.listener = std::move(listener);
  auto sel = ui::voption::New(o);
  sel->name = nm;
  sel->setIndex(start);
  sel->setPosition(kRight - 18 - sel->contentWidth() / 2, kTop + centreY + 2);
  g.insert(sel);
  // This has to follow both setPosition calls, since the room is measured between the caption's
  // left edge and the selector's, less a gap of 6.
  fitWidth(*text, sel->contentBounds().xMin - text->contentBounds().xMin - 6);
  return sel;
}

}  // namespace

void SettingsPanel::build(Actions a) {
  // The language is fixed for the life of this panel; a change of language needs a new panel, not
  // an update of the texts.
  lang_ = Global().settings.lang();
  buildBackground();
  // The header comes before the volume rows, which are placed from the title's y.
  buildHeader(a.onClose);
  buildVolumeRows();
  buildDividers();
  buildSelectors(a.onLanguage);
  buildConnectionRow(a.onConnection);
  buildVersion();
  scheduleReveal();
  // The scale is applied last, so the parts above are measured and placed in the board's own
  // pixels.
  setXScale(panelScale());
  setYScale(panelScale());
  setVisible(false);
}

void SettingsPanel::buildBackground() {
  // When the picture cannot be made, a plain rounded board of the same size takes its place, so
  // the layout and the touch handler below still hold.
  if (auto img = engine::Image::make(pictures::kSettingBackground)) {
    background = img;
  } else {
    auto r = engine::RoundedRect::make(kWidth, kHeight, 30);
    r->setFillColor(ConvHexColorRGBA("34558f"));
    background = r;
  }
  insert(background);
  // Every touch on the panel stays on it.
  background->onTouch([](engine::TouchEvent&) { return true; });
}

// Close and overlay buttons, the title level with them.
void SettingsPanel::buildHeader(std::function<void()> onClose) {
  const bool thai = lang_ == Language::Thai;
  closeButton = addPictureButton(*this, pictures::kCloseButton, std::move(onClose), "settingCloseButton");
  closeButton->setPosition(kRight - 10 - closeButton->contentWidth() / 2, kTop + 40);
  overlayButton = addPictureButton(
      *this, pictures::kOverlayButton,
      [] {
        // The overlay is kept in Shell(), not in the panel, so it outlives the panel and a rebuilt
        // one toggles the same overlay. If loading gives null, the next press tries again.
        auto& graph = Shell().frameGraph;
        if (!graph) graph = debugger::Profiler::load();  // made hidden
        if (graph) graph->toggleVisibility();
      },
      "settingOverlayButton");
  overlayButton->setPosition(closeButton->x() - closeButton->contentWidth() / 2 - 6 - overlayButton->contentWidth() / 2,
                             closeButton->y());
  title = addText(*this, tx(kTitle, lang_), thai ? TAVRIN_FONT() : std::string(ENGLISH_FONT), thai ? 68 : 44);
  title->setPosition(10, closeButton->y());
}

// The two volume sliders under the title.
void SettingsPanel::buildVolumeRows() {
  const auto& s = Global().settings;
  // The title stands at -280 + 40 = -240, so the rows are centred at -180 and -132, which is 100
  // and 148 below the board's top.
  const double firstRow = title->y() + 60;
  addSliderRow(*this, tx(kMusic, lang_), s.bgmVolume, firstRow, true, bgmSlider, bgmBar);
  addSliderRow(*this, tx(kEffects, lang_), s.sfxVolume, firstRow + 48, false, sfxSlider, sfxBar);
}

void SettingsPanel::buildDividers() {
  // The lines are 56 apart and the selector rows sit midway between them: 228 between 200 and 256,
  // then 284 and 340. Move one set and the other has to follow.
  for (double y : {200.0, 256.0, 312.0, 368.0}) {
    auto line = engine::Rect::make(475, 2);
    line->setFillColor(ConvHexColorRGBA(kInk));
    line->setAlpha(0.3);
    line->setAnchor(0, 0);
    line->setPosition(kLeft + 50, kTop + y);
    insert(line);
  }
}

// The three selectors, each at its saved value.
void SettingsPanel::buildSelectors(std::function<void()> onLanguage) {
  const Language lang = lang_;
  const auto& s = Global().settings;
  auto keys = [lang](auto const& pairs) {
    std::vector<ui::OptionKey> out;
    for (const TextPair& p : pairs) out.emplace_back(std::string(Tx(p, lang)));
    return out;
  };
  // displayMode is used directly as the selector's index, counted from 1: 1 is Number, 2 Arrow, 3
  // Mix.
  displayOption = addOptionRow(*this, tx(kPointDisplay, lang), 228, keys(kPointChoices), true, s.displayMode,
                               [](ui::OptionEvent&) { pop(); }, "displayOption");
  // Any saved mode other than 1 is shown as Off, and takeValues then stores it as 2.
  subtitleOption = addOptionRow(*this, tx(kSubtitle, lang), 284, keys(kSubtitleChoices), true,
                                s.subtitleMode == 1 ? 1 : 2, [](ui::OptionEvent&) { pop(); }, "subtitleOption");
  languageOption = addOptionRow(
      *this, tx(kLanguage, lang), 340, {std::string("ไทย"), std::string("English")}, false,
      lang == Language::English ? 2 : 1,
      [onLanguage = std::move(onLanguage)](ui::OptionEvent& e) {
        pop();
        // The record must hold the new language before onLanguage runs, because the rebuilt panel
        // takes its language from there. Global().language stays as it was until switchLanguage.
        Global().settings.language = e.index == 2 ? Language::English : Language::Thai;
        if (onLanguage) onLanguage();
      },
      "languageOption");
}

// The connection row: its caption, the network icon (dim when logged out) and the button.
void SettingsPanel::buildConnectionRow(std::function<void()> onConnection) {
  const bool thai = lang_ == Language::Thai;
  connectionCaption =
      addText(*this, tx(kNetworking, lang_), thai ? TAVRIN_FONT() : std::string(ENGLISH_FONT), thai ? 48 : 40);
  // The anchor is the caption's bottom left corner, which is why the icon's centre is set half the
  // caption's height above the same line.
  connectionCaption->setAnchor(0, 1);
  connectionCaption->setPosition(kLeft + 65, kBottom - 96);
  const bool loggedIn = Global().player && Global().player->isLoggedIn;
  // The room starts at 575 - 65 - 20 = 490 and loses the icon's width plus 10: an icon 60 wide
  // leaves 420. Without an icon the caption may use it all.
  double captionRoom = kWidth - 65 - 20;
  if (auto icon = engine::Image::make(pictures::kNetworkIcon)) {
    icon->setPosition(kRight - 20 - icon->contentWidth() / 2, kBottom - 96 - connectionCaption->contentHeight() / 2);
    if (!loggedIn) icon->setAlpha(0.4);
    networkIcon = icon;
    insert(icon);
    captionRoom -= icon->contentWidth() + 10;
  }
  fitWidth(*connectionCaption, captionRoom);
  ui::ButtonOptions co;
  // The label shows the login state at the time of building; it is brought up to date by
  // prepareSetting making a new panel, not by a later change here.
  co.label = tx(loggedIn ? kDisconnect : kConnect, lang_);
  co.width = 200;
  co.height = 50;
  co.fontSize = 38;
  co.textColor = "ffffff";
  co.color = "a1bdf3";
  co.strokeColor = "e6f1fc";
  co.downForce = 2;
  co.onRelease = [fn = std::move(onConnection)](ui::ButtonEvent&) {
    if (fn) fn();
  };
  connectionButton = ui::vbutton::New(co);
  if (connectionButton->text) fitWidth(*connectionButton->text, co.width - 16);
  connectionButton->name = "settingConnectionButton";
  connectionButton->setPosition(32, kBottom - 42 - 25);
  insert(connectionButton);
}

void SettingsPanel::buildVersion() {
  version = engine::Text::make("Ver. " + Config().GAME_VERSION, std::string(NUMBER_FONT), 20);
  version->setFillColor(ConvHexColorRGBA(kInk, 0.7));
  version->setAnchor(1, 1);
  version->setPosition(kRight - 22, kBottom - 30);  // clear of the frame, which may meet the screen edge
  insert(version);
}

// 333 ms later the sliders take the saved volumes again and show.
void SettingsPanel::scheduleReveal() {
  // The timer holds the panel weakly, so a panel replaced or closed within the 333 ms is not kept
  // alive and the callback does nothing.
  std::weak_ptr<SettingsPanel> self = std::static_pointer_cast<SettingsPanel>(shared_from_this());
  reveal_ = rt().kit().performWithDelay(333, [self] {
    auto p = self.lock();
    if (!p) return;
    const auto& st = Global().settings;
    p->bgmSlider->setValue(st.bgmVolume * 100);
    p->sfxSlider->setValue(st.sfxVolume * 100);
    p->bgmSlider->setAlpha(1);
    p->sfxSlider->setAlpha(1);
    p->bgmBar->setVisible(false);
    p->sfxBar->setVisible(false);
  });
}

void SettingsPanel::show(std::function<void()> onShown) {
  setPosition(offScreenX(), restY());
  setVisible(true);
  // The slide's handle is kept so that slideOut can stop it if the panel is closed while still
  // coming in. It ends 633 ms after the call, so the sliders appear on the way.
  slide_ = rt().kit().to(ptr(), engine::TweenParams{}
                                    .x(restX())
                                    .withDelay(33)
                                    .withTime(kSlideMs)
                                    .withEasing(engine::easing::inOutQuad)
                                    .then(std::move(onShown)));
}

void SettingsPanel::refresh() {
  setPosition(restX(), restY());
  setVisible(true);
}

void SettingsPanel::slideOut(std::function<void()> done) {
  // Without the cancel, a slide-in still running would pull x the other way. The new slide starts
  // from wherever the panel is at that moment.
  rt().kit().cancel(slide_);
  slide_ = rt().kit().to(ptr(), engine::TweenParams{}
                                    .x(offScreenX())
                                    .withTime(kSlideMs)
                                    .withEasing(engine::easing::inOutQuad)
                                    .then(std::move(done)));
}

void SettingsPanel::takeValues() const {
  auto& s = Global().settings;
  // The language is not taken here, as its selector has already written it to the record.
  s.bgmVolume = bgmSlider->value() / 100;
  s.sfxVolume = sfxSlider->value() / 100;
  s.displayMode = displayOption->index;
  s.displayModeIsText = true;  // the selector's value text
  s.subtitleMode = subtitleOption->index;
}

// --- the menu's operations --------------------------------------------------------

void MainMenu::prepareSetting() {
  // Also called with a panel on screen, when the language changes; the old one is removed first so
  // that two never stand together.
  if (settingPanel) settingPanel->removeSelf();
  SettingsPanel::Actions a;
  a.onClose = [this] {
    // The comparison is with the language at opening, so going from Thai to English and back to
    // Thai closes the panel without a switch.
    if (Global().settings.lang() != oldLangauge) closeSetting([this] { switchLanguage(); });
    else closeSetting();
  };
  a.onConnection = [this] {
    // The film is still up when this callback runs, and connect and disconnect hide it when they
    // end. The parent gate's path hides it first, and connect then shows it again.
    closeSetting([this] {
      if (Global().player && Global().player->isLoggedIn) return disconnect();
      if (device().isAndroid && Config().NO_PARENT_GATE) return connect();
      hideFilm();
      ShowParentGate([this] { connect(); });
    });
  };
  a.onLanguage = [this] {
    // The panel being rebuilt is the one whose selector runs this.
    rt().post([this] {
      // The panel may have closed before the posted call runs.
      if (!settingPanel) return;
      // The unsaved values go into the record before the rebuild, since the new panel is filled
      // from it; otherwise moved sliders would jump back.
      settingPanel->takeValues();
      SaveSettings();
      prepareSetting();
      settingPanel->refresh();
    });
  };
  settingPanel = SettingsPanel::New(std::move(a));
  engine::topLayer(rt().stage()).insert(settingPanel);
}

void MainMenu::showSetting() {
  if ((settingPanel && settingPanel->isVisible()) || busy()) return;
  *panelOpen_ = true;
  // Remembered here and not in prepareSetting, which also runs on each change of language and
  // would overwrite the language to compare with.
  oldLangauge = Global().settings.lang();
  prepareSetting();
  pop();
  settingPanel->show();
  auto close = [this] { closeSetting(); };
  panelBackKey = SetBackDeviceHandler(close, "settings");
  menuFilm->onTouch = [close](engine::TouchEvent&) { close(); };
  showFilm();
  // showFilm brings the film to the front, over the panel as well, so the panel has to be raised
  // after it.
  settingPanel->toFront();
  FlurryLog("SHOW SETTING");
}

void MainMenu::closeSetting(std::function<void()> callback) {
  // A second close during the slide-out is dropped together with its callback, so the steps below
  // run once for each panel.
  if (!settingPanel || !settingPanel->isVisible() || settingPanel->closing) return;
  settingPanel->closing = true;
  if (!callback) pop();
  menuFilm->onTouch = nullptr;
  // The closure's own pointer keeps the panel alive until the slide ends, even if settingPanel is
  // replaced meanwhile; the test before the reset then leaves the newer panel alone.
  auto panel = settingPanel;
  panel->slideOut([this, panel, callback] {
    // A callback takes over the film, so it is hidden here only when there is none. The controls
    // are read before removeSelf.
    if (callback) callback();
    else hideFilm();
    panel->takeValues();
    SaveSettings();
    RestoreBackDeviceHandler(panelBackKey);
    panel->removeSelf();
    if (settingPanel == panel) settingPanel.reset();
    *panelOpen_ = false;
  });
}

void MainMenu::showFilm() {
  menuFilm->toFront();
  menuFilm->show();
}

void MainMenu::hideFilm(std::function<void()> then) {
  auto film = menuFilm;
  film->hide([film, then] {
    film->setVisible(false);
    // The alpha is put back once the film is invisible, so the next show starts from its usual
    // strength.
    film->setAlpha(film->startAlpha);
    if (then) then();
  });
}

void MainMenu::placeIndicator(int loadType) {
  auto ind = LoadIndicator();
  if (!ind) return;
  ind->setPosition("center");
  // Only the y differs from the centre: a play button ending at 600 puts the indicator at 645.
  // Without the button, half the content height is the base.
  const double playBottom = playButton ? playButton->contentBounds().yMax : rt().contentHeight() / 2.0;
  ind->setPosition(ind->x(), playBottom + 45);
  ind->setLoadType(loadType);
  ind->toFront();
}

void MainMenu::switchLanguage() {
  auto ind = LoadIndicator();
  placeIndicator(INDICATOR_SWTICHING);
  auto goOn = [this] {
    auto film = menuFilm;
    film->hide([this, film] {
      film->removeSelf();
      if (menuFilm == film) menuFilm.reset();
      // The running language changes only once the film has gone, just before the menu is left for
      // the re-entry scene.
      Global().language = Global().settings.lang();
      Global().nextScene = "menudummyscene";
      Global().storyboard->gotoScene("menudummyscene");
      SwitchLanguage();
    });
    if (auto* v = view()) rt().kit().to(v->ptr(), engine::TweenParams{}.alpha(0).withTime(300));
  };
  if (!ind) return goOn();
  // The indicator's hiding leads on to goOn, so onHide is set before it is shown; the timer below
  // hides it after 800 ms. Without an indicator goOn runs directly.
  ind->onHide = [goOn](ui::ServerIndicator&) { goOn(); };
  ind->show(true);
  rt().kit().performWithDelay(800, [ind] { ind->hide(); });
}

void MainMenu::connect(MenuConnectOptions o) {
  tasks.autoConnected = true;
  auto ind = LoadIndicator();
  // Cleared because afterFilm chooses between the error dialog and onClosed by this flag, and an
  // earlier failure would bring up the dialog again.
  if (ind) ind->isError = false;
  if (!menuFilm->isVisible() || menuFilm->alpha() == 0) {
    showFilm();
    pop();
  }
  auto onClosed = o.onClosed;
  // The indicator keeps this in its onHide: it is held weakly here.
  auto afterFilm = [this, weak = std::weak_ptr<ui::ServerIndicator>(ind), onClosed] {
    hideFilm([weak, onClosed] {
      auto ind = weak.lock();
      if (ind && ind->isError) ShowNetworkErrorDialogNow(onClosed);
      else if (onClosed) onClosed();
    });
  };
  placeIndicator(INDICATOR_LOADING);
  if (ind) {
    ind->onHide = [afterFilm](ui::ServerIndicator&) { afterFilm(); };
    ind->show();
  }
  auto buttonLater = [this](std::function<void(engine::DisplayObject&)> fn) {
    // The button is looked up when the timer fires, as it may be gone by then.
    rt().kit().performWithDelay(2600, [this, fn] {
      if (connectButton) fn(*connectButton);
    });
  };
  rt().kit().performWithDelay(233, [this, o, ind, afterFilm, buttonLater] {
    ConnectOptions co;
    // Each outcome reaches afterFilm by one route: through the indicator's onHide if there is one,
    // otherwise by a direct call.
    co.onComplete = [o, ind, afterFilm, buttonLater] {
      if (ind) ind->loaded(2000);
      else afterFilm();
      if (o.onComplete) o.onComplete();
      buttonLater([silence = o.silence](engine::DisplayObject& b) {
        if (!b.isVisible()) return;
        if (!silence)
          if (auto& p = hooks::sound().soundPlayer) p->play(WINK_SOUND);
        // The button is faded to alpha 0 but stays visible, which is why the error branch tests
        // the alpha as well before bringing it back.
        rt().kit().to(b.ptr(), engine::TweenParams{}.alpha(0).withTime(300));
      });
    };
    co.onError = [o, ind, afterFilm, buttonLater] {
      if (ind) ind->fail(2000);
      else afterFilm();
      if (o.onError) o.onError();
      buttonLater([](engine::DisplayObject& b) {
        if (!b.isVisible() || b.alpha() == 0) {
          b.setVisible(true);
          b.setAlpha(1);
        }
      });
    };
    co.onCancel = [ind, afterFilm] {
      if (ind) ind->hide();
      else afterFilm();
    };
    Connect(co);
  });
}

void MainMenu::disconnect() {
  auto ind = LoadIndicator();
  placeIndicator(INDICATOR_CANCELING);
  auto after = [this] {
    hideFilm([this] {
      if (auto& p = hooks::sound().soundPlayer) p->play(WINK_SOUND);
      if (connectButton) {
        connectButton->setVisible(true);
        connectButton->setAlpha(0);
        rt().kit().to(connectButton, engine::TweenParams{}.alpha(1).withTime(300));
      }
    });
  };
  if (ind) {
    ind->isError = false;
    ind->onHide = [after](ui::ServerIndicator&) { after(); };
    ind->show();
  }
  // The logout happens at once, while the indicator is up; only its closing message waits for the
  // 1000 ms.
  Disconnect();
  rt().kit().performWithDelay(1000, [ind, after] {
    if (!ind) return after();
    ind->loaded(2000);  // the cancelled kind's message
  });
}

}  // namespace shell
