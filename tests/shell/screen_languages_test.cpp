// Each screen of the game speaks the player's language, as a child reaches
// it through the game entry in Thai and in English: it shows texts of the
// game's strings file in that language, and none of the other language's.
// One table over the screens; the writing game's note on a character it has
// no tracing for (typed in the word-writing minigame) is its own text.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/display/text.h"
#include "engine/native/text_field.h"
#include "foundation/gametext.h"
#include "foundation/global.h"
#include "foundation/language.h"
#include "minigames/minigame_menu.h"
#include "modules/script/utf8.h"
#include "shell/message_dialogs.h"
#include "shell_fixture.h"
#include "tests/shell/play_steps.h"
#include "ui/vtextbox.h"

using namespace shell_test;

namespace {

bool hasThai(const std::string& s) {
  for (std::size_t i = 0; i + 2 < s.size(); ++i)
    if (static_cast<unsigned char>(s[i]) == 0xE0 && (static_cast<unsigned char>(s[i + 1]) & 0xFE) == 0xB8) return true;
  return false;
}

// The lines of the strings file's text pairs, Thai and English, where the
// two differ: the pairs {"<Thai>", "<English>"} of foundation/gametext.cpp
// (adjacent literals joined, a message's ";" lines apart), whose first holds
// Thai letters and whose second none.
struct Strings {
  std::vector<std::string> lines[2];  // [0] Thai, [1] English
};
const Strings& stringsFile() {
  static const Strings s = [] {
    Strings out;
    std::ifstream in(std::string(TESTS_DIR) + "/../foundation/gametext.cpp");
    std::stringstream b;
    b << in.rdbuf();
    const std::string src = b.str();
    std::size_t i = 0;
    auto spaces = [&] {
      while (i < src.size() && std::isspace(static_cast<unsigned char>(src[i]))) ++i;
    };
    // One or more adjacent string literals at i, joined; false when none.
    auto literal = [&](std::string& text) {
      spaces();
      if (i >= src.size() || src[i] != '"') return false;
      text.clear();
      while (i < src.size() && src[i] == '"') {
        for (++i; i < src.size() && src[i] != '"'; ++i) {
          if (src[i] == '\\') ++i;
          text += src[i];
        }
        ++i;
        spaces();
      }
      return true;
    };
    for (std::size_t open = src.find('{'); open != std::string::npos; open = src.find('{', open + 1)) {
      i = open + 1;
      std::string th, en;
      if (!literal(th) || i >= src.size() || src[i] != ',') continue;
      ++i;
      if (!literal(en) || i >= src.size() || src[i] != '}') continue;
      if (!hasThai(th) || hasThai(en)) continue;
      for (int k = 0; k < 2; ++k) {
        std::stringstream parts(k == 0 ? th : en);
        for (std::string line; std::getline(parts, line, ';');)
          if (!line.empty()) out.lines[k].push_back(line);
      }
    }
    return out;
  }();
  return s;
}

// The texts a child sees now: each text object shown with every group above it.
void shownTexts(engine::DisplayObject& o, std::vector<std::string>& out) {
  if (!o.isVisible() || o.alpha() <= 0.05) return;
  if (auto* t = dynamic_cast<engine::Text*>(&o); t && !t->text().empty()) out.push_back(t->text());
  if (auto* g = dynamic_cast<engine::Group*>(&o))
    for (std::size_t k = 0; k < g->numChildren(); ++k) shownTexts(*g->child(k), out);
}

// Text without the Thai marks above and below the line (and the private
// forms the game's Thai text objects draw some of them with, U+F700 to
// U+F71F): what stands on the line, to compare.
std::string onTheLine(const std::string& s) {
  std::string out;
  for (const std::string_view c : Utf8Chars(s)) {
    const long code = CodeFromUTF8(c).value_or(0);
    if (code == 0x0E31 || (code >= 0x0E34 && code <= 0x0E3A) || (code >= 0x0E47 && code <= 0x0E4E) ||
        (code >= 0xF700 && code <= 0xF71F))
      continue;
    out += c;
  }
  return out;
}

// Whether a shown text is the line of the strings file or holds it (lines
// of at least five characters: a short word may be part of another), the
// marks aside.
bool says(const std::string& shown, const std::string& line) {
  const std::string a = onTheLine(shown), b = onTheLine(line);
  return a == b || (Utf8Chars(b).size() >= 5 && a.find(b) != std::string::npos);
}

// The first object of type T shown under o, depth first.
template <class T>
T* find(engine::DisplayObject& o) {
  if (!o.isVisible()) return nullptr;
  if (auto* t = dynamic_cast<T*>(&o)) return t;
  if (auto* g = dynamic_cast<engine::Group*>(&o))
    for (std::size_t k = 0; k < g->numChildren(); ++k)
      if (auto* t = find<T>(*g->child(k))) return t;
  return nullptr;
}

// The word-writing minigame's dialog for a word of the child's own, from
// its tile in the minigame corner.
void openWordDialog(Game& g) {
  Global().player->isMinigameInstructionShowed = true;  // played before: no how-to
  tapObject(g, "menu-minigame");
  g.h.advance(2500);
  g.sb().getSceneAs<minigames::MinigameMenu>("minigame-scene")->nextPage();  // its second page
  g.h.advance(1000);
  playMinigameTile(g, 8);
  tapObject(g, "wordTile2");  // a word of one's own
  g.h.advance(1500);
}

struct Screen {
  const char* name;
  std::function<void(Game&)> reach;  // from the main menu, its intro over
  TextPair own{};                    // a text of the screen's own that must show, when set
  bool words = true;                 // false: letters and figures only (no text of the strings file)
};

std::vector<Screen> screens() {
  const auto button = [](const char* name, double ms) {
    return [name, ms](Game& g) {
      tapObject(g, name);
      g.h.advance(ms);
    };
  };
  return {
      {"the main menu", [](Game&) {}, {"\u0E2A\u0E21\u0E38\u0E14\u0E27\u0E32\u0E14", "My Book"}},
      {"the settings panel", button("settingButton", 1500), {"\u0E01\u0E32\u0E23\u0E15\u0E31\u0E49\u0E07\u0E04\u0E48\u0E32", "Settings"}},
      {"the exit question",
       [](Game& g) {
         g.back();
         g.h.advance(1000);
       }},
      {"the parental gate",
       [](Game& g) {
         tapObject(g, "settingButton");
         g.h.advance(1500);
         tapObject(g, "settingConnectionButton");
         g.h.advance(1500);
       },
       {"\u0E41\u0E15\u0E30\u0E23\u0E39\u0E1B\u0E17\u0E23\u0E07", "touch the"}},
      {"the map", button("menu-play", 2500), {}, false},
      {"the practice picker", button("menu-train", 2500)},
      {"the memorize cards", button("menu-memorize", 2500)},
      {"the gallery", button("menu-gallery", 2500)},
      {"the drawing book", button("menu-book", 2500), {}, false},
      {"the minigame corner", button("menu-minigame", 2500)},
      {"a minigame's how-to",
       [](Game& g) {
         tapObject(g, "menu-minigame");
         g.h.advance(2500);
         tapObject(g, "tile1");
         g.h.advance(1500);
       }},
      {"the word-writing minigame's dialog", openWordDialog},
      // ๆ has no tracing: typed after ก, the writing game says so once ก is written.
      {"the writing game's note",
       [](Game& g) {
         openWordDialog(g);
         auto* box = find<ui::TextBox>(g.h.stage());
         ASSERT_TRUE(box && box->button) << "the word's box";
         // A tap where the box takes it (its middle shows the hint).
         const auto b = box->button->contentBounds();
         for (const auto& t : g.h.touchTargets())
           if (t.x >= b.xMin && t.x <= b.xMax && t.y >= b.yMin && t.y <= b.yMax) {
             g.h.tap(t.x, t.y);
             break;
           }
         g.h.advance(500);
         auto* field = find<engine::TextField>(g.h.stage());
         ASSERT_TRUE(field) << "the word's field";
         engine::setKeyboardFocus(field, &g.h.rt());
         g.h.rt().input().text("\u0E01\u0E46");
         g.h.frame();
         auto* d = g.h.find<shell::MessageDialog>("messageDialog");
         ASSERT_TRUE(d && !d->dialog->buttons.empty()) << "the dialog's OK";
         play_steps::tapOn(g, *d->dialog->buttons[0]);
         g.h.advance(3500);
         auto* w = play_steps::writingGame(g);
         ASSERT_TRUE(w && w->board()) << "the writing game";
         play_steps::trace(g, *w);
         ASSERT_TRUE(g.h.runFramesUntil([&] { return w->note() != nullptr; }, 8000)) << "the note";
         g.h.advance(300);  // shown
       },
       {"\u0E22\u0E31\u0E07\u0E44\u0E21\u0E48\u0E21\u0E35\u0E41\u0E1A\u0E1A\u0E1D\u0E36\u0E01\u0E40\u0E02\u0E35\u0E22\u0E19",
        "There is no tracing for"}},
  };
}

}  // namespace

