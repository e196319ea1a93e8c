/*
 * Takes two scene managers, one per generation of scene class, through changes, removals and
 * overlays, and checks the order in which scenes hear of each step. Recording scenes append to a
 * log owned by the test, so the steps of two scenes can be compared as one list. Most tests
 * register factories, go to a first scene, clear the log, start the change under test and advance
 * the harness clock past its end. Reading the log before that end shows which steps wait for the
 * effect.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/display/display_object.h"
#include "engine/display/shapes.h"
#include "engine/display/text.h"
#include "engine/input/input.h"
#include "engine/scene/layers.h"
#include "engine/scene/old_scene_manager.h"
#include "engine/scene/scene_manager.h"
#include "tests/support/harness.h"

using namespace engine;
using testing_support::Harness;

namespace {

using Log = std::vector<std::string>;

// A leaf with a size and no picture, to be hit by touches.
class Pad : public DisplayObject {
 public:
  double width() const override { return 200; }
  double height() const override { return 200; }
};

// Newer generation: logs "name:event[.phase]".
class NewScene : public Scene {
 public:
  explicit NewScene(Log& log) : log_(log) {}
  void create(SceneEvent& e) override { note(e); }
  void show(SceneEvent& e) override {
    note(e);
    // A change calls show twice, for "will" and "did". Keeping the params of "did" shows that they
    // last until the change is over.
    if (e.phase == "did") lastParams = e.paramsJson();
  }
  void hide(SceneEvent& e) override {
    note(e);
    // Runs after the log entry and from inside the manager's call to hide, so a test can change
    // the manager's scenes at that very moment.
    if (e.phase == "did" && onHideDid) onHideDid();
  }
  void destroy(SceneEvent& e) override { note(e); }
  nlohmann::json lastParams;
  std::function<void()> onHideDid;

 private:
  // An event without a phase gets no dot: scene "b" logs "b:create", but "b:show.will" for the
  // first half of a show.
  void note(SceneEvent& e) { log_.push_back(sceneName() + ":" + e.name + (e.phase.empty() ? "" : "." + e.phase)); }
  // Shared by the scenes of a test and held by reference, so the log must live as long as any
  // scene that can still be called.
  Log& log_;
};

// Older generation: logs "name:phase"; enter keeps its params.
class OldOne : public OldScene {
 public:
  explicit OldOne(Log& log) : log_(log) {}
  void createScene(OldSceneEvent& e) override {
    note(e);
    ++creates;
    auto pad = std::make_shared<Pad>();
    pad->name = sceneName() + ".pad";
    pad->setPosition(384, 512);
    // Counts touch events, not taps: one tap adds 2, for its began and its ended.
    pad->onTouch([this](TouchEvent&) {
      ++touches;
      return true;
    });
    e.view->insert(pad);
  }
  void willEnterScene(OldSceneEvent& e) override { note(e); }
  void enterScene(OldSceneEvent& e) override {
    note(e);
    enterParams = e.paramsJson();
  }
  void exitScene(OldSceneEvent& e) override { note(e); }
  void didExitScene(OldSceneEvent& e) override {
    note(e);
    // The purge is asked for while the manager is still inside this scene's own phase call, so mgr
    // must be set by then.
    if (purgeSelfOnDidExit) mgr->purgeScene(sceneName());
  }
  void destroyScene(OldSceneEvent& e) override { note(e); }
  // Two names meet here: sceneName() is the scene below, e.sceneName the overlay. With "game"
  // shown over "map" the entry is "map:overlayBegan(game)".
  void overlayBegan(OldSceneEvent& e) override { log_.push_back(sceneName() + ":overlayBegan(" + e.sceneName + ")"); }
  void overlayEnded(OldSceneEvent& e) override { log_.push_back(sceneName() + ":overlayEnded(" + e.sceneName + ")"); }
  // The scene's own function, called between load and the change.
  void prepare(int page) { prepared = page; }

  // The counters belong to the scene object, not to its view, so they run on through a purge. A
  // prepared of -1 means prepare has not been called.
  int creates = 0, touches = 0, prepared = -1;
  bool purgeSelfOnDidExit = false;
  OldSceneManager* mgr = nullptr;
  nlohmann::json enterParams;

 private:
  void note(OldSceneEvent& e) { log_.push_back(sceneName() + ":" + std::string(nameOf(e.phase))); }
  Log& log_;
};

// Member order matters: mgr is built from the harness's runtime and its scenes write to log, so it
// comes last and is destroyed first. The factories capture this, so a fixture must stay where it
// was built.
struct OldFixture {
  Harness h;
  Log log;
  OldSceneManager mgr{h.rt()};
  OldFixture() {
    for (const char* n : {"menu", "map", "game"})
      mgr.addScene(n, [this] {
        auto s = std::make_shared<OldOne>(log);
        s->mgr = &mgr;
        return s;
      });
  }
  OldOne* scene(const std::string& n) { return mgr.getSceneAs<OldOne>(n); }
};

}  // namespace

// Without an effect the whole change happens inside gotoScene; with one, the two "did" events wait
// for its end.
TEST(NewSceneManager, PhaseOrderWithAndWithoutEffect) {
  for (bool withEffect : {false, true}) {
    SCOPED_TRACE(withEffect ? "flipFadeOutIn" : "none");
    Harness h;
    Log log;
    SceneManager mgr(h.rt());
    for (const char* n : {"a", "b"}) mgr.addScene(n, [&log] { return std::make_shared<NewScene>(log); });
    mgr.gotoScene("a");
    log.clear();
    mgr.gotoScene("b", {withEffect ? "flipFadeOutIn" : "", 300, makeParams({{"pageIndex", 2}})});
    Log before = {"b:create", "a:hide.will", "b:show.will"};
    Log after = {"a:hide.did", "b:show.did"};
    if (withEffect) {
      EXPECT_EQ(log, before);
      EXPECT_TRUE(mgr.isChanging());
      // 280 ms is just short of the 300 ms effect, so nothing may be added yet; 40 more make 320
      // and end it.
      h.advance(280);
      EXPECT_EQ(log, before);
      h.advance(40);
    }
    before.insert(before.end(), after.begin(), after.end());
    EXPECT_EQ(log, before);
    EXPECT_FALSE(mgr.isChanging());
    EXPECT_EQ(mgr.currentName(), "b");
    EXPECT_EQ(mgr.getSceneAs<NewScene>("b")->lastParams["pageIndex"], 2);
    // The effect alters the views on the way, so the end state is checked too: the old view
    // hidden, the new one back at full alpha and scale.
    EXPECT_FALSE(mgr.getScene("a")->view()->isVisible());
    EXPECT_TRUE(mgr.getScene("b")->view()->isVisible());
    EXPECT_DOUBLE_EQ(mgr.getScene("b")->view()->alpha(), 1);
    EXPECT_DOUBLE_EQ(mgr.getScene("b")->view()->xScale(), 1);
  }
}

TEST(NewSceneManager, RemoveFromHideDidThenRecreate) {
  Harness h;
  Log log;
  SceneManager mgr(h.rt());
  for (const char* n : {"splash", "chart"}) mgr.addScene(n, [&log] { return std::make_shared<NewScene>(log); });
  mgr.gotoScene("splash");
  // The scene is removed from within its own hide call, while the change that hides it is still
  // finishing.
  mgr.getSceneAs<NewScene>("splash")->onHideDid = [&] { mgr.removeScene("splash"); };
  mgr.gotoScene("chart", {"flipFadeOutIn", 300, {}});
  h.advance(400);
  EXPECT_EQ(mgr.getScene("splash"), nullptr);
  EXPECT_EQ(log.back(), "chart:show.did");
  EXPECT_NE(std::find(log.begin(), log.end(), "splash:destroy"), log.end());
  EXPECT_EQ(sceneLayer(h.stage()).numChildren(), 1u);  // only the chart's view
  log.clear();
  // removeScene drops the scene object but not its registration, so going there again starts with
  // a fresh create.
  mgr.gotoScene("splash");
  EXPECT_EQ(log.front(), "splash:create");
}

TEST(NewSceneManager, ViewsSitUnderTheTopLayer) {
  Harness h;
  Log log;
  SceneManager mgr(h.rt());
  auto toast = Group::make();
  // The top layer is filled before any scene is shown, yet the scene layer must still have the
  // lower index in the stage.
  topLayer(h.stage()).insert(toast);
  mgr.addScene("a", [&log] { return std::make_shared<NewScene>(log); });
  mgr.gotoScene("a");
  Stage& st = h.stage();
  EXPECT_LT(st.indexOf(&sceneLayer(st)), st.indexOf(&topLayer(st)));
  EXPECT_EQ(mgr.getScene("a")->view()->parent(), &sceneLayer(st));
}

TEST(NewSceneManager, Errors) {
  Harness h;
  SceneManager mgr(h.rt());
  Log log;
  mgr.addScene("a", [&log] { return std::make_shared<NewScene>(log); });
  EXPECT_THROW(mgr.gotoScene("nowhere"), std::invalid_argument);
  EXPECT_THROW(mgr.gotoScene("a", {"spin", 300, {}}), std::invalid_argument);
  // An unknown effect is refused before the valid scene "a" is touched: not even its create has
  // run.
  EXPECT_TRUE(log.empty());
}

TEST(OldSceneManager, PhaseOrderWithAndWithoutEffectAndParams) {
  for (const char* effect : {"", "fade", "crossFade", "zoomOutInFade", "slideUp"}) {
    SCOPED_TRACE(effect);
    OldFixture f;
    f.mgr.gotoScene("menu");
    f.log.clear();
    f.mgr.gotoScene("map", effect, 300, makeParams({{"previousStars", 3}, {"isRetry", true}}));
    Log before = {"menu:exitScene", "map:createScene", "map:willEnterScene"};
    Log all = before;
    all.insert(all.end(), {"menu:didExitScene", "map:enterScene"});
    if (*effect) {
      EXPECT_EQ(f.log, before);
      // The current name switches as the change starts, well before enterScene.
      EXPECT_EQ(f.mgr.currentName(), "map");
      // 150 ms is the middle of the change, where effects that run one view after the other swap
      // them; no phase is tied to that point. 160 more pass the end at 300.
      f.h.advance(150);
      EXPECT_EQ(f.log, before);
      f.h.advance(160);
    }
    EXPECT_EQ(f.log, all);
    EXPECT_EQ(f.scene("map")->enterParams["previousStars"], 3);
    EXPECT_EQ(f.scene("map")->enterParams["isRetry"], true);
    // The menu stays loaded and hidden.
    EXPECT_TRUE(f.mgr.isLoaded("menu"));
    EXPECT_FALSE(f.scene("menu")->view()->isVisible());
    EXPECT_EQ(f.mgr.previousName(), "menu");
  }
}

TEST(OldSceneManager, EffectsMoveTheViewsMidway) {
  struct Case {
    const char* effect;
    // Worked for 100 of 400 ms: fade gives the old view the first 200 ms, so its alpha is 1 -
    // 100/200 = 0.5, while crossFade uses all 400 and gives 0.75. slideLeft has moved a quarter of
    // a 768 wide stage, so the old view is at -192 and the new one at 768 - 192 = 576. slideDown
    // brings the new view from -1024 to -1024 + 256 = -768.
    double oldAlpha, newAlpha, oldX, newX, newY, newXScale;
  };
  // At 1/4 of 400 ms (100 ms): sequential effects are still on the old view.
  const Case cases[] = {
      {"fade", 0.5, 0, 0, 0, 0, 1},
      {"crossFade", 0.75, 0.25, 0, 0, 0, 1},
      {"flipFadeOutIn", 0.5, 0, 192, 384, 0, 0},
      {"slideLeft", 1, 1, -192, 576, 0, 1},
      {"slideRight", 1, 1, 192, -576, 0, 1},
      {"slideDown", 1, 1, 0, 0, -768, 1},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.effect);
    OldFixture f;
    f.mgr.gotoScene("menu");
    f.mgr.gotoScene("map", c.effect, 400);
    f.h.advance(100);
    Group* o = f.scene("menu")->view();
    Group* n = f.scene("map")->view();
    EXPECT_NEAR(o->alpha(), c.oldAlpha, 0.05);
    EXPECT_NEAR(n->alpha(), c.newAlpha, 0.05);
    // A slide covers 768 units in 400 ms, about 1.9 a millisecond, so 10 units allow for roughly 5
    // ms.
    EXPECT_NEAR(o->x(), c.oldX, 10);
    EXPECT_NEAR(n->x(), c.newX, 10);
    EXPECT_NEAR(n->y(), c.newY, 10);
    EXPECT_NEAR(n->xScale(), c.newXScale, 0.05);
  }
}

TEST(OldSceneManager, LoadWithoutShowThenPrepareThenEnter) {
  OldFixture f;
  f.mgr.gotoScene("menu");
  f.log.clear();
  // Loading runs createScene and nothing else: the view stays hidden and the current scene hears
  // nothing.
  auto* map = f.mgr.loadSceneAs<OldOne>("map");
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(f.log, Log{"map:createScene"});
  EXPECT_FALSE(map->view()->isVisible());
  EXPECT_EQ(f.mgr.currentName(), "menu");
  map->prepare(4);
  f.mgr.gotoScene("map", "fade", 300);
  f.h.advance(320);
  // No second create; the prepared state is still there.
  EXPECT_EQ(map->creates, 1);
  EXPECT_EQ(map->prepared, 4);
  EXPECT_EQ(f.log.back(), "map:enterScene");
}

TEST(OldSceneManager, PurgeRecreatesAndSelfPurgeOnDidExit) {
  OldFixture f;
  f.mgr.gotoScene("menu");
  f.mgr.gotoScene("map");
  f.mgr.purgeScene("menu");
  EXPECT_EQ(f.log.back(), "menu:destroyScene");
  EXPECT_FALSE(f.mgr.isLoaded("menu"));
  OldOne* menu = f.scene("menu");
  ASSERT_NE(menu, nullptr);  // the object stays; only its view went
  EXPECT_EQ(f.h.find("menu.pad"), nullptr);
  f.mgr.gotoScene("menu");
  // The same object counts 2 creates, so the pointer taken after the purge is still good once the
  // view is rebuilt.
  EXPECT_EQ(menu->creates, 2);
  EXPECT_NE(f.h.find("menu.pad"), nullptr);

  // The game purges itself when its exit is done, with an effect running.
  f.mgr.gotoScene("game");
  f.scene("game")->purgeSelfOnDidExit = true;
  f.log.clear();
  f.mgr.gotoScene("map", "zoomOutInFade", 300);
  f.h.advance(320);
  // No "map:createScene" here, as map has been loaded since the start of the test. The destroy
  // falls between didExitScene and enterScene because the purge runs inside didExitScene.
  EXPECT_EQ(f.log, (Log{"game:exitScene", "map:willEnterScene", "game:didExitScene", "game:destroyScene",
                        "map:enterScene"}));
  EXPECT_FALSE(f.mgr.isLoaded("game"));
  EXPECT_EQ(f.mgr.currentName(), "map");
}

TEST(OldSceneManager, NoTouchesDuringAChange) {
  OldFixture f;
  f.mgr.gotoScene("menu");
  // A touch on the top layer still works during the change.
  auto dialog = std::make_shared<Pad>();
  dialog->setPosition(100, 100);
  int dialogTouches = 0;
  dialog->onTouch([&](TouchEvent&) { return ++dialogTouches, true; });
  topLayer(f.h.stage()).insert(dialog);

  // A drag focused on the menu's pad loses its focus when the change starts.
  auto* menuPad = f.h.find("menu.pad");
  f.h.touchBegan(384, 512);
  f.h.stage().setFocus(menuPad, 0);
  // Read after the touch began, so that event is already in the count and anything later would
  // show as a difference.
  int before = f.scene("menu")->touches;
  f.mgr.gotoScene("map", "crossFade", 300);
  f.h.touchMoved(390, 512);
  f.h.touchEnded(390, 512);
  // Both scenes have a pad at this point, so the tap would reach one of them if touches were let
  // through.
  f.h.tap(384, 512);
  f.h.tap(100, 100);
  EXPECT_EQ(f.scene("menu")->touches, before);
  EXPECT_EQ(f.scene("map")->touches, 0);
  EXPECT_GE(dialogTouches, 1);
  f.h.advance(300);
  f.h.tap(384, 512);
  EXPECT_EQ(f.scene("map")->touches, 2);  // began and ended
  EXPECT_EQ(f.scene("menu")->touches, before);
}

TEST(OldSceneManager, OverlayAndRetryPhases) {
  OldFixture f;
  f.mgr.gotoScene("map");
  f.log.clear();
  f.mgr.showOverlay("game", "fade", 200);
  f.h.advance(220);
  // The scene below gets no exit phases, just overlayBegan once the overlay has entered, and it
  // stays the current one.
  EXPECT_EQ(f.log, (Log{"game:createScene", "game:willEnterScene", "game:enterScene", "map:overlayBegan(game)"}));
  EXPECT_EQ(f.mgr.currentName(), "map");
  f.log.clear();
  f.mgr.hideOverlay();
  EXPECT_EQ(f.log, (Log{"game:exitScene", "game:didExitScene", "map:overlayEnded(game)"}));

  // A retry calls the live scene's phases by hand: destroy, create, enter.
  f.log.clear();
  f.mgr.runPhase("map", OldScenePhase::DestroyScene);
  EXPECT_EQ(f.h.find("map.pad"), nullptr);
  f.mgr.runPhase("map", OldScenePhase::CreateScene);
  // runPhase runs the single phase asked for: no willEnterScene comes before this enterScene.
  f.mgr.runPhase("map", OldScenePhase::EnterScene, makeParams({{"isRetry", true}}));
  EXPECT_EQ(f.log, (Log{"map:destroyScene", "map:createScene", "map:enterScene"}));
  EXPECT_NE(f.h.find("map.pad"), nullptr);
  EXPECT_EQ(f.scene("map")->enterParams["isRetry"], true);
  EXPECT_EQ(f.mgr.currentName(), "map");
}

// A change whose old view shows in its first half only (a fade; the chart's
// splash flipping away) lets that view's pictures go at the middle, before
// the new view draws its own: a gradient and a text of the old view are made
// again only when it shows again. One that shows the old view throughout (a
// cross-fade) keeps them. (A flip scales the old view, which makes its
// pictures again on the way anyway.)
TEST(NewSceneManager, TheOldViewsPicturesGoAtTheMiddleOfAChangeThatHidesIt) {
  for (const char* effect : {"fade", "crossFade"}) {
    SCOPED_TRACE(effect);
    const bool hides = std::string(effect) != "crossFade";
    // Uses a harness that draws, since the raster counts rise when pictures are made for drawing.
    Harness h(testing_support::drawingAt(320, 480));
    Log log;
    SceneManager mgr(h.rt());
    for (const char* n : {"a", "b"}) mgr.addScene(n, [&log] { return std::make_shared<NewScene>(log); });
    mgr.gotoScene("a");
    auto bg = Rect::make(320, 480);
    bg->setFillGradient({0.8, 0.9, 1, 1}, {0.4, 0.7, 0.8, 1});
    bg->setPosition(160, 240);
    mgr.getScene("a")->view()->insert(bg);
    auto title = Text::make(TextOptions{.text = "กอ ไก่", .fontSize = 40});
    title->setPosition(160, 240);
    mgr.getScene("a")->view()->insert(title);
    // Lets the first scene be drawn, so each picture has been made once before the change.
    h.advance(50);
    ASSERT_EQ(bg->rasterCount(), 1);
    ASSERT_EQ(title->rasterCount(), 1);
    mgr.gotoScene("b", {effect, 300, {}});
    // 120 ms is still before the middle, at 150 of 300.
    h.advance(120);  // the first half: the old view still draws from its pictures
    EXPECT_EQ(bg->rasterCount(), 1);
    h.advance(400);
    mgr.gotoScene("a");
    h.advance(50);
    // The count adds up over the object's life: after a fade the picture is made a second time,
    // giving 2; after a cross-fade the first one is still in use, giving 1.
    EXPECT_EQ(bg->rasterCount(), hides ? 2 : 1);
    EXPECT_EQ(title->rasterCount(), hides ? 2 : 1);
  }
}
