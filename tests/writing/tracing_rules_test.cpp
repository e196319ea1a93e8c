// The writing game's letter model, its tracing rules and the result of a
// letter: checkpoints met in order, straying back or sideways, lifts, the
// rollback on the virtual clock, close passes, and the best-result rules of
// saving with the records on disk.

#include "foundation/checked_number.h"
#include "writing/game/tracing_rules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "foundation/constants.h"
#include "foundation/global.h"
#include "foundation/hooks/social.h"
#include "foundation/hooks/sound.h"
#include "foundation/hooks/writing.h"
#include "foundation/xml_loader.h"
#include "modules/common/vutils.h"
#include "tests/writing/tracing_fixture.h"
#include "writing/game/write_board.h"
#include "writing/game/write_result.h"

using writegame::BuildLetterModel;
using writegame::TraceLetter;

namespace {

LetterData letterOf(const std::string& xml) { return LetterDataFromTable(xmlLoader::parseXML(xml)); }

// One straight stroke to the right along y = 100: the pen at x 50, markers at
// 110, 170 and 230 (the lift), a score point 10 before each.
const char* kLine = R"(<letter id="3585">
  <pencil x="50" y="100"/>
  <sensor x="110" y="100"/><sensor x="170" y="100"/><sensor x="230" y="100" type="lift"/>
  <score x="100" y="100"/><score x="160" y="100"/><score x="220" y="100"/></letter>)";

Stroke line(double x0, double y0, double x1, double y1, double step = 4) {
  Stroke s;
  const double len = std::hypot(x1 - x0, y1 - y0);
  const int n = std::max(1, static_cast<int>(std::ceil(len / step)));
  for (int i = 0; i <= n; ++i) s.push_back({x0 + (x1 - x0) * i / n, y0 + (y1 - y0) * i / n});
  return s;
}
Stroke join(Stroke a, const Stroke& b) {
  a.insert(a.end(), b.begin() + 1, b.end());
  return a;
}

class RecordingSounds : public SoundPlayerService {
 public:
  std::vector<std::pair<int, int>> plays;
  void play(int id) override { plays.push_back({id, 0}); }
  void playOnChannel(int id, int channel, std::function<void()>) override { plays.push_back({id, channel}); }
  int count(int id) const {
    int n = 0;
    for (auto& p : plays) n += p.first == id;
    return n;
  }
};

// The board of kLine on the tracing fixture's letter, with a player.
struct Board {
  TracingFixture f;
  writegame::WriteVisit visit;
  std::shared_ptr<RecordingSounds> sounds = std::make_shared<RecordingSounds>();
  std::unique_ptr<writegame::WriteBoard> board;
  int completions = 0;
  explicit Board(const char* xml = kLine) {
    Global().player = PlayerRecord{};
    hooks::sound().soundPlayer = sounds;
    writegame::WriteBoard::Options o;
    o.code = 3585;
    o.letter = f.letter;
    o.canvas = f.canvas;
    o.onWriteComplete = [this](const writegame::WriteResult&) { ++completions; };
    board = writegame::WriteBoard::make(letterOf(xml), o, visit);
    board->start();
  }
  ~Board() { board.reset(); }
  // Press at the first point, move through the rest, optionally release.
  void touch(const Stroke& s, bool release = true) {
    f.press(s.front().x, s.front().y);
    for (std::size_t i = 1; i < s.size(); ++i) f.moveTo(s[i].x, s[i].y);
    if (release) f.release(s.back().x, s.back().y);
  }
  drawsmooth::Pen& pen() { return *board->pens()[0]; }
  writegame::LetterModel& m() { return board->model(); }
};

}  // namespace

