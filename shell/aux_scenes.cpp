#include "shell/aux_scenes.h"

#include <algorithm>

#include "engine/core/runtime.h"
#include "engine/native/device.h"
#include "engine/display/image.h"
#include "engine/display/shapes.h"
#include "engine/physics/physics.h"
#include "foundation/constants.h"
#include "foundation/global.h"
#include "foundation/hooks/entry.h"
#include "foundation/hooks/scenes.h"
#include "foundation/hooks/sound.h"
#include "foundation/hooks/texts.h"
#include "foundation/sound_player.h"
#include "modules/common/layout.h"
#include "shell/back_key.h"
#include "shell/game_entry.h"
#include "shell/main_menu.h"
#include "shell/message_dialogs.h"
#include "shell/scene_changes.h"
#include "shell/screen_pictures.h"
#include "shell/shell_state.h"
#include "ui/vbutton.h"

namespace shell {

namespace {

// Reads Global().language at the moment of the call, so a text already made keeps its language
// until its scene is created again.
std::string tx(const TextPair& t) { return std::string(Tx(t, Global().language)); }

std::shared_ptr<engine::Text> addText(engine::Group& view, const std::string& s, double size, double y,
                                      const std::string& hex = "2c3e50") {
  auto t = NewText(s, std::string(PRIMARY_FONT), size);
  t->setFillColor(ConvHexColorRGBA(hex));
  t->setPosition(engine::rt().contentWidth() / 2.0, y);
  view.insert(t);
  return t;
}

const TextPair kComing = {"หน้านี้กำลังสร้าง", "This screen is coming soon"};
const TextPair kMenuNote = {"เมนูกำลังจะมา", "The menu is on its way"};
const TextPair kChooseLanguage = {"เลือกภาษา", "Choose a language"};

}  // namespace

// --- tech-demo screen -------------------------------------------------------------

void TechMenuScene::createScene(engine::OldSceneEvent& e) { e.view->insert(MenuBackground()); }

// The picker is made on the first entry only and held by the member; later entries go straight on
// to the buttons and the music.
void TechMenuScene::enterScene(engine::OldSceneEvent& e) {
  if (!picker) {
    LanguageDialogOptions o;
    o.keepDialog = true;
    o.noCloseButton = true;
    picker = ShowLanguageDialog(o);
    // The film belongs to the view but is not drawn, so the menu background shows undimmed behind
    // the picker.
    picker->filmRect->setVisible(false);
    // Film and picker leave and come back with the scene.
    e.view->insert(picker->filmRect);
    e.view->insert(picker);
  }
  // The group is made by GameEntry::Initialize, which start() runs before it enters this scene; a
  // null group is skipped.
  if (auto& g = Global().backBtnGroup) g->setVisible(true);
  Global().homeButtonOnRelease = [] { Exit(); };
  // ExitHandler() rather than a lambda calling Exit, so that IsExitHandler still recognises it.
  Global().onDeviceBackBtn = ExitHandler();
  // Music already on the channel is not started again but faded to the player's volume, so coming
  // back does not restart the tune.
  if (auto* sp = dynamic_cast<SoundPlayer*>(hooks::sound().soundPlayer.get())) {
    if (!sp->isChannelPlaying(BGM_CHANNEL)) sp->play(MENU_BGM);
    else sp->fade(BGM_CHANNEL, 1000, Global().settings.bgmVolume);
  }
}

// --- re-entry scene ----------------------------------------------------------------

void MenuDummyScene::createScene(engine::OldSceneEvent& e) { e.view->insert(MenuBackground()); }

void MenuDummyScene::enterScene(engine::OldSceneEvent&) {
  auto& sb = *Global().storyboard;
  // The menu is purged while this scene is in front, so the change that follows creates its view
  // afresh instead of showing the old one.
  sb.purgeScene(MENU_SCENE);
  Global().nextScene = MENU_SCENE;
  sb.gotoScene(MENU_SCENE);
}

// --- sensor test scene -------------------------------------------------------------

void SentenceScene::enterScene(engine::OldSceneEvent& e) {
  // Without a current entry there is no physics world; the boxes then get no body but can still be
  // tapped.
  auto* entry = GameEntry::current();
  // Boxes 60 wide placed every 70 leave a gap of 10 between neighbours.
  for (double x : {70.0, 140.0, 210.0, 280.0}) {
    auto box = engine::Rect::make(60, 30);
    box->setFillColor(ConvHexColorRGBA("ff8800"));
    box->setPosition(x, 0);
    box->name = "sensorBox";
    e.view->insert(box);
    if (entry) {
      engine::physics::BodyOptions bo;
      bo.type = engine::physics::BodyType::Static;
      bo.isSensor = true;
      entry->physics().addBody(box, bo);
    }
    box->onTap([](engine::TapEvent&) {
      Global().storyboard->gotoScene(MENU_SCENE);
      return true;
    });
    boxes.push_back(box);
  }
}

// enterScene makes four new boxes on each visit, so they must go here, or a second visit would add
// four more on top.
void SentenceScene::exitScene(engine::OldSceneEvent&) {
  for (auto& b : boxes) b->removeSelf();
  boxes.clear();
}

// --- stand-ins ----------------------------------------------------------------------

void PlaceholderScene::createScene(engine::OldSceneEvent& e) {
  auto& view = *e.view;
  view.insert(MenuBackground());
  const double h = engine::rt().contentHeight();
  auto panel = engine::RoundedRect::make(engine::rt().contentWidth() * 0.8, h * 0.3, 24);
  panel->setFillColor(ConvHexColorRGBA("ffffff", 0.85));
  panel->setPosition(engine::rt().contentWidth() / 2.0, h * 0.45);
  view.insert(panel);
  if (!languageChoice_) {
    addText(view, Tx(title_, Global().language), 52, h * 0.40);
    addText(view, tx(homeToMenu_ ? kComing : kMenuNote), 30, h * 0.50, "5d6d7e");
    return;
  }
  // Both languages are shown, since none has been chosen yet.
  addText(view, title_[0], 40, h * 0.36);
  addText(view, title_[1], 40, h * 0.41);
  const double y = h * 0.50;
  const double w = engine::rt().contentWidth();
  const std::pair<const char*, Language> choices[] = {{"ไทย", Language::Thai}, {"English", Language::English}};
  for (int i = 0; i < 2; ++i) {
    ui::ButtonOptions bo;
    bo.label = choices[i].first;
    bo.width = 200;
    bo.height = 64;
    bo.fontSize = 34;
    // Copied out, because choices is a local array that is gone by the time the button is
    // released.
    const Language l = choices[i].second;
    bo.onRelease = [l](ui::ButtonEvent&) {
      // settings.language is the choice that gets saved, and start() opens the language screen
      // while it is unset; Global().language is what texts use right now. Both are set before the
      // shell is built.
      Global().settings.language = l;
      Global().language = l;
      SaveSettings();
      // start() leaves without building the shell when no language is set, so it is built here,
      // before the menu opens. With the shell already built the call returns at once.
      if (auto* entry = GameEntry::current()) entry->Initialize();
      Global().nextScene = MENU_SCENE;
      Global().storyboard->gotoScene(MENU_SCENE, "fade", 300);
    };
    auto b = ui::vbutton::New(bo);
    b->name = i == 0 ? "chooseThai" : "chooseEnglish";
    // The centres are 260 apart and the buttons 200 wide, which leaves 60 between them.
    b->setPosition(w / 2 + (i == 0 ? -130 : 130), y);
    view.insert(b);
  }
}

void PlaceholderScene::enterScene(engine::OldSceneEvent&) {
  if (languageChoice_) return;  // the platform's back key until the shell is built
  if (homeToMenu_) {
    // The screen left switched the back key off for the change of screens.
    Global().backButtonDisabled = false;
    ShowBackButton(false);
    auto home = [] {
      Global().nextScene = MENU_SCENE;
      Global().storyboard->gotoScene(MENU_SCENE, "fade", 300);
    };
    Global().homeButtonOnRelease = home;
    Global().onDeviceBackBtn = home;
  } else {
    HideBackButton();
    Global().onDeviceBackBtn = nullptr;  // the exit dialog
  }
}

void RegisterEntryScenes(engine::OldSceneManager& sb) {
  sb.addScene(TECH_MENU_SCENE, [] { return std::make_shared<TechMenuScene>(); });
  sb.addScene("menudummyscene", [] { return std::make_shared<MenuDummyScene>(); });
  sb.addScene("sentence-scene", [] { return std::make_shared<SentenceScene>(); });
  if (!sb.hasScene(MENU_SCENE)) sb.addScene(MENU_SCENE, [] { return std::make_shared<MainMenu>(); });
  if (!sb.hasScene(SELECT_LANG_SCENE))
    sb.addScene(SELECT_LANG_SCENE, [] { return std::make_shared<PlaceholderScene>(kChooseLanguage, true, false); });
  std::vector<std::string> targets = {"mapscene",   "mapswiper",   "minigame-scene", "loadingscene",
                                      "trainscene", "freewritescene", "selectscene", "chantscene", "galleryscene"};
  for (int i = 1; i <= 10; ++i) targets.push_back("minigame" + std::to_string(i));
  for (const auto& name : targets) {
    if (sb.hasScene(name)) continue;
    // The name is captured by value because the loop ends long before the scene is made. It serves
    // as the title in both languages, and the scene copies it into strings of its own.
    sb.addScene(name, [name] {
      return std::make_shared<PlaceholderScene>(TextPair{name, name}, false, true);
    });
  }
}

}  // namespace shell
