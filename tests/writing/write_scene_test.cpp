// The older scored tracing screen on the virtual clock: set-up with its
// guide, pinch zoom, the zoom-scaled tracing rules passing and failing at
// zoom 1 and 2, the wrong-checkpoint exemption, the result with its coins
// cap and stars, sharing with the shared flag in the preference store, and
// the return to the letter map.

#include "writing/tracing/write_scene.h"

#include <gtest/gtest.h>

#include "engine/native/device.h"
#include "foundation/constants.h"
#include "foundation/profiler.h"
#include "modules/common/numbers.h"
#include "tests/writing/old_screens_fixture.h"
#include "foundation/hooks/dialogs.h"
#include "foundation/hooks/sound.h"
#include "foundation/hooks/speech.h"
#include "foundation/global.h"

using oldscreens::along;
using oldscreens::Screens;
using oldscreens::strokeWays;
using oldscreens::utf8Of;
using writescene::WriteScene;

namespace {

// Two strokes: pen 1 along y = 60 to its lift, the separator; pen 2 down
// x = 150 through a combo to its lift, and a final separator.
const char* kTwoStrokes = R"(
  <pencil x="50" y="60"/><pencil x="150" y="100"/>
  <sensor x="100" y="60"/><sensor x="150" y="60"/><sensor x="200" y="60"/><sensor x="250" y="60" type="lift"/>
  <sensor x="250" y="20" type="break"/>
  <sensor x="150" y="150"/><sensor x="150" y="200" type="combo"/><sensor x="150" y="250"/>
  <sensor x="150" y="300" type="lift"/><sensor x="190" y="340" type="break"/>
  <score x="75" y="60"/><score x="125" y="60"/>)";
constexpr long kTwo = 9001;

void setZoom(oldboard::Board& b, double s) {
  b.letterGroup->setXScale(s), b.letterGroup->setYScale(s);
  b.place();
}

// Stroke k's way as touch points.
std::vector<engine::Point> stroke(oldboard::Board& b, int k, double offset = 0) {
  return along(strokeWays(b)[std::size_t(k - 1)], 4, offset);
}

}  // namespace

TEST(WriteScene, IsReachedByTheNameChangeToWriteSceneOpensAndSetsUpItsGuide) {
  Screens s;
  s.res.letter(kTwo, kTwoStrokes);
  auto& w = s.scored(utf8Of(kTwo), 0);
  EXPECT_EQ(s.sb->currentName(), "writescene3");
  ASSERT_TRUE(w.board());
  auto& b = *w.board();
  // Numbers and colours restart after each separator.
  std::vector<std::string> numbers;
  for (auto& m : b.markers) numbers.push_back(m->text ? m->text->text() : "");
  EXPECT_EQ(numbers, (std::vector<std::string>{"1", "2", "3", "4", "5", "1", "2", "3", "4", "5"}));
  EXPECT_EQ(w.tolerance(), 45);
  EXPECT_EQ(w.window(), std::make_pair(1, 5));
  // Fitted by the height, and by the width where that is narrower.
  EXPECT_NEAR(b.letterGroup->xScale(), std::min(0.9 * 1024 / b.letterHeight, 0.9 * 768 / b.letterWidth), 1e-9);
  // The guide: 500 ms after entering, pen 1 pops in, then the markers of the
  // first run one every 300 ms; the separator and stroke 2 stay hidden.
  s.h.advance(450);
  EXPECT_EQ(b.pen(1).alpha(), 0);
  s.h.advance(100);
  EXPECT_EQ(b.pen(1).alpha(), 1);
  s.h.advance(300);
  EXPECT_EQ(b.marker(1).alpha(), 1);
  EXPECT_EQ(b.marker(2).alpha(), 0);
  s.h.advance(2000);
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(b.marker(i).alpha(), 1) << i;
  for (int i = 5; i <= 10; ++i) EXPECT_EQ(b.marker(i).alpha(), 0) << i;
  EXPECT_EQ(b.pen(2).alpha(), 0);
  EXPECT_EQ(w.state(), STATE_WRITING);
}

