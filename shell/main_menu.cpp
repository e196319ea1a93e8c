/*
 * Draws the main menu, plays its intro and turns button presses into scene changes and panels.
 * createScene builds all the parts with the menu itself transparent; enterScene then either starts
 * the intro or brings the menu up, and both ways end in menuShowed. Presses on the row and on most
 * corner buttons go by name to onMenuBtn, which refuses them while busy() reports an open panel or
 * the loading badge. The flag behind panelOpen_ is shared by the instruction panel and the
 * leaderboard, so one of them keeps the other from opening. Most positions are in the units of the
 * scaled menu frame, while the clouds and the intro use screen pixels.
 */
#include "shell/main_menu.h"

#include <nlohmann/json.hpp>

#include "engine/core/runtime.h"
#include "engine/display/image.h"
#include "engine/display/shapes.h"
#include "engine/display/text.h"
#include "engine/native/device.h"
#include "engine/physics/physics.h"
#include "engine/scene/layers.h"
#include "engine/time/easing.h"
#include "foundation/config.h"
#include "foundation/constants.h"
#include "foundation/global.h"
#include "foundation/hooks/log.h"
#include "foundation/hooks/online.h"
#include "foundation/hooks/scenes.h"
#include "foundation/hooks/sound.h"
#include "foundation/hooks/texts.h"
#include "foundation/sound_player.h"
#include "modules/common/film.h"
#include "modules/common/layout.h"
#include "modules/common/vutils_display.h"
#include "modules/common/vutils_dialogs.h"
#include "online/leaderboard.h"
#include "shell/aux_scenes.h"
#include "shell/game_entry.h"
#include "shell/message_dialogs.h"
#include "shell/scene_changes.h"
#include "shell/screen_pictures.h"
#include "shell/settings_panel.h"
#include "shell/shell_state.h"
#include "shell/stand_ins.h"
#include "ui/clouds.h"
#include "ui/game_ui.h"
#include "ui/vbutton.h"
#include "ui/vscoreboard.h"

