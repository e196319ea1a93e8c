// Play sequences through the game entry on the virtual clock, a few steps
// each, as a child plays them: taps on the pencil before tracing, a letter
// finished and the next one begun with OK, a retry, the home button after
// either, free writing a vowel from the practice picker to its word card.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/input/input.h"
#include "foundation/constants.h"
#include "foundation/global.h"
#include "foundation/hooks/scenes.h"
#include "maps/mapscene.h"
#include "modules/script/letter_data.h"
#include "modules/script/utf8.h"
#include "shell_fixture.h"
#include "tests/shell/play_steps.h"
#include "writing/game/tracing_rules.h"
#include "thai/thairender.h"
#include "ui/cards.h"
#include "writing/game/writewordgame.h"

using namespace shell_test;
using namespace play_steps;

namespace {

const std::vector<std::string>& allLetters() {
  static const std::vector<std::string> letters = [] {
    std::vector<std::string> out;
    // Each letter with its stroke data shipped: the Thai ones, then the digits.
    const std::filesystem::path data = std::filesystem::path(TESTS_DIR) / ".." / "assets" / "data";
    for (long c : {3585L, 48L})
      for (long last = c == 48 ? 57 : 3673; c <= last; ++c)
        if (std::filesystem::exists(data / (std::to_string(c) + ".xml"))) out.push_back(CodeToUTF8(c));
    return out;
  }();
  return letters;
}

}  // namespace

// Every letter the game can trace, on the phone and the tablet: two taps on
// the pencil (100 ms, 1 s or 5 s apart, the second near the pencil's edge)
// are no error, and the letter traced afterwards completes without one.
// The letters follow each other by the result frame's OK.
TEST(PlaySequences, TapsOnThePencilBeforeTracingAreNoError) {
  const double gaps[] = {100, 1000, 5000};
  for (const char* device : {"phone", "tablet"}) {
    MemoryDocuments docs;
    Game g(device, false, docs.dir);
    startOffline(g);
    std::string list;
    for (const auto& l : allLetters()) list += (list.empty() ? "" : ",") + l;
    ASSERT_GE(allLetters().size(), 88u);
    ::ChangeToWriteWordScene(list);
    g.h.advance(1000);
    auto* w = writingGame(g);
    ASSERT_TRUE(w);
    for (std::size_t i = 0; i < allLetters().size(); ++i) {
      SCOPED_TRACE(std::string(device) + " " + allLetters()[i]);
      ASSERT_TRUE(g.h.runFramesUntil([&] { return penWaits(*w); }, 15000));
      ASSERT_EQ(w->letterStr(), allLetters()[i]);
      const int before = errorSounds(g);
      auto& pen = currentPen(*w);
      const auto b = pen.contentBounds();
      const double cx = (b.xMin + b.xMax) / 2, cy = (b.yMin + b.yMax) / 2;
      g.h.tap(cx, cy);
      g.h.advance(gaps[i % 3]);
      // The second tap a quarter of the pencil's width off its middle.
      g.h.tap(cx + (b.xMax - b.xMin) / 4, cy - (b.yMax - b.yMin) / 4);
      g.h.advance(gaps[(i + 1) % 3]);
      EXPECT_EQ(w->board()->rules().errors(), 0) << "after the taps";
      EXPECT_TRUE(penWaits(*w)) << "the pen still takes touches";
      trace(g, *w);
      EXPECT_TRUE(w->board()->rules().complete());
      EXPECT_EQ(w->board()->rules().errors(), 0);
      EXPECT_EQ(errorSounds(g), before) << "no error sound";
      if (i + 1 < allLetters().size()) pressFrameButton(g, *w, true);
    }
  }
}

namespace {

// Where the writing game starts from.
enum class From {
  TechDemo,  // the tech-demo build's menu, by its Thai flag: ก (then letters without tracing)
  Map,       // the first map's first egg: ก alone
  List,      // a list of letters handed to the game ("ก,ข")
};

// The writing game on its first letter, reached from the menu.
WriteWordGame* openFirstLetter(Game& g, From from) {
  if (from == From::TechDemo) {
    g.h.advance(1500);
    EXPECT_EQ(g.scene(), "techmenu");
    auto* th = shownNamed(g.h.stage(), "flag-th");
    if (!th) return nullptr;
    tapOn(g, *th);
  } else if (from == From::Map) {
    tapObject(g, "menu-play");
    g.h.advance(1500);
    EXPECT_EQ(g.scene(), "mapscene");
    auto* map = g.sb().getSceneAs<maps::MapScene>("mapscene");
    if (!map || !map->eggFor(3585)) return nullptr;
    tapOn(g, *map->eggFor(3585)->button);
  } else {
    ::ChangeToWriteWordScene("ก,ข");
  }
  g.h.advance(2000);
  EXPECT_EQ(g.scene(), WriteWordGame::NAME);
  return writingGame(g);
}

}  // namespace

