// The minigames as a child plays them, through the game entry: the menu's
// tiles filling the screen and its page of games to come in the player's
// language; sequencing's cards that wait without a cross and stay where they
// are; sound matching's "?" and letters inside their tiles and a quick drag
// that counts; the guessing game's picture of the key word; the stars a game
// is won with in the star bar; a game won from the menu, back there and on
// to the next one; and the whole screens of the menu, a how-to and an end.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/display/image.h"
#include "engine/display/text.h"
#include "engine/physics/physics.h"
#include "minigames/drop_play.h"
#include "minigames/game.h"
#include "minigames/game_scene.h"
#include "minigames/minigame_menu.h"
#include "minigames/sequencing.h"
#include "minigames/soundmatching.h"
#include "modules/common/sprite_helper.h"
#include "modules/script/utf8.h"
#include "online/progress_sync.h"
#include "progress/progress.h"
#include "shell_fixture.h"
#include "tests/support/app_server_peer.h"
#include "ui/counter_bars.h"
#include "foundation/global.h"

using namespace shell_test;

namespace {

engine::Point mid(const engine::DisplayObject& o) {
  auto b = o.contentBounds();
  return {(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2};
}

// Drawn inside the tile, clear of its edges by a tenth of its size (a "?"
// that meets the rounded edge looks to a child as if it spilled over).
bool inside(const engine::Bounds& in, const engine::Bounds& box) {
  const double mx = 0.1 * box.width(), my = 0.1 * box.height();
  return !in.empty && in.xMin >= box.xMin + mx && in.xMax <= box.xMax - mx && in.yMin >= box.yMin + my &&
         in.yMax <= box.yMax - my;
}

// A returning player (7 stars, 9 ranks) in the minigame menu, page 1.
struct Corner {
  Game g;
  explicit Corner(const std::string& device = "phone", int language = 1, bool pixels = false, bool played = true,
                  const std::function<void()>& beforeStart = {})
      : g(device, pixels) {
    g.returningPlayer(language);
    if (beforeStart) beforeStart();
    g.start();
    Global().player->isMinigameInstructionShowed = true;
    g.h.advance(9500);
    tapObject(g, "menu-minigame");
    g.h.advance(2500);
    (void)played;
  }
  minigames::MinigameMenu& menu() { return *g.sb().getSceneAs<minigames::MinigameMenu>("minigame-scene"); }
  template <class K>
  K* game(int id) {
    auto* s = g.sb().getSceneAs<minigames::GameScene>("minigame" + std::to_string(id));
    return s ? dynamic_cast<K*>(s->game()) : nullptr;
  }
  // A drag the way a quick finger makes it: pressed, then moved onto the
  // target and lifted within one frame.
  void quickDrag(engine::Point from, engine::Point to) {
    g.h.touchBegan(from.x, from.y);
    g.h.rt().input().touch(engine::TouchPhase::Moved, to.x, to.y, 0);
    g.h.rt().input().touch(engine::TouchPhase::Ended, to.x, to.y, 0);
    g.h.frame();
  }
  // A drag as a finger makes it: a frame per 12 px, a moment on the target
  // before the finger lifts.
  void drag(engine::Point from, engine::Point to) {
    g.h.touchBegan(from.x, from.y);
    const int steps = std::max(2, static_cast<int>(std::hypot(to.x - from.x, to.y - from.y) / 12));
    for (int i = 1; i <= steps; ++i)
      g.h.touchMoved(from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps);
    g.h.frame(), g.h.frame();
    g.h.touchEnded(to.x, to.y);
  }
  double starBar() {
    auto* bar = g.h.find<ui::MultiTextBar>("starsGroup");
    return bar ? bar->getText() : -1;
  }
};

minigames::SequenceSlot* slotFor(minigames::Sequencing& s, const minigames::SequenceCard& c) {
  for (auto& a : s.answers)
    if (std::to_string(a->key) == c.id) return a.get();
  return nullptr;
}

minigames::DropCard* cardFor(minigames::SoundMatching& s, const minigames::QuizSlot& q) {
  for (auto& c : s.choices)
    if (auto* d = minigames::DropGame::asCard(c); d && d->key == q.key) return d;
  return nullptr;
}

// Sequencing played to its win, each right card dragged onto its blank as a
// finger does, each after the last one's letter was spoken.
void winSequencing(Corner& c) {
  auto* seq = c.game<minigames::Sequencing>(1);
  ASSERT_TRUE(seq);
  for (auto& card : seq->choices) {
    if (card->id.empty()) continue;
    auto* slot = slotFor(*seq, *card);
    ASSERT_TRUE(slot);
    // The cards are free again once the last letter has been spoken.
    ASSERT_TRUE(c.g.h.runFramesUntil([&] { return card->enabled; }, 10000)) << card->id;
    c.drag(mid(*card), mid(*slot));
    c.g.h.advance(1000);
  }
  c.g.h.advance(5000);
  ASSERT_EQ(seq->successCount, seq->goals);
}

}  // namespace

// Sequencing: while a card is held the others wait without a mark (the red
// cross tells a child a card is wrong), and after a right drop the cards
// left stand where they stood.
TEST(MinigamePlay, SequencingCardsWaitWithoutACrossAndStayPut) {
  for (const auto& screen : testing_support::kPictureScreens) {
    const std::string tag = screen.name;
    Corner c(screen.name);
    playMinigameTile(c.g, 1);
    auto* seq = c.game<minigames::Sequencing>(1);
    ASSERT_TRUE(seq) << tag;
    auto& cards = seq->choices;
    auto waiting = [&](const minigames::SequenceCard* held, const char* when) {
      for (auto& card : cards)
        if (card.get() != held && card->isVisible() && card->lockImage) {
          EXPECT_EQ(card->lockImage->alpha(), 0) << tag << " " << when << ": " << card->id;
        }
    };
    std::vector<engine::Point> before;
    for (auto& card : cards) before.push_back(mid(*card));
    // Each right card in turn: held, dropped on its blank, judged.
    for (auto& card : cards) {
      if (card->id.empty()) continue;
      ASSERT_TRUE(c.g.h.runFramesUntil([&] { return card->enabled; }, 10000)) << tag << " " << card->id;
      const auto p = mid(*card);
      c.g.h.touchBegan(p.x, p.y);
      c.g.h.touchMoved(p.x, p.y - 40);
      waiting(card.get(), "held");
      c.g.h.touchEnded(p.x, p.y - 40);
      c.g.h.advance(500);
      c.drag(mid(*card), mid(*slotFor(*seq, *card)));
      c.g.h.advance(300);
      waiting(card.get(), "judged");
      c.g.h.advance(1000);
      // The cards left stand where they were dealt.
      for (std::size_t i = 0; i < cards.size(); ++i) {
        if (!cards[i]->isVisible() || cards[i]->alpha() < 1) continue;
        EXPECT_NEAR(mid(*cards[i]).x, before[i].x, 0.5) << tag << " " << i;
        EXPECT_NEAR(mid(*cards[i]).y, before[i].y, 0.5) << tag << " " << i;
      }
      if (seq->successCount >= seq->goals) break;
    }
    EXPECT_EQ(seq->successCount, seq->goals) << tag;
  }
}

// Sound matching: the "?" of every quiz card and the letters with a tail
// below the line (ญ ฎ ฐ) drawn inside their tiles, on the phone and the
// tablet.
TEST(MinigamePlay, SoundMatchingTextsStayInsideTheirTiles) {
  for (const char* device : {"phone", "tablet"}) {
    Corner c(device);
    // The draw holds the tailed letters: the list keeps them and six others.
    auto& list = minigames::gameList("minigame4.xml", "word");
    std::vector<XmlRecord> keep;
    const std::vector<std::string> tails = {"ญ", "ฎ", "ฐ"};
    for (auto& r : list)
      if (std::find(tails.begin(), tails.end(), r.textOr("key", "")) != tails.end()) keep.push_back(r);
    ASSERT_EQ(keep.size(), 3u);
    for (auto& r : list)
      if (keep.size() < 9 && std::find(tails.begin(), tails.end(), r.textOr("key", "")) == tails.end())
        keep.push_back(r);
    list = keep;
    playMinigameTile(c.g, 2);
    auto* sm = c.game<minigames::SoundMatching>(2);
    ASSERT_TRUE(sm);
    int tailed = 0;
    for (auto& q : sm->answers) {
      auto& card = *q->card;
      const auto box = card.background->contentBounds();
      EXPECT_TRUE(inside(engine::contentInkBounds(*card.quizTxt), box)) << device << " ? of " << card.str;
      const bool tail = std::find(tails.begin(), tails.end(), card.str) != tails.end();
      if (!tail) continue;
      ++tailed;
      auto* letter = cardFor(*sm, *q);
      ASSERT_TRUE(c.g.h.runFramesUntil([&] { return letter->enabled; }, 10000)) << card.str;
      c.drag(mid(*letter), mid(*q));
      c.g.h.advance(6000);
      ASSERT_TRUE(card.solved) << card.str;
      card.text->setAlpha(1);  // the letter as it shows between its picture's plays
      EXPECT_TRUE(inside(engine::contentInkBounds(*card.text), box)) << device << " placed " << card.str;
    }
    EXPECT_GE(tailed, 2) << device;
  }
}

// Sound matching: a right card dragged quickly onto its quiz card is taken
// as a slow drag is: let go in the frame it lands, or moved fast over
// another quiz card on the way (the events of leaving that one and meeting
// the right one come in one step).
TEST(MinigamePlay, SoundMatchingTakesAQuickDragOfARightCard) {
  struct Case {
    const char* name;
    void (*drag)(Corner&, engine::Point, engine::Point);
  };
  const Case cases[] = {
      {"let go in the frame it lands", [](Corner& c, engine::Point a, engine::Point b) { c.quickDrag(a, b); }},
      {"16 moves in 300 ms across the board",
       [](Corner& c, engine::Point a, engine::Point b) { c.g.h.drag(a.x, a.y, b.x, b.y, 16, 300); }},
  };
  for (const auto& k : cases) {
    Corner c;
    playMinigameTile(c.g, 2);
    auto* sm = c.game<minigames::SoundMatching>(2);
    ASSERT_TRUE(sm);
    // The quiz card farthest right: the way there crosses the others.
    auto far = *std::max_element(sm->answers.begin(), sm->answers.end(),
                                 [](auto& a, auto& b) { return mid(*a).x < mid(*b).x; });
    k.drag(c, mid(*cardFor(*sm, *far)), mid(*far));
    c.g.h.advance(6000);
    EXPECT_EQ(sm->successCount, 1) << k.name;
    EXPECT_TRUE(far->card->solved) << k.name;
  }
}

// Letter guessing: the turn's picture is the key word's (the chicken of
// ก), and the letter's own drawing is not shown.
TEST(MinigamePlay, TheGuessingPictureIsNotTheLetter) {
  Corner c;
  playMinigameTile(c.g, 4);
  auto* card = dynamic_cast<engine::Group*>(c.g.h.find("pictureCard"));
  ASSERT_TRUE(card);
  auto* key = card->findByName("keyPicture");
  ASSERT_TRUE(key) << "no picture of the key word";
  EXPECT_TRUE(key->isVisible());
  EXPECT_EQ(key->alpha(), 1);
  EXPECT_GT(key->contentBounds().height(), 100);
  for (const auto& child : card->children())
    if (child.get() != key && dynamic_cast<spriteHelper::LetterSprite*>(child.get())) {
      EXPECT_EQ(child->alpha(), 0) << "the letter drawn over the picture";
    }
}

// The menu: its page of tiles fills the band under the header (a third of
// it stood empty above and below; the tall phone's band is the
// tallest, where two columns fill more than half of it), on the main menu's sky; page 2's tiles of
// games to come say so in the player's language.
TEST(MinigamePlay, TheMenuFillsTheScreenAndSaysComingSoonInTheLanguage) {
  for (const auto& s : testing_support::kPictureScreens)
    for (int language : {1, 2}) {
      const std::string tag = std::string(s.name) + (language == 1 ? "-th" : "-en");
      Corner c(s.name, language);
      auto* page = c.menu().page();
      ASSERT_TRUE(page) << tag;
      const auto pb = page->contentBounds();
      const double top = c.g.h.find("headerBg")->contentBounds().yMax;
      const double band = s.h - top;
      EXPECT_GT(pb.height() / band, 0.5) << tag << " page " << pb.height() << " of " << band;
      auto* sky = c.g.h.find("menuBackground");
      ASSERT_TRUE(sky) << tag;
      const auto sb = sky->contentBounds();
      EXPECT_TRUE(sb.xMin <= 0 && sb.yMin <= 0 && sb.xMax >= s.w && sb.yMax >= s.h) << tag;
      c.menu().nextPage();
      c.g.h.advance(1200);
      int signs = 0;
      for (auto& box : c.menu().page()->boxes) {
        if (!box->notReady) continue;
        auto* sign = dynamic_cast<engine::Group*>(box->button.get())->findByName("comingSoon");
        ASSERT_TRUE(sign) << tag;
        ++signs;
        auto* shown = dynamic_cast<engine::Image*>(sign);
        auto english = engine::Image::make("images/coming-soon2.png");
        ASSERT_TRUE(shown && english) << tag;
        EXPECT_EQ(shown->picture() == english->picture(), language == 2) << tag << ": the sign of the other language";
      }
      EXPECT_EQ(signs, 2) << tag;
    }
}

// A game won from the menu: its how-to, play to its end, the score frame's
// OK back to the menu, where the star bar counts the game's stars and the
// wheel turns; closed, the next game's tile opens its how-to.
TEST(MinigamePlay, AGameWonFromTheMenuAndOnToTheNext) {
  Corner c;
  const Stars stars = Global().player->stars;
  EXPECT_EQ(c.starBar(), static_cast<double>(stars));
  tapObject(c.g, "tile1");
  c.g.h.advance(1500);
  ASSERT_EQ(c.g.scene(), "minigame1");
  ASSERT_TRUE(c.g.h.find("instructionDialog")) << "first play: its how-to";
  c.g.back();  // closes the how-to
  c.g.h.advance(3100 + 1000);
  winSequencing(c);
  c.g.h.advance(15000);  // the walk along the run, then the score frame
  auto* ok = c.g.h.find("okButton");
  ASSERT_TRUE(ok && ok->isVisible());
  auto* seq = c.game<minigames::Sequencing>(1);
  ASSERT_TRUE(seq);
  const int won = seq->starCount;
  ASSERT_GT(won, 0);
  tapObject(c.g, "okButton");
  c.g.h.advance(1500);
  ASSERT_EQ(c.g.scene(), "minigame-scene");
  EXPECT_EQ(Global().player->stars, stars + won);
  EXPECT_EQ(c.starBar(), static_cast<double>(stars + won));
  ASSERT_TRUE(c.menu().wheel());
  c.g.back();  // stop
  c.g.h.advance(2100);
  c.g.back();  // skip to the prize
  c.g.h.advance(2100);
  c.g.back();  // close
  c.g.h.advance(2000);
  EXPECT_FALSE(c.menu().wheel());
  EXPECT_GE(Global().player->stars, stars + won);
  tapObject(c.g, "tile2");
  c.g.h.advance(1500);
  EXPECT_EQ(c.g.scene(), "minigame2");
  EXPECT_TRUE(c.g.h.find("instructionDialog"));
}

// A won game's best result reaches the app server as it was just saved:
// the record file is changed on disk between the save and the send, and
// the request still carries the values saved.
TEST(MinigamePlay, AWonGameIsSentAsSavedNotAsReadBackFromDisk) {
  testing_support::AppServerPeer peer{"s3cr&t"};
  Corner c("phone", 1, false, true, [&] { useAppServer(peer.url(), "s3cr&t"); });
  // The game entry's sync, with a hand that rewrites the file first.
  struct Tampering : progress::Sync {
    online::ServerSync server;
    std::optional<MinigameRecord> saved;
    void player(const PlayerRecord& p, const progress::SaveOptions& o) override { server.player(p, o); }
    void minigame(const MinigameRecord& r) override {
      saved = vutils::loadMinigame(static_cast<int>(r.id));
      MinigameRecord other = r;
      other.accurate = 1, other.speed = 1;
      vutils::saveMinigame(other);
      server.minigame(r);
    }
  };
  auto sync = std::make_shared<Tampering>();
  progress::setSync(sync);
  tapObject(c.g, "tile1");
  c.g.h.advance(1500);
  ASSERT_EQ(c.g.scene(), "minigame1");
  c.g.back();  // closes the how-to
  c.g.h.advance(3100 + 1000);
  winSequencing(c);
  ASSERT_TRUE(sync->saved);
  EXPECT_GT(sync->saved->accurate, 1);
  ASSERT_TRUE(c.g.h.pollUntil([&] { return !peer.requestsTo("/social/saveminigame/").empty(); }));
  const auto sent = peer.requestsTo("/social/saveminigame/");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].value("gameId"), "1");
  // As the request writes numbers: 14 significant digits.
  EXPECT_NEAR(std::stod(sent[0].value("accurate").value_or("0")), sync->saved->accurate, 1e-6);
  EXPECT_NEAR(std::stod(sent[0].value("speed").value_or("0")), sync->saved->speed, 1e-6);
  EXPECT_EQ(vutils::loadMinigame(1)->accurate, 1);  // the file as the hand left it
  progress::setSync(nullptr);
  leaveAppServer();
}

// Whole screens, as the entry draws them: the minigame menu, sequencing's
// how-to and its end (the score frame), on the three screens in both
// languages.
TEST(MinigamePlay, MenuHowToAndEndPictures) {
  for (const auto& s : testing_support::kPictureScreens)
    for (int language : {1, 2}) {
      const std::string tag = std::string(s.name) + (language == 1 ? "-th" : "-en");
      Corner c(s.name, language, true);
      EXPECT_TRUE(testing_support::matchesGolden(c.g.h.picture().get(), "play/minigame-menu-" + tag));
      tapObject(c.g, "tile1");
      c.g.h.advance(1500);
      ASSERT_TRUE(c.g.h.find("instructionDialog")) << tag;
      EXPECT_TRUE(testing_support::matchesGolden(c.g.h.picture().get(), "play/minigame-howto-" + tag));
      c.g.back();
      c.g.h.advance(3100 + 1000);
      winSequencing(c);
      c.g.h.advance(15000);
      ASSERT_TRUE(c.g.h.find("okButton")) << tag;
      EXPECT_TRUE(testing_support::matchesGolden(c.g.h.picture().get(), "play/minigame-end-" + tag));
    }
}