namespace shell {

namespace {

engine::Runtime& rt() { return engine::rt(); }
bool english() { return Global().settings.lang() == Language::English; }
engine::ScreenClass screenClass() { return engine::screenClassOf(rt().contentWidth(), rt().contentHeight()); }
bool tabletClass() { return screenClass() == engine::ScreenClass::Tablet; }
bool kindleHD() { return screenClass() == engine::ScreenClass::WideEReader; }
// The menu's frame is 640 px wide on the wide screens, drawn scaled up by this
// (the tablets keep their own pixels).
double frameScale() { return ui::FrameScale(); }

namespace pics = pictures;

// The menu's picture in the record's language.
std::string inLanguage(const char* thaiName) { return pics::ForLanguage(thaiName, Global().settings.lang()); }

// The name is the key that onMenuBtn compares and also the end of the button's object name
// ("menu-play"). Captions and colour show just when the picture cannot be made; the colour is a
// hex string without "#".
struct Tile {
  const char* name;  // the row's name of the button
  const char* th;
  const char* en;
  const char* colour;
};
// The order is fixed: buildRow takes the pictures from pics::kRow by the same index and places the
// buttons by number, with 0 and 4 the outer ones and 2 the play button.
constexpr Tile kRow[] = {{"gallery", "ผลงาน", "Gallery", "8e6bd1"},
                         {"train", "ฝึกเขียน", "Practice", "2f9e6e"},
                         {"play", "เล่น", "Play", "f28c28"},
                         {"minigame", "มินิเกม", "Minigames", "2a8bd6"},
                         {"memorize", "ท่องจำ", "Memorize", "d6455d"}};
// Compares the two lengths, so a tile added without a picture stops the build; a different order
// in the two tables would pass.
static_assert(std::size(kRow) == std::size(pics::kRow));

// A rounded tile in the colour with its caption, white on it.
std::shared_ptr<engine::DisplayObject> drawnTile(const std::string& caption, const std::string& colour, double w, double h) {
  auto g = std::make_shared<engine::Group>();
  auto bg = engine::RoundedRect::make(w, h, 28);
  bg->setFillColor(ConvHexColorRGBA(colour));
  bg->setStrokeColor(ConvHexColorRGBA("ffffff"));
  bg->setStrokeWidth(5);
  g->insert(bg);
  // The row's tiles, 180 or 230 high, get size 40; the flat 260 by 70 ranking and connect tiles
  // get size 32.
  auto t = NewText(caption, std::string(PRIMARY_FONT), h > 120 ? 40 : 32);
  t->setFillColor(ConvHexColorRGBA("ffffff"));
  // Shrinks a caption that is too wide and leaves a shorter one alone. On a 210 px tile a 250 px
  // caption is scaled by 190 / 250 = 0.76, and the height takes the same scale to keep the
  // letters' proportions.
  if (t->contentWidth() > w - 20) t->setXScale((w - 20) / t->contentWidth()), t->setYScale(t->xScale());
  g->insert(t);
  return g;
}

// The menu's per-language picture, or a rounded tile with its caption in the language.
std::shared_ptr<engine::DisplayObject> tileOr(const char* picture, const std::string& caption,
                                              const std::string& colour, double w, double h) {
  // Here the picture's name is put into the player's language, but the caption must already be in
  // it when passed in.
  if (auto img = engine::Image::make(inLanguage(picture))) return img;
  return drawnTile(caption, colour, w, h);
}

// The book button: a pill in the gallery's purple on a darker edge, as the
// ranking and connect buttons stand on theirs.
std::shared_ptr<engine::DisplayObject> bookPill(const std::string& caption) {
  constexpr double w = 150, h = 64;
  auto g = std::make_shared<engine::Group>();
  auto edge = engine::RoundedRect::make(w, h, h / 2);
  edge->setFillColor(ConvHexColorRGBA("5e3f9e"));
  // Inserted before the face and set 5 px lower, so the darker colour shows as a rim under the
  // pill.
  edge->setPosition(0, 5);
  g->insert(edge);
  auto face = engine::RoundedRect::make(w, h, h / 2);
  face->setFillColor(ConvHexColorRGBA("8e6bd1"));
  g->insert(face);
  auto t = NewText(caption, std::string(PRIMARY_FONT), 30);
  t->setFillColor(ConvHexColorRGBA("ffffff"));
  if (t->contentWidth() > w - 24) t->setXScale((w - 24) / t->contentWidth()), t->setYScale(t->xScale());
  g->insert(t);
  return g;
}

// Wraps a callback without arguments, dropping the button event. The callback must not be empty:
// calling an empty std::function on release would throw.
ui::ButtonPtr button(std::shared_ptr<engine::DisplayObject> body, double downForce, std::function<void()> onRelease,
                     const std::string& name) {
  ui::ButtonOptions o;
  o.body = std::move(body);
  o.downForce = downForce;
  o.onRelease = [fn = std::move(onRelease)](ui::ButtonEvent&) { fn(); };
  auto b = ui::vbutton::New(o);
  b->name = name;
  return b;
}

// A picture button of the menu's corner buttons, or the stand-in drawing.
std::shared_ptr<engine::DisplayObject> pictureOr(const std::string& path,
                                                 std::shared_ptr<engine::DisplayObject> (*drawn)()) {
  // The path is used as given, not turned into the player's language as in tileOr. The drawing is
  // a plain function pointer, so a lambda passed for it cannot capture anything, and it is called
  // just when the picture fails.
  if (auto img = engine::Image::make(path)) return img;
  return drawn();
}

void pop() {
  if (auto& p = hooks::sound().soundPlayer) p->play(MENU_POP_SOUND);
}

}  // namespace

// The order of the build steps matters. The frame scale is set on menuGroup before the row goes
// in, buildLogo measures the play button that buildRow leaves behind, and buildClouds measures the
// settings button. The intro comes last so that its logo and sign lie over the menu.
void MainMenu::createScene(engine::OldSceneEvent& e) {
  tasks.connect = [this](MenuConnectOptions o) { connect(std::move(o)); };
  auto& view = *e.view;
  const ContentRect& screen = ContentBounds();
  // The menu is laid out on a frame 640 px wide on the wide screens (the phone's
  // width), as tall as the screen at that scale, and drawn scaled up to the
  // screen: the tall phone and the Android phone show the phone's menu, larger.
  // The tablets keep their own pixels. On the notched tall phone the corner
  // buttons stay below the notch's band.
  Frame f;
  f.k = frameScale();
  const double k = f.k;
  ContentRect& cb = f.cb;
  cb = screen;
  // Screen pixels divided by the scale give frame units: with a scale of 1.5, a visible area 960
  // px wide becomes 640. Whatever is placed inside menuGroup uses these numbers, since the group
  // multiplies them by the scale again.
  cb.top = screen.top / k, cb.left = screen.left / k, cb.bottom = screen.bottom / k, cb.right = screen.right / k;
  cb.width = screen.width / k, cb.height = screen.height / k;
  f.frameW = rt().contentWidth() / k, f.frameH = rt().contentHeight() / k;
  f.cornerTop = cb.top + ui::NotchBand() / k;
  const bool paintedBackground = buildBackground(view);
  menuGroup = std::make_shared<engine::Group>();
  menuGroup->name = "menuGroup";
  menuGroup->setXScale(k), menuGroup->setYScale(k);
  view.insert(menuGroup);
  buildRow(f);
  buildLogo(f);
  buildCornerButtons(f);
  // Transparent until enterScene decides between the intro, a fade and showing the menu at once.
  menuGroup->setAlpha(0);
  if (!paintedBackground) buildClouds(view);
  menuGroup->toFront();

  // The menu's film, in front of the menu and under its panels and dialogs.
  if (!menuFilm) {
    // The film lives in the stage's top layer and not in the scene's view, so a repeated
    // createScene on this object keeps the one it has instead of stacking a second.
    FilmOptions fo;
    fo.keepAlive = true;
    menuFilm = CreateFilmRect(0.6, fo);
    menuFilm->name = "menuFilm";
    engine::topLayer(rt().stage()).insert(menuFilm);
  }
  buildIntro(view);
  FlurryLog("START_UP");
}

// The white ground and the background over it; whether the background is a
// painted picture (not the plain sky).
bool MainMenu::buildBackground(engine::Group& view) {
  const double w = rt().contentWidth(), h = rt().contentHeight();
  const ContentRect& screen = ContentBounds();
  auto white = engine::Rect::make(w, h);
  white->setPosition(w / 2, h / 2);
  view.insert(white);
  // The picture is stretched to the visible area in each direction separately, so its proportions
  // may change. If it cannot be made, the general background below takes its place.
  if (kindleHD()) {
    if (auto img = engine::Image::make(pics::kKindleBackground)) {
      img->setXScale(screen.width / img->width());
      img->setYScale(screen.height / img->height());
      img->setPosition(w / 2, h / 2);
      background = img;
    }
  }
  if (!background) background = MenuBackground();
  // Decided by type: a background that is a plain Rect counts as sky, and createScene then adds
  // clouds.
  const bool paintedBackground = !dynamic_cast<engine::Rect*>(background.get());
  view.insert(background);
  return paintedBackground;
}

// The row: cells as wide as the gallery button, then grouped and fitted
// to 90 % of the visible width (95 % on a tablet).
void MainMenu::buildRow(const Frame& f) {
  const ContentRect& cb = f.cb;
  auto row = std::make_shared<engine::Group>();
  std::vector<ui::ButtonPtr> buttons;
  for (std::size_t i = 0; i < std::size(kRow); ++i) {
    const Tile& t = kRow[i];
    // The sizes given here matter for the drawn tile alone; a picture keeps its own.
    const bool big = std::string(t.name) == "play";
    auto b = button(tileOr(pics::kRow[i], english() ? t.en : t.th, t.colour, big ? 230 : 210, big ? 230 : 180), 2,
                    [this, n = std::string(t.name)] { onMenuBtn(n); }, std::string("menu-") + t.name);
    buttons.push_back(b);
  }
  // Measured before the scales below are set, so the spacing follows the full-size gallery button.
  // With a width of 210 the centres fall at 105, 315, 525, 735 and 945, and the smaller buttons
  // leave gaps in their cells.
  const double cell = buttons[0]->contentWidth();
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    buttons[i]->setPosition(cell * (static_cast<double>(i) + 0.5), 0);
    row->insert(buttons[i]);
  }
  // Also taken at full size, as the unit for the vertical shifts below: with a height of 180 the
  // outer buttons rise by 64.8 and the play button sinks by 27.
  const double minigameH = buttons[3]->contentHeight();
  buttons[1]->setXScale(0.8702), buttons[1]->setYScale(0.8702);
  buttons[3]->setXScale(0.8702), buttons[3]->setYScale(0.8702);
  buttons[0]->setXScale(0.83), buttons[0]->setYScale(0.83);
  buttons[4]->setXScale(0.83), buttons[4]->setYScale(0.83);
  // The outer buttons sit a little in and up, their label pills clear of the
  // inner buttons' (a pill is as wide as its picture).
  buttons[4]->translate(-12, -0.36 * minigameH);
  buttons[0]->translate(12, -0.36 * minigameH);
  buttons[2]->translate(0, 0.15 * minigameH);
  // Measured after the buttons are scaled and shifted, so that the finished row fits. A row 1000
  // wide in a visible width of 640 gets 0.9 * 640 / 1000 = 0.576.
  const double fit = (tabletClass() ? 0.95 : 0.9) * cb.width / row->contentWidth();
  row->setXScale(fit);
  row->setYScale(fit);
  const double rowY = cb.top + f.frameH / 2 - (tabletClass() ? 100 : kindleHD() ? 80 : 72);
  // The bounds are read while the row is still outside menuGroup, so they are in frame units;
  // after the insert they would include the frame scale. The shift centres the bounds, because the
  // row's origin is at its left end and not in its middle.
  const auto rb = row->contentBounds();
  row->translate(f.frameW / 2 - (rb.xMin + rb.xMax) / 2, rowY - (rb.yMin + rb.yMax) / 2);
  menuGroup->insert(row);
  // buildLogo needs this button, so the row has to be built first.
  playButton = buttons[2];
}