TEST(ScreenLanguages, EachScreenShowsThePlayersLanguageAndNotTheOther) {
  const Strings& strings = stringsFile();
  ASSERT_GT(strings.lines[1].size(), 100u) << "the strings file's pairs";
  for (const auto& s : screens())
    for (int language : {1, 2}) {
      const int own = language == 1 ? 0 : 1;
      SCOPED_TRACE(std::string(s.name) + (language == 1 ? " in Thai" : " in English"));
      Game g("phone");
      play_steps::startOffline(g, language);
      s.reach(g);
      if (testing::Test::HasFatalFailure()) return;
      std::vector<std::string> texts;
      shownTexts(g.h.stage(), texts);
      bool spoken = false;
      for (const auto& t : texts) {
        for (const auto& line : strings.lines[own]) spoken = spoken || says(t, line);
        for (const auto& line : strings.lines[1 - own])
          EXPECT_FALSE(says(t, line)) << "\"" << t << "\" shows the other language's \"" << line << "\"";
      }
      EXPECT_TRUE(spoken || !s.words || !s.own[own].empty()) << "no text of the strings file in the player's language";
      if (!s.own[own].empty()) {
        bool shown = false;
        for (const auto& t : texts) shown = shown || says(t, std::string(s.own[own]));
        EXPECT_TRUE(shown) << "\"" << s.own[own] << "\" not shown";
        if (!s.own[1 - own].empty()) {
          for (const auto& t : texts) EXPECT_FALSE(says(t, std::string(s.own[1 - own]))) << t;
        }
      }
    }
}
