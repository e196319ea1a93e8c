#pragma once
// Steps of play through the game entry (tests/shell/shell_fixture.h), as a
// child takes them in the writing game: the game started offline, the
// letter traced along its checkpoints, the result frame's OK or retry
// pressed, and what a child sees of an object.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/audio/audio.h"
#include "modules/script/letter_data.h"
#include "modules/script/utf8.h"
#include "tests/shell/shell_fixture.h"
#include "writing/game/tracing_rules.h"
#include "writing/game/writewordgame.h"

namespace play_steps {

using shell_test::Game;
using writegame::WriteWordGame;

// A documents directory in memory, removed at the end: a letter's result is
// saved (and flushed to the disk) many times over in these sequences.
struct MemoryDocuments {
  std::filesystem::path dir = testing_support::makeMemoryTempDir("play-sequences");
  ~MemoryDocuments() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

// A returning player's game started to its menu, where no request leaves
// the machine: every address it may reach is a closed port on loopback.
inline void startOffline(Game& g, int language = 1, shell::GameEntryOptions o = {}) {
  AppConfig c;
  const std::string nowhere = "http://127.0.0.1:1";
  for (std::string* u : {&c.SERVER_URL, &c.FANPAGE_URL, &c.FANPAGE_URL_SHORT, &c.APP_STORE_URL, &c.GOOGLE_PLAY_URL,
                         &c.ONLINE_TEST_URL, &c.TTS_URL, &c.STORE_HOST_ANDROID, &c.STORE_HOST_APPLE})
    *u = nowhere;
  c.ONLINE_TEST_HOST = "127.0.0.1";
  c.ONLINE_TEST_PORT = 1;
  SetConfig(c);
  g.returningPlayer(language);
  g.start(std::move(o));
  g.h.advance(9500);
}

inline WriteWordGame* writingGame(Game& g) { return g.sb().getSceneAs<WriteWordGame>(WriteWordGame::NAME); }

// The board's current pen takes touches: the child is asked to trace.
inline bool penWaits(WriteWordGame& w) {
  auto* b = w.board();
  if (!b || b->rules().complete() || !b->rules().currentPen()) return false;
  return b->model().pens[static_cast<std::size_t>(*b->rules().currentPen())].enabled;
}

inline drawsmooth::Pen& currentPen(WriteWordGame& w) {
  return *w.board()->pens()[static_cast<std::size_t>(*w.board()->rules().currentPen())];
}

// Traces the current letter along its checkpoints, one touch per stroke.
inline void trace(Game& g, WriteWordGame& w) {
  const long code = CodeFromUTF8(w.letterStr()).value_or(0);
  for (const Stroke& s : writegame::IdealTouches(LoadLetterData(code), 6)) {
    auto at = [&](const engine::Point& p) { return w.letterGroup()->localToContent(p.x, p.y); };
    g.h.touchBegan(at(s[0]).x, at(s[0]).y);
    for (std::size_t i = 1; i < s.size(); ++i) g.h.touchMoved(at(s[i]).x, at(s[i]).y);
    g.h.touchEnded(at(s.back()).x, at(s.back()).y);
  }
}

// Plays of the error sound so far.
inline int errorSounds(Game& g) {
  int n = 0;
  for (const auto& p : g.entry->audio().sim()->plays()) n += p.file.find("negativebeep") != std::string::npos;
  return n;
}

// How opaque the object shows: its alpha times its groups', 0 when it or
// one of them is hidden.
inline double shownAlpha(const engine::DisplayObject* o) {
  double a = 1;
  for (; o; o = o->parent()) a = o->isVisible() ? a * o->alpha() : 0;
  return a;
}

// The last object of that name under root that shows (it and every group
// above it visible), depth first.
inline engine::DisplayObject* shownNamed(engine::DisplayObject& root, const std::string& name) {
  if (!root.isVisible()) return nullptr;
  engine::DisplayObject* found = root.name == name ? &root : nullptr;
  if (auto* grp = dynamic_cast<engine::Group*>(&root))
    for (const auto& c : grp->children())
      if (auto* f = shownNamed(*c, name)) found = f;
  return found;
}

// A tap where the object stands (whether or not it takes it).
inline void tapOn(Game& g, const engine::DisplayObject& o) {
  const auto b = o.contentBounds();
  g.h.tap((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
}

// From the finished letter to the result frame's OK or retry: the photo
// card closed by a tap beside it, each stage of the frame hurried by a tap,
// then the button (the tech-demo build's retry is in the frame's own row).
inline void pressFrameButton(Game& g, WriteWordGame& w, bool ok) {
  ASSERT_TRUE(g.h.runFramesUntil([&] { return w.photoCard() != nullptr; }, 10000)) << w.letterStr();
  g.h.advance(1200);
  g.h.tap(3, 3);
  ASSERT_TRUE(g.h.runFramesUntil([&] { return w.frameState() == writegame::FrameStage::Waiting; }, 20000));
  const auto& f = w.frame();
  ASSERT_TRUE(f.okButton);
  ASSERT_TRUE(g.h.runFramesUntil([&] { return shownAlpha(f.okButton.get()) == 1; }, 5000));
  const bool row = f.frame && f.frame->buttonGroup && f.frame->buttonGroup->isVisible() && f.frame->buttons.size() == 3;
  engine::DisplayObject* button = ok ? f.okButton.get() : row ? f.frame->buttons[1].get() : f.retryButton.get();
  ASSERT_TRUE(button);
  ASSERT_TRUE(g.h.runFramesUntil([&] { return shownAlpha(button) == 1; }, 5000));
  tapOn(g, *button);
}

}  // namespace play_steps