TEST(WriteLetterModel, NumbersColoursRunsScoresAndTriggers) {
  // Two pens; a break after the first lift counts for the names; eleven
  // checkpoints in stroke 2 wrap the colour from 10 back to 1.
  std::string xml = R"(<l id="1"><pencil x="0" y="0"/><pencil x="0" y="50"/>
    <sensor x="30" y="0"/><sensor x="60" y="0" type="lift" rotation="90"/><sensor x="60" y="0" type="break"/>)";
  for (int i = 1; i <= 10; ++i) xml += "<sensor x=\"" + std::to_string(30 * i) + "\" y=\"50\"/>";
  xml += R"(<sensor x="330" y="50" type="lift"/><score x="1" y="1"/><score x="2" y="2"/></l>)";
  auto m = BuildLetterModel(letterOf(xml));
  ASSERT_EQ(m.markers.size(), 13u);
  EXPECT_EQ(m.sensorEntries, 14);
  EXPECT_EQ(m.markers[1].name, "sensor2");
  EXPECT_EQ(m.markers[1].rotation, 90);
  EXPECT_EQ(m.markers[2].name, "sensor4");  // the break still counts
  EXPECT_EQ(m.markers[2].text, "1");
  EXPECT_EQ(m.markers[2].colorIndex, 1);
  EXPECT_EQ(m.markers[11].colorIndex, 10);
  EXPECT_EQ(m.markers[12].colorIndex, 1);  // wrapped
  EXPECT_EQ(m.markers[12].text, "11");
  EXPECT_EQ(m.markers[2].last, 1);  // chained across the lift
  EXPECT_EQ(m.pens[0].lastCheckPoint, 1);
  EXPECT_EQ(m.pens[0].next, 1);
  EXPECT_EQ(m.pens[1].firstCheckPoint, 2);
  EXPECT_EQ(m.markers[1].scoreSensor, 1);
  EXPECT_FALSE(m.markers[2].scoreSensor);  // no third score point
  EXPECT_EQ(m.markers[0].kind, writing::MarkerKind::Normal);

  // A combo whose next checkpoint lies exactly on an earlier one (not its
  // immediate predecessor) marks the marker after that one as its trigger.
  auto t = BuildLetterModel(letterOf(R"(<l id="2"><pencil x="0" y="0"/>
    <sensor x="60" y="0"/><sensor x="120" y="0"/><sensor x="180" y="0"/><sensor x="180" y="60" type="combo"/>
    <sensor x="120" y="0"/><sensor x="120" y="90" type="lift"/></l>)"));
  EXPECT_TRUE(t.markers[2].hasTrigger);
  EXPECT_EQ(t.markers[2].comboPoint, 3);
  EXPECT_FALSE(t.markers[1].hasTrigger);
}

TEST(WriteLetterModel, MalformedRunsAreRefused) {
  for (const char* xml : {
           R"(<l><pencil x="0" y="0"/><sensor x="1" y="1"/></l>)",                                   // no lift
           R"(<l><pencil x="0" y="0"/><sensor x="1" y="1" type="lift"/><sensor x="2" y="2"/></l>)",  // after the lift
           R"(<l><pencil x="0" y="0"/><pencil x="0" y="0"/><sensor x="1" y="1" type="lift"/></l>)",  // a pen short
           R"(<l><pencil x="a" y="0"/><sensor x="1" y="1" type="lift"/></l>)",                       // not a number
       })
    EXPECT_THROW(BuildLetterModel(letterOf(xml)), LetterDataError) << xml;
}