TEST(WriteScene, PinchZoomsInAndOutInOnePercentStepsWithinItsBounds) {
  Screens s;
  auto& w = s.scored("ก");
  auto& b = *w.board();
  setZoom(b, 1.5);
  // Two fingers on the letter picture, away from the pen.
  auto a = s.at(b, 200, 200), c = s.at(b, 220, 220);
  s.h.touchBegan(a.x, a.y, 1);
  s.h.touchBegan(c.x, c.y, 2);
  for (int k = 1; k <= 5; ++k) s.h.touchMoved(c.x + 4 * k, c.y + 4 * k, 2);
  // Each move apart is one step up (the detector's very first move counts too).
  EXPECT_NEAR(b.letterGroup->xScale(), 1.5 * std::pow(1.01, 5), 1e-9);
  for (int k = 1; k <= 10; ++k) s.h.touchMoved(c.x + 20 - 3 * k, c.y + 20 - 3 * k, 2);
  EXPECT_NEAR(b.letterGroup->xScale(), 1.5 * std::pow(1.01, 5) / std::pow(1.01, 10), 1e-9);
  s.h.touchEnded(a.x, a.y, 1);
  s.h.touchEnded(c.x, c.y, 2);
  // Below 3 and above 1 only, whatever the scale was.
  setZoom(b, 2.99);
  b.zoomIn();
  EXPECT_EQ(b.letterGroup->xScale(), 2.99);
  setZoom(b, 1.005);
  b.zoomOut();
  EXPECT_EQ(b.letterGroup->xScale(), 1.005);
  setZoom(b, 3.2);
  b.zoomIn();
  EXPECT_EQ(b.letterGroup->xScale(), 3.2);
  b.zoomOut();
  EXPECT_NEAR(b.letterGroup->xScale(), 3.2 / 1.01, 1e-9);
}

TEST(WriteScene, TracingPassesAndErrsByTheZoomScaledRules) {
  using Touches = std::vector<std::vector<engine::Point>>;
  struct Case {
    const char* name;
    double zoom;
    // The touches of stroke 1 (stroke 2 is then traced as it should be).
    std::function<Touches(oldboard::Board&)> first;
    int errors;
  };
  auto backtrack = [](oldboard::Board& b) {
    // Toward checkpoint 1, then 60 units back, then on along the stroke.
    std::vector<engine::Point> way{{50, 60}, {90, 60}, {30, 60}};
    auto pts = along(way);
    auto rest = stroke(b, 1);
    pts.insert(pts.end(), rest.begin(), rest.end());
    return Touches{pts};
  };
  const std::vector<Case> cases = {
      {"on the line, zoom 1", 1, [](oldboard::Board& b) { return Touches{stroke(b, 1)}; }, 0},
      {"on the line, zoom 2", 2, [](oldboard::Board& b) { return Touches{stroke(b, 1)}; }, 0},
      {"20 aside, zoom 2", 2, [](oldboard::Board& b) { return Touches{stroke(b, 1, 20)}; }, 0},
      {"50 aside, zoom 1", 1,
       [](oldboard::Board& b) { return Touches{stroke(b, 1, 50), stroke(b, 1)}; }, 1},
      {"50 aside, zoom 2 (100 px)", 2,
       [](oldboard::Board& b) { return Touches{stroke(b, 1, 50), stroke(b, 1)}; }, 1},
      // Backtracking is measured in letter units: 45 at zoom 1, 90 at zoom 2.
      {"60 back, zoom 1", 1,
       [&](oldboard::Board& b) {
         auto t = backtrack(b);
         t.push_back(stroke(b, 1));
         return t;
       },
       1},
      {"60 back, zoom 2", 2, backtrack, 0},
      {"a tap on the pen", 1,
       [](oldboard::Board& b) { return Touches{{{50, 60}}, stroke(b, 1)}; }, 1},
  };
  for (const Case& c : cases) {
    Screens s;
    s.res.letter(kTwo, kTwoStrokes);
    auto& w = s.scored(utf8Of(kTwo));
    auto& b = *w.board();
    setZoom(b, c.zoom);
    for (auto& t : c.first(b)) {
      s.touch(b, t);
      s.h.advance(1600);  // a rollback and its guide
      setZoom(b, c.zoom);
    }
    EXPECT_EQ(w.penIndex(), 2) << c.name;
    s.touch(b, stroke(b, 2));
    EXPECT_EQ(w.errors(), c.errors) << c.name;
    EXPECT_TRUE(w.isComplete()) << c.name;
  }
}

