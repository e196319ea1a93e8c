// The preloader, the debug overlays, the rotation fix and the scene template.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/audio/audio.h"
#include "engine/display/shapes.h"
#include "engine/display/text.h"
#include "engine/io/files.h"
#include "engine/native/device.h"
#include "engine/scene/old_scene_manager.h"
#include "foundation/assetloader.h"
#include "foundation/config.h"
#include "foundation/debug_console.h"
#include "foundation/debugger.h"
#include "foundation/global.h"
#include "foundation/hooks/log.h"
#include "foundation/rotation_fix.h"
#include "foundation/scene_template.h"
#include "tests/modules/png.h"
#include "tests/support/harness.h"
#include "tests/support/wav.h"

namespace {

namespace fs = std::filesystem;

// Gives the loader a temporary resource directory with three small images and one sound, and a
// simulated audio device. Members are destroyed in reverse order, so the loader goes before the
// audio it points to, and both go before the harness whose runtime they use.
struct Preloader : ::testing::Test {
  testing_support::Harness h;
  fs::path res = testing_support::makeTempDir("loader-res");
  std::unique_ptr<engine::audio::Audio> audio;
  std::vector<std::string> logged;
  AssetLoader loader;
  void SetUp() override {
    ResetGlobal();
    engine::io::setResourceDir(res);
    for (const char* p : {"images/a.png", "images/b.png", "images/c.png"}) test_png::write(res / p, 8, 8);
    testing_support::writeWav(res / "sounds/pop.wav", 100);
    audio = std::make_unique<engine::audio::Audio>(h.rt(), engine::audio::Audio::simulated(h.rt()));
    loader.setAudio(audio.get());
    // Collects the loader's messages so the tests can compare them word for word.
    loader.log = [this](const std::string& s) { logged.push_back(s); };
  }
  void TearDown() override {
    engine::io::setResourceDir({});
    fs::remove_all(res);
  }
};

TEST_F(Preloader, OneFilePerStepWithProgress) {
  loader.init({"images/a.png", "images/b.png", "sounds/pop.wav", "images/c.png"});
  std::vector<int> progress;
  // loadIndex counts from 1 and names the next file to load, so the loop ends once it passes
  // loadCount. With four files the steps report 25, 50, 75 and 100, and loadIndex stops at 5.
  while (loader.loadIndex <= loader.loadCount) {
    loader.loadChunk();
    progress.push_back(loader.progress());
  }
  EXPECT_EQ(progress, (std::vector<int>{25, 50, 75, 100}));
  EXPECT_EQ(loader.loadIndex, 5);
  EXPECT_EQ(loader.imgChunk.size(), 3u);
  // Loaded images are put on the stage but kept hidden, so preloading shows nothing to the player.
  EXPECT_FALSE(loader.imgChunk[0]->isVisible());
  EXPECT_EQ(loader.imgChunk[0]->parent(), &h.stage());
  ASSERT_EQ(loader.sndChunk.size(), 1u);
  // pathChunk lists sounds only, in step with sndChunk; cleanSoundChunk looks a sound up by this
  // path. data counts images and sounds together.
  EXPECT_EQ(loader.pathChunk, std::vector<std::string>{"sounds/pop.wav"});
  EXPECT_EQ(loader.data.size(), 4u);
  loader.loadChunk();  // past the end: nothing
  EXPECT_EQ(loader.loadIndex, 5);
}

TEST_F(Preloader, FailuresAndOtherPathsUseUpTheirStep) {
  // The first path is neither an image nor a sound: it uses a step without a message. The two
  // missing files use theirs with a message each, so loadIndex goes from 1 to 4 and data stays
  // empty.
  loader.init({"data/x.xml", "images/missing.png", "sounds/missing.wav"});
  loader.loadChunk();
  EXPECT_EQ(loader.loadIndex, 2);
  EXPECT_TRUE(logged.empty());
  loader.loadChunk();
  loader.loadChunk();
  EXPECT_EQ(loader.loadIndex, 4);
  EXPECT_TRUE(loader.data.empty());
  EXPECT_EQ(logged, (std::vector<std::string>{"*** ERROR *** Unable to load image images/missing.png",
                                              "*** ERROR *** Unable to load sound sounds/missing.wav"}));
  // An empty list still resets the counter to 1.
  loader.loadAll({});
  EXPECT_EQ(loader.loadIndex, 1);
  loader.init({"images/a.png", "images/b.png"});
  // After shutdown the pending list is dropped: the next step loads nothing, although two files
  // were waiting.
  loader.shutdown();
  loader.loadChunk();
  EXPECT_TRUE(loader.imgChunk.empty());
}

TEST_F(Preloader, CleaningSoundsDisposesOnce) {
  loader.loadAll({"sounds/pop.wav", "sounds/pop.wav"});
  ASSERT_EQ(loader.sndChunk.size(), 2u);
  // Both handles are copied first, so their disposed flags can be read after the loader has
  // changed its lists.
  auto first = loader.sndChunk[0], second = loader.sndChunk[1];
  // The same path was loaded twice as two separate sounds. One call disposes the first that is
  // still alive, so two calls are needed to free both.
  loader.cleanSoundChunk("sounds/pop.wav");
  EXPECT_TRUE(first->disposed);
  EXPECT_FALSE(second->disposed);
  loader.cleanSoundChunk("sounds/pop.wav");
  EXPECT_TRUE(second->disposed);
  loader.cleanSoundChunk("sounds/never.wav");

  loader.loadAll({"sounds/pop.wav"});
  auto third = loader.sndChunk.back();
  loader.cleanAllSoundChunk();
  EXPECT_TRUE(third->disposed);
  EXPECT_TRUE(loader.sndChunk.empty());
  logged.clear();
  loader.cleanSoundChunk("sounds/pop.wav");  // nothing left to dispose
  // Three is two positions from the first loadAll plus one from the second: the paths stay listed
  // even after cleanAllSoundChunk has emptied sndChunk.
  EXPECT_EQ(logged.size(), 3u);              // each position with the path is logged, nothing is disposed
}

// Turns DEBUG on, without which LineConsole::make gives nothing, and sets a secret so that the log
// tests have something to hide. The configuration is shared by the whole program, so TearDown puts
// the defaults back.
struct Overlays : ::testing::Test {
  testing_support::Harness h;
  void SetUp() override {
    ResetGlobal();
    AppConfig c;
    c.DEBUG = true;
    c.APP_SECRET = Secret("s3cr3t-value");
    SetConfig(c);
  }
  void TearDown() override { SetConfig(AppConfig{}); }
};

TEST_F(Overlays, NothingIsMadeWhileDebugIsOffAndTheGraphStartsHidden) {
  SetConfig(AppConfig{});
  // With DEBUG off the console is not made and the result is empty, so a caller must test it
  // before use. The profiler is made all the same, but hidden until toggled.
  EXPECT_FALSE(debugger::LineConsole::make());
  auto p = debugger::Profiler::load();
  ASSERT_TRUE(p);
  EXPECT_FALSE(p->isVisible());
  p->toggleVisibility();
  EXPECT_TRUE(p->isVisible());
  p->toggleVisibility();
  EXPECT_FALSE(p->isVisible());
}

TEST_F(Overlays, LogLinesNeverShowASecret) {
  Debugger::load();
  dbg("token s3cr3t-value here");
  // Each message becomes a line break, its number, a bar, the text and a closing space. The secret
  // is replaced inside the message and the words around it stay.
  EXPECT_EQ(Debugger::loaded()->text(), "\n 1 | token (hidden) here ");
  Debugger::unload();
  // Joining stops at the first missing argument, so "b" is dropped, and a space follows each
  // argument taken.
  EXPECT_EQ(debugger::JoinArgs({"a", "2", std::nullopt, "b"}), "a 2 ");
}

TEST_F(Overlays, TheLogKeepsOnlyItsNewestLines) {
  auto& d = Debugger::load();
  const int extra = 20;
  // Writes 20 messages more than are kept. With the two-line message below, the total is
  // kKeptLines + 22 lines, so the 22 oldest go and the first one left is number 23, which is extra
  // + 3.
  for (int i = 0; i < static_cast<int>(Debugger::kKeptLines) + extra; ++i) dbg("line");
  dbg("two\nparts");  // a message with a break of its own counts as two lines
  const std::string& t = d.text();
  EXPECT_EQ(static_cast<std::size_t>(std::count(t.begin(), t.end(), '\n')), Debugger::kKeptLines);
  EXPECT_EQ(t.rfind("\n " + std::to_string(extra + 3) + " | line ", 0), 0u) << t.substr(0, 40);
  EXPECT_NE(t.find("| two\nparts "), std::string::npos);
  // lineCount counts messages, not lines of text, and is not lowered by trimming: kKeptLines + 20
  // single ones and the two-line one make kKeptLines + 21. Clearing starts the numbers again at 1.
  EXPECT_EQ(d.lineCount(), static_cast<int>(Debugger::kKeptLines) + extra + 1);
  d.clear();
  dbg("again");
  EXPECT_EQ(d.text(), "\n 1 | again ");
  Debugger::unload();
}

TEST_F(Overlays, LineConsoleScrollsAndSkipsTheEmptyMarker) {
  auto c = debugger::LineConsole::make();
  ASSERT_TRUE(c);
  c->init({.lineCount = 3});
  // With three lines the fourth message pushes the first one out and the others move up.
  for (const char* m : {"m1", "m2", "m3", "m4"}) c->append(m);
  std::vector<std::string> shown;
  for (auto& l : c->lines) shown.push_back(l->text());
  EXPECT_EQ(shown, (std::vector<std::string>{"m2", "m3", "m4"}));

  c->clear();
  // "#" is put on a hidden line and does not use it up: the next message takes the same line and
  // shows it again.
  c->append("#");
  EXPECT_FALSE(c->lines[0]->isVisible());
  c->append("next");
  EXPECT_EQ(c->lines[0]->text(), "next");
  EXPECT_TRUE(c->lines[0]->isVisible());
  c->append("key s3cr3t-value");
  EXPECT_EQ(c->lines[1]->text(), "key (hidden)");

  std::vector<std::string> printed;
  // This hook stands in for the usual output. While the console overrides dbg, a message goes to
  // both the console and this hook; after restore it goes to the hook alone.
  hooks::log().dbg = [&](const std::string& m) { printed.push_back(m); };
  c->override();
  dbg("both");
  c->restore();
  dbg("kept only");
  EXPECT_EQ(printed, (std::vector<std::string>{"both", "kept only"}));
  EXPECT_EQ(c->lines[2]->text(), "both");
}

TEST_F(Overlays, SteadySixtyFramesDrawAFlatLine) {
  double bytes = 2048 * 1024;
  // The memory figure comes from the function passed in, so 2048 * 1024 bytes shows as exactly
  // 2048 Kb.
  auto p = debugger::Profiler::load([&] { return bytes; });
  // One sample is taken for about a second of frames, and the extra 20 ms let the first one
  // complete. A line needs two points, so fpsLine is still empty here and appears after the next
  // second.
  h.advance(1020);
  ASSERT_EQ(p->fpsHistory.size(), 1u);
  EXPECT_NEAR(p->highFps, 60, 0.5);
  EXPECT_NEAR(p->lowFps, 60, 0.5);
  EXPECT_EQ(p->highFpsText->text(), "60 Fps");
  EXPECT_EQ(p->highMemText->text(), "2048 Kb");
  EXPECT_FALSE(p->fpsLine);
  h.advance(1000);
  ASSERT_TRUE(p->fpsLine);
  EXPECT_EQ(p->fpsLine->numPoints(), 2u);
  EXPECT_DOUBLE_EQ(p->fpsLine->point(0).y, p->fpsLine->point(1).y);
  EXPECT_NE(p->info->text().find("Avg Fps "), std::string::npos);
  // Seventy more seconds bring more samples than are kept, so the history stays at kHistory.
  h.advance(70000);
  EXPECT_EQ(p->fpsHistory.size(), debugger::Profiler::kHistory);
}

// The fix is loaded once for the whole program, so it is unloaded both before and after a test,
// the second time while the harness and its stage still exist.
struct Rotation : ::testing::Test {
  testing_support::Harness h;
  void SetUp() override {
    ResetGlobal();
    UnloadRotationFix();
  }
  void TearDown() override {
    UnloadRotationFix();
    engine::setDevice(engine::defaultDeviceProfile());
  }
  // The orientation event is queued as input; running one frame delivers it.
  void turn(const std::string& o) {
    h.rt().input().orientation(o);
    h.frame();
  }
};

TEST_F(Rotation, TurnsTheStageBetweenLandscapesAndCatchesUp) {
  turn("landscapeRight");
  LoadRotationFix(h.rt());
  // A turn takes about 600 ms. At 300 ms the stage is between 0 and -180. The turn back arrives
  // then and has to wait: at about 620 ms the first turn is complete and isRotated holds, and only
  // then does the second run back to 0.
  turn("landscapeLeft");
  h.advance(300);
  EXPECT_GT(h.stage().rotation(), -180);
  EXPECT_LT(h.stage().rotation(), 0);
  turn("landscapeRight");  // during the animation
  h.advance(320);
  EXPECT_TRUE(isRotated());
  h.advance(620);  // the caught-up turn back
  EXPECT_DOUBLE_EQ(h.stage().rotation(), 0);
  EXPECT_FALSE(isRotated());
  // Portrait is not a landscape, so the stage is left as it is.
  turn("portrait");
  h.advance(700);
  EXPECT_DOUBLE_EQ(h.stage().rotation(), 0);
}

TEST_F(Rotation, DisabledFixIgnoresTurnsButForceStillTurns) {
  turn("landscapeRight");
  LoadRotationFix(h.rt());
  Global().disableRotationFix = true;
  turn("landscapeLeft");
  h.advance(700);
  EXPECT_DOUBLE_EQ(h.stage().rotation(), 0);
  // The device is still in left landscape and its turn was ignored. Forcing reads the present
  // orientation and turns the stage despite the flag.
  ForceOrientationFix();
  h.advance(610);
  EXPECT_DOUBLE_EQ(h.stage().rotation(), -180);
  EXPECT_TRUE(isRotated());
}

TEST_F(Rotation, StartingInLeftLandscapeTurnsAtOnceOnlyOnAnIPad) {
  auto ipad = engine::defaultDeviceProfile();
  ipad.model = "iPad";
  engine::setDevice(ipad);
  turn("landscapeLeft");
  LoadRotationFix(h.rt());
  // No frame has run since loading, so the turn was set directly and not animated.
  EXPECT_DOUBLE_EQ(h.stage().rotation(), -180);
  EXPECT_TRUE(isRotated());
  UnloadRotationFix();
  // Turned back by hand, so the second half starts from 0. The device is still in left landscape,
  // and on the default device the same start is animated from 0 to -180.
  h.stage().setRotation(0);

  engine::setDevice(engine::defaultDeviceProfile());
  LoadRotationFix(h.rt());
  EXPECT_DOUBLE_EQ(h.stage().rotation(), 0);
  h.advance(300);
  EXPECT_LT(h.stage().rotation(), 0);
  h.advance(310);
  EXPECT_DOUBLE_EQ(h.stage().rotation(), -180);
}

TEST(SceneTemplateTest, BackReturnsToTheMenuAndExitTidiesUp) {
  testing_support::Harness h;
  ResetGlobal();
  auto sb = std::make_shared<engine::OldSceneManager>(h.rt());
  struct Menu : engine::OldScene {};
  sb->addScene("menuscene", [] { return std::make_shared<Menu>(); });
  sb->addScene("page", [] { return std::make_shared<SceneTemplate>(); });
  auto& g = Global();
  // The scene takes the manager and the two groups from Global(), so they must be in place before
  // gotoScene. Both groups start hidden, so that seeing them later proves the scene showed them.
  g.storyboard = sb;
  g.loadingGroup = engine::Group::make();
  g.backBtnGroup = engine::Group::make();
  g.loadingGroup->setVisible(false);
  g.backBtnGroup->setVisible(false);
  sb->gotoScene("page");
  h.advance(50);
  EXPECT_TRUE(g.backBtnGroup->isVisible());
  ASSERT_TRUE(g.onDeviceBackBtn && g.homeButtonOnRelease);
  // Set to true so that the scene's exit can be seen to clear it.
  g.disableRotationFix = true;
  // The back key shows the loading group at once, while the scene change follows later: right
  // after the call the page is still current, and 600 ms on the menu is.
  g.onDeviceBackBtn();
  EXPECT_TRUE(g.loadingGroup->isVisible());
  EXPECT_EQ(sb->currentName(), "page");
  h.advance(600);
  EXPECT_EQ(sb->currentName(), "menuscene");
  EXPECT_FALSE(g.disableRotationFix);
  EXPECT_FALSE(g.backBtnGroup->isVisible());
  EXPECT_FALSE(g.loadingGroup->isVisible());
  EXPECT_EQ(widget_template::New()->numChildren(), 0u);
  ResetGlobal();  // the scene manager goes before the runtime
}

}  // namespace
