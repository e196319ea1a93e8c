// Resource files that are missing or broken: the game refuses them with a
// message that names the file and goes on, where it once ended with an
// uncaught exception (status 134) or overflowed the stack.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>

#include "engine/display/text.h"
#include "engine/io/files.h"
#include "foundation/gametext.h"
#include "foundation/xml_loader.h"
#include "maps/mapscene.h"
#include "minigames/drop_play.h"
#include "minigames/game_scene.h"
#include "minigames/guessing.h"
#include "minigames/refusal.h"
#include "foundation/hooks/scenes.h"
#include "minigames/keys.h"
#include "minigames/minigame_menu.h"
#include "minigames/sounddigest.h"
#include "modules/common/vutils_minigame.h"
#include "modules/script/thai_text.h"
#include "shell/message_dialogs.h"
#include "writing/game/writewordgame.h"
#include "shell_fixture.h"
#include "tests/support/resources_with.h"

using namespace shell_test;
using testing_support::ResourcesWith;
namespace fs = std::filesystem;

namespace {

std::string nested(int depth) {
  std::string s;
  for (int i = 0; i < depth; ++i) s += "<letter>";
  for (int i = 0; i < depth; ++i) s += "</letter>";
  return s;
}

}  // namespace

// consonants.xml, read at start-up for the letters' records: a first start
// and a later start whose player has no total score yet.
TEST(BadResources, ABrokenConsonantListIsRefusedAndTheGameStarts) {
  const std::string deep = nested(50000);
  struct Case {
    const char* what;
    const char* text;
  } cases[] = {
      {"missing", nullptr},
      {"empty", ""},
      {"truncated", "<letters><letter id='3585' key='ก'/><letter id='35"},
      {"garbage", "\x89PNG\r\n\x1a\n\xff\xfe"},
      {"nested 50,000 deep", deep.c_str()},
  };
  for (const Case& c : cases) {
    for (bool firstStart : {true, false}) {
      SCOPED_TRACE(std::string(c.what) + (firstStart ? ", first start" : ", later start"));
      ResourcesWith res("consonants.xml", c.text);
      Game g;
      if (!firstStart) {
        g.returningPlayer();
        std::ofstream(g.h.documentsDir() / "player.json") << R"({"coins": 5})";  // no score: recomputed
        std::ofstream(g.h.documentsDir() / "3585.json") << R"({"id": 3585, "accurate": 80, "score": 8000})";
      }
      testing::internal::CaptureStderr();
      g.start();
      g.h.advance(3000);
      const std::string err = testing::internal::GetCapturedStderr();
      EXPECT_NE(err.find("consonants.xml"), std::string::npos) << err;
      EXPECT_EQ(g.scene(), firstStart ? shell::SELECT_LANG_SCENE : shell::MENU_SCENE);
      if (!firstStart) {
        // The letter's record is kept as it was.
        auto r = records::loadTable<LetterRecord>("3585.json");
        ASSERT_TRUE(r);
        EXPECT_EQ(r->score, 8000);
      }
    }
  }
}

// A broken letter data file, vowel list or word list: the gallery, the
// memorize cards and the practice picker open without it (an empty card
// text, a blank egg, fewer cards), where each once raised an unhandled
// error on every visit (12 to 29 error dialogs in a random run).
TEST(BadResources, TheScreensThatListLettersOpenWithoutABrokenList) {
  struct Case {
    const char* file;
    const char* text;
  } cases[] = {
      {"data/3585.xml", "garbage<<"},
      {"vowels.xml", "<vowels><vowel id=\"1\""},
      {"words.xml", "<words><word id=\"1\""},
      {"vowels.xml", "<vowels><vowel id='1' text='า'/></vowels>"},  // fewer than the pages show
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    ResourcesWith res(c.file, c.text);
    for (const char* scene : {"galleryscene", "chantscene", "trainscene"}) {
      SCOPED_TRACE(scene);
      Game g;
      g.returningPlayer();
      g.start();
      std::vector<std::string> errors;
      g.h.rt().setUnhandledErrorListener([&](const std::string& m) {
        errors.push_back(m);
        return true;
      });
      g.sb().gotoScene(scene);
      g.h.advance(2000);
      EXPECT_EQ(g.scene(), scene);
      EXPECT_TRUE(errors.empty()) << errors.front();
    }
  }
}