TEST(WriteScene, AnErrorRollsBackOnlyItsStrokeWithItsHits) {
  Screens s;
  s.res.letter(kTwo, kTwoStrokes);
  auto& w = s.scored(utf8Of(kTwo));
  auto& b = *w.board();
  s.touch(b, stroke(b, 1));
  ASSERT_EQ(w.penIndex(), 2);
  EXPECT_EQ(w.nextHitIndex(), 6);  // the separator is passed over
  const int hits = w.hitCount();
  EXPECT_GE(hits, 4);
  // Stroke 2 lifted after its second checkpoint, before the lift.
  auto part = stroke(b, 2);
  part.resize(part.size() / 2);
  s.touch(b, part);
  EXPECT_EQ(w.errors(), 1);
  EXPECT_GT(w.hitCount(), hits);
  s.h.advance(1500);
  EXPECT_EQ(w.nextHitIndex(), 6);
  EXPECT_EQ(w.strokeStartIndex(), 6);
  EXPECT_EQ(w.hitCount(), hits);
  EXPECT_GT(b.pen(1).points.size(), 2u);  // stroke 1 keeps its line
}

TEST(WriteScene, ReachingTheSeparatorHandsOverWithoutALift) {
  Screens s;
  s.res.letter(kTwo, kTwoStrokes);
  auto& w = s.scored(utf8Of(kTwo));
  auto& b = *w.board();
  auto pts = stroke(b, 1);
  auto up = along({{250, 60}, {250, 20}});
  pts.insert(pts.end(), up.begin(), up.end());
  s.touch(b, pts, false);
  EXPECT_EQ(w.penIndex(), 2);
  EXPECT_EQ(w.nextHitIndex(), 6);
  // The old pen no longer follows the finger.
  const double x1 = b.pen(1).x(), y1 = b.pen(1).y();
  auto more = s.at(b, 230, 40);
  s.h.touchMoved(more.x, more.y);
  EXPECT_EQ(b.pen(1).x(), x1);
  EXPECT_EQ(b.pen(1).y(), y1);
  s.h.touchEnded(more.x, more.y);
  EXPECT_EQ(w.errors(), 0);
}

TEST(WriteScene, TheWrongCheckpointExemptionComparesDistances) {
  // The separator lies on the way to checkpoint 1. Only a stroke that ends
  // where its pen began (a closed loop) passes over it; a start left of and
  // above the lift does not.
  struct Case {
    const char* name;
    const char* body;
    int errors;
  };
  const std::vector<Case> cases = {
      {"start left of and above the lift",
       R"(<pencil x="50" y="50"/><sensor x="110" y="50"/><sensor x="170" y="50"/>
          <sensor x="230" y="110" type="lift"/><sensor x="80" y="50" type="break"/>)",
       1},
      {"a closed loop",
       R"(<pencil x="50" y="50"/><sensor x="110" y="50"/><sensor x="110" y="110"/><sensor x="50" y="110"/>
          <sensor x="50" y="50" type="lift"/><sensor x="80" y="50" type="break"/>)",
       0},
  };
  for (const Case& c : cases) {
    Screens s;
    s.res.letter(kTwo, c.body);
    auto& w = s.scored(utf8Of(kTwo));
    auto& b = *w.board();
    s.touch(b, stroke(b, 1));
    EXPECT_EQ(w.errors(), c.errors) << c.name;
    EXPECT_EQ(w.isComplete(), c.errors == 0) << c.name;
  }
}