// The medium logo over the play button, halfway between the visible top
// and the button's top, shrunk to 90 % of that gap (70 % in English).
void MainMenu::buildLogo(const Frame& f) {
  const double k = f.k, cornerTop = f.cornerTop;
  // There is no drawn replacement: without the picture the menu has no medium logo and mediumLogo
  // is not set here.
  if (auto logo = engine::Image::make(inLanguage(pics::kMediumLogo))) {
    logo->name = "mediumLogo";
    // (the button's bounds on the screen, in the frame's units)
    const auto pb = playButton->contentBounds();
    const double playTop = pb.yMin / k;
    const double gap = playTop - cornerTop;
    const double fitH = (english() ? 0.7 : 0.9) * gap;
    // The logo is shrunk but never enlarged: in a gap of 200 it may be 180 high, or 140 in
    // English. The test for a positive height keeps a missing gap from giving a zero or negative
    // scale.
    if (logo->height() > fitH && fitH > 0) logo->setXScale(fitH / logo->height()), logo->setYScale(fitH / logo->height());
    logo->setPosition((pb.xMin + pb.xMax) / 2 / k, cornerTop + gap / 2);
    mediumLogo = logo;
    menuGroup->insert(logo);
  }
}

// The settings and help buttons at the top right, the ranking button at the
// bottom, and the other buttons in the corners.
void MainMenu::buildCornerButtons(const Frame& f) {
  const ContentRect& cb = f.cb;
  const double frameW = f.frameW, frameH = f.frameH, cornerTop = f.cornerTop;
  settingsButton = button(SettingsButtonPicture(), 3, [this] { showSetting(); }, "settingButton");
  settingsButton->setPosition(cb.right - 10 - settingsButton->contentWidth() / 2,
                              cornerTop + 10 + settingsButton->contentHeight() / 2);
  menuGroup->insert(settingsButton);
  helpButton = button(pictureOr(pics::kHelpButton, HelpButtonPicture), 3,
                      [this] {
                        if (busy()) return;
                        ShowLoadingGroup();
                        prepareInstruction();
                        // The badge must be hidden before showInstruction, which returns at once
                        // while busy() sees a visible loading group.
                        HideLoadingGroup();
                        showInstruction();
                        FlurryLog("SHOW INSTRUCTION");
                      },
                      "menuHelpButton");
  helpButton->setPosition(settingsButton->x() - 55 - helpButton->contentWidth() / 2, settingsButton->y());
  menuGroup->insert(helpButton);
  // Only an Android device has a button to leave the app (not the desktop).
  if (device().isAndroid && engine::device().platformName == "Android") {
    closeButton = button(pictureOr(pics::kCloseButton, BackButtonPicture), 3,
                         [] { ShowExitDialogNow(); }, "menuCloseButton");
    closeButton->setPosition(cb.left + 10 + closeButton->contentWidth() / 2,
                             cornerTop + 10 + closeButton->contentHeight() / 2);
    menuGroup->insert(closeButton);
  }
  rankingButton = button(tileOr(pics::kRankingButton, english() ? "Ranking" : "อันดับ", "f2b632", 260, 70), 2,
                         [this] { onMenuBtn("ranking"); }, "menu-ranking");
  // Scaled before it is placed, because the position uses the scaled height: a 70 px high button
  // becomes 63, and its centre sits 36.5 above the visible bottom.
  rankingButton->setXScale(0.9), rankingButton->setYScale(0.9);
  rankingButton->setPosition(frameW / 2, cb.bottom - 5 - rankingButton->contentHeight() / 2);
  menuGroup->insert(rankingButton);
  // The drawing book, in the bottom-left corner of the visible area, 10 px in.
  bookButton = button(bookPill(english() ? "My Book" : "สมุดวาด"), 2,
                      [this] { onMenuBtn("book"); }, "menu-book");
  bookButton->setPosition(cb.left + 10 + bookButton->contentWidth() / 2,
                          cb.bottom - 10 - bookButton->contentHeight() / 2);
  menuGroup->insert(bookButton);
  // Made for every player: a disconnection in the settings brings it back.
  connectButton = button(tileOr(pics::kConnectButton, english() ? "Play with friends" : "เล่นกับเพื่อน", "3b5998", 260, 70),
                         2, [this] { onMenuBtn("connect"); }, "menu-connect");
  const double dx = tabletClass() ? 90 : kindleHD() ? 105 : 150, dy = tabletClass() ? 163 : kindleHD() ? 141 : 173;
  connectButton->setPosition(frameW / 2 + dx, frameH / 2 + dy);
  // Hidden for a logged-in player; with no player record it stays visible.
  connectButton->setVisible(!(Global().player && Global().player->isLoggedIn));
  menuGroup->insert(connectButton);
  const GameEntry* entry = GameEntry::current();
  // Without a current game entry, or with HIDE_RATE_BUTTON on as it is by default, neither button
  // is made and both members stay as they were. The rate button is placed from the like button, so
  // the like button comes first.
  if (entry && !entry->switches().HIDE_RATE_BUTTON) {
    likeButton = button(pictureOr(pics::kLikeButton, [] { return DialogIcon("like"); }), 2,
                        [] { vutils::showLikeDialog(); }, "menu-like");
    likeButton->setPosition(cb.right - 10 - likeButton->contentWidth() / 2,
                            cb.bottom - 10 - likeButton->contentHeight() / 2);
    menuGroup->insert(likeButton);
    rateButton = button(pictureOr(pics::kRateButton, [] { return DialogIcon("rate"); }), 2,
                        [this] { tasks.showRateDialog(); }, "menu-rate");
    rateButton->setPosition(likeButton->x() - likeButton->contentWidth() / 2 - 10 - rateButton->contentWidth() / 2,
                            likeButton->y());
    menuGroup->insert(rateButton);
  }
}