// A letter finished, then OK on to the next letter or a retry of the same:
// the new attempt begins with the home button where it stood, fully shown,
// and the child's tap on it leads out (the tech demo's letters to its menu,
// the map's letter to the map). A retry enters the game again as its first
// entry did: whatever a screen in front left of the music level, the
// multitouch and the back key, the game sets them again.
TEST(PlaySequences, TheHomeButtonLeadsOutAfterOkToTheNextLetterAndAfterARetry) {
  struct Case {
    const char* name;
    From from;
    bool ok;                  // OK, else retry
    const char* letterAfter;  // the letter the child is on then
    const char* out;          // where home leads
  };
  const Case cases[] = {
      {"OK to the next letter of a list", From::List, true, "ข", "mapscene"},
      {"retry on the map's letter", From::Map, false, "ก", "mapscene"},
      {"retry in the tech demo", From::TechDemo, false, "ก", "techmenu"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryDocuments docs;
    Game g("phone", false, docs.dir);
    shell::GameEntryOptions o;
    o.switches.TECH_DEMO_BUILD = c.from == From::TechDemo;
    startOffline(g, 1, std::move(o));
    auto* w = openFirstLetter(g, c.from);
    ASSERT_TRUE(w);
    ASSERT_TRUE(g.h.runFramesUntil([&] { return penWaits(*w); }, 15000));
    auto* home = Global().homeButton.get();
    ASSERT_TRUE(home);
    EXPECT_EQ(shownAlpha(home), 1) << "the first letter";
    trace(g, *w);
    ASSERT_TRUE(w->board()->rules().complete());
    // What a screen in front of the frame may leave behind.
    auto& audio = g.entry->audio();
    audio.setVolume(1, BGM_CHANNEL);
    g.h.rt().input().setMultitouch(false);
    Global().backButtonDisabled = true;
    pressFrameButton(g, *w, c.ok);
    ASSERT_TRUE(g.h.runFramesUntil(
        [&] { return w->letterStr() == c.letterAfter && penWaits(*w); }, 15000))
        << "on " << w->letterStr();
    g.h.advance(1100);  // the music fades in a second
    EXPECT_EQ(shownAlpha(home), 1);
    EXPECT_DOUBLE_EQ(audio.getVolume(BGM_CHANNEL), 0.2 * Global().settings.bgmVolume) << "the music under the writing";
    EXPECT_TRUE(g.h.rt().input().multitouch());
    EXPECT_FALSE(Global().backButtonDisabled);
    tapOn(g, *home);
    EXPECT_TRUE(g.h.runFramesUntil([&] { return g.scene() == c.out; }, 5000)) << "on " << g.scene();
  }
}

class PlaySequencesOnEachScreen : public shell_test::OnEachScreen {};
INSTANTIATE_ON_EACH_SCREEN(PlaySequencesOnEachScreen);

// Free writing a vowel from the practice picker (its tab, its egg), letter
// after letter, to the word card: the card comes back with the child's
// strokes of every letter in place of the printed ones, on the phones and
// the tablet in both languages.
TEST_P(PlaySequencesOnEachScreen, FreeWritingAVowelEndsOnItsCardWithTheChildsStrokes) {
  const char* device = GetParam();
    for (int language : {1, 2}) {
      const std::string tag = std::string(device) + (language == 1 ? "-th" : "-en");
      SCOPED_TRACE(tag);
      MemoryDocuments docs;
      Game g(device, true, docs.dir);
      startOffline(g, language);
      tapObject(g, "menu-train");
      g.h.advance(1500);
      ASSERT_EQ(g.scene(), "trainscene");
      tapObject(g, "tab2");
      g.h.advance(1500);
      tapObject(g, "egg-11");  // แ-ะ: two letters to write
      g.h.advance(1500);
      auto* w = writingGame(g);
      ASSERT_TRUE(w && w->isWordWriting());
      std::vector<std::string> written;
      for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(g.h.runFramesUntil([&] { return penWaits(*w); }, 20000));
        written.push_back(w->letterStr());
        trace(g, *w);
        ASSERT_TRUE(w->board()->rules().complete());
      }
      EXPECT_EQ(written, (std::vector<std::string>{"แ", "ะ"}));
      ASSERT_TRUE(g.h.runFramesUntil([&] { return w->greenOkButton() && w->greenOkButton()->isVisible(); }, 20000));
      g.h.advance(1000);
      auto* card = dynamic_cast<ui::WordCard*>(w->wordCard());
      ASSERT_TRUE(card && card->word);
      int drawn = 0;
      for (const auto& b : card->word->blocks)
        if (b->hasStrokes() && b->animateGroup && !b->animateGroup->isRemoved()) ++drawn;
      EXPECT_EQ(drawn, 2) << "the strokes of both letters on the card";
      EXPECT_TRUE(testing_support::matchesGolden(g.h.picture().get(), "play/freewrite-" + tag));
    }
}