TEST(WriteScene, TheResultCapsCoinsAtAThousandAddsStarsAndSharesOnce) {
  Screens s;
  Profiler(Global().preference).setWriteAccuracy(40, 3597);  // one star stored
  std::vector<ShareSessionRequest> shares;
  bool badgeShown = false;
  hooks::dialogs().newShareSession = [&](const ShareSessionRequest& r) {
    shares.push_back(r);
    r.onShow();
    r.onBeforeCapture(ShareCaptureEvent{"1234", "", ""});
    badgeShown = s.h.find("sharerBadge") != nullptr && s.h.find("capturePronoun")->isVisible();
    r.onAfterCapture();
    r.onPostSuccess();
    r.onClose();
  };
  auto& w = s.scored("ญ");
  auto& b = *w.board();
  for (int k = 1; k <= 2; ++k) s.touch(b, stroke(b, k));
  ASSERT_TRUE(w.isComplete());
  EXPECT_EQ(w.errors(), 0);
  const int acc = w.accuracy(), hits = w.hitCount();
  EXPECT_GE(hits, 52);
  s.h.advance(1200);
  EXPECT_EQ(w.state(), STATE_SHOW_PHOTO);
  EXPECT_TRUE(w.photoCard()->isVisible());
  // A touch on the film closes the card; the frame slides in and replays.
  s.h.tap(20, 20);
  s.h.advance(1300);
  EXPECT_EQ(w.state(), STATE_SCORE_ANIMATE);
  EXPECT_TRUE(s.h.find("drawCanvas"));
  s.h.advance(20000);
  EXPECT_EQ(w.state(), STATE_SCORE_WAIT_COMMAND);
  EXPECT_EQ(w.scoreFrame()->caption->text(), std::to_string(acc) + "%");
  int lit = 0;
  for (auto& st : w.scoreFrame()->starsGroup->stars) lit += st->isVisible();
  EXPECT_EQ(lit, GetStarNums(acc));
  EXPECT_EQ(w.coinsGain(), std::min(1000, acc * 5 + hits * 10));
  EXPECT_EQ(w.coinsGain(), 1000);
  // Share twice: the first posted share is rewarded and stored, the second not.
  ASSERT_TRUE(w.shareEnabled());  // a desktop shares as landscape does
  for (int k = 0; k < 2; ++k) {
    auto& btn = *w.scoreFrame()->buttons[2];
    auto p = btn.localToContent(0, 0);
    s.h.tap(p.x, p.y);
    s.h.advance(1100);
  }
  ASSERT_EQ(shares.size(), 2u);
  EXPECT_TRUE(badgeShown);
  EXPECT_FALSE(shares[0].showNoBonus);
  EXPECT_TRUE(shares[1].showNoBonus);
  EXPECT_EQ(shares[0].fileName, "3597.png");
  EXPECT_EQ(oldscreens::storedRow(s.h.documentsDir() / "preferences.sqlite3", "f3597"), "f3597=1.0");
  EXPECT_EQ(w.starsGain(), 1);
  // OK returns to the letter map with the visit's gains.
  s.h.advance(1000);
  auto ok = w.okButton()->localToContent(0, 0);
  s.h.tap(ok.x, ok.y);
  ASSERT_EQ(s.back.count, 1);
  EXPECT_EQ(s.back.scene, "mapscene");
  EXPECT_EQ(s.back.effect, "zoomOutInFade");
  EXPECT_EQ(s.back.params["coinsGain"], 1000);
  EXPECT_EQ(s.back.params["starsGain"], 1 + GetStarNums(acc) - 1);
  EXPECT_EQ(s.back.params["writeAccuracy"], acc);
  EXPECT_EQ(s.back.params["letterId"], 3597);
  EXPECT_EQ(s.back.params["facebookSharing"], 1);
  EXPECT_FALSE(s.back.params["writeData"].get<std::string>().empty());
  EXPECT_EQ(Global().previousDrawLetterId, 3597);
  // The screen stores nothing else: the accuracy goes to the map.
  EXPECT_EQ(Profiler(Global().preference).getWriteAccuracy(3597), 40);
}

TEST(WriteScene, SharingIsOffInPortraitOnAPhone) {
  const engine::DeviceProfile before = engine::device();
  engine::setDevice(*engine::findDeviceProfile("phone"));
  Screens s;
  auto& w = s.scored("ก");
  auto& b = *w.board();
  s.touch(b, stroke(b, 1));
  ASSERT_TRUE(w.isComplete());
  s.h.advance(1200);
  w.closePhotoCard();
  EXPECT_FALSE(w.shareEnabled());
  EXPECT_FALSE(w.scoreFrame()->buttons[2]->isEnabled());
  engine::setDevice(before);
}

TEST(WriteScene, LeavingDuringTheFirstAttemptGivesNothing) {
  Screens s;
  Profiler(Global().preference).setWriteAccuracy(55, 3585);
  auto& w = s.scored("ก");
  (void)w;
  Global().homeButtonOnRelease();
  ASSERT_EQ(s.back.count, 1);
  EXPECT_EQ(s.back.params["coinsGain"], 0);
  EXPECT_EQ(s.back.params["starsGain"], 0);
  EXPECT_EQ(s.back.params["writeAccuracy"], 55);
  EXPECT_FALSE(s.back.params.contains("writeData"));
}

TEST(WriteScene, ALetterWhoseSpeechNeverEndsStillShowsItsCard) {
  struct Mute : SpeechService {
    void sayLetter(const std::string&, std::function<void()>, bool) override {}
    void sayVowel(const std::variant<int, std::string>&, std::function<void()>, bool) override {}
    void sayWord(const std::string&, std::function<void()>, bool) override {}
    void pronounceLetter(const std::string&, std::function<void()>) override {}
    bool isSpeaking() const override { return false; }
  };
  Screens s;
  hooks::speech().speech = std::make_shared<Mute>();
  auto& w = s.scored("ก");
  auto& b = *w.board();
  s.touch(b, stroke(b, 1));
  ASSERT_TRUE(w.isComplete());
  s.h.advance(4900);
  EXPECT_EQ(w.state(), STATE_WRITING);
  s.h.advance(200);
  EXPECT_EQ(w.state(), STATE_SHOW_PHOTO);
}

