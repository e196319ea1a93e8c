// Sound matching on the virtual clock: a child wins game 2 with one drop of
// the lure and one card let go away from the quiz cards, the review and the
// score frame; the vowel game; too few records.

#include <gtest/gtest.h>

#include <set>

#include "foundation/constants.h"
#include "minigames/soundmatching.h"
#include "modules/common/tables.h"
#include "tests/minigames/drop_fixture.h"
#include "modules/common/vutils.h"

using minigames::DropCard;
using minigames::SoundMatching;
using minitest::DropCorner;

namespace {

std::set<long> rounded(const std::vector<double>& v) {
  std::set<long> s;
  for (double d : v) s.insert(std::lround(d));
  return s;
}

// The lure: the card whose key no quiz card has.
DropCard* lureOf(SoundMatching& g) {
  for (auto& c : g.choices) {
    auto* d = dynamic_cast<DropCard*>(c.get());
    bool matched = false;
    for (auto& s : g.answers) matched |= s->key == d->key;
    if (!matched) return d;
  }
  return nullptr;
}

}  // namespace

TEST(SoundMatching, AChildWinsGame2PastTheLureAndACardLetGoAwayAndSeesTheReview) {
  DropCorner c;
  auto& g = c.play<SoundMatching>(2);
  ASSERT_EQ(g.choices.size(), 9u);
  ASSERT_EQ(g.answers.size(), 8u);
  // Nine letter cards in 3 rows of 3, each a different letter; one is the lure.
  std::vector<double> xs, ys;
  std::set<long> keys;
  for (auto& ch : g.choices) {
    xs.push_back(ch->x()), ys.push_back(ch->y());
    keys.insert(dynamic_cast<DropCard*>(ch.get())->key);
  }
  EXPECT_EQ(rounded(xs).size(), 3u);
  EXPECT_EQ(rounded(ys).size(), 3u);
  EXPECT_EQ(keys.size(), 9u);
  DropCard* lure = lureOf(g);
  ASSERT_TRUE(lure);
  for (auto& s : g.answers) EXPECT_TRUE(s->card->quizSprite) << s->key;  // consonants show their picture

  // Let go away from every quiz card: home in 100 ms, no sound, no penalty.
  const int drops = c.sound->count(DROP_SOUND);
  const auto home = DropCorner::centre(*lure);
  c.dragTo(*lure, home.x, c.h.rt().contentHeight() * 0.12);
  c.h.advance(120);
  EXPECT_NEAR(DropCorner::centre(*lure).y, home.y, 0.5);
  EXPECT_EQ(c.sound->count(DROP_SOUND), drops);
  EXPECT_FALSE(c.h.find("minus5Badge"));
  EXPECT_TRUE(g.choices.back()->enabled);

  // The lure on a quiz card: dropped, then judged wrong after 1000 ms.
  auto& target = *g.answers.front();
  c.dragOnto(*lure, target);
  EXPECT_EQ(c.sound->count(DROP_SOUND), drops + 1);
  EXPECT_FALSE(target.speakerImg->isVisible());
  // Meanwhile no card moves and no quiz card speaks.
  DropCard* other = minitest::cardWithKey(g.choices, g.answers[1]->key);
  const auto otherAt = DropCorner::centre(*other);
  c.dragTo(*other, otherAt.x + 40, otherAt.y + 40);
  EXPECT_NEAR(DropCorner::centre(*other).x, otherAt.x, 0.5);
  const std::size_t said = c.speech->said.size();
  const auto q = DropCorner::centre(*g.answers[2]);
  c.h.tap(q.x, q.y);
  c.h.advance(200);
  EXPECT_EQ(c.speech->said.size(), said);
  const double before = g.starsGauge->remain;
  c.h.advance(700);
  EXPECT_TRUE(c.h.find("wrongSign"));
  EXPECT_EQ(c.sound->count(NEGATIVE_SOUND), 1);
  EXPECT_NEAR(g.starsGauge->remain, before - 5000, 100);
  c.h.advance(950);
  EXPECT_NEAR(DropCorner::centre(*lure).y, home.y, 0.5);
  EXPECT_TRUE(target.speakerImg->isVisible());
  EXPECT_EQ(g.successCount, 0);
  // An unsolved quiz card says its letter when tapped, once play goes on.
  c.h.tap(q.x, q.y);
  c.h.advance(200);
  EXPECT_EQ(c.speech->said.back(), "letter " + g.answers[2]->card->str);

  // Each card onto the quiz card that says it.
  for (std::size_t i = 0; i < g.answers.size(); ++i) {
    auto& slot = *g.answers[i];
    DropCard* card = minitest::cardWithKey(g.choices, slot.key);
    ASSERT_TRUE(card);
    c.dragOnto(*card, slot);
    c.h.advance(1050);
    EXPECT_EQ(g.successCount, static_cast<int>(i) + 1);
    if (i + 1 == g.answers.size()) {
      // The last goal is saved at once; the ending waits for the speech.
      auto rec = vutils::loadMinigame(2);
      ASSERT_TRUE(rec);
      EXPECT_GT(rec->accurate, 0);
      EXPECT_FALSE(g.skipBtn);
    }
    ASSERT_TRUE(c.h.runFramesUntil([&] { return g.skipBtn || lure->enabled; }, 8000));
    EXPECT_TRUE(slot.card->solved);
    EXPECT_EQ(c.speech->said.back(), "letter " + slot.card->str);
  }
  ASSERT_TRUE(g.skipBtn);
  EXPECT_EQ(c.sound->count(NEGATIVE_SOUND), 1);

  // The review: sorted by code point, moved into 2 rows of 4, then the score frame.
  for (std::size_t i = 1; i < g.answers.size(); ++i) EXPECT_LT(g.answers[i - 1]->key, g.answers[i]->key);
  c.h.advance(900);
  xs.clear(), ys.clear();
  for (auto& s : g.answers) xs.push_back(s->x()), ys.push_back(s->y());
  EXPECT_EQ(rounded(xs).size(), 4u);
  EXPECT_EQ(rounded(ys).size(), 2u);
  EXPECT_LT(g.answers[0]->y(), g.answers[4]->y());
  EXPECT_LT(lure->alpha(), 1);
  ASSERT_TRUE(c.h.runFramesUntil([&] { return g.scoreFrame != nullptr; }, 30000));
  c.h.advance(1800);
  ASSERT_TRUE(g.reviewGroup);
  EXPECT_EQ(g.reviewGroup->numChildren(), 8u);
  for (auto& s : g.answers) EXPECT_DOUBLE_EQ(s->alpha(), 1);
  // A tap on a card of the frame says its letter again.
  const auto first = DropCorner::centre(*g.answers.front());
  c.h.tap(first.x, first.y);
  c.h.advance(200);
  EXPECT_EQ(c.speech->said.back(), "letter " + g.answers.front()->card->str);
}

