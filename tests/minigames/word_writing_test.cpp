// The word-writing minigame: the validation of a typed word in its order,
// the hand-over of a random or typed word to the writing game, the dialog's
// refusal with the rule's message, and the way back to the menu.

#include <gtest/gtest.h>

#include "foundation/constants.h"
#include "foundation/gametext.h"
#include "minigames/minigame8.h"
#include "modules/common/tables.h"
#include "tests/minigames/fixture.h"
#include "writing/game/writewordgame.h"
#include "foundation/hooks/dialogs.h"
#include "foundation/hooks/scenes.h"
#include "foundation/hooks/writing.h"
#include "foundation/global.h"

using minigames::WordWritingScene;
using minitest::Corner;

TEST(WordWriting, TypedWordsAreValidatedInOrder) {
  const std::string thai20 = "กขคฆงจฉชซฌญฎฏฐฑฒณดตถ";  // 20 characters, 60 bytes
  struct Case {
    std::string word;
    std::optional<TextPair> message;
  } cases[] = {
      {"แมว", std::nullopt},
      {thai20, std::nullopt},
      {thai20 + "ท", INPUT_WORD_TOO_LONG},
      {"แมว ดำ", SPACE_NOT_ALLOWED},               // the space counts as Thai
      {thai20 + " ก", INPUT_WORD_TOO_LONG},         // length comes first
      {"ก-ไก่", std::nullopt},                      // the hyphen passes
      {"cat", INPUT_WORD_INVALID},
      {"แมว1", INPUT_WORD_INVALID},
      {"๑๒", INPUT_WORD_INVALID},                   // Thai digits
      {"แมว\tดำ", INPUT_WORD_INVALID},              // a tab is no Thai character
      {"", minigames::INPUT_WORD_EMPTY},            // nothing to write
      {"   ", minigames::INPUT_WORD_EMPTY},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.word);
    auto got = minigames::validateWord(k.word);
    ASSERT_EQ(got.has_value(), k.message.has_value());
    if (got) {
      EXPECT_EQ((*got)[0], (*k.message)[0]);
    }
  }
}

namespace {

struct FakeBox : TextBoxHandle {
  std::string text;
  std::vector<std::string> infos;
  std::string value() const override { return text; }
  void addInfoText(const std::string& t) override { infos.push_back(t); }
};
struct FakeDialog : DialogHandle {
  int closed = 0;
  void closeDialog(std::function<void()> done) override {
    ++closed;
    if (done) done();
  }
};

struct Game8 {
  Corner c;
  std::vector<WriteWordRequest> handed;
  std::shared_ptr<FakeBox> box;
  std::shared_ptr<FakeDialog> dialog;
  MessageDialogRequest request;
  explicit Game8(Language lang = Language::Thai) : c({}, lang) {
    // What reaches the entry, read back into a request.
    hooks::scenes().changeToWriteWordScene = [this](engine::SceneParams p) {
      const auto& j = engine::paramsOf(p);
      WriteWordRequest r;
      if (j.contains("text")) r.text = j["text"].get<std::string>();
      r.minigameId = j.value("minigameId", 0);
      r.isRetry = j.value("isRetry", 0) == 1;
      r.backgroundColor = j.value("backgroundColor", std::string());
      r.forceWriteWord = j.value("forceWriteWord", 0) == 1;
      handed.push_back(r);
    };
    hooks::dialogs().newTextBox = [this](const TextBoxRequest&) { return box = std::make_shared<FakeBox>(); };
    hooks::dialogs().showMessageDialog = [this](const MessageDialogRequest& r) {
      request = r;
      return dialog = std::make_shared<FakeDialog>();
    };
    c.openMenu(1);
    c.sb->gotoScene("minigame8", "flipFadeOutIn", 300);
    c.h.advance(400);
  }
  WordWritingScene& scene() { return *c.sb->getSceneAs<WordWritingScene>("minigame8"); }
  void press(int button, const std::string& typed) {
    box->text = typed;
    request.listener(button, *dialog);
    c.h.advance(50);
  }
};

}  // namespace

TEST(WordWriting, TileOneHandsOverARandomWordOnTheBackgroundColour) {
  Game8 t;
  auto& s = t.scene();
  auto p = Corner::centre(*s.buttons[0]);
  t.c.h.tap(p.x, p.y);
  ASSERT_EQ(t.handed.size(), 1u);
  EXPECT_FALSE(t.handed[0].text);
  EXPECT_EQ(t.handed[0].minigameId, WRITE_WORD_GAME_ID);
  EXPECT_TRUE(t.handed[0].isRetry);
  EXPECT_TRUE(t.handed[0].forceWriteWord);
  EXPECT_EQ(t.handed[0].backgroundColor, s.background->color);
  EXPECT_EQ(t.c.logged.back(), "PLAY WRITE WORD (RANDOM)");
  // A second tap while the change is on its way hands nothing more over.
  t.c.h.advance(1100);
  t.c.h.tap(p.x, p.y);
  EXPECT_EQ(t.handed.size(), 1u);
}

