#include "ui/vparentgate.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <random>

#include "foundation/constants.h"
#include "engine/io/files.h"
#include "foundation/global.h"
#include "tests/support/harness.h"
#include "tests/ui/sound_recorder.h"

using testing_support::Harness;

namespace {
struct Fixture {
  Harness h;
  std::shared_ptr<SoundRecorder> sounds = SoundRecorder::install();
  std::vector<std::string> outcomes;
  std::vector<double> outcomeAt;
  int screenBacks = 0;
  ui::ParentGatePtr gate;

  Fixture() : Fixture(testing_support::HarnessOptions{}) {}
  // relaunchAt: the game started again on the documents directory given,
  // at that wall-clock second; otherwise a first start.
  explicit Fixture(testing_support::HarnessOptions o, std::optional<std::int64_t> relaunchAt = std::nullopt)
      : h(std::move(o)) {
    if (relaunchAt) h.rt().virtualClock()->setWallBase(*relaunchAt);
    else ui::ParentGate::resetFailures();
    Global().onDeviceBackBtn = [this] { ++screenBacks; };
    open();
  }
  // A new gate, shown.
  void open() {
    ui::ParentGateOptions o;
    auto note = [this](const char* what) {
      return [this, what] {
        outcomes.push_back(what);
        outcomeAt.push_back(h.rt().clock().nowMs());
      };
    };
    o.onSuccess = note("success");
    o.onFail = note("fail");
    o.onCancel = note("cancel");
    gate = ui::vparentgate::New(o);
    h.stage().insert(gate);
    gate->show();
    h.advance(400);
  }
  engine::Point centreOf(engine::DisplayObject& o) {
    auto b = o.contentBounds();
    return {(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2};
  }
  int wrongShape() const { return gate->target == 1 ? 2 : 1; }
  // Holds a shape until the verdict and lets the gate close.
  double verdictAt = 0;
  std::int64_t verdictWall = 0;
  void decide(bool right) {
    auto p = centreOf(*gate->shapes[static_cast<std::size_t>((right ? gate->target : wrongShape()) - 1)]);
    h.touchBegan(p.x, p.y);
    for (int i = 0; i < 300 && !gate->verdict; ++i) h.frame();
    verdictAt = h.rt().getTimer();
    verdictWall = h.rt().wallSeconds();
    h.touchEnded(p.x, p.y);
    h.advance(1000);
  }
  double sinceVerdict() { return h.rt().getTimer() - verdictAt; }
  // Holds shape n (1..3) for ms and lifts the finger.
  void hold(int n, double ms) {
    auto p = centreOf(*gate->shapes[static_cast<std::size_t>(n - 1)]);
    h.touchBegan(p.x, p.y);
    h.advance(ms);
    h.touchEnded(p.x, p.y);
  }
};
}  // namespace

TEST(ParentGate, ShortHoldGivesNoVerdictAndAFullHoldOfTheTargetPasses) {
  Fixture f;
  f.hold(f.gate->target, 1900);
  EXPECT_FALSE(f.gate->verdict);
  EXPECT_FALSE(f.gate->countdown->isVisible());
  EXPECT_TRUE(f.outcomes.empty());
  f.h.advance(1100);  // past the double-press guard's second
  auto p = f.centreOf(*f.gate->shapes[static_cast<std::size_t>(f.gate->target - 1)]);
  f.h.touchBegan(p.x, p.y);
  f.h.advance(2100);
  EXPECT_TRUE(f.gate->verdict);
  EXPECT_EQ(f.sounds->count(WINK_SOUND), 1);
  f.h.touchEnded(p.x, p.y);  // a lift after the verdict changes nothing
  f.h.advance(1000);
  EXPECT_EQ(f.outcomes, (std::vector<std::string>{"success"}));
  EXPECT_TRUE(f.gate->isRemoved());
}

TEST(ParentGate, HoldingAnotherShapeFailsAboutSevenHundredMsAfterTheCount) {
  Fixture f;
  auto p = f.centreOf(*f.gate->shapes[static_cast<std::size_t>(f.wrongShape() - 1)]);
  f.h.touchBegan(p.x, p.y);
  double start = f.h.rt().clock().nowMs();
  f.h.advance(3500);
  f.h.touchEnded(p.x, p.y);
  ASSERT_EQ(f.outcomes, (std::vector<std::string>{"fail"}));
  EXPECT_EQ(f.sounds->count(NEGATIVE_SOUND), 1);
  ASSERT_TRUE(f.gate->sign);
  EXPECT_EQ(f.gate->sign->name, "wrong sign");
  // The count ends 2 s after the press; 33 + 300 + 200 ms to the close, 200 ms of shrinking.
  EXPECT_NEAR(f.outcomeAt[0] - start, 2000 + 533 + 200, 50);
}

TEST(ParentGate, CloseButtonFilmAndBackKeyEachCancel) {
  for (int way = 0; way < 3; ++way) {
    Fixture f;
    if (way == 0) {
      auto p = f.centreOf(*f.gate->closeBtn);
      f.h.tap(p.x, p.y);
    } else if (way == 1) {
      f.h.tap(5, 5);  // the film, outside the card
    } else {
      ASSERT_TRUE(Global().onDeviceBackBtn);
      Global().onDeviceBackBtn();
    }
    f.h.advance(500);
    EXPECT_EQ(f.outcomes, (std::vector<std::string>{"cancel"})) << way;
    // The back key went back to the screen at once.
    Global().onDeviceBackBtn();
    EXPECT_EQ(f.screenBacks, 1) << way;
  }
}

// Held by nothing but the stage (as the screens show it): the gate goes
// before its film has faded, and the film must still go, cancelled or judged.
TEST(ParentGate, TheFilmGoesWhenOnlyTheStageHeldTheGate) {
  for (bool cancel : {true, false}) {
    Fixture f;
    std::weak_ptr<engine::DisplayObject> film = f.gate->filmRect;
    std::weak_ptr<ui::ParentGate> gate = f.gate;
    const auto p = f.centreOf(*f.gate->shapes[static_cast<std::size_t>(f.wrongShape() - 1)]);
    f.gate.reset();
    if (cancel) {
      f.h.tap(5, 5);
    } else {
      f.h.touchBegan(p.x, p.y);
      f.h.advance(6000);
      f.h.touchEnded(p.x, p.y);
    }
    f.h.advance(1500);
    EXPECT_EQ(f.outcomes, (std::vector<std::string>{cancel ? "cancel" : "fail"}));
    EXPECT_TRUE(gate.expired()) << cancel;
    EXPECT_TRUE(film.expired() || film.lock()->isRemoved()) << cancel;
  }
}

TEST(ParentGate, ASwipeAcrossAShapeCountsAsLettingGo) {
  Fixture f;
  auto p = f.centreOf(*f.gate->shapes[static_cast<std::size_t>(f.gate->target - 1)]);
  f.h.touchBegan(p.x, p.y);
  f.h.advance(500);
  f.h.touchMoved(p.x + 30, p.y);
  f.h.advance(3000);
  f.h.touchEnded(p.x + 30, p.y);
  EXPECT_FALSE(f.gate->verdict);
  EXPECT_TRUE(f.outcomes.empty());
}

TEST(ParentGate, RandomTapsNeverPass) {
  Fixture f;
  std::mt19937 rng(7);
  int passes = 0;
  for (int i = 0; i < 60 && f.outcomes.empty(); ++i) {
    // Taps anywhere on the card, 300 ms each.
    auto b = f.gate->card->contentBounds();
    std::uniform_real_distribution<double> cx(b.xMin, b.xMax), cy(b.yMin, b.yMax);
    double px = cx(rng), py = cy(rng);
    f.h.touchBegan(px, py);
    f.h.advance(300);
    f.h.touchEnded(px, py);
    f.h.advance(800);
  }
  for (auto& o : f.outcomes) passes += o == "success";
  EXPECT_EQ(passes, 0);
}

// Found by a hostile tester: a failed gate let the next attempt start at once.
TEST(ParentGate, EachFailureInARowMakesTheNextGateWaitLonger) {
  Fixture f;
  f.decide(false);
  ASSERT_EQ(f.outcomes.size(), 1u);
  // The next gate waits what is left of 2 s from the verdict.
  f.open();
  EXPECT_NEAR(ui::ParentGate::waitLeft(), ui::ParentGate::kFailWaitMs - f.sinceVerdict(), 1);
  EXPECT_DOUBLE_EQ(f.gate->shapes[0]->alpha(), 0.5);  // dimmed while waiting
  f.hold(f.gate->target, 2100);  // a hold begun now counts for nothing, and cancels nothing
  EXPECT_FALSE(f.gate->verdict);
  EXPECT_EQ(f.outcomes.size(), 1u);
  f.h.advance(ui::ParentGate::waitLeft() + 20);
  EXPECT_DOUBLE_EQ(f.gate->shapes[0]->alpha(), 1);
  f.decide(false);
  ASSERT_EQ(f.outcomes.size(), 2u);
  // The second failure in a row: twice the wait.
  f.open();
  EXPECT_NEAR(ui::ParentGate::waitLeft(), 2 * ui::ParentGate::kFailWaitMs - f.sinceVerdict(), 1);
  f.h.advance(ui::ParentGate::waitLeft() + 20);
  f.decide(true);
  EXPECT_EQ(f.outcomes.back(), "success");
  // A pass starts over.
  f.open();
  EXPECT_EQ(ui::ParentGate::waitLeft(), 0);
  EXPECT_DOUBLE_EQ(f.gate->shapes[0]->alpha(), 1);
  // The wait stops growing at its cap.
  for (int i = 0; i < 8; ++i) {
    f.h.advance(ui::ParentGate::waitLeft() + 20);
    f.decide(false);
    f.open();
  }
  EXPECT_NEAR(ui::ParentGate::waitLeft(), ui::ParentGate::kFailWaitMaxMs - f.sinceVerdict(), 1);
}

// Found by a hostile tester: the wait lived in memory only, so leaving the
// game and starting it again let a child guess again at once.
TEST(ParentGate, TheWaitAndTheFailuresInARowOutlastARestart) {
  const auto docs = testing_support::makeTempDir("gate-restart");
  auto onDocs = [&] {
    testing_support::HarnessOptions o;
    o.documentsDir = docs;
    return o;
  };
  std::int64_t failedAt = 0;
  {
    Fixture f(onDocs());
    f.decide(false);
    failedAt = f.verdictWall;
  }
  {
    // Started again within the same second: the whole wait is still ahead
    // (counted from the start of this run, the gate opened since).
    Fixture f(onDocs(), failedAt);
    EXPECT_EQ(ui::ParentGate::waitLeft(), ui::ParentGate::kFailWaitMs - f.h.rt().getTimer());
    EXPECT_DOUBLE_EQ(f.gate->shapes[0]->alpha(), 0.5);
    f.hold(f.gate->target, 2100);
    EXPECT_FALSE(f.gate->verdict);
    f.h.advance(ui::ParentGate::waitLeft() + 20);
    f.decide(false);  // the second in a row
    failedAt = f.verdictWall;
  }
  {
    // A minute later the wait is over, but the count goes on: the third waits 8 s.
    Fixture f(onDocs(), failedAt + 60);
    EXPECT_EQ(ui::ParentGate::waitLeft(), 0);
    f.decide(false);
    f.open();
    EXPECT_NEAR(ui::ParentGate::waitLeft(), 4 * ui::ParentGate::kFailWaitMs - f.sinceVerdict(), 1);
    f.h.advance(ui::ParentGate::waitLeft() + 20);
    f.decide(true);
    failedAt = f.verdictWall;
  }
  {
    // A pass starts over, after a restart too.
    Fixture f(onDocs(), failedAt);
    EXPECT_EQ(ui::ParentGate::waitLeft(), 0);
    f.decide(false);
    f.open();
    EXPECT_NEAR(ui::ParentGate::waitLeft(), ui::ParentGate::kFailWaitMs - f.sinceVerdict(), 1);
  }
  // A record whose wait reaches far ahead (the clock was set back) waits the cap.
  engine::io::writeFileAtomic(docs / "parentgate.json", R"({"failures":3,"waitUntil":9000000000000000})");
  {
    Fixture f(onDocs(), failedAt);
    EXPECT_EQ(ui::ParentGate::waitLeft(), ui::ParentGate::kFailWaitMaxMs - f.h.rt().getTimer());
    ui::ParentGate::resetFailures();
  }
  std::filesystem::remove_all(docs);
}

TEST(ParentGate, EnglishInstruction) {
  Harness h;
  ResetGlobal();
  Global().language = Language::English;
  auto g = ui::vparentgate::New();
  auto* first = dynamic_cast<engine::Text*>(g->instruction->child(0).get());
  auto* name = dynamic_cast<engine::Text*>(g->instruction->child(1).get());
  auto* second = dynamic_cast<engine::Text*>(g->instruction->child(2).get());
  EXPECT_EQ(first->text(), "touch the");
  EXPECT_EQ(name->text(),
            ui::ParentGate::shapeName(g->shapeFrames[static_cast<std::size_t>(g->target - 1)], Language::English));
  EXPECT_EQ(name->fillColor(), (engine::Color{1, 1, 0, 1}));
  EXPECT_EQ(second->text(), "for 2 seconds");
  EXPECT_GT(second->y() + second->inkBounds().yMin, std::max(first->inkBounds().yMax, name->inkBounds().yMax));
  EXPECT_EQ(ui::ParentGate::shapeName(1, Language::English), "hexagon");
}