TEST(WriteBoard, ADragThroughEveryCheckpointCompletesWithThreeStarsAndIsSaved) {
  Board b;
  b.f.h.advance(100);
  b.touch(line(50, 100, 230, 100));
  EXPECT_EQ(b.completions, 1);
  EXPECT_EQ(b.board->rules().errors(), 0);
  EXPECT_EQ(b.board->result().hits, 6);
  EXPECT_EQ(b.board->result().accurate, 100);
  EXPECT_EQ(b.sounds->count(POSITIVE_SOUND), 3);
  EXPECT_EQ(b.sounds->count(WINK_SOUND), 1);
  EXPECT_FALSE(vutils::loadLetter(3585));  // saved 300 ms after the completion
  b.f.h.advance(320);
  auto rec = vutils::loadLetter(3585);
  ASSERT_TRUE(rec);
  EXPECT_EQ(rec->accurate, 100);
  EXPECT_EQ(rec->score, b.board->result().score);
  EXPECT_GT(rec->score, 10000);  // a speed bonus
  ASSERT_TRUE(rec->drawPoints);
  EXPECT_EQ(*rec->drawPoints, b.board->result().data);
  EXPECT_EQ(Global().player->stars, 3);
  EXPECT_EQ(Global().player->score, rec->score);
  EXPECT_EQ(Global().player->writingId, 3585);
  EXPECT_EQ(b.visit.starsGain, 3);
  EXPECT_EQ(b.visit.bestAccuracy, 100);
}

TEST(WriteBoard, StrayingSidewaysIsAnErrorRolledBack1500msLater) {
  Board b;
  b.touch(join(line(50, 100, 80, 100), line(80, 100, 80, 146)), false);
  EXPECT_EQ(b.board->rules().errors(), 1);
  EXPECT_EQ(b.sounds->count(NEGATIVE_SOUND), 1);
  ASSERT_FALSE(b.sounds->plays.empty());
  EXPECT_EQ(b.sounds->plays.back(), std::make_pair(NEGATIVE_SOUND, EFX_CHANNEL2));
  b.f.release(80, 146);
  EXPECT_EQ(b.board->rules().errors(), 1);  // the disabled pen's release changes nothing
  b.f.h.advance(1450);
  EXPECT_NE(b.pen().x(), 50);  // not yet rolled back
  b.f.h.advance(100);
  EXPECT_EQ(b.pen().x(), 50);
  EXPECT_EQ(b.pen().y(), 100);
  EXPECT_TRUE(b.pen().points.empty());
  // The stroke can be written again from the start.
  b.touch(line(50, 100, 230, 100));
  EXPECT_EQ(b.completions, 1);
  EXPECT_EQ(b.board->rules().errors(), 1);
}

TEST(WriteBoard, BacktrackingExactly45IsNoErrorAnd46Is) {
  for (const auto& [back, errors] : std::vector<std::pair<double, int>>{{35, 0}, {34, 1}}) {
    Board b;
    // Closest approach 30 at x 80, then back to 75 or 76 from the target.
    b.touch(join(line(50, 100, 80, 100), line(80, 100, back, 100, 1)), false);
    EXPECT_EQ(b.board->rules().errors(), errors) << back;
  }
}

// Beyond the stroke's ends before its lift is reached: setting off 24 units
// backwards from the pencil is no error and 25 is; passing the lift 30 units
// aside (out of its reach), on 24 units past it and back in completes the
// stroke, 25 past it is an error.
TEST(WriteBoard, GoingMoreThan24BehindTheStartOrPastTheEndIsAnError) {
  struct Case {
    Stroke way;
    int errors;
  };
  auto pastEnd = [](double x) {
    return join(join(join(line(50, 100, 190, 100), line(190, 100, 200, 130)), line(200, 130, x, 130)),
                line(x, 130, 235, 110));
  };
  const std::vector<Case> cases = {
      {join(line(50, 100, 26, 100), line(26, 100, 230, 100)), 0},
      {join(line(50, 100, 25, 100), line(25, 100, 230, 100)), 1},
      {pastEnd(254), 0},
      {pastEnd(255), 1},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    Board b;
    b.touch(cases[i].way);
    EXPECT_EQ(b.board->rules().errors(), cases[i].errors) << i;
    EXPECT_EQ(b.completions, 1 - cases[i].errors) << i;
  }
}