namespace {

// Every letter's stroke data broken alike (the files "data/<code point>.xml").
std::map<fs::path, const char*> brokenLetterData(const char* text) {
  std::map<fs::path, const char*> files;
  for (auto& e : fs::directory_iterator(engine::io::resourceDir() / "data")) {
    const std::string stem = e.path().stem().string();
    if (e.path().extension() == ".xml" && !stem.empty() && std::all_of(stem.begin(), stem.end(), ::isdigit))
      files.emplace(fs::path("data") / e.path().filename(), text);
  }
  return files;
}

}  // namespace

namespace {

// The game of a returning player in language (1 Thai, 2 English) past the
// main menu's intro, with the unhandled errors collected.
struct Play {
  Game g;
  std::vector<std::string> errors;
  explicit Play(int language = 2) {
    g.returningPlayer(language);
    g.start();
    Global().player->isMinigameInstructionShowed = true;
    g.h.rt().setUnhandledErrorListener([this](const std::string& m) {
      errors.push_back(m);
      return true;
    });
    g.h.advance(9500);
  }
  void tapAt(const engine::DisplayObject& o) {
    auto b = o.contentBounds();
    g.h.tap((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
  }
  // Minigame id from its tile in the minigame corner, played before.
  minigames::Game* minigame(int id) {
    tapObject(g, "menu-minigame");
    g.h.advance(1500);
    auto* corner = g.sb().getSceneAs<minigames::MinigameMenu>("minigame-scene");
    if (!corner) return nullptr;
    if (id > 6) corner->nextPage(), g.h.advance(1000);
    playMinigameTile(g, id);
    auto* scene = g.sb().getSceneAs<minigames::GameScene>("minigame" + std::to_string(id));
    return scene ? scene->game() : nullptr;
  }
  // The message dialogs on screen.
  std::vector<shell::MessageDialog*> dialogs() {
    std::vector<shell::MessageDialog*> out;
    std::function<void(engine::DisplayObject&)> walk = [&](engine::DisplayObject& o) {
      if (auto* d = dynamic_cast<shell::MessageDialog*>(&o); d && !d->isRemoved() && d->isVisible()) out.push_back(d);
      if (auto* grp = dynamic_cast<engine::Group*>(&o))
        for (auto& c : grp->children()) walk(*c);
    };
    walk(g.h.stage());
    return out;
  }
};

std::string textsOf(engine::DisplayObject& o) {
  std::string out;
  if (auto* t = dynamic_cast<engine::Text*>(&o)) out += t->text() + "\n";
  if (auto* grp = dynamic_cast<engine::Group*>(&o))
    for (auto& c : grp->children()) out += textsOf(*c);
  return out;
}

}  // namespace

// A letter whose stroke data is broken or missing cannot be written: the
// writing game opened from its egg says so in the player's language, where
// it once showed an empty board that took no stroke, and goes back to the
// map once the child closes the message.
TEST(BadResources, TheWritingGameRefusesABrokenLetterInThePlayersLanguage) {
  for (const char* text : {"garbage<<", "<letter id='3585'/>", static_cast<const char*>(nullptr)}) {
    for (int language : {1, 2}) {
      SCOPED_TRACE(std::string(text ? text : "missing") + (language == 1 ? ", Thai" : ", English"));
      const Language lang = language == 1 ? Language::Thai : Language::English;
      ResourcesWith res("data/3585.xml", text);
      Play p(language);
      tapObject(p.g, "menu-play");
      p.g.h.advance(1500);
      auto* map = p.g.sb().getSceneAs<maps::MapScene>("mapscene");
      ASSERT_TRUE(map && map->eggFor(3585));
      p.tapAt(*map->eggFor(3585)->button);
      p.g.h.advance(2000);
      EXPECT_EQ(p.g.scene(), writegame::WriteWordGame::NAME);
      auto shown = p.dialogs();
      ASSERT_EQ(shown.size(), 1u);
      const std::string texts = textsOf(*shown[0]->dialog);
      EXPECT_NE(texts.find(std::string(Tx(LETTER_DATA_BROKEN_TITLE, lang))), std::string::npos) << texts;
      EXPECT_NE(texts.find("ก"), std::string::npos) << texts;
      EXPECT_EQ(texts.find("{letter}"), std::string::npos) << texts;
      EXPECT_EQ(texts.find(std::string(Tx(LETTER_DATA_BROKEN_TITLE, lang == Language::Thai ? Language::English : Language::Thai))),
                std::string::npos);
      p.tapAt(*shown[0]->dialog->buttons.at(0));
      p.g.h.advance(2000);
      EXPECT_EQ(p.g.scene(), "mapscene");
      EXPECT_TRUE(p.errors.empty()) << p.errors.front();
    }
  }
}

// Every letter's stroke data broken: each minigame opens and plays (its
// cards and pictures without the letters' drawings), and the reward wheel
// after a game won pays without the letter's picture on its result card,
// where it once raised the unhandled-error dialog.
TEST(BadResources, TheMinigamesAndTheWheelGoOnWithoutTheLettersData) {
  ResourcesWith res(brokenLetterData("garbage<<"));
  for (int id = 1; id <= 10; ++id) {
    SCOPED_TRACE(id);
    Play p;
    auto* game = p.minigame(id);
    if (id != 8) {
      ASSERT_TRUE(game);
    }
    for (int i = 0; i < 30; ++i) p.g.h.tap(60 + (37 * i) % 500, 150 + (71 * i) % 800), p.g.h.advance(400);
    EXPECT_TRUE(p.errors.empty()) << p.errors.front();
  }
  Play p;
  auto* game = p.minigame(1);
  ASSERT_TRUE(game);
  game->starCount = 3;
  game->back();
  p.g.h.advance(1100);
  auto* corner = p.g.sb().getSceneAs<minigames::MinigameMenu>("minigame-scene");
  ASSERT_TRUE(corner && corner->wheel());
  for (int i = 0; i < 2; ++i) p.g.back(), p.g.h.advance(2100);  // stop, then skip to the result
  ASSERT_TRUE(corner->wheel() && corner->wheel()->gain);
  EXPECT_TRUE(p.errors.empty()) << p.errors.front();
}

// A sound group naming a letter by a number whose character is a digit or a
// blank ("48" is "0", "32" a space), or by a malformed character (what the
// minigames' data fuzz target found), dealt a card whose letter named no key
// or another one (the game read a key that was not there). Such entries are
// no letters; the groups deal only letters.
TEST(BadResources, ASoundGroupDealsOnlyLettersThatNameTheirKey) {
  minigames::clearGameLists();  // the kinds keep the lists they read for the run
  ResourcesWith res("minigame10.xml", R"(<letters>
      <letter similars="48" pronoun="kh" class="high" id="1"/>
      <letter similars="32,48,ข" pronoun="kh" class="high" id="2"/>
      <letter similars="ค,ฅ" pronoun="kh" class="low" id="3"/>
      <letter similars="49,)" "\xC0" R"(ญ" pronoun="j" class="mid" id="4"/>
    </letters>)");
  Game g;
  g.returningPlayer();
  g.start();
  Global().player->isMinigameInstructionShowed = true;
  std::vector<std::string> errors;
  g.h.rt().setUnhandledErrorListener([&](const std::string& m) {
    errors.push_back(m);
    return true;
  });
  g.h.advance(9500);
  tapObject(g, "menu-minigame");
  g.h.advance(1500);
  auto* corner = g.sb().getSceneAs<minigames::MinigameMenu>("minigame-scene");
  ASSERT_TRUE(corner);
  corner->nextPage();
  g.h.advance(1000);
  playMinigameTile(g, 10);
  auto* scene = g.sb().getSceneAs<minigames::GameScene>("minigame10");
  ASSERT_TRUE(scene);
  auto* game = dynamic_cast<minigames::SoundDigest*>(scene->game());
  ASSERT_TRUE(game);
  ASSERT_FALSE(game->answers.empty());
  for (const auto& card : game->answers) {
    EXPECT_EQ(minigames::letterKeyOf(card->quizStr), card->key) << card->quizStr;
    EXPECT_GE(card->key, 0x0E01) << card->quizStr;
  }
  EXPECT_TRUE(errors.empty()) << errors.front();
  minigames::clearGameLists();
}

// Damage to the consonant list of letter guessing ("minigame4.xml") that
// leaves no consonant once crashed the game when a turn's time ran out (the
// turn timer reached a judgement text never made, then the word before the
// first). Whatever the file holds, the game refuses with a message in the
// player's language or plays on, and a turn too slow ends as such.
TEST(BadResources, LetterGuessingGoesOnOrRefusesWhateverItsListHolds) {
  const std::string original = [] {
    std::ifstream in(engine::io::resourceDir() / "minigame4.xml", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }();
  std::string utf16 = "\xFF\xFE";
  for (char ch : std::string("<words><word id=\"3585\" key=\"k\" text=\"t\" wordId=\"1\"/></words>")) utf16 += ch, utf16 += '\0';
  std::string withNul = original;
  withNul.insert(withNul.find("<word "), std::string(1, '\0'));
  struct Case {
    const char* what;
    std::optional<std::string> bytes;
    bool plays;  // a turn is dealt (else the refusal)
  } cases[] = {
      {"missing", std::nullopt, false},
      {"empty", "", false},
      {"truncated", original.substr(0, original.size() / 2), false},
      {"a NUL byte", withNul, false},
      {"UTF-16", utf16, false},
      {"no word", "<words></words>", false},
      {"nested", "<words><word><word><word id='3585'/></word></word></words>", false},
      {"an entity", "<!DOCTYPE w [<!ENTITY a 'x'>]><words><word id='&a;' text='&a;'/></words>", false},
      {"bad numbers", "<words><word id='abc' wordId='1e999'/><word id='48'/><word id='-3585'/></words>", false},
      {"one consonant with a bad word row", "<words><word id='3585' text='ไก่' wordId='99999999999'/></words>", true},
  };
  for (const Case& c : cases) {
    for (int language : {1, 2}) {
      SCOPED_TRACE(std::string(c.what) + (language == 1 ? ", Thai" : ", English"));
      minigames::clearGameLists();
      vutils::clearMinigameCaches();
      ResourcesWith res(ResourcesWith::Files{{"minigame4.xml", c.bytes}});
      Play p(language);
      auto* game = dynamic_cast<minigames::Guessing*>(p.minigame(4));
      ASSERT_TRUE(game);
      p.g.h.advance(20000);  // past the countdown and a turn's 5 s, several times over
      EXPECT_TRUE(p.errors.empty()) << p.errors.front();
      auto* refusal = dynamic_cast<ThaiText*>(game->view ? game->view->findByName("refusal") : nullptr);
      if (c.plays) {
        EXPECT_FALSE(refusal);
        EXPECT_FALSE(game->words.empty());
        EXPECT_EQ(game->words.front().starCount, 0);  // the turn was too slow
      } else {
        ASSERT_TRUE(refusal);
        EXPECT_EQ(refusal->getText(),
                  std::string(Tx(minigames::GAME_DATA_TOO_SMALL, language == 1 ? Language::Thai : Language::English)));
        EXPECT_TRUE(refusal->isVisible());
      }
      // The child leaves as from any game.
      p.g.back();
      p.g.h.advance(2000);
      EXPECT_TRUE(p.errors.empty()) << p.errors.front();
    }
  }
  minigames::clearGameLists();
  vutils::clearMinigameCaches();
}

// The older tracing screens (the tracing screen and free writing) once threw
// on a letter whose stroke data is broken, on every visit: each now says in
// the player's language that the letter cannot be written, and leaves once
// the child closes the message.
TEST(BadResources, TheOlderTracingScreensRefuseABrokenLetterInThePlayersLanguage) {
  for (const char* scene : {"writescene", "freewritescene"}) {
    for (int language : {1, 2}) {
      SCOPED_TRACE(std::string(scene) + (language == 1 ? ", Thai" : ", English"));
      const Language lang = language == 1 ? Language::Thai : Language::English;
      ResourcesWith res("data/3585.xml", "garbage<<");
      Play p(language);
      if (std::string(scene) == "freewritescene") ChangeToFreeWriteScene("ก");
      else p.g.sb().gotoScene(scene, "", 0, engine::makeParams(nlohmann::json{{"label", "ก"}}));
      p.g.h.advance(2000);
      EXPECT_EQ(p.g.scene(), scene);
      auto shown = p.dialogs();
      ASSERT_EQ(shown.size(), 1u);
      const std::string texts = textsOf(*shown[0]->dialog);
      EXPECT_NE(texts.find(std::string(Tx(LETTER_DATA_BROKEN_TITLE, lang))), std::string::npos) << texts;
      EXPECT_NE(texts.find("ก"), std::string::npos) << texts;
      p.tapAt(*shown[0]->dialog->buttons.at(0));
      p.g.h.advance(2000);
      EXPECT_NE(p.g.scene(), scene);
      EXPECT_TRUE(p.errors.empty()) << p.errors.front();
    }
  }
}
