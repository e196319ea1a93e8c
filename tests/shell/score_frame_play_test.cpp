// The writing game's score frame as a child reaches it through the entry:
// the menu, the first map, a letter's egg, the letter traced with the pen to
// its end, the photo card closed with a tap beside it, and the frame at rest
// with the letter's ranking strip (the app server a loopback peer with two
// writers of the letter, the child connected) and the score and speed
// panels; then OK back to the map, where the experience gained raises the
// level and the level-up dialog shows. Every exchange with the peer ends
// before each frame, so the pictures are the same on every run.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "foundation/checked_number.h"
#include "engine/net/http.h"
#include "foundation/config.h"
#include "foundation/global.h"
#include "foundation/hooks/net.h"
#include "foundation/hooks/scenes.h"
#include "foundation/hooks/social.h"
#include "maps/map_view.h"
#include "maps/mapscene.h"
#include "modules/script/letter_data.h"
#include "online/levelup_dialog.h"
#include "online/server_helper.h"
#include "shell_fixture.h"
#include "tests/support/app_server_peer.h"
#include "ui/game_ui.h"
#include "ui/result_panels.h"
#include "writing/game/tracing_rules.h"
#include "engine/display/text.h"
#include "modules/common/film.h"
#include "writing/game/writewordgame.h"
#include "modules/common/vutils.h"

using namespace shell_test;