TEST(SoundMatching, Game9DealsVowelsWithADashAndNoPictures) {
  DropCorner c;
  auto& g = c.play<SoundMatching>(9);
  ASSERT_EQ(g.answers.size(), 8u);
  for (auto& s : g.answers) EXPECT_FALSE(s->card->quizSprite);
  // A dash where the consonant goes, but for the two vowels that stand alone.
  for (auto& ch : g.choices) {
    auto* d = dynamic_cast<DropCard*>(ch.get());
    if (d->face->str == "ฤ" || d->face->str == "ฦ") continue;
    EXPECT_NE(d->face->str.find('-'), std::string::npos) << d->face->str;
  }
  // A right drop reveals the vowel and says it by its number.
  auto& slot = *g.answers.front();
  c.dragOnto(minitest::cardWithKey(g.choices, slot.key), slot);
  c.h.advance(1050);
  ASSERT_TRUE(c.h.runFramesUntil([&] { return c.speech->said.size() > 0 && g.choices.front()->enabled; }, 5000));
  EXPECT_EQ(c.speech->said.back(), "vowel " + std::to_string(slot.key));
  EXPECT_DOUBLE_EQ(slot.card->text->alpha(), 1);
}

namespace {
// Game 2 over a list of only n consonants.
struct FewLetters : SoundMatching {
  static inline std::size_t n = 0;
  std::vector<XmlRecord> drawRecords(std::size_t count) override {
    auto all = SoundMatching::drawRecords(count);
    all.resize(std::min(n, all.size()));
    return all;
  }
};
}  // namespace

TEST(SoundMatching, TooFewRecordsPlayWhatExistsOrRefuseTheGame) {
  for (std::size_t n : {3u, 1u}) {
    DropCorner c;
    FewLetters::n = n;
    minigames::kinds()["SoundMatching"] = [] { return std::make_shared<FewLetters>(); };
    auto& g = c.play<SoundMatching>(2);
    if (n == 3) {
      // Two quiz cards and the lure; the progress row has two bars.
      EXPECT_EQ(g.answers.size(), 2u);
      EXPECT_EQ(g.choices.size(), 3u);
      EXPECT_EQ(g.goals, 2);
      EXPECT_EQ(g.progressBar->barsCount, 2);
    } else {
      EXPECT_TRUE(g.refused);
      EXPECT_TRUE(g.answers.empty());
      EXPECT_TRUE(c.h.find("refusedMessage"));
      EXPECT_FALSE(g.gameWatch->isRunning);
    }
  }
}

TEST(SoundAndWordGames, NameOnlyPicturesAndClipsThatExist) {
  testing_support::Harness h;
  for (const char* p : {"images/mini/vertical-bar.png", "images/mini/sound-card.png", "images/mini/speaker.png",
                        "images/mini/block-bg.png", "images/mini/block-alpha.png", "images/mini/cancel.png",
                        "images/mini/card-bg.png", "images/correct-sign.png", "images/wrong-sign.png",
                        "images/mini/button-skip.png"})
    EXPECT_TRUE(IsFileExists(p)) << p;
  // Game 2 says and shows each consonant; game 9 says each vowel by its number.
  for (const auto& r : minigames::gameList("minigame4.xml", "word")) {
    const std::string id = r.textOr("id", "");
    EXPECT_TRUE(IsFileExists("modules/voices/consonants/" + id + ".mp3")) << id;
    EXPECT_TRUE(IsFileExists("sprites/" + id + ".png")) << id;
  }
  for (const auto& r : minigames::gameList("vowels.xml", "vowel")) {
    const std::string id = r.textOr("id", "");
    EXPECT_TRUE(IsFileExists("modules/voices/vowels/" + id + ".mp3")) << id;
  }
  EXPECT_GE(minigames::gameList("minigame4.xml", "word").size(), 9u);
  EXPECT_GE(minigames::gameList("vowels.xml", "vowel").size(), 9u);
}