// A hairpin stroke: right along y = 100, back along y = 124. Every marker of
// the run is open, but only the next one may be met: a pen that cuts across
// to a later marker of the run errs, however close it stays to the stroke.
TEST(WriteBoard, MeetingAnOpenMarkerOutOfItsTurnIsAnError) {
  const char* hairpin = R"(<letter id="3585">
  <pencil x="50" y="100"/>
  <sensor x="110" y="100"/><sensor x="170" y="100"/><sensor x="170" y="124"/><sensor x="110" y="124"/>
  <sensor x="50" y="124" type="lift"/>
  <score x="100" y="100"/><score x="160" y="100"/><score x="170" y="114"/><score x="120" y="124"/>
  <score x="60" y="124"/></letter>)";
  struct Case {
    const char* what;
    Stroke way;
    int errors, completions;
  };
  const std::vector<Case> cases = {
      {"the stroke in order", join(join(line(50, 100, 170, 100), line(170, 100, 170, 124)), line(170, 124, 50, 124)), 0,
       1},
      {"straight to the fourth marker", line(50, 100, 110, 124), 1, 0},
      {"the first, then across to the third", line(50, 100, 170, 124), 1, 0},
  };
  for (const auto& c : cases) {
    Board b(hairpin);
    b.f.h.advance(100);
    b.touch(c.way, /*release=*/c.completions > 0);  // a lift mid-stroke would err by itself
    EXPECT_EQ(b.board->rules().errors(), c.errors) << c.what;
    EXPECT_EQ(b.completions, c.completions) << c.what;
    EXPECT_EQ(b.sounds->count(NEGATIVE_SOUND), c.errors) << c.what;
  }
}

TEST(WriteBoard, LiftingBeforeTheLastCheckpointIsAnErrorAndATapIsNot) {
  Board b;
  b.f.h.tap(b.f.screen(50, 100).x, b.f.screen(50, 100).y);
  EXPECT_EQ(b.board->rules().errors(), 0);
  b.touch(line(50, 100, 150, 100));
  EXPECT_EQ(b.board->rules().errors(), 1);
  EXPECT_EQ(b.completions, 0);
}

TEST(TraceLetter, SidewaysRoundingOutOfOrderTouchesAndHits) {
  const LetterData d = letterOf(kLine);
  // Sideways: 44.9 rounds up to 45 (no error), 45.2 to 46 (error).
  for (const auto& [side, errors] : std::vector<std::pair<double, int>>{{44.9, 0}, {45.2, 1}}) {
    auto touch = join(join(line(50, 100, 90, 100), line(90, 100, 95, 100 + side)), line(95, 100 + side, 230, 100));
    auto r = TraceLetter(d, {touch, line(50, 100, 230, 100)});
    EXPECT_EQ(r.errors, errors) << side;
    EXPECT_TRUE(r.complete) << side;
  }
  // Round the first checkpoint onto the second, opened in the same run: an error at target 1.
  auto skip = join(join(line(50, 100, 90, 140), line(90, 140, 140, 120)), line(140, 120, 160, 100));
  auto r = TraceLetter(d, {skip});
  ASSERT_EQ(r.errorAt.size(), 1u);
  EXPECT_EQ(r.errorAt[0], std::make_pair(0, 1));
  // Passing 10 units beside every centre reaches every checkpoint but hits nothing.
  auto beside = TraceLetter(d, writegame::IdealTouches(d, 4, 10));
  EXPECT_TRUE(beside.complete);
  EXPECT_EQ(beside.hits, 0);
  auto ideal = TraceLetter(d, writegame::IdealTouches(d));
  EXPECT_TRUE(ideal.complete);
  EXPECT_EQ(ideal.accurate, 100);
}