// Over the plain sky (no painted background), clouds drift behind the
// menu's buttons, hidden until the menu has come up; a painted background
// has clouds of its own.
void MainMenu::buildClouds(engine::Group& view) {
  const ContentRect& screen = ContentBounds();
  // These bounds are in screen pixels and the clouds' parent is the view, not the scaled group, so
  // the height of the band is multiplied by the frame scale: 90 at a scale of 1.5 is 135, less
  // half the vertical bleed.
  const double cloudsTop = settingsButton->contentBounds().yMax + 2;
  ui::clouds::Options co;
  co.parent = &view;
  co.xMin = screen.left;
  co.xMax = screen.right;
  co.yMin = cloudsTop;
  co.yMax = cloudsTop + (screenClass() == engine::ScreenClass::Tablet ? 170 : 90) * frameScale() - Bleeds().y / 2;
  clouds = ui::clouds::New(co);
  ui::clouds::hide();
}

// The intro's parts: the big logo above the screen, the touch sign, the floor.
void MainMenu::buildIntro(engine::Group& view) {
  const double w = rt().contentWidth(), k = frameScale();
  const ContentRect& screen = ContentBounds();
  // Tries the picture in the player's language, then the general large logo, then a drawn tile.
  // The 0.6 scale applies to the pictures; the tile stays 300 px.
  auto logo = engine::Image::make(inLanguage(pics::kBigLogo));
  if (!logo) logo = engine::Image::make("images/logo-large.png");
  if (logo) {
    logo->setXScale(0.6 * k), logo->setYScale(0.6 * k);
    bigLogo_ = logo;
  } else {
    bigLogo_ = tileOr(pics::kBigLogo, "ZozuZade", "f28c28", 300, 300);
  }
  bigLogo_->name = "bigLogo";
  // Centred half its height above the top edge, just out of sight, from where gravity pulls it
  // down. The height has to be read after scaling.
  bigLogo_->setPosition(w / 2, -bigLogo_->contentHeight() / 2);
  view.insert(bigLogo_);
  std::shared_ptr<engine::DisplayObject> sign = engine::Image::make(inLanguage(pics::kTouchSign));
  if (!sign) {
    auto t = NewText(english() ? "Touch the screen to start" : "แตะหน้าจอเพื่อเริ่ม", std::string(PRIMARY_FONT), 40);
    t->setFillColor(ConvHexColorRGBA("2c3e50"));
    sign = t;
  }
  sign->name = "touchSign";
  sign->setXScale(k), sign->setYScale(k);
  // 16 px above the music's track-name notice, which shows at the bottom
  // while the intro plays.
  constexpr double kNoticeRoom = 64;
  sign->setPosition(w / 2, screen.bottom - kNoticeRoom - 16 - sign->contentHeight() / 2);
  touchSign_ = sign;
  view.insert(touchSign_);
  // An invisible slab for the logo to land on. At scale 1 its centre is at 370, or 440 on a
  // tablet, so its top edge is at 320 or 390. The position follows the scale, but the height of
  // 100 does not.
  auto floor = engine::Rect::make(w, 100);
  floor->setAlpha(0);
  floor->setPosition(w / 2, ((tabletClass() ? 390 : 320) + 50) * k);
  floor_ = floor;
  view.insert(floor_);
}