TEST(WordWriting, TheDialogRefusesWithTheRulesMessageAndHandsOverAValidWord) {
  Game8 t(Language::English);
  auto& s = t.scene();
  auto p = Corner::centre(*s.buttons[1]);
  t.c.h.tap(p.x, p.y);
  ASSERT_TRUE(t.dialog);
  EXPECT_EQ(t.request.labels, (std::vector<std::string>{"OK", "Cancel"}));
  t.press(1, "  ");
  EXPECT_EQ(t.box->infos.back(), std::string(minigames::INPUT_WORD_EMPTY[1]));
  EXPECT_EQ(t.dialog->closed, 0);
  t.press(1, "cat");
  EXPECT_EQ(t.box->infos.back(), std::string(INPUT_WORD_INVALID[1]));
  EXPECT_TRUE(t.handed.empty());
  t.press(1, "แมว");
  EXPECT_EQ(t.dialog->closed, 1);
  ASSERT_EQ(t.handed.size(), 1u);
  EXPECT_EQ(t.handed[0].text, std::optional<std::string>("แมว"));
  EXPECT_EQ(t.c.logged.back(), "PLAY WRITE WORD (INPUT)");
}

TEST(WordWriting, HomeGoesBackToTheMenuForGame8WithNoStarsAndTheMenuTakesTheKeyAgain) {
  Game8 t;
  ASSERT_TRUE(Global().homeButtonOnRelease);
  Global().homeButtonOnRelease();
  t.c.h.advance(400);
  EXPECT_EQ(t.c.sb->currentName(), "minigame-scene");
  EXPECT_EQ(Global().previousScene, "minigame8");
  auto* menu = t.c.sb->getSceneAs<minigames::MinigameMenu>("minigame-scene");
  EXPECT_FALSE(menu->wheel());
  EXPECT_FALSE(t.c.sb->isLoaded("minigame8"));  // purged itself
  t.c.backKey();
  t.c.h.advance(600);
  EXPECT_EQ(t.c.sb->currentName(), "menuscene");
}

TEST(WordWriting, TheWritingGamesReturnWithStarsShowsTheWheel) {
  Game8 t;
  // What the writing game hands back at the end of a word of two stars.
  writegame::LeaveWriting("minigame-scene", "flipFadeOutIn", 300,
                          nlohmann::json{{"previousStars", 2}, {"previousGameId", 99}});
  auto* menu = t.c.sb->getSceneAs<minigames::MinigameMenu>("minigame-scene");
  EXPECT_TRUE(menu->wheel());  // made ready before the change
  EXPECT_EQ(Global().previousScene, "minigame99");
  EXPECT_EQ(Global().nextScene, "minigame-scene");
  t.c.h.advance(400 + 300 + 350);
  EXPECT_EQ(t.c.sb->currentName(), "minigame-scene");
  ASSERT_TRUE(menu->wheel());
  EXPECT_TRUE(menu->wheel()->isVisible());
}

// The back key in the writing game a tile opened: this screen gives back its
// own key only once the writing game has taken it, so the writing game has
// to hold it from its entry on (before, back did nothing there and only the
// home button led out).
TEST(WordWriting, BackFromTheWritingGameItOpenedLeadsToTheMinigameMenu) {
  Game8 t;
  t.c.playedBefore(WRITE_WORD_GAME_ID);  // no instruction over the word
  writegame::WriteWordGame::registerScene(*t.c.sb);
  hooks::scenes().changeToWriteWordScene = [&t](engine::SceneParams p) {
    t.c.sb->gotoScene("writewordgame", "zoomOutInFade", 300, std::move(p));
  };
  auto p = Corner::centre(*t.scene().buttons[0]);
  t.c.h.tap(p.x, p.y);
  t.c.h.advance(1000);
  ASSERT_EQ(t.c.sb->currentName(), "writewordgame");
  t.c.backKey();
  t.c.h.advance(1000);
  EXPECT_EQ(t.c.sb->currentName(), "minigame-scene");
}

// Leaving the writing game while its word card still plays, at any moment
// of the card: nothing of that visit runs on afterwards (a card ending while
// the screens changed started the board of the gone game, whose empty word
// then left it a second time, cancelling the minigame menu's own way back).
TEST(WordWriting, NothingOfTheWritingGameRunsOnAfterItWasLeftDuringTheCard) {
  for (double at = 0; at < 4500; at += 150) {
    Game8 t;
    t.c.playedBefore(WRITE_WORD_GAME_ID);
    writegame::WriteWordGame::registerScene(*t.c.sb);
    hooks::scenes().changeToWriteWordScene = [&t](engine::SceneParams p) {
      t.c.sb->gotoScene("writewordgame", "zoomOutInFade", 300, std::move(p));
    };
    int leaves = 0;
    hooks::writing().writeGameReturn = [&](const std::string& s, const std::string& e, double ms, const engine::SceneParams& p) {
      ++leaves;
      t.c.sb->gotoScene(s, e, ms, p);
    };
    AppRandom().seed(3);  // one word (every word's card plays a picture)
    auto p = Corner::centre(*t.scene().buttons[0]);
    t.c.h.tap(p.x, p.y);
    t.c.h.advance(300 + at);
    ASSERT_EQ(t.c.sb->currentName(), "writewordgame") << at;
    Global().homeButtonOnRelease();
    t.c.h.advance(10000);
    ASSERT_EQ(t.c.sb->currentName(), "minigame-scene") << at;
    EXPECT_EQ(leaves, 1) << at;
    t.c.backKey();
    t.c.h.advance(1000);
    EXPECT_EQ(t.c.sb->currentName(), "menuscene") << at;
  }
}