TEST(WriteScene, AWideLetterIsFittedAcrossTheScreenUprightAndTurned) {
  // 330 wide, 90 high at rest: the height alone would put it past the sides.
  Screens s;
  s.res.letter(kTwo, R"(<pencil x="40" y="40"/><sensor x="120" y="40"/><sensor x="200" y="40"/>
                        <sensor x="340" y="40" type="lift"/><sensor x="340" y="80" type="break"/>)");
  auto& w = s.scored(utf8Of(kTwo), 0);
  auto& b = *w.board();
  const double wide = b.letterWidth, tall = b.letterHeight;
  EXPECT_NEAR(b.letterGroup->xScale(), 0.9 * 768 / wide, 1e-9);
  auto left = b.letterGroup->localToContent(b.pen(1).startX - 36, 0);
  EXPECT_GE(left.x, 0);
  // Turned, the width stands against the height.
  ASSERT_TRUE(b.rotate());
  EXPECT_FALSE(b.rotate());  // a second press while turning is ignored
  s.h.advance(600);
  EXPECT_EQ(b.letterGroup->rotation(), 90);
  EXPECT_NEAR(b.letterGroup->xScale(), std::min(0.9 * 1024 / wide, 0.9 * 768 / tall), 1e-9);
}

TEST(WriteScene, RestartBeginsANewAttemptAndKeepsTheVisit) {
  Screens s;
  auto& w = s.scored("ก");
  auto& b = *w.board();
  s.touch(b, stroke(b, 1));
  ASSERT_TRUE(w.isComplete());
  s.h.advance(1200);
  w.closePhotoCard();
  s.h.advance(20000);
  ASSERT_EQ(w.state(), STATE_SCORE_WAIT_COMMAND);
  const Coins coins = w.coinsGain();
  EXPECT_GT(coins, 0);
  auto p = w.scoreFrame()->buttons[1]->localToContent(0, 0);
  s.h.tap(p.x, p.y);
  EXPECT_FALSE(w.scoreFrame()->isVisible());
  EXPECT_EQ(w.hitCount(), 0);
  EXPECT_EQ(w.nextHitIndex(), 1);
  s.h.advance(250);
  EXPECT_EQ(w.state(), STATE_WRITING);
  EXPECT_EQ(b.pen(1).alpha(), 1);
  // A second attempt, 8 units aside of the line.
  s.h.advance(4000);
  s.touch(b, stroke(b, 1, 8));
  EXPECT_TRUE(w.isComplete());
  s.h.advance(1200);
  w.closePhotoCard();
  s.h.advance(20000);
  EXPECT_GE(w.coinsGain(), coins);  // the best of the visit, not a sum
  EXPECT_LE(w.coinsGain(), 1000);
}

TEST(WriteScene, MusicAndEffectsFollowThePreferences) {
  struct Rec : SoundPlayerService {
    std::vector<std::pair<int, int>> plays;
    std::vector<double> bgm;
    void play(int) override {}
    void playOnChannel(int id, int channel, std::function<void()> done) override {
      plays.emplace_back(id, channel);
      if (done) engine::rt().post(std::move(done));
    }
    void fade(int channel, double, double volume) override {
      if (channel == BGM_CHANNEL) bgm.push_back(volume);
    }
  };
  Screens s;
  auto rec = std::make_shared<Rec>();
  hooks::sound().soundPlayer = rec;
  Global().preference->set("bgmVolume", std::string("50"));  // a stored text counts as its number
  auto& w = s.scored("ก");
  ASSERT_FALSE(rec->bgm.empty());
  EXPECT_DOUBLE_EQ(rec->bgm.back(), 0.1);
  auto& b = *w.board();
  s.touch(b, {{b.pen(1).startX, b.pen(1).startY}});  // a tap: an error
  EXPECT_NE(std::find(rec->plays.begin(), rec->plays.end(), std::make_pair(NEGATIVE_SOUND, EFX_CHANNEL)),
            rec->plays.end());
  s.h.advance(1600);
  s.touch(b, stroke(b, 1));
  s.h.advance(200);
  EXPECT_NE(std::find(rec->plays.begin(), rec->plays.end(), std::make_pair(POSITIVE_SOUND, EFX_CHANNEL2)),
            rec->plays.end());
}