// Hides what other screens leave showing and cancels what still runs on the kit. This has to
// happen before enterScene, which starts the intro's timer and the menu's fades on the same kit.
void MainMenu::willEnterScene(engine::OldSceneEvent&) {
  auto& g = Global();
  if (g.textBarGroup) g.textBarGroup->setVisible(false);
  if (g.backBtnGroup) g.backBtnGroup->setVisible(false);
  if (Scoreboard()) Scoreboard()->setVisible(false);
  RemoveDialogFilm();
  rt().kit().cancelAll();
}

void MainMenu::enterScene(engine::OldSceneEvent&) {
  auto& g = Global();
  // The big logo exists until the intro has ended, so later entries skip this branch. Coming from
  // the minigames the menu fades in, because its button faded it out, and gravity goes back to
  // zero; from elsewhere it appears at once.
  if (bigLogo_) {
    startIntro();
  } else if (g.previousScene == "minigamescene") {
    if (g.physics) g.physics->setGravity(0, 0);
    menuGroup->setAlpha(0);
    fadeMenuIn();
  } else {
    menuGroup->setAlpha(1);
    menuShowed();
  }
  // Music still playing from before is raised again over a second instead of restarting: with a
  // volume of 0.5, exitScene lowers it to 0.1 and this brings it back to 0.5. Without a sound
  // player the cast gives null and nothing happens.
  if (auto* sp = dynamic_cast<SoundPlayer*>(hooks::sound().soundPlayer.get())) {
    if (!sp->isChannelPlaying(BGM_CHANNEL)) sp->play(MENU_BGM);
    else sp->fade(BGM_CHANNEL, 1000, g.settings.bgmVolume);
  }
  g.onDeviceBackBtn = nullptr;
  // The scene that is current when the timer fires is spared, since the player may already have
  // moved on within the 33 ms.
  rt().timers().performWithDelay(33, [] {
    auto& sb = *Global().storyboard;
    for (const char* name : {"mapscene", "minigame-scene", "trainscene", "menudummyscene"})
      if (sb.hasScene(name) && sb.currentName() != name) sb.purgeScene(name);
  });
  HideLoadingGroup();
  g.backButtonDisabled = false;
}

