// The minigames as a child plays them, through the game entry: the menu's
// tiles filling the screen and its page of games to come in the player's
// language; sequencing's cards that wait without a cross and stay where they
// are; sound matching's "?" and letters inside their tiles and a quick drag
// that counts; the guessing game's picture of the key word; the stars a game
// is won with in the star bar; a game won from the menu, back there and on
// to the next one; every kind refusing a wrong answer and counting the right
// one; and the whole screens of the menu, a how-to and an end.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/display/image.h"
#include "engine/display/text.h"
#include "engine/physics/physics.h"
#include "minigames/concentration.h"
#include "minigames/drop_play.h"
#include "minigames/game.h"
#include "minigames/game_scene.h"
#include "minigames/guessing.h"
#include "minigames/linematch.h"
#include "minigames/minigame_menu.h"
#include "minigames/sequencing.h"
#include "minigames/sounddigest.h"
#include "minigames/soundmatching.h"
#include "minigames/wordcompletion.h"
#include "modules/common/vutils.h"
#include "modules/common/sprite_helper.h"
#include "modules/script/utf8.h"
#include "online/progress_sync.h"
#include "progress/progress.h"
#include "shell_fixture.h"
#include "tests/support/app_server_peer.h"
#include "ui/cards.h"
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

// A finger's drag through the points: a frame per 12 px, a moment on the
// last one before it lifts.
void dragVia(Corner& c, const std::vector<engine::Point>& at) {
  c.g.h.touchBegan(at[0].x, at[0].y);
  for (std::size_t k = 1; k < at.size(); ++k) {
    const auto a = at[k - 1], b = at[k];
    const int steps = std::max(2, static_cast<int>(std::hypot(b.x - a.x, b.y - a.y) / 12));
    for (int i = 1; i <= steps; ++i) {
      c.g.h.touchMoved(a.x + (b.x - a.x) * i / steps, a.y + (b.y - a.y) * i / steps);
      c.g.h.frame();
    }
  }
  c.g.h.frame(), c.g.h.frame();
  c.g.h.touchEnded(at.back().x, at.back().y);
}

// The card dragged onto the place once it is free to move.
void dragWhenFree(Corner& c, const minigames::Choice* card, const engine::DisplayObject& to) {
  ASSERT_TRUE(card) << "no card to drag";
  ASSERT_TRUE(c.g.h.runFramesUntil([&] { return card->enabled; }, 10000));
  c.drag(mid(*card), mid(to));
}

void tapMiddle(Corner& c, const engine::DisplayObject* o) {
  ASSERT_TRUE(o) << "nothing to tap";
  const auto p = mid(*o);
  c.g.h.tap(p.x, p.y);
}

// The ways a child answers each kind, right or wrong.
// Sequencing: a card onto its own blank; wrong, onto another blank by way of
// its own (the card has met the blank it belongs to).
void answerSequencing(Corner& c, minigames::Game& g, bool right) {
  auto& s = dynamic_cast<minigames::Sequencing&>(g);
  minigames::SequenceCard* card = nullptr;
  for (auto& k : s.choices)
    if (!card && !k->id.empty() && slotFor(s, *k) && slotFor(s, *k)->isBlank()) card = k.get();
  ASSERT_TRUE(card);
  auto* own = slotFor(s, *card);
  if (right) return dragWhenFree(c, card, *own);
  minigames::SequenceSlot* other = nullptr;
  for (auto& a : s.answers)
    if (a->isBlank() && a.get() != own) other = a.get();
  ASSERT_TRUE(other);
  ASSERT_TRUE(c.g.h.runFramesUntil([&] { return card->enabled; }, 10000));
  dragVia(c, {mid(*card), mid(*own), mid(*other)});
}

// Sound matching and sound grouping: the first place's own card onto it;
// wrong, the lure (the card whose key no place has).
template <class Kind>
void answerByKey(Corner& c, minigames::Game& g, bool right) {
  auto& k = dynamic_cast<Kind&>(g);
  ASSERT_FALSE(k.answers.empty());
  auto& place = *k.answers.front();
  const minigames::DropCard* card = nullptr;
  for (auto& ch : k.choices) {
    auto* d = minigames::DropGame::asCard(ch);
    const bool anyPlace =
        std::any_of(k.answers.begin(), k.answers.end(), [&](auto& a) { return a->key == d->key; });
    if (!card && (right ? d->key == place.key : !anyPlace)) card = d;
  }
  dragWhenFree(c, card, place);
}

// Word completion: the missing letter's card onto the block, or another card.
void answerWordCompletion(Corner& c, minigames::Game& g, bool right) {
  auto& w = dynamic_cast<minigames::WordCompletion&>(g);
  ASSERT_TRUE(c.g.h.runFramesUntil([&] { return w.answerSlot && vutils::sensorOf(*w.answerSlot) && w.curAnswer; }, 5000));
  const minigames::DropCard* card = nullptr;
  for (auto& ch : w.choices)
    if (!card && (minigames::DropGame::asCard(ch)->key == w.curAnswer->letterId) == right)
      card = minigames::DropGame::asCard(ch);
  dragWhenFree(c, card, *w.answerSlot);
}

