// The menu's settings panel: the sliders change the live volumes and the
// record only on closing (the same values by every way out), the selectors
// start at the saved values (a point display stored as text too), the
// language selector saves at once and rebuilds the panel while only the
// close button switches the game through the re-entry scene, the
// connection button's label and its connect and disconnect flows; pictures
// on three screens in both languages.

#include "shell/settings_panel.h"

#include <gtest/gtest.h>

#include "engine/audio/audio.h"
#include "engine/display/shapes.h"
#include "engine/widget/slider.h"
#include "foundation/constants.h"
#include "shell/main_menu.h"
#include "shell/social_connection.h"
#include "online/server_helper.h"
#include "shell_fixture.h"
#include "tests/online/online_fixture.h"
#include "tests/support/golden.h"
#include "ui/vbutton.h"
#include "ui/voption.h"
#include "foundation/hooks/social.h"
#include "foundation/global.h"

using namespace shell_test;

namespace {

// The menu past its intro, the panel open.
struct Panel {
  Game g;
  explicit Panel(const std::string& device = "android") : g(device) {}
  // The menu past its intro.
  void startMenu(const std::string& settings = R"({"language": 1, "version": "1.3.5"})",
                 const std::string& player = "{}") {
    std::ofstream(g.h.documentsDir() / "settings.json") << settings;
    std::ofstream(g.h.documentsDir() / "player.json") << player;
    shell::GameEntryOptions o;
    o.connectInBackground = [] {};
    g.start(o);
    menu().onMenuShowed = [] {};
    g.h.advance(9500);
  }
  void open(const std::string& settings = R"({"language": 1, "version": "1.3.5"})",
            const std::string& player = "{}") {
    startMenu(settings, player);
    tapObject(g, "settingButton");
    g.h.advance(1000);
  }
  shell::MainMenu& menu() { return *g.sb().getSceneAs<shell::MainMenu>(shell::MENU_SCENE); }
  shell::SettingsPanel* panel() { return menu().settingPanel.get(); }
  nlohmann::json saved() {
    std::ifstream in(g.h.documentsDir() / "settings.json");
    return nlohmann::json::parse(in);
  }
  // Drags the slider's handle to the fraction of its track.
  void slide(engine::Slider& s, double to) {
    auto b = s.contentBounds();
    const double y = (b.yMin + b.yMax) / 2;
    const double x0 = s.handle()->contentBounds().xMin + s.handle()->contentWidth() / 2;
    g.h.drag(x0, y, b.xMin + to * (b.xMax - b.xMin), y);
  }
  void step(ui::OptionSelector& o) {
    auto b = o.nextBtn->contentBounds();
    g.h.tap((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
    g.h.advance(1100);  // the arrow's double-press guard
  }
  std::string connectionLabel() {
    auto* b = dynamic_cast<ui::Button*>(g.h.find("settingConnectionButton"));
    auto* t = b ? dynamic_cast<engine::Text*>(b->text.get()) : nullptr;
    return t ? t->text() : "";
  }
  int winks() {
    int n = 0;
    for (const auto& p : g.entry->audio().sim()->plays())
      if (p.file.find("wink") != std::string::npos && p.channel == EFX_CHANNEL) ++n;
    return n;
  }
};

}  // namespace

TEST(SettingsPanel, SlidersSoundAtOnceAndEveryWayOutSavesTheSameValues) {
  enum Way { CloseButton, BackKey, Film };
  for (Way way : {CloseButton, BackKey, Film}) {
    Panel p;
    auto& g = p.g;
    auto panel = [&p] { return p.panel(); };
    p.open();
    ASSERT_TRUE(panel() && panel()->isVisible()) << way;
    EXPECT_DOUBLE_EQ(panel()->bgmSlider->value(), 80);
    p.slide(*panel()->bgmSlider, 0.25);
    const double music = panel()->bgmSlider->value();
    EXPECT_LT(music, 40);
    EXPECT_NEAR(g.entry->audio().getVolume(BGM_CHANNEL), music / 100, 1e-9) << way;
    const int before = p.winks();
    p.slide(*panel()->sfxSlider, 1.0);
    const double effects = panel()->sfxSlider->value();
    EXPECT_NEAR(g.entry->audio().getVolume(EFX_CHANNEL), effects / 100, 1e-9);
    EXPECT_NEAR(g.entry->audio().getVolume(EFX_CHANNEL2), effects / 100, 1e-9);
    EXPECT_EQ(p.winks(), before + 1);  // when the finger lifts
    p.step(*panel()->displayOption);   // 3 (mix) wraps to 1 (numbers)
    p.step(*panel()->subtitleOption);  // on to off
    EXPECT_FALSE(p.saved().contains("bgmVolume"));  // nothing written before closing
    // A tap on the board between the rows stays on the panel.
    g.h.tap(shell::SettingsPanel::restX() - 260, shell::SettingsPanel::restY() + 130);
    g.h.advance(1000);
    ASSERT_TRUE(panel() && panel()->isVisible()) << way;
    switch (way) {
      case CloseButton: tapObject(g, "settingCloseButton"); break;
      case BackKey: g.back(); break;
      case Film: g.h.tap(20, 20); break;
    }
    g.h.advance(1500);
    EXPECT_FALSE(p.menu().settingPanel) << way;
    const auto s = p.saved();
    EXPECT_NEAR(s.value("bgmVolume", -1.0), music / 100, 1e-9) << way;
    EXPECT_NEAR(s.value("sfxVolume", -1.0), effects / 100, 1e-9) << way;
    EXPECT_EQ(s["displayMode"], "1") << way;  // the selector's value text
    EXPECT_EQ(s.value("subtitleMode", 0), 2) << way;
    // The back key is the menu's again: the exit dialog.
    g.back();
    g.h.advance(500);
    EXPECT_TRUE(g.h.find("messageDialog")) << way;
  }
}

TEST(SettingsPanel, SelectorsOpenAtTheSavedValuesAPointDisplayStoredAsTextToo) {
  const std::pair<const char*, int> cases[] = {{R"("displayMode": 2, "subtitleMode": 2)", 2},
                                               {R"("displayMode": "2", "subtitleMode": 2)", 2},
                                               {R"("subtitleMode": 2)", 3}};
  for (auto [keys, display] : cases) {
    Panel p;
    p.open(std::string(R"({"language": 2, "version": "1.3.5", )") + keys + "}");
    EXPECT_EQ(p.panel()->displayOption->index, display) << keys;
    EXPECT_EQ(p.panel()->subtitleOption->index, 2) << keys;
    EXPECT_EQ(p.panel()->languageOption->index, 2) << keys;
    EXPECT_EQ(p.panel()->title->text(), "Settings");
  }
}

TEST(SettingsPanel, OnlyTheCloseButtonSwitchesAChangedLanguage) {
  Panel p;
  auto& g = p.g;
  p.open();
  p.step(*p.panel()->languageOption);
  g.h.advance(100);
  // Saved at once, the panel rebuilt in English over the Thai menu.
  EXPECT_EQ(p.saved().value("language", 0), 2);
  EXPECT_EQ(p.panel()->title->text(), "Settings");
  EXPECT_DOUBLE_EQ(p.panel()->x(), shell::SettingsPanel::restX());
  EXPECT_EQ(Global().language, Language::Thai);
  const auto badge = Global().loadingGroup;
  tapObject(g, "settingCloseButton");
  g.h.advance(800);
  EXPECT_EQ(Global().language, Language::Thai);  // the indicator shows first
  g.h.advance(2500);
  EXPECT_EQ(Global().language, Language::English);
  EXPECT_EQ(g.scene(), shell::MENU_SCENE);
  EXPECT_TRUE(p.menu().introPending());  // the menu built afresh, its intro again
  EXPECT_NE(Global().loadingGroup, badge);  // the loading badge made again, in English
}

TEST(SettingsPanel, ALanguageChangedBackOrLeftByTheBackKeyIsNotSwitched) {
  Panel p;
  auto& g = p.g;
  p.open();
  p.step(*p.panel()->languageOption);
  g.h.advance(100);
  p.step(*p.panel()->languageOption);  // and back to Thai
  g.h.advance(100);
  EXPECT_EQ(p.saved().value("language", 0), 1);
  tapObject(g, "settingCloseButton");
  g.h.advance(4000);
  EXPECT_FALSE(p.menu().introPending());
  // Changed and left by the back key: saved, the screens stay Thai.
  tapObject(g, "settingButton");
  g.h.advance(1000);
  p.step(*p.panel()->languageOption);
  g.h.advance(100);
  g.back();
  g.h.advance(4000);
  EXPECT_EQ(p.saved().value("language", 0), 2);
  EXPECT_EQ(Global().language, Language::Thai);
  EXPECT_FALSE(p.menu().introPending());
}

TEST(SettingsPanel, AFailedConnectionShowsTheErrorAndTheNextPanelOffersConnect) {
  Panel p;
  auto& g = p.g;
  AppConfig c;
  c.NO_PARENT_GATE = true;  // on Android: no gate
  SetConfig(c);
  online_test::ScriptedSocial social;
  p.open(R"({"language": 2, "version": "1.3.5"})", R"({"isLoggedIn": true})");
  online::server().social = &social;
  EXPECT_EQ(p.connectionLabel(), "Disconnect");
  // Disconnect: the connect button comes back.
  EXPECT_FALSE(p.menu().connectButton->isVisible());
  tapObject(g, "settingConnectionButton");
  g.h.advance(5000);
  EXPECT_FALSE(Global().player->isLoggedIn);
  EXPECT_TRUE(p.menu().connectButton->isVisible());
  EXPECT_DOUBLE_EQ(p.menu().connectButton->alpha(), 1);
  // Connect, failing: the network error dialog, the player still unconnected.
  tapObject(g, "settingButton");
  g.h.advance(1000);
  EXPECT_EQ(p.connectionLabel(), "Connect");
  tapObject(g, "settingConnectionButton");
  g.h.advance(1000);
  ASSERT_EQ(social.logins.size(), 1u);
  social.answerLogin(false);
  g.h.advance(3000);
  EXPECT_TRUE(g.h.find("messageDialog"));
  EXPECT_FALSE(hooks::social().isConnected);
  EXPECT_TRUE(p.menu().connectButton->isVisible());
  online::server().social = nullptr;
}

TEST(PanelGate, OffAndroidTheConnectionWaitsForTheParentalGate) {
  Game g("phone");
  g.returningPlayer(1);
  online_test::ScriptedSocial social;
  g.start();
  online::server().social = &social;
  g.sb().getSceneAs<shell::MainMenu>(shell::MENU_SCENE)->onMenuShowed = [] {};
  g.h.advance(9500);
  tapObject(g, "settingButton");
  g.h.advance(1000);
  tapObject(g, "settingConnectionButton");
  g.h.advance(1500);
  EXPECT_TRUE(g.h.find("parentGate"));
  EXPECT_TRUE(social.calls.empty());
  g.back();  // cancels the gate: no connection
  g.h.advance(3000);
  EXPECT_TRUE(social.calls.empty());
  EXPECT_TRUE(records::loadTable<SettingsRecord>("settings.json"));  // saved on closing
  online::server().social = nullptr;
}

TEST(PanelPictures, OnEachScreenInBothLanguages) {
  // On the phones the settings take the same share of the width (the tall
  // phone shows the phone's panel grown with its frame, as the menu under it),
  // standing at the right edge and inside the screen's height.
  expectPanelPictures("settingButton", 1500, "settings", [](Game& g, const std::string& device) {
    auto* panel = g.h.find("settingPanel");
    ASSERT_TRUE(panel) << device;
    const auto b = panel->contentBounds();
    const double w = g.h.rt().contentWidth(), h = g.h.rt().contentHeight();
    if (device != "tablet") {
      EXPECT_NEAR((b.xMax - b.xMin) / w, 575.0 / 640, 0.01) << device;
    }
    EXPECT_NEAR(b.xMax, w + 2, 1) << device;
    EXPECT_GE(b.yMin, 0) << device;
    EXPECT_LE(b.yMax, h) << device;
  });
}

// One panel at a time: a ranking tap while the settings panel is on its way
// opens nothing (the leaderboard over the settings left the menu under a
// film that neither a tap nor the back key took away; random_run --program
// game --seed 12 --events 40000, event 918), and each panel opens again once
// the other has gone.
TEST(SettingsPanel, TheMenuOpensOnePanelAtATime) {
  Panel p;
  auto& g = p.g;
  p.startMenu();
  tapObject(g, "settingButton");
  // At once after it: the film, modal from its first frame, takes the tap,
  // which closes the panel as a tap on the film does.
  tapObject(g, "menu-ranking");
  g.h.advance(1000);
  EXPECT_FALSE(g.h.find("rankingFilm"));
  g.h.advance(3000);
  EXPECT_FALSE(p.panel() && p.panel()->isVisible());
  tapObject(g, "menu-ranking");
  tapObject(g, "settingButton");  // the other way round: the ranking's film takes it and closes the ranking
  g.h.advance(1000);
  EXPECT_FALSE(p.panel() && p.panel()->isVisible());
  g.h.advance(3000);
  EXPECT_FALSE(g.h.find("leaderboard") && g.h.find("leaderboard")->isVisible());
  tapObject(g, "settingButton");
  g.h.advance(1000);
  ASSERT_TRUE(p.panel() && p.panel()->isVisible());
  g.back();
  g.h.advance(4000);
  EXPECT_FALSE(p.panel());
}

// On its way to another screen the menu opens no panel: the settings panel
// opened while the minigame menu was coming stayed over it with its slide
// cancelled, and no tap nor the back key closed it again (random_run
// --program game --seed 102 --events 3000, events 107-116).
TEST(SettingsPanel, NoPanelOpensWhileTheMenuIsLeaving) {
  Panel p;
  auto& g = p.g;
  p.startMenu();
  tapObject(g, "menu-minigame");
  tapObject(g, "settingButton");
  g.h.advance(2500);
  EXPECT_EQ(g.scene(), "minigame-scene");
  auto* panel = g.h.find("settingPanel");
  EXPECT_TRUE(!panel || !panel->isVisible());
}