void MainMenu::exitScene(engine::OldSceneEvent&) {
  auto& g = Global();
  HideLoadingGroup();
  if (hooks::sound().soundPlayer) hooks::sound().soundPlayer->fade(BGM_CHANNEL, 1000, 0.2 * g.settings.bgmVolume);
  // Back key presses stay disabled during the change; enterScene enables them again for the menu.
  g.backButtonDisabled = true;
}

void MainMenu::didExitScene(engine::OldSceneEvent&) { ui::clouds::stop(); }

void MainMenu::startIntro() {
  // The intro ends on a tap or after nine seconds, whichever comes first; endIntro cancels the
  // other.
  introTimer_ = rt().kit().performWithDelay(9000, [this] { endIntro(); });
  tap_ = background->onTap([this](engine::TapEvent&) {
    endIntro();
    return true;
  });
  // Without a physics world the logo stays above the screen, yet the tap and the timer still end
  // the intro. The bodies are added before gravity is turned on, so the floor is there when the
  // logo starts to fall.
  if (auto& world = Global().physics) {
    engine::physics::BodyOptions floor;
    floor.type = engine::physics::BodyType::Static;
    floor.friction = 0.3;
    world->addBody(floor_, floor);
    engine::physics::BodyOptions logo;
    logo.bounce = 0.5;
    world->addBody(bigLogo_, logo);
    world->setGravity(0, 9.8);
  }
  // 0.2 and back to 1, 600 ms each way, without end.
  engine::TweenParams blink = engine::TweenParams{}.alpha(0.2).withTime(600);
  blink.iterations = 0;
  blink.reverse = true;
  blink_ = rt().kit().to(touchSign_, blink);
}

void MainMenu::endIntro() {
  // Clearing tap_ below makes a second call return here, so the fades and the removal run once.
  if (!bigLogo_ || !tap_) return;
  if (auto* sp = dynamic_cast<SoundPlayer*>(hooks::sound().soundPlayer.get())) sp->hideAndRemoveTrackNameDisplay();
  background->removeEventListener(tap_);
  tap_ = 0;
  rt().kit().cancel(introTimer_);
  rt().kit().cancel(blink_);
  rt().kit().to(touchSign_, engine::TweenParams{}.alpha(0).withTime(400));
  rt().kit().to(bigLogo_, engine::TweenParams{}.alpha(0).withTime(400).then([this] {
    if (auto& world = Global().physics) world->setGravity(0, 0);
    // Goes through pointers to the members, so that reset() empties the members themselves; an
    // empty bigLogo_ is what tells enterScene that the intro is over. Gravity is already off by
    // then.
    for (auto* o : {&bigLogo_, &floor_, &touchSign_}) {
      (*o)->removeSelf();
      o->reset();
    }
    fadeMenuIn();
  }));
}