TEST(TraceLetter, ATriggerReleasesItsComboAndStrokesFollowInOrder) {
  // Right along y 0, down at 180 (a combo), back to 120 (equal to the second
  // checkpoint, so the third is its trigger), then down; then a second pen.
  const LetterData d = letterOf(R"(<l id="2"><pencil x="0" y="0"/><pencil x="0" y="200"/>
    <sensor x="60" y="0"/><sensor x="120" y="0"/><sensor x="180" y="0"/><sensor x="180" y="60" type="combo"/>
    <sensor x="120" y="0"/><sensor x="120" y="90" type="lift"/>
    <sensor x="60" y="200"/><sensor x="120" y="200" type="lift"/></l>)");
  auto touches = writegame::IdealTouches(d);
  auto r = TraceLetter(d, touches);
  EXPECT_TRUE(r.complete);
  EXPECT_EQ(r.errors, 0);
  EXPECT_EQ(r.strokesDone, 2);

  // Reaching the trigger (the third checkpoint) skips the combo and opens
  // the rest of the stroke at once; reaching the combo then opens nothing.
  auto m = BuildLetterModel(d);
  std::vector<std::vector<int>> runs;
  writegame::TracingHost host;
  host.guideRun = [&](const std::vector<int>& run) {
    runs.push_back(run);
    for (int i : run) m.markers[static_cast<std::size_t>(i)].hidden = false;
  };
  writegame::TracingRules rules(m, host);
  rules.start();
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0], (std::vector<int>{0, 1, 2, 3}));
  const Stroke& path = touches[0];
  rules.onPenPress(path[0].x, path[0].y);
  std::size_t i = 1;
  for (; i < path.size() && !m.markers[3].shouldSkip; ++i) rules.onPenDrag(path[i].x, path[i].y);
  ASSERT_TRUE(m.markers[3].shouldSkip);
  EXPECT_LE(path[i - 1].x, 180);  // before the combo
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[1], (std::vector<int>{4, 5}));
  for (; i < path.size(); ++i) rules.onPenDrag(path[i].x, path[i].y);
  rules.onPenRelease(path.back().x, path.back().y);
  EXPECT_EQ(runs.size(), 3u);  // only the second pen's guide
  EXPECT_EQ(rules.errors(), 0);
  EXPECT_EQ(rules.currentPen(), 1);
}

TEST(WriteResult, HitsTurnIntoAccuracyCoinsScoreAndExp) {
  // 20 hits of 24 (12 checkpoints, 12 score points), 14 sensor entries, 9.5 s.
  writegame::LetterModel m;
  m.sensorEntries = 14;
  for (int i = 0; i < 12; ++i) {
    writegame::Marker mk;
    mk.scoreSensor = i;
    mk.microHitted = i < 10;
    m.markers.push_back(mk);
    m.scores.push_back({i, 0, 0, true, i < 10});
  }
  auto r = writegame::getWriteResult(m, 9500);
  EXPECT_EQ(r.hits, 20);
  EXPECT_EQ(r.accurate, 83);
  EXPECT_EQ(r.coins, 615);
  EXPECT_EQ(r.score, 8750);
  EXPECT_EQ(r.exp, 40);
  EXPECT_EQ(writegame::getWriteResult(m, 14000).score, 8300);  // no bonus at or beyond 14 s

  // 29 of 50 gives 57 (the division first, in double precision).
  writegame::LetterModel n;
  for (int i = 0; i < 50; ++i) {
    writegame::Marker mk;
    mk.microHitted = i < 29;
    n.markers.push_back(mk);
  }
  EXPECT_EQ(writegame::getWriteResult(n, 0).accurate, 57);
}

