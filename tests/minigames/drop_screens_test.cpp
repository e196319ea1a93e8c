// Pictures of the sound and word games mid-play on the phone, the tall phone
// and the tablet in Thai, and one screen of each in English, compared with
// the goldens under tests/golden/minigames/.

#include <gtest/gtest.h>

#include <functional>

#include "engine/backend/software_renderer.h"
#include "minigames/sounddigest.h"
#include "minigames/soundmatching.h"
#include "minigames/wordcompletion.h"
#include "modules/common/tables.h"
#include "tests/minigames/drop_fixture.h"
#include "tests/support/golden.h"

using minitest::DropCorner;
using testing_support::kPictureScreens;
using testing_support::PictureScreen;

namespace {

// Game id mid-play on every screen in Thai and on the tall phone in English:
// one right drop made by solve(corner, game), then the picture.
void midPlay(int id, const std::string& name, const std::function<void(DropCorner&)>& solve) {
  for (const PictureScreen& s : kPictureScreens)
    for (Language lang : {Language::Thai, Language::English}) {
      if (lang == Language::English && std::string(s.name) != "tallphone") continue;
      AppRandom().seed(11);
      DropCorner c(testing_support::drawingAt(s.w, s.h), lang);
      c.play<minigames::Game>(id);
      solve(c);
      const std::string tag = std::string(s.name) + (lang == Language::Thai ? "-th" : "-en");
      EXPECT_TRUE(testing_support::matchesGolden(c.h.picture().get(), "minigames/" + name + "-" + tag));
    }
}

// The right card onto place, and its judgement with the sound that follows.
void rightDrop(DropCorner& c, minigames::DropGame& g, const minigames::DropSlot& place) {
  c.dragOnto(minitest::cardWithKey(g.choices, place.key), place);
  c.h.advance(1050);
  c.h.runFramesUntil([&] { return g.skipBtn || (!g.choices.empty() && g.choices.front()->enabled); }, 8000);
}

}  // namespace

namespace {

// One test a game (the tall phone's frames are the costliest to draw).
void soundMatchingMidPlay(int id) {
  midPlay(id, "sound-matching" + std::to_string(id), [id](DropCorner& c) {
    auto* shown = dynamic_cast<minigames::SoundMatching*>(c.game(id));
    ASSERT_TRUE(shown);
    auto& g = *shown;
    rightDrop(c, g, *g.answers.front());
    c.h.advance(500);
  });
}

}  // namespace

TEST(DropGameScreens, SoundMatchingOfConsonantsMidPlay) { soundMatchingMidPlay(2); }

TEST(DropGameScreens, SoundMatchingOfVowelsMidPlay) { soundMatchingMidPlay(9); }

TEST(DropGameScreens, SoundDigestMidPlay) {
  midPlay(10, "sound-digest10", [](DropCorner& c) {
    auto* shown = dynamic_cast<minigames::SoundDigest*>(c.game(10));
    ASSERT_TRUE(shown);
    auto& g = *shown;
    rightDrop(c, g, *g.answers.front());
    c.h.advance(500);
  });
}

namespace {

void wordCompletionMidPlay(int id) {
  midPlay(id, "word-completion" + std::to_string(id), [id](DropCorner& c) {
    auto* shown = dynamic_cast<minigames::WordCompletion*>(c.game(id));
    ASSERT_TRUE(shown);
    auto& g = *shown;
    auto armed = [&] { return g.answerSlot && g.choices.size() == 4 && minigames::DropGame::asCard(g.choices[0])->sensor; };
    c.h.runFramesUntil(armed, 3000);
    // A card held over the block, the block pulsing.
    auto* card = minigames::DropGame::asCard(g.choices.front());
    const auto a = DropCorner::centre(*card);
    c.h.touchBegan(a.x, a.y);
    c.h.touchMoved(a.x, a.y - 60);
    c.h.advance(300);
  });
}

}  // namespace

TEST(DropGameScreens, WordCompletionOfConsonantsMidPlay) { wordCompletionMidPlay(3); }

TEST(DropGameScreens, WordCompletionOfMarksMidPlay) { wordCompletionMidPlay(6); }

namespace {

// Drags the card of each place's key onto it.
template <class Places>
void solveAll(DropCorner& c, minigames::DropGame& g, const Places& places) {
  for (auto& p : places) rightDrop(c, g, *p);
}

void scoreFrame(int id, const std::string& name, const std::function<void(DropCorner&)>& win,
                const PictureScreen& s = kPictureScreens[1], Language lang = Language::Thai) {
  AppRandom().seed(11);
  DropCorner c(testing_support::drawingAt(s.w, s.h), lang);
  auto& g = c.play<minigames::Game>(id);
  win(c);
  ASSERT_TRUE(c.h.runFramesUntil([&] { return g.skipBtn != nullptr; }, 30000));
  c.h.advance(1500);
  g.report();  // the skip button
  c.h.advance(400 + 1300 + 400);
  const std::string tag = std::string(s.name) + (lang == Language::Thai ? "-th" : "-en");
  EXPECT_TRUE(testing_support::matchesGolden(c.h.picture().get(), "minigames/" + name + "-score-" + tag));
}

}  // namespace

// One test a kind: each plays a whole game on the tall phone; sound
// matching, whose frame is set larger and lower than the base's, on every
// screen in both languages.
TEST(DropGameScreens, TheScoreFrameOfSoundMatching) {
  for (const PictureScreen& s : kPictureScreens)
    for (Language lang : {Language::Thai, Language::English})
      scoreFrame(2, "sound-matching2", [](DropCorner& c) {
        auto* shown = dynamic_cast<minigames::SoundMatching*>(c.game(2));
        ASSERT_TRUE(shown);
        auto& g = *shown;
        solveAll(c, g, g.answers);
      }, s, lang);
}

TEST(DropGameScreens, TheScoreFrameOfSoundDigest) {
  scoreFrame(10, "sound-digest10", [](DropCorner& c) {
    auto* shown = dynamic_cast<minigames::SoundDigest*>(c.game(10));
    ASSERT_TRUE(shown);
    auto& g = *shown;
    solveAll(c, g, g.answers);
  });
}

TEST(DropGameScreens, TheScoreFrameOfWordCompletion) {
  scoreFrame(6, "word-completion6", [](DropCorner& c) {
    auto* shown = dynamic_cast<minigames::WordCompletion*>(c.game(6));
    ASSERT_TRUE(shown);
    auto& g = *shown;
    for (int w = 1; w <= g.goals; ++w) {
      c.h.runFramesUntil([&] { return g.wordIndex == w && g.answerSlot && g.choices.size() == 4 &&
                                      minigames::DropGame::asCard(g.choices[0])->sensor; }, 15000);
      c.dragOnto(minitest::cardWithKey(g.choices, g.curAnswer->letterId), *g.answerSlot);
      c.h.advance(1050);
    }
  });
}