// menuShowed runs as the fade starts, not when it ends, so its follow-up work begins while the
// menu is still partly transparent.
void MainMenu::fadeMenuIn() {
  rt().kit().to(menuGroup, engine::TweenParams{}.alpha(1).withTime(400));
  menuShowed();
}

void MainMenu::menuShowed() {
  ui::clouds::play();
  // A callback set in onMenuShowed replaces the usual tasks; it does not run in addition to them.
  if (onMenuShowed) return onMenuShowed();
  tasks.onMenuShowed();
}

// The badge is shown first and the change waits 33 ms, about two frames at 60 a second, so the
// badge can be drawn before the map is prepared. Meanwhile busy() refuses further presses.
void MainMenu::goToMapScene() {
  ShowLoadingGroup();
  rt().timers().performWithDelay(33, [] { ChangeToPreparedScene("mapscene", "fade", 300, nlohmann::json::object()); });
}

// A missing loading group counts as not loading.
bool MainMenu::busy() const {
  const auto& loading = Global().loadingGroup;
  return *panelOpen_ || (loading && loading->isVisible());
}

// The names come from kRow and from the corner buttons; a name that matches no branch does
// nothing.
void MainMenu::onMenuBtn(const std::string& button) {
  if (busy()) return;
  auto wink = [] {
    if (auto& p = hooks::sound().soundPlayer) p->play(WINK_SOUND);
  };
  auto change = [](const std::string& scene, double delay, nlohmann::json params) {
    ShowLoadingGroup();
    rt().timers().performWithDelay(delay, [scene, params] { ChangeToPreparedScene(scene, "fade", 300, params, false); });
  };
  if (button == "play") {
    wink();
    FlurryLog("ENTER MAP");
    goToMapScene();
  } else if (button == "memorize") {
    wink();
    FlurryLog("ENTER MEMORIZE");
    ShowLoadingGroup();
    rt().timers().performWithDelay(33, [] { ChangeToPreparedScene("chantscene", "fade", 300, nlohmann::json::object()); });
  } else if (button == "train") {
    wink();
    FlurryLog("ENTER TRAIN");
    change("trainscene", 33, {{"pageIndex", 1}});
  } else if (button == "gallery") {
    wink();
    FlurryLog("ENTER GALLERY");
    // Waits 300 ms where the other scene changes wait 33.
    change("galleryscene", 300, {{"pageIndex", 1}});
  } else if (button == "minigame") {
    wink();
    FlurryLog("ENTER MINIGAME");
    ShowLoadingGroup();
    // After the 33 ms the menu fades for 400 ms and then the scene changes, about 433 ms after the
    // press. The menu is left transparent, which enterScene makes up for on the way back.
    rt().timers().performWithDelay(33, [this] {
      rt().kit().to(menuGroup, engine::TweenParams{}.alpha(0).withTime(400).then([] { ChangeToMiniGameMenuScene(); }));
    });
  } else if (button == "book") {
    wink();
    change("bookscene", 33, nlohmann::json::object());
  } else if (button == "ranking") {
    FlurryLog("SHOW RANKING");
    onRankingBtn();
  } else if (button == "connect") {
    FacebookConnectOptions o;
    // Once connected, the button fades for 300 ms and the map change is asked for 400 ms after
    // that.
    o.onComplete = [this] {
      if (auto& p = hooks::sound().soundPlayer) p->play(WINK_SOUND);
      rt().kit().to(connectButton, engine::TweenParams{}.alpha(0).withTime(300).then([this] {
        rt().kit().performWithDelay(400, [this] { goToMapScene(); });
      }));
    };
    ShowFacebookConnectDialog(o);
  }
}

void MainMenu::onRankingBtn() {
  // Copies the shared flag instead of capturing this. It is tested again inside because the parent
  // gate may run open much later, when another panel has already taken the screen.
  auto open = [open = panelOpen_] {
    if (*open) return;
    *open = true;
    auto film = CreateFilmRect(0.6);
    film->name = "rankingFilm";
    auto& top = engine::topLayer(rt().stage());
    top.insert(film);
    film->show();
    pop();
    online::LeaderboardOptions lo;
    // onClose has to be written before the leaderboard and its back-key token exist, so both sit
    // in shared holders filled in further down. The weak pointer keeps the panel's own callback
    // from holding the panel alive.
    auto panel = std::make_shared<std::weak_ptr<online::Leaderboard>>();
    auto token = std::make_shared<BackHandlerToken>(0);
    lo.onClose = [film, panel, token, open] {
      *open = false;
      film->hide();
      RestoreBackDeviceHandler(*token);
      if (auto p = panel->lock()) p->removeSelf();
    };
    auto lb = online::newLeaderboard(top, lo);
    *panel = lb;
    auto close = [panel] {
      if (auto p = panel->lock()) p->close();
    };
    // A touch on the film and the back key take the same path: close() on the panel, with the
    // clearing up left to onClose.
    film->onTouch = [close](engine::TouchEvent&) { close(); };
    lb->showTime(false);
    *token = SetBackDeviceHandler(close, "leaderboard");
  };
  // With NO_PARENT_GATE set, or on an Android device, the leaderboard opens directly; elsewhere
  // open is handed to the parent gate.
  if (Config().NO_PARENT_GATE || device().isAndroid) return open();
  ShowParentGate(open);
}