TEST(WriteResult, SavingKeepsTheBestResultAndNeverLowersTheScore) {
  testing_support::Harness h;
  struct Case {
    const char* what;
    double oldAcc, oldSpeed, oldScore;
    int acc;
    double time, score;
    double wantAcc, wantSpeed, wantScore, playerGain, stars;
    bool drawingReplaced;
  };
  const std::vector<Case> cases = {
      {"first attempt", 0, 999999, 0, 60, 5000, 6500, 60, 5000, 6500, 6500, 2, true},
      {"accuracy 0 on a new record", 0, 999999, 0, 0, 5000, 0, 0, 5000, 0, 0, 0, true},
      {"equal and slower", 60, 4000, 6600, 60, 5000, 6500, 60, 4000, 6600, 0, 0, true},
      {"equal and faster", 60, 4000, 6600, 60, 3000, 6700, 60, 3000, 6700, 100, 0, true},
      {"more accurate, much slower", 60, 1000, 7300, 62, 9000, 6700, 62, 9000, 7300, 0, 0, true},
      {"less accurate", 80, 4000, 9000, 70, 1000, 9900, 80, 4000, 9000, 0, 0, false},
      {"two stars more", 40, 4000, 4000, 90, 4000, 9500, 90, 4000, 9500, 5500, 2, true},
  };
  for (const Case& c : cases) {
    LetterRecord old = vutils::createDefaultLetterData(3585);
    old.accurate = c.oldAcc, old.speed = c.oldSpeed, old.score = countOf<Score>(c.oldScore), old.drawPoints = "old";
    vutils::saveLetter(old);
    Global().player = PlayerRecord{};
    Global().player->score = 100000;
    Global().player->stars = 9998;  // one below the cap
    Global().player->ranks = 50;
    writegame::WriteVisit visit;
    writegame::WriteResult r;
    r.accurate = c.acc, r.time = c.time, r.score = countOf<Score>(c.score), r.data = "new", r.coins = 7, r.hits = 3;
    writegame::saveWriting(visit, r, 3585);
    auto rec = vutils::loadLetter(3585);
    ASSERT_TRUE(rec) << c.what;
    EXPECT_EQ(rec->accurate, c.wantAcc) << c.what;
    EXPECT_EQ(rec->speed, c.wantSpeed) << c.what;
    EXPECT_EQ(rec->score, c.wantScore) << c.what;
    EXPECT_EQ(*rec->drawPoints, c.drawingReplaced ? "new" : "old") << c.what;
    EXPECT_EQ(visit.previousBestScore, c.oldScore) << c.what;
    EXPECT_EQ(visit.scoreGain, c.playerGain) << c.what;
    auto player = vutils::loadPlayer();
    ASSERT_TRUE(player) << c.what;
    EXPECT_EQ(*player->score, 100000 + c.playerGain) << c.what;
    EXPECT_EQ(player->stars, std::min(9999.0, 9998 + c.stars)) << c.what;
    EXPECT_EQ(player->ranks, 50 + c.stars) << c.what;
    EXPECT_EQ(player->writingId, 3585) << c.what;
    EXPECT_EQ(visit.bestAccuracy, c.acc) << c.what;
    EXPECT_EQ(visit.bestCoins, c.acc > 0 ? 7 : 0) << c.what;
  }
  Global().player.reset();
}

TEST(WriteResult, TheAppServerHearsOfASaveOnlyWhenConnectedAndTheRankConsoleRestartsEitherWay) {
  struct Console : RankConsoleHandle {
    std::vector<bool> starts;
    void start(bool silent) override { starts.push_back(silent); }
  };
  struct Case {
    const char* what;
    bool connected;
    bool ok;
    std::string message;
    bool newRecord;
    int saves, refreshes;
  };
  const std::vector<Case> cases = {
      {"not connected: nothing sent", false, true, "updated", false, 0, 0},
      {"stored a new best", true, true, "updated", true, 1, 1},
      {"added", true, true, "added", true, 1, 1},
      {"stored nothing new", true, true, "kept", false, 1, 1},
      {"refused", true, false, "updated", false, 1, 0},
  };
  for (const Case& c : cases) {
    ResetGlobal();
    hooks::social().isConnected = c.connected;
    int saves = 0, refreshes = 0;
    hooks::writing().saveWriting = [&](const LetterRecord& sent, std::function<void(bool, const std::string&)> done) {
      ++saves;
      EXPECT_EQ(sent.id, 3585) << c.what;
      EXPECT_EQ(sent.drawPoints, "d") << c.what;
      done(c.ok, c.message);
    };
    hooks::writing().savePlayer = [&](std::function<void(bool)> done) { done(c.ok); };
    hooks::writing().refreshPlayerRank = [&] { ++refreshes; };
    auto console = std::make_shared<Console>();
    writegame::WriteVisit visit;
    writegame::WriteResult r;
    r.accurate = 50, r.time = 4000, r.score = 5000, r.data = "d";
    writegame::saveWriting(visit, r, 3585, console);
    EXPECT_EQ(saves, c.saves) << c.what;
    EXPECT_EQ(refreshes, c.refreshes) << c.what;
    EXPECT_EQ(console->isNewRecord, c.newRecord) << c.what;
    EXPECT_EQ(console->starts, std::vector<bool>{true}) << c.what;  // silently, once
  }
  ResetGlobal();
}

