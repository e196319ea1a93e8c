// Sound grouping on the virtual clock: a child wins game 10 past the lure,
// the review and the score frame; the game never fails; the captions; the
// sound groups of the data with their clips.

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "foundation/constants.h"
#include "minigames/sounddigest.h"
#include "modules/common/tables.h"
#include "modules/common/text.h"
#include "tests/minigames/drop_fixture.h"
#include "modules/common/vutils.h"

using minigames::DropCard;
using minigames::SoundDigest;
using minitest::DropCorner;

namespace {

// The letter of each group of the data, by group position (from 1).
std::map<std::string, int> groupOfLetter() {
  std::map<std::string, int> m;
  int i = 0;
  for (auto& r : SoundDigest::gameData()) {
    ++i;
    for (auto& l : Split(r.textOr("similars", ""), ",")) m.emplace(l, i);
  }
  return m;
}

}  // namespace

TEST(SoundDigest, AChildWinsGame10PastTheLureAndHearsEachGroupAgainInTheScoreFrame) {
  DropCorner c;
  auto& g = c.play<SoundDigest>(10);
  ASSERT_EQ(g.answers.size(), 4u);
  ASSERT_EQ(g.choices.size(), 5u);
  // Each group hides exactly one letter, which has exactly one card; the
  // lure comes from a group not on the board.
  const auto groups = groupOfLetter();
  std::set<int> onBoard;
  for (auto& v : g.answers) {
    int hidden = 0;
    for (auto& m : v->members) hidden += m->alpha() == 0;
    EXPECT_EQ(hidden, 1);
    int cards = 0;
    for (auto& ch : g.choices) cards += dynamic_cast<DropCard*>(ch.get())->face->str == v->quizStr;
    EXPECT_EQ(cards, 1) << v->quizStr;
    onBoard.insert(groups.at(v->quizStr));
  }
  DropCard* lure = nullptr;
  for (auto& ch : g.choices) {
    auto* d = dynamic_cast<DropCard*>(ch.get());
    if (std::none_of(g.answers.begin(), g.answers.end(), [&](auto& v) { return v->key == d->key; }))
      lure = d;
  }
  ASSERT_TRUE(lure);
  EXPECT_EQ(onBoard.count(groups.at(lure->face->str)), 0u);

  // A tap on a voice card says the group's initial sound.
  auto& first = *g.answers.front();
  auto p = DropCorner::centre(*first.background);
  c.h.tap(p.x, p.y);
  c.h.advance(200);
  ASSERT_FALSE(c.speech->said.empty());
  EXPECT_EQ(c.speech->said.back(), "initial " + first.quizStr);

  // The lure on any voice card is wrong.
  c.h.advance(400);
  c.dragOnto(*lure, *g.answers.back());
  c.h.advance(1100);
  EXPECT_EQ(c.sound->count(NEGATIVE_SOUND), 1);
  EXPECT_TRUE(c.h.find("minus5Badge"));
  c.h.advance(950);
  EXPECT_TRUE(lure->enabled);

  for (std::size_t i = 0; i < g.answers.size(); ++i) {
    auto& v = *g.answers[i];
    c.dragOnto(minitest::cardWithKey(g.choices, v.key), v);
    c.h.advance(1050);
    EXPECT_EQ(g.successCount, static_cast<int>(i) + 1);
    ASSERT_TRUE(c.h.runFramesUntil([&] { return g.skipBtn || lure->enabled; }, 8000));
    EXPECT_DOUBLE_EQ(v.quizTxt->alpha(), 1);
    EXPECT_DOUBLE_EQ(v.underLine->alpha(), 0);
  }
  ASSERT_TRUE(g.skipBtn);
  EXPECT_TRUE(vutils::loadMinigame(10));
  // The review says every group again, in draw order, then the score frame.
  const std::size_t said = c.speech->said.size();
  ASSERT_TRUE(c.h.runFramesUntil([&] { return g.scoreFrame != nullptr; }, 20000));
  ASSERT_EQ(c.speech->said.size(), said + 4);
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(c.speech->said[said + i], "initial " + g.answers[i]->quizStr);
  c.h.advance(1800);
  ASSERT_TRUE(g.reviewGroup);
  EXPECT_EQ(g.reviewGroup->numChildren(), 4u);
  auto q = DropCorner::centre(*g.answers[2]->background);
  c.h.tap(q.x, q.y);
  c.h.advance(200);
  EXPECT_EQ(c.speech->said.back(), "initial " + g.answers[2]->quizStr);
}

TEST(SoundDigest, NeverFailsAndShowsNoBand) {
  DropCorner c;
  auto& g = c.play<SoundDigest>(10);
  g.fail(minigames::FailReason::TimeOut);
  c.h.advance(3000);
  EXPECT_FALSE(g.isTimeOuted);
  EXPECT_FALSE(g.timeUpGroup);
  for (auto& ch : g.choices) EXPECT_TRUE(ch->enabled);
  // Play goes on: a right drop still counts.
  auto& v = *g.answers.front();
  c.dragOnto(minitest::cardWithKey(g.choices, v.key), v);
  c.h.advance(1050);
  EXPECT_EQ(g.successCount, 1);
}

TEST(SoundDigest, TheCaptionShowsTheClassInTheChildsLanguage) {
  struct Case {
    const char* cls;
    Language lang;
    const char* shown;
  };
  for (const Case& k : {Case{"low", Language::Thai, "KH (ต่ำ)"}, Case{"mid", Language::Thai, "KH (กลาง)"},
                        Case{"high", Language::Thai, "KH (สูง)"}, Case{"low", Language::English, "KH (low)"},
                        Case{"high", Language::English, "KH (high)"}})
    EXPECT_EQ(minigames::voiceCaption("kh", k.cls, k.lang), k.shown);
}

TEST(SoundDigest, TheSoundGroupsOfTheDataAreWholeAndEachHasItsClip) {
  testing_support::Harness h;
  auto& list = SoundDigest::gameData();
  ASSERT_GE(list.size(), 5u);  // four groups and a lure
  std::set<std::string> letters, ids;
  for (std::size_t i = 0; i < list.size(); ++i) {
    const auto& r = list[i];
    EXPECT_TRUE(r.hasText("pronoun") && r.hasText("class"));
    EXPECT_TRUE(ids.insert(r.textOr("id", "")).second) << "id twice";
    for (auto& l : Split(r.textOr("similars", ""), ",")) {
      EXPECT_TRUE(letters.insert(l).second) << l << " in two groups";
      EXPECT_TRUE(minigames::letterKeyOf(l)) << l;
    }
  }
  // A lure's id matches no letter a voice card can hide.
  for (auto& id : ids)
    for (auto& l : letters) EXPECT_NE(minigames::letterKeyOf(id), minigames::letterKeyOf(l));
  // The group at position n is said by clip n.
  for (std::size_t n = 1; n <= list.size(); ++n)
    EXPECT_TRUE(IsFileExists("modules/voices/consonants/pronounce/" + std::to_string(n) + ".mp3")) << n;
}