// --- instruction panel ---------------------------------------------------------------

void MainMenu::prepareInstruction() {
  // A panel left from an earlier call is removed first, and the closing flag is cleared because
  // hideInstruction ignores calls while it is set.
  if (instruction) instruction->removeSelf();
  instructionClosing_ = false;
  auto panel = std::make_shared<engine::Group>();
  panel->name = "instructionPanel";
  auto picture = engine::Image::make(inLanguage(pics::kInstruction));
  std::shared_ptr<engine::DisplayObject> body = picture;
  if (!body) body = engine::RoundedRect::make(600, 160, 30);
  panel->insert(body);
  const double pw = body->contentWidth(), ph = body->contentHeight();
  auto close = button(pictureOr(pics::kCloseButton, BackButtonPicture), 3,
                      [this] { hideInstruction(); }, "instructionCloseButton");
  // on the panel's top right corner, clear of the third picture
  close->setPosition(pw / 2 - close->contentWidth() / 4, -ph / 2 + close->contentHeight() / 4);
  panel->insert(close);
  body->onTap([this](engine::TapEvent&) {
    hideInstruction();
    return true;
  });
  // Returning true marks the touch as handled, so it does not go on to what lies under the panel.
  body->onTouch([](engine::TouchEvent&) { return true; });
  // at the phone's proportions on every wide screen, as the menu is
  const double k = frameScale();
  panel->setXScale(k), panel->setYScale(k);
  // Parked just above the screen: a 160 px high panel at scale 1.5 has its centre at -120.
  // showInstruction slides it from there to the middle.
  panel->setPosition(rt().contentWidth() / 2.0, -ph * k / 2);
  engine::topLayer(rt().stage()).insert(panel);
  instruction = panel;
}

void MainMenu::showInstruction() {
  if (!instruction || busy()) return;  // not over a screen change on its way either
  *panelOpen_ = true;
  pop();
  panelBackKey = SetBackDeviceHandler([this] { hideInstruction(); }, "instruction");
  // A touch on this film does not close the panel; the panel itself, its close button and the back
  // key do.
  menuFilm->onTouch = nullptr;
  menuFilm->toFront();
  menuFilm->setVisible(true);
  menuFilm->setAlpha(0);
  rt().kit().to(menuFilm, engine::TweenParams{}.alpha(menuFilm->startAlpha).withDelay(33).withTime(300));
  instruction->toFront();
  // Kept so that hideInstruction can stop the slide if the panel is closed before it arrives.
  instructionSlide_ = rt().kit().to(instruction, engine::TweenParams{}
                                                     .y(rt().contentHeight() / 2.0)
                                                     .withDelay(33)
                                                     .withTime(1200)
                                                     .withEasing(engine::easing::outBack));
}

void MainMenu::hideInstruction() {
  // The closing animation takes about a second and a half; further taps and key presses in that
  // time end here.
  if (!instruction || instructionClosing_) return;
  auto panel = instruction;
  instructionClosing_ = true;
  pop();
  // Otherwise the slide down and the slide up would both be setting the panel's height on the
  // screen.
  rt().kit().cancel(instructionSlide_);
  RestoreBackDeviceHandler(panelBackKey);
  Global().backButtonDisabled = true;
  // The film is gone after 1300 ms, a little before the panel at 1533. Its alpha is then put back
  // to the starting value while it is invisible, ready for its next use.
  rt().kit().to(menuFilm, engine::TweenParams{}.alpha(0).withDelay(1000).withTime(300).then([film = menuFilm] {
    film->setVisible(false);
    film->setAlpha(film->startAlpha);
  }));
  const double up = -panel->contentHeight() / 2;
  // panelOpen_ stays true and the back key disabled until the panel has left, so busy() refuses
  // menu presses throughout. The captured pointer keeps the panel alive that long, and the member
  // is emptied only if it still holds this same panel.
  rt().kit().to(panel, engine::TweenParams{}.y(up).withDelay(33).withTime(1500).withEasing(engine::easing::inOutBack).then(
                           [this, panel] {
                             panel->removeSelf();
                             if (instruction == panel) instruction.reset();
                             instructionClosing_ = false;
                             *panelOpen_ = false;
                             Global().backButtonDisabled = false;
                           }));
}

}  // namespace shell