// Letter guessing: a tap on the turn's letter, or on another, once the
// turn's clock runs.
void answerGuessing(Corner& c, minigames::Game& g, bool right) {
  auto& q = dynamic_cast<minigames::Guessing&>(g);
  ASSERT_TRUE(c.g.h.runFramesUntil(
      [&] { return q.letterIndex > 0 && q.timeGauge->isRunning && !q.timeGauge->isPaused; }, 10000));
  const auto& turn = q.words[static_cast<std::size_t>(q.letterIndex - 1)];
  for (auto& choice : q.choices)
    if ((choice.id == turn.id) == right) return tapMiddle(c, choice.card.get());
  ADD_FAILURE() << "no such card";
}

// Line matching: a line from the first letter's pen across the free middle
// to its picture, or to the next one.
void answerLineMatch(Corner& c, minigames::Game& g, bool right) {
  auto& m = dynamic_cast<minigames::LineMatch&>(g);
  std::size_t own = 0;
  while (own < m.answers.size() && m.answers[own]->letterId != m.choices[0]->letterId) ++own;
  ASSERT_LT(own, m.answers.size());
  const std::size_t to = right ? own : (own + 1) % m.answers.size();
  auto& pen = *m.pens[0]->pen;
  auto& ring = *m.ansRings[0];
  const auto p = pen.parent()->localToContent(pen.x(), pen.y());
  const double middle = (p.x + ring.parent()->localToContent(ring.x(), ring.y()).x) / 2;
  const auto b = m.answerSensors[to]->contentBounds();
  const engine::Point target{b.xMin + 4, (b.yMin + b.yMax) / 2};
  c.g.h.touchBegan(p.x, p.y);
  for (const auto& [from, end] : {std::pair{p, engine::Point{middle, p.y}},
                                  std::pair{engine::Point{middle, p.y}, engine::Point{middle, target.y}},
                                  std::pair{engine::Point{middle, target.y}, target}}) {
    const int steps = std::max(2, static_cast<int>(std::hypot(end.x - from.x, end.y - from.y) / 6));
    for (int i = 1; i <= steps; ++i) {
      c.g.h.touchMoved(from.x + (end.x - from.x) * i / steps, from.y + (end.y - from.y) * i / steps);
      c.g.h.frame();
    }
  }
  c.g.h.touchEnded(target.x, target.y);
}

// Memory pairs: the first letter's card, then its picture or the next
// letter's picture.
void answerConcentration(Corner& c, minigames::Game& g, bool right) {
  auto& m = dynamic_cast<minigames::Concentration&>(g);
  ASSERT_GE(m.letters.size(), 2u);
  auto cardOf = [&](long id, bool picture) -> engine::DisplayObject* {
    for (auto& k : m.cards)
      if (k->id == id && k->isSpriteCard == picture) return k.get();
    return nullptr;
  };
  tapMiddle(c, cardOf(m.letters[0].id, false));
  tapMiddle(c, cardOf(m.letters[right ? 0 : 1].id, true));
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

// Every kind's rule refuses a wrong answer and then counts the right one,
// played from the menu's tile (game 8 is the writing game's board): after
// the wrong one, judged, no right answer is
// counted, no correct sign shows, the stars gauge has not risen, no stars,
// no end, and the saved result is not bettered; the right answer that
// follows is counted.
TEST(MinigamePlay, EveryKindRefusesAWrongAnswerAndCountsTheRightOne) {
  using minigames::Guessing;
  // Guessing counts a right turn by the stars it earned.
  auto counted = [](minigames::Game& g) {
    if (auto* q = dynamic_cast<Guessing*>(&g))
      return static_cast<int>(std::count_if(q->words.begin(), q->words.end(), [](auto& w) { return w.starCount > 0; }));
    return g.successCount;
  };
  struct Row {
    int id;
    void (*answer)(Corner&, minigames::Game&, bool right);
    bool marksWrong = true;  // memory pairs turn a miss back without a sign
  };
  const Row rows[] = {
      {1, answerSequencing},
      {2, answerByKey<minigames::SoundMatching>},
      {3, answerWordCompletion},
      {4, answerGuessing},
      {5, answerLineMatch},
      {6, answerWordCompletion},
      {7, answerConcentration, false},
      {9, answerByKey<minigames::SoundMatching>},
      {10, answerByKey<minigames::SoundDigest>},
  };
  for (const auto& row : rows) {
    const std::string tag = "game " + std::to_string(row.id);
    Corner c;
    if (row.id > 6) c.menu().nextPage(), c.g.h.advance(1200);  // page 2's tiles
    playMinigameTile(c.g, row.id);
    auto* scene = c.g.sb().getSceneAs<minigames::GameScene>("minigame" + std::to_string(row.id));
    ASSERT_TRUE(scene && scene->game()) << tag;
    auto& g = *scene->game();
    const double gauge = g.starsGauge->remain;
    row.answer(c, g, false);
    c.g.h.advance(1500);
    EXPECT_EQ(c.g.h.find("wrongSign") != nullptr, row.marksWrong) << tag << ": the wrong answer not judged";
    EXPECT_EQ(counted(g), 0) << tag;
    EXPECT_FALSE(c.g.h.find("correctSign")) << tag;
    EXPECT_LE(g.starsGauge->remain, gauge) << tag;
    EXPECT_EQ(g.starCount, 0) << tag;
    EXPECT_FALSE(g.scoreFrame) << tag;
    EXPECT_EQ(vutils::loadMinigame(row.id).value_or(MinigameRecord{}).accurate, 0) << tag;
    row.answer(c, g, true);
    c.g.h.advance(1500);
    EXPECT_EQ(counted(g), 1) << tag;
  }
}