TEST(TracingRules, ScorePointsCountOnlyWhenOpenAndHitsOnce) {
  // Score point 2 (160) lies on the way to checkpoint 1 here; it counts
  // only once checkpoint 2 is the target.
  const LetterData d = letterOf(R"(<l id="5"><pencil x="50" y="100"/>
    <sensor x="110" y="100"/><sensor x="200" y="100"/><sensor x="290" y="100" type="lift"/>
    <score x="300" y="300"/><score x="80" y="100"/><score x="300" y="300"/></l>)");
  // Over score point 2 before checkpoint 1 is reached, then on, back over
  // checkpoint 1's centre twice, and to the end.
  Stroke s = join(join(join(line(50, 100, 130, 100), line(130, 100, 100, 100)), line(100, 100, 130, 100)),
                  line(130, 100, 290, 100));
  auto r = TraceLetter(d, {s});
  EXPECT_TRUE(r.complete);
  EXPECT_EQ(r.errors, 0);
  EXPECT_EQ(r.hits, 3);  // the three checkpoints' centres once each; no score point
}

TEST(TracingRules, TheStrokeEndsFifteenBeyondTheLiftAndTheRefocusTickerFollowsThePen) {
  auto m = BuildLetterModel(letterOf(kLine));
  std::function<void()> ticker;
  std::vector<int> focused;
  int cancels = 0;
  writegame::TracingHost host;
  host.guideRun = [&](const std::vector<int>& run) {
    for (int i : run) m.markers[static_cast<std::size_t>(i)].hidden = false;
  };
  host.startRefocusTicker = [&](double ms, std::function<void()> fn) {
    EXPECT_EQ(ms, 1000);
    ticker = std::move(fn);
  };
  host.cancelRefocus = [&] { ++cancels; };
  host.startFocusing = [&](int i) { focused.push_back(i); };
  writegame::TracingRules rules(m, host);
  rules.start();
  // A tap: no error, the ticker cancelled.
  rules.onPenPress(50, 100);
  rules.onPenRelease(50, 100);
  EXPECT_EQ(rules.errors(), 0);
  EXPECT_GE(cancels, 2);  // restarted at the press, cancelled at the release
  rules.onPenPress(50, 100);
  ASSERT_TRUE(ticker);
  focused.clear();
  ticker();  // the next marker is not pulsing: it starts again
  EXPECT_EQ(focused, (std::vector<int>{0}));
  rules.isFocusing = [](int) { return true; };
  ticker();
  EXPECT_EQ(focused.size(), 1u);  // already pulsing: left alone
  for (const auto& p : line(50, 100, 244, 100, 2)) rules.onPenDrag(p.x, p.y);
  EXPECT_FALSE(rules.complete());  // 14 from the lift: still within
  rules.onPenDrag(246, 100);
  EXPECT_TRUE(rules.complete());  // beyond 15: the stroke, and the letter, end without a release
  EXPECT_EQ(rules.errors(), 0);
}