namespace {

constexpr const char* kSecret = "s3cr&t";

// A returning player connected to the social network as "111" (Nid), the
// app server a peer where two others have written ก.
struct Play {
  testing_support::AppServerPeer peer{kSecret};
  Game g;
  explicit Play(const std::string& device, bool pixels, int language = 2) : g(device, pixels) {
    useAppServer(peer.url(), kSecret);
    engine::net::setHost("graph", peer.url());
    g.returningPlayer(language);
    peer.addPlayer(R"({"facebookId":"111","name":"Nid","score":40})");
    peer.addPlayer(R"({"facebookId":"222","name":"Fon"})");
    peer.addPlayer(R"({"facebookId":"333","name":"Ton"})");
    peer.addWriting("333", 3585, "10,10;60,60|", 71, 5200);
    peer.addWriting("222", 3585, "10,60;60,10|20,20;40,40|", 95, 3100);
    g.start();
    hooks::social().isConnected = true;
    Global().player->facebookId = std::string("111");
    Global().player->name = std::string("Nid");
    Global().player->level = 40;  // far from the next level
  }
  ~Play() {
    online::server().reset();
    engine::net::setHost("graph", "");
    leaveAppServer();
  }
  // ms of the virtual clock, every exchange with the peer finished before each frame.
  void run(double ms) { runSettled(g.h, ms); }
  bool runUntil(const std::function<bool()>& done, double limitMs) {
    for (double t = 0; t < limitMs; t += 50) {
      if (done()) return true;
      run(50);
    }
    return done();
  }
  void tapAt(const engine::DisplayObject& o) {
    auto b = o.contentBounds();
    g.h.tap((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
  }
  writegame::WriteWordGame* game() {
    return g.sb().getSceneAs<writegame::WriteWordGame>(writegame::WriteWordGame::NAME);
  }
  // The pen along the letter's strokes, each once its pen takes touches.
  void trace(writegame::WriteWordGame& w, LetterCode code) {
    std::size_t k = 0;
    for (const Stroke& s : writegame::IdealTouches(LoadLetterData(code), 6)) {
      runUntil([&] { return w.board() && k < w.board()->model().pens.size() && w.board()->model().pens[k].enabled; },
               8000);
      auto* lg = w.letterGroup();
      auto at = [&](const engine::Point& p) { return lg->localToContent(p.x, p.y); };
      g.h.touchBegan(at(s[0]).x, at(s[0]).y);
      for (std::size_t i = 1; i < s.size(); ++i) g.h.touchMoved(at(s[i]).x, at(s[i]).y);
      g.h.touchEnded(at(s.back()).x, at(s.back()).y);
      ++k;
    }
  }
  // From the letter's start to its frame at rest: traced, the photo card
  // closed by a tap beside it, the replay and the result sound, then the
  // buttons, the strip and the panels with their count.
  bool traceToRest(writegame::WriteWordGame& w, LetterCode code) {
    trace(w, code);
    if (!runUntil([&] { return w.photoCard() || w.frameState() != writegame::FrameStage::None; }, 15000)) return false;
    if (w.photoCard()) {
      run(1500);
      g.h.tap(3, 3);
    }
    if (!runUntil([&] { return w.frameState() == writegame::FrameStage::Waiting; }, 30000)) return false;
    run(5000);
    return true;
  }
  // Menu, the first map, the egg of ก, the writing game.
  writegame::WriteWordGame* toTheLetter() {
    run(9500);
    tapObject(g, "menu-play");
    run(1500);
    auto* map = g.sb().getSceneAs<maps::MapScene>("mapscene");
    if (!map || !map->eggFor(3585)) return nullptr;
    tapAt(*map->eggFor(3585)->button);
    run(2000);
    return game();
  }
};

double numberIn(const engine::Text& t) { return std::stod(t.text()); }

bool inside(const engine::Bounds& in, const engine::Bounds& out, double slack = 0.5) {
  return in.xMin >= out.xMin - slack && in.yMin >= out.yMin - slack && in.xMax <= out.xMax + slack &&
         in.yMax <= out.yMax + slack;
}

std::string boxText(const engine::Bounds& b) {
  return "(" + std::to_string(int(b.xMin)) + "," + std::to_string(int(b.yMin)) + ")-(" + std::to_string(int(b.xMax)) +
         "," + std::to_string(int(b.yMax)) + ")";
}

}  // namespace

class ScoreFrameOnEachScreen : public shell_test::OnEachScreen {};
INSTANTIATE_ON_EACH_SCREEN(ScoreFrameOnEachScreen);

// The frame at rest on the phone, the tall phone and the tablet in Thai and
// English, as the child sees it; beside each picture: the frame's picture
// whole on the screen and centred; the strip inside the frame and under the
// replayed drawing; BEST at least the SCORE just made once the count is
// over; the panels at the phone's size grown with the screen, below the
// notch, clear of the frame.
TEST_P(ScoreFrameOnEachScreen, TheFrameAtRestWithItsStripAndPanelsOnEveryScreen) {
  {
    const char* device = GetParam();
    for (int language : {1, 2}) {
      const std::string tag = std::string(device) + (language == 1 ? "-th" : "-en");
      SCOPED_TRACE(tag);
      Play p(device, true, language);
      auto* w = p.toTheLetter();
      ASSERT_TRUE(w);
      ASSERT_TRUE(p.traceToRest(*w, 3585));
      EXPECT_TRUE(testing_support::matchesGolden(p.g.h.picture().get(), "play/score-" + tag));

      const auto& rt = p.g.h.rt();
      const engine::Bounds screen{0, 0, double(rt.contentWidth()), double(rt.contentHeight()), false};
      ui::ScoreFrame* f = w->frame().frame.get();
      ASSERT_TRUE(f && f->bgImage);
      const engine::Bounds card = f->bgImage->contentBounds();
      EXPECT_TRUE(inside(card, screen)) << "the result card " << boxText(card);
      EXPECT_NEAR((card.xMin + card.xMax) / 2, screen.xMax / 2, 1) << "the result card " << boxText(card);

      auto* strip = f->find<engine::Group>("rankConsole");
      ASSERT_TRUE(strip);
      EXPECT_EQ(strip->alpha(), 1);
      const engine::Bounds sb = strip->contentBounds();
      EXPECT_TRUE(inside(sb, card)) << "the strip " << boxText(sb) << " in the card " << boxText(card);
      auto* drawing = f->findByName("drawCanvas");
      ASSERT_TRUE(drawing);
      const engine::Bounds db = drawing->contentBounds();
      EXPECT_GE(sb.yMin, db.yMax) << "the strip " << boxText(sb) << " under the drawing " << boxText(db);
      // The strip's texts show whole: "MODE" and the mode's name.
      auto* mode = strip->findByName("modeButton");
      ASSERT_TRUE(mode);
      EXPECT_TRUE(inside(mode->contentBounds(), screen)) << boxText(mode->contentBounds());

      ui::WriteResultGroup* score = w->writeResultGroup();
      ui::TimeResultGroup* speed = w->timeResultGroup();
      ASSERT_TRUE(score && speed);
      EXPECT_EQ(score->alpha(), 1);
      EXPECT_FALSE(score->counting());
      EXPECT_GE(numberIn(*score->bestTxt), numberIn(*score->scoreTxt));
      const double k = std::max(1.0, ui::FrameScale());
      EXPECT_NEAR(score->contentWidth(), 0.925 * 300 * k, 1);
      EXPECT_NEAR(speed->contentWidth(), 0.925 * 180 * k, 1);
      EXPECT_GE(score->contentBounds().yMin, ui::NotchBand() + 10 * k - 0.5);
      EXPECT_LE(speed->contentBounds().yMax, card.yMin) << "the panels above the card";
      EXPECT_TRUE(inside(score->contentBounds(), screen) && inside(speed->contentBounds(), screen));
    }
  }
}

// BEST once the count is over, against the letter's record before the
// attempt: none, a lower score, a higher one; and a retry in the same visit.
TEST(ScoreFramePlay, BestReachesAtLeastTheScoreJustMade) {
  struct Case {
    const char* name;
    std::optional<double> recordScore;  // none: the letter never written
    double recordAccurate;
  };
  for (const Case& c : {Case{"first time", std::nullopt, 0}, Case{"a lower record", 4750, 47},
                        Case{"a lower but more accurate record", 4750, 100}, Case{"a higher record", 19000, 100}}) {
    SCOPED_TRACE(c.name);
    Play p("phone", false);
    if (c.recordScore) {
      LetterRecord r;
      r.id = 3585, r.score = countOf<Score>(*c.recordScore), r.accurate = c.recordAccurate, r.speed = 20000;
      vutils::saveLetter(r);
    }
    auto* w = p.toTheLetter();
    ASSERT_TRUE(w);
    for (int attempt = 1; attempt <= 2; ++attempt) {
      ASSERT_TRUE(p.traceToRest(*w, 3585)) << attempt;
      ui::WriteResultGroup* s = w->writeResultGroup();
      ASSERT_TRUE(s) << attempt;
      EXPECT_EQ(numberIn(*s->scoreTxt), static_cast<double>(w->board()->result().score)) << attempt;
      EXPECT_GE(numberIn(*s->bestTxt), numberIn(*s->scoreTxt)) << attempt;
      EXPECT_EQ(numberIn(*s->bestTxt), std::max(c.recordScore.value_or(0), numberIn(*s->scoreTxt))) << attempt;
      ASSERT_TRUE(w->frame().retryButton);
      p.tapAt(*w->frame().retryButton);
      p.run(500);
    }
  }
}

// The letter's photo card after it is traced, as the child sees it: the
// word's lines and its translation ("(chicken)") on the frame's light
// inside, clear of its 23 px border, one under the other.
TEST(ScoreFramePlay, ThePhotoCardsLinesStayOnTheFramesLightInside) {
  for (const char* device : {"phone", "tablet"}) {
    SCOPED_TRACE(device);
    Play p(device, false, 1);
    auto* w = p.toTheLetter();
    ASSERT_TRUE(w);
    p.trace(*w, 3585);
    ASSERT_TRUE(p.runUntil([&] { return w->photoCard() != nullptr; }, 15000));
    p.run(1500);  // grown in
    PhotoLetterPopup* card = w->photoCard();
    ASSERT_TRUE(card && card->frameImg && card->translationText && card->spellingText && card->nameText);
    const engine::Bounds frame = card->frameImg->contentBounds();
    const double k = frame.height() / card->frameImg->height();
    const engine::Bounds name = engine::contentInkBounds(*card->nameText),
                         spelling = engine::contentInkBounds(*card->spellingText),
                         translation = engine::contentInkBounds(*card->translationText);
    EXPECT_LE(translation.yMax, frame.yMax - 23 * k) << "the translation on the frame's border";
    EXPECT_LT(name.yMax, spelling.yMin) << "the name over the spelling";
    EXPECT_LT(spelling.yMax, translation.yMin) << "the spelling over the translation";
  }
}

namespace {
// Opens the letter from the map as the map does, traces it to its frame at
// rest and looks at the score panel; then home to the map.
void writeAndCheckPanel(Play& p, const std::string& label, LetterCode code) {
  ChangeToWriteWordScene(label);
  ASSERT_TRUE(p.runUntil([&] { return p.game() && p.g.scene() == writegame::WriteWordGame::NAME; }, 3000));
  auto* w = p.game();
  ASSERT_TRUE(p.runUntil([&] { return w->letterStr() == label && w->board(); }, 5000));
  ASSERT_TRUE(p.traceToRest(*w, code)) << label << ": traced to the frame at rest";
  ui::WriteResultGroup* s = w->writeResultGroup();
  ASSERT_TRUE(s) << label << ": no score panel";
  EXPECT_TRUE(s->parent() && s->isVisible() && s->alpha() == 1) << label << ": the score panel not shown";
  EXPECT_EQ(numberIn(*s->scoreTxt), w->board()->result().score) << label;
  Global().homeButtonOnRelease();
  ASSERT_TRUE(p.runUntil([&] { return p.g.scene() == "mapscene"; }, 5000));
  p.run(1500);
}
}  // namespace

// Every letter of the seven maps on the phone, opened from the map: its
// frame brings the score panel with the attempt's score.
TEST(ScoreFramePlay, EveryLetterOfTheMapsShowsItsScorePanel) {
  std::vector<std::pair<int, maps::EggEntry>> eggs;
  {
    Game g("phone");
    for (int m = 1; m <= 7; ++m) {
      auto file = maps::loadMapFile(m);
      ASSERT_TRUE(file) << m;
      for (const auto& egg : file->eggs) eggs.emplace_back(m, egg);
    }
  }
  ASSERT_GE(eggs.size(), 44u);
  for (const auto& [m, egg] : eggs) {
    SCOPED_TRACE("map " + std::to_string(m) + " letter " + egg.label);
    Play p("phone", false);
    p.run(9500);
    writeAndCheckPanel(p, egg.label, egg.code);
  }
}

// Letters one after the other in one session, home to the map between them:
// the second and later letters bring their score panels as the first does.
TEST(ScoreFramePlay, LettersOneAfterTheOtherEachShowTheirScorePanel) {
  Play p("phone", false);
  p.run(9500);
  for (const auto& [label, code] : {std::pair<std::string, LetterCode>{"ก", 3585}, {"ข", 3586}, {"ก", 3585}}) {
    SCOPED_TRACE(label);
    writeAndCheckPanel(p, label, code);
  }
}

// The letter's experience raises the level: back on the map after OK, the
// experience console counts and the level-up dialog shows over the map, its
// two reward rows clear of its share button, on every screen in Thai and
// English.
TEST_P(ScoreFrameOnEachScreen, TheLevelUpDialogAfterALetterOnEveryScreen) {
  {
    const char* device = GetParam();
    for (int language : {1, 2}) {
      const std::string tag = std::string(device) + (language == 1 ? "-th" : "-en");
      SCOPED_TRACE(tag);
      Play p(device, true, language);
      Global().player->level = 1, Global().player->exp = 25;  // the level needs 30
      auto* w = p.toTheLetter();
      ASSERT_TRUE(w);
      ASSERT_TRUE(p.traceToRest(*w, 3585));
      ASSERT_TRUE(w->frame().okButton);
      p.tapAt(*w->frame().okButton);
      ASSERT_TRUE(p.runUntil([&] { return p.g.h.find("levelUpDialog") != nullptr; }, 20000)) << "no level-up";
      p.run(2500);  // zoomed in, the OK button popped in, the bonus line faded in
      EXPECT_TRUE(testing_support::matchesGolden(p.g.h.picture().get(), "play/levelup-" + tag));
      auto* dialog = p.g.h.find<engine::Group>("levelUpDialog");
      ASSERT_TRUE(dialog);
      auto* share = dialog->findByName("shareButton");
      ASSERT_TRUE(share);
      const engine::Bounds sh = share->contentBounds();
      for (const char* row : {"currentReward", "nextReward"}) {
        auto* r = dialog->findByName(row);
        ASSERT_TRUE(r) << row;
        const engine::Bounds rb = r->contentBounds();
        EXPECT_GE(sh.yMin - rb.yMax, 10 * dialog->contentWidth() / 640)
            << row << " " << boxText(rb) << " over the share button " << boxText(sh);
      }
    }
  }
}
