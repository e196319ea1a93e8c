// Small things of the game as the entry runs it, one table: what the debug
// log says, what lands in the records, which key or platform a build uses,
// and how the writing game's markers, pens and buttons move at a given
// moment. Each row starts a fresh game, does what a child (or the build)
// does, and reads one value.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <set>
#include <string>

#include "engine/services/analytics.h"
#include "foundation/hooks/entry.h"
#include "foundation/hooks/writing.h"
#include "modules/common/sprite_helper.h"
#include "modules/script/letter_data.h"
#include "online/rankconsole.h"
#include "online/server_helper.h"
#include "progress/progress.h"
#include "shell/settings_panel.h"
#include "shell_fixture.h"
#include "tests/shell/play_steps.h"
#include "tests/support/app_server_peer.h"
#include "tests/support/resources_with.h"
#include "ui/stopwatch.h"
#include "ui/voption.h"
#include "ui/vbutton.h"
#include "writing/game/tracing_rules.h"
#include "writing/game/writewordgame.h"

using namespace shell_test;
using writegame::WriteWordGame;

namespace {

// Counts whole lines that equal the text exactly. A line that only contains it is not counted, so
// a row can expect an exact number.
int logged(const Game& g, const std::string& line) {
  return static_cast<int>(std::count(g.log.begin(), g.log.end(), line));
}

// Parses with exceptions off: a missing or broken file gives a discarded value here instead of a
// parse error. Asking that value for a key does throw, so the file must have been written before a
// row reads it.
nlohmann::json fileJson(Game& g, const std::string& name) {
  std::ifstream in(g.h.documentsDir() / name);
  return nlohmann::json::parse(in, nullptr, false);
}

// The writing game entered with these parameters, from the menu.
WriteWordGame& enterWriting(Game& g, const nlohmann::json& params) {
  // The 50 ms let the scene be entered before the game is looked up. The letter's board may come
  // later, so rows that need it wait longer and check board() themselves.
  g.sb().gotoScene(WriteWordGame::NAME, "", 0, engine::makeParams(params));
  g.h.advance(50);
  return *play_steps::writingGame(g);
}

// The touches of the letter's strokes in content coordinates.
std::vector<std::vector<engine::Point>> strokesOn(WriteWordGame& w, long code) {
  // The points are converted with the letter group's place at the moment of the call. Call this
  // once the letter is laid out, and again for each letter of a word.
  std::vector<std::vector<engine::Point>> out;
  for (const Stroke& s : writegame::IdealTouches(LoadLetterData(code), 6)) {
    std::vector<engine::Point> c;
    for (const auto& p : s) c.push_back(w.letterGroup()->localToContent(p.x, p.y));
    out.push_back(c);
  }
  return out;
}

// The guide of the first stroke has run to its stop and the first marker pulses.
void guideDone(Game& g) { g.h.advance(3000 + 3000); }

// An index into the model's markers, which also serves for the board's marker dots. It needs a
// board with at least one pen that still has a check point ahead.
int firstMarker(WriteWordGame& w) { return *w.board()->model().pens[0].nextCheckPoint; }

// Rounds to two decimals, so a value that has settled to within a few thousandths still matches
// the expected text: 0.9204 reads 0.92.
std::string fmt(double v) {
  char b[32];
  std::snprintf(b, sizeof b, "%.2f", v);
  return b;
}

// One case of the table. The test makes the game on the device, calls before, starts the game,
// waits out the intro, then compares what run returns with expected. Without a before the test
// sets up a returning player; a row that gives its own must call returningPlayer itself.
struct Row {
  const char* what;
  const char* device;
  std::function<std::string(Game&)> run;  // the game is started; returns what it reads
  std::string expected;
  std::function<void(Game&)> before = {};  // before the start (records, device, build)
  // Moved into the game's start, so a row can be played only once.
  shell::GameEntryOptions options = {};
};

// Builds the table without running anything. The helpers below return or are lambdas stored in the
// rows, which outlive this function, so they must not capture its locals by reference.
std::vector<Row> rows() {
  std::vector<Row> r;
  // --- debug lines ---------------------------------------------------------
  r.push_back({"a second press on a button within its second is refused and logged", "phone",
               [](Game& g) {
                 auto& w = enterWriting(g, {{"text", "ก"}});
                 (void)w;
                 auto* b = g.h.find("voiceButton");
                 if (!b) return std::string("no voice button");
                 auto c = b->contentBounds();
                 g.h.tap((c.xMin + c.xMax) / 2, (c.yMin + c.yMax) / 2);
                 // No wait is put between the two taps, so the second falls within the button's
                 // second. The first is accepted and logs nothing of the kind, hence a count of 1.
                 g.h.tap((c.xMin + c.xMax) / 2, (c.yMin + c.yMax) / 2);
                 return std::to_string(logged(g, "double tab not allow"));
               },
               "1"});
  r.push_back({"a countdown shortened logs it", "phone",
               [](Game& g) {
                 auto watch = ui::stopwatch::New(30);
                 watch->minusTime(5);
                 watch->minusTime(-1);
                 // Taking 5 and taking -1 both log the same line, so the 1 in it is not the amount
                 // taken. Two calls give the expected 2.
                 return std::to_string(logged(g, "stopwatch:minusTime 1"));
               },
               "2"});
  r.push_back({"a still sprite of a sheet logs its picture when removed", "phone",
               [](Game& g) {
                 auto s = vsprite::New("consonants256");
                 if (!s) return std::string("no sprite");
                 g.h.stage().insert(s);
                 s->removeSelf();
                 // The local handle still holds the sprite after its removal, so its sheet can be
                 // read: an empty one shows that removal let go of it.
                 return std::to_string(logged(g, "Remove Sprite: sprites/consonants256.png")) + (s->sheet ? " kept" : " disposed");
               },
               "1 disposed"});
  // --- records -------------------------------------------------------------
  r.push_back({"a player record without ranks shows its stars as the ranks", "phone",
               [](Game&) { return std::to_string(static_cast<long long>(progress::totals().ranks.value())); }, "7",
               [](Game& g) {
                 // The order matters: the record written next has to replace the one the returning
                 // player brings. It has no ranks, and its three numbers differ, so a 7 can only
                 // have come from the stars.
                 g.returningPlayer();
                 std::ofstream(g.h.documentsDir() / "player.json") << R"({"coins": 120, "stars": 7, "score": 40})";
               }});
  // This row writes no record of its own, so the 9 comes from what returningPlayer sets up.
  r.push_back({"a player record with ranks shows them", "phone",
               [](Game&) { return std::to_string(static_cast<long long>(progress::totals().ranks.value())); }, "9",
               [](Game& g) { g.returningPlayer(); }});
  // Makes a row's run: open the panel, press the next button the given number of times, close it,
  // and read the saved file. The result is the index the panel opened at, an arrow, and the saved
  // value.
  auto settingsPanel = [](int steps) {
    return [steps](Game& g) {
      auto* menu = g.sb().getSceneAs<shell::MainMenu>(shell::MENU_SCENE);
      tapObject(g, "settingButton");
      g.h.advance(1000);
      if (!menu || !menu->settingPanel) return std::string("no panel");
      const std::string opened = std::to_string(menu->settingPanel->displayOption->index);
      for (int i = 0; i < steps; ++i) {
        auto b = menu->settingPanel->displayOption->nextBtn->contentBounds();
        g.h.tap((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
        // Longer than the second in which a button refuses another press, so that each step
        // counts.
        g.h.advance(1100);
      }
      tapObject(g, "settingCloseButton");
      // Time for the panel to close and the settings to be saved before the file is read.
      g.h.advance(3500);
      // The dump keeps the quotes of a string, so the expected text tells a saved \"1\" from a
      // saved number 1. A missing key would read null.
      return opened + " -> " + fileJson(g, "settings.json").value("displayMode", nlohmann::json()).dump();
    };
  };
  // The panel opens at 3 and one press leads to 1, so this row also covers the step from the last
  // choice round to the first.
  r.push_back({"the settings panel saves the point display as its text", "phone", settingsPanel(1), "3 -> \"1\"",
               [](Game& g) { g.returningPlayer(); }});
  // With no press the panel only opens and closes: the number 2 in the file opens it at index 2
  // and is written back as text.
  r.push_back({"a point display stored as a number opens the panel at it and survives the save", "phone",
               settingsPanel(0), "2 -> \"2\"",
               [](Game& g) {
                 g.returningPlayer();
                 std::ofstream(g.h.documentsDir() / "settings.json")
                     << nlohmann::json{{"language", 1}, {"version", AppConfig{}.GAME_VERSION}, {"displayMode", 2}}.dump();
               }});
  r.push_back({"a point display stored as text reaches the writing game as a number", "phone",
               [](Game& g) {
                 auto& w = enterWriting(g, {{"text", "ก"}});
                 g.h.advance(600);
                 // Reads both the setting and its effect: the stored text has become the number 2,
                 // and with it the first marker shows an arrow.
                 return std::to_string(Global().settings.displayMode) + (w.board() && w.showsArrow(0) ? " arrows" : " numbers");
               },
               "2 arrows",
               [](Game& g) {
                 g.returningPlayer();
                 std::ofstream(g.h.documentsDir() / "settings.json")
                     << nlohmann::json{{"language", 1}, {"version", AppConfig{}.GAME_VERSION}, {"displayMode", "2"}}.dump();
               }});
  // --- builds and platforms ------------------------------------------------
  auto analyticsKey = [](Game& g) {
    g.entry->FlurryLog("OPEN");
    auto* a = g.entry->analytics();
    return a ? a->key() : std::string("no analytics");
  };
  // Sets both keys in both rows, so the key that is read shows which one the build chose. The
  // configuration has to be in place before the start.
  auto keys = [](Game& g) {
    g.returningPlayer();
    AppConfig c;
    c.ANALYTICS_KEY_ANDROID = Secret("key-of-the-game");
    c.ANALYTICS_KEY_TECH_DEMO_ANDROID = Secret("key-of-the-demo");
    SetConfig(c);
  };
  r.push_back({"the game's analytics key on Android", "android", analyticsKey, "key-of-the-game", keys});
  {
    // Differs from the row above only in the build switch, so the other key can come from nothing
    // else.
    Row demo{"the tech-demo build's analytics key on Android", "android", analyticsKey, "key-of-the-demo", keys};
    demo.options.switches.TECH_DEMO_BUILD = true;
    r.push_back(std::move(demo));
  }
  auto exits = [](Game& g) {
    g.entry->Exit();
    g.h.advance(50);
    return std::string(g.exitRequested() ? "ends" : "stays");
  };
  r.push_back({"Exit on an Apple phone", "phone", exits, "ends", [](Game& g) { g.returningPlayer(); }});
  r.push_back({"Exit on Android", "android", exits, "ends", [](Game& g) { g.returningPlayer(); }});
  r.push_back({"Exit on the desktop (Linux)", "desktop", exits, "ends", [](Game& g) { g.returningPlayer(); }});
  // The device is the Android one, which ends in the row before the desktop's. Only the platform's
  // name is changed, before the start, and that alone turns the answer to staying.
  r.push_back({"Exit on a platform it cannot close", "android", exits, "stays", [](Game& g) {
                 g.returningPlayer();
                 g.dev.platformName = "Web";
               }});
  r.push_back({"a POST to the app server carries its pairs and no header of the app's own", "phone",
               [](Game& g) {
                 // The ampersand in the shared key would cut the pair in two if it went into the
                 // form body unescaped. Reading the key back whole shows that it is escaped.
                 testing_support::AppServerPeer peer{"s3cr&t"};
                 useAppServer(peer.url(), "s3cr&t");
                 LetterRecord letter;
                 letter.id = 3585, letter.accurate = 80, letter.speed = 4000, letter.drawPoints = "1,2,3,4";
                 online::server().saveWriting(letter, {});
                 // The request must have reached the peer before its list is read and the app
                 // server is left.
                 g.h.pollUntil(networkSettled);
                 g.h.frame();
                 auto sent = peer.requestsTo("/social/savewriting/");
                 // Done before the early return below, so that the next rows do not keep this
                 // server whichever way this one ends.
                 leaveAppServer();
                 if (sent.size() != 1) return std::string("sent ") + std::to_string(sent.size());
                 // What the HTTP library adds itself is all there is.
                 std::string own;
                 // Collects the names of headers outside the expected set. A single extra header
                 // replaces the word none in the result and fails the row.
                 for (const auto& [k, v] : sent[0].headers)
                   if (k != "host" && k != "accept" && k != "content-length" && k != "content-type" &&
                       k != "remote_addr" && k != "remote_port" && k != "local_addr" && k != "local_port")
                     own += k + " ";
                 return (own.empty() ? std::string("none") : own) + " " + sent[0].value("letterId").value_or("?") +
                        " " + sent[0].value("secret").value_or("?");
               },
               "none 3585 s3cr&t"});
  // --- the writing game ----------------------------------------------------
  r.push_back({"each cycle of a marker's pulse begins with its focus ring", "phone",
               [](Game& g) {
                 auto& w = enterWriting(g, {{"text", "ก"}});
                 guideDone(g);
                 if (!w.board()) return std::string("no board");
                 const int i = firstMarker(w);
                 auto* ring = g.h.find(w.board()->model().markers[static_cast<std::size_t>(i)].name + "focus");
                 if (!ring) return std::string("no ring");
                 // Counts the ring's rises through 0.49, not the frames it spends above it. Alphas
                 // of 0.3, 0.5, 0.5, 0.2, 0.5 make two. Since last starts at the present alpha, a
                 // ring already bright is not counted until it has dimmed and come back.
                 int rings = 0;
                 double last = ring->alpha();
                 for (int f = 0; f < 180; ++f) {  // 3 s: three cycles of 1000 ms
                   g.h.frame();
                   if (ring->alpha() >= 0.49 && last < 0.49) ++rings;
                   last = ring->alpha();
                 }
                 return std::to_string(rings);
               },
               "3"});
  r.push_back({"reaching the stroke's lift leaves no outline run pending", "phone",
               [](Game& g) {
                 auto& w = enterWriting(g, {{"text", "ก"}});
                 guideDone(g);
                 // Read before the touch: the final none means something only if a run was pending
                 // to begin with.
                 const bool before = w.outlinePending();
                 const auto strokes = strokesOn(w, 3585);
                 const auto& s = strokes.front();
                 g.h.touchBegan(s[0].x, s[0].y);
                 // The touch is not ended, because the row is about the pen resting at the lift,
                 // before the finger leaves.
                 for (std::size_t k = 1; k < s.size(); ++k) g.h.touchMoved(s[k].x, s[k].y);
                 g.h.advance(100);  // held at the lift
                 const bool liftAllowed = w.board()->model().pens[0].liftAllowed;
                 return std::string(before ? "pending" : "none") + (liftAllowed ? " lift " : " no lift ") +
                        (w.outlinePending() ? "pending" : "none");
               },
               "pending lift none"});
  r.push_back({"after an error the pulsing marker eases back to its size", "phone",
               [](Game& g) {
                 auto& w = enterWriting(g, {{"text", "ก"}});
                 guideDone(g);
                 const int i = firstMarker(w);
                 auto& dot = w.board()->markerDots()[static_cast<std::size_t>(i)];
                 // Waits until the marker is clearly larger than its size. An error at the bottom
                 // of the pulse would leave nothing to ease back from, and the row could not tell
                 // easing from a jump.
                 if (!g.h.runFramesUntil([&] { return dot->xScale() > 1.08; }, 3000)) return std::string("no pulse");
                 // Lifted at once, before the stroke's end: an error.
                 auto& pen = play_steps::currentPen(w);
                 // The pen's position is in its parent's coordinates, while touches are in content
                 // coordinates.
                 auto at = pen.parent()->localToContent(pen.x(), pen.y());
                 g.h.touchBegan(at.x, at.y);
                 g.h.touchMoved(at.x + 3, at.y + 3);
                 g.h.touchEnded(at.x + 3, at.y + 3);
                 g.h.frame();
                 // One frame after the error the marker must still be above 1. Had it been set
                 // straight to its size, this would read at once; 300 ms later it must have
                 // arrived.
                 const bool easing = dot->xScale() > 1.0;
                 g.h.advance(300);
                 return std::string(easing ? "easing" : "at once") + " then " + fmt(dot->xScale());
               },
               "easing then 1.00"});
  r.push_back({"free writing's reveal pops its pen in", "phone",
               [](Game& g) {
                 auto& w = enterWriting(g, {{"text", "ก"}, {"freeWrite", 1}});
                 // Starts above the pen's scale, so a pen that is never seen reads as appears and
                 // fails the row.
                 double least = 10;
                 // The condition never holds on purpose: it samples the pen on every frame of the
                 // full 5 seconds and keeps the smallest visible scale. The board is looked up
                 // each time because it may not be there yet.
                 g.h.runFramesUntil([&] {
                   if (w.board() && !w.board()->pens().empty()) {
                     auto& p = w.board()->pens()[0];
                     if (p->alpha() > 0 && p->isVisible()) least = std::min(least, p->xScale());
                   }
                   return false;
                 }, 5000);
                 // A pop starts at 0.8 of the pen's size (0.4) and springs to it.
                 return std::string(least < 0.35 ? "pops" : "appears");
               },
               "pops"});
  r.push_back({"the letter's ranking strip is made without its background, at 0.92, unseen", "phone",
               [](Game& g) {
                 auto& w = enterWriting(g, {{"text", "ก"}});
                 auto* rc = w.rankConsole();
                 if (!rc || !rc->view()) return std::string("no strip");
                 auto* strip = dynamic_cast<online::RankConsole*>(rc->view().get());
                 const bool bg = strip && strip->bg && strip->bg->isVisible();
                 return std::string(bg ? "background " : "no background ") + fmt(rc->view()->xScale()) + " " +
                        fmt(rc->view()->alpha());
               },
               "no background 0.92 0.00"});
  r.push_back({"the skip button fades out, disabled, at the end of the word's replay", "phone",
               [](Game& g) {
                 auto& w = enterWriting(g, {{"text", "กข"}, {"textData", {{"text", "กข"}, {"id", 1}}}});
                 g.h.advance(2600);
                 // The codes of ก and ข, in the word's order. The strokes are worked out inside
                 // the loop, from the letter group as it stands for that letter.
                 for (long code : {3585L, 3586L}) {
                   if (!w.board()) return std::string("no board");
                   for (const auto& s : strokesOn(w, code)) {
                     g.h.touchBegan(s[0].x, s[0].y);
                     for (std::size_t k = 1; k < s.size(); ++k) g.h.touchMoved(s[k].x, s[k].y);
                     g.h.touchEnded(s.back().x, s.back().y);
                   }
                   // Time for the finished letter to give way to the next one or, after the last,
                   // to the word's replay.
                   g.h.advance(2700);
                 }
                 auto* skip = dynamic_cast<ui::Button*>(w.skipButton());
                 // Waits for full alpha first. Otherwise the button's fade in could be taken for
                 // the fade out that is looked for below.
                 if (!skip || !g.h.runFramesUntil([&] { return skip->isVisible() && skip->alpha() >= 1; }, 5000))
                   return std::string("no replay");
                 bool fading = false;
                 g.h.runFramesUntil([&] {
                   // Stays true once a frame shows the button half faded and disabled together.
                   // Either one alone does not count.
                   fading |= skip->isVisible() && skip->alpha() > 0.2 && skip->alpha() < 0.8 && !skip->isEnabled();
                   return !skip->isVisible();
                 }, 20000);
                 return std::string(fading ? "fades" : "goes at once") + (skip->isVisible() ? " visible" : " hidden");
               },
               "fades hidden"});
  return r;
}

}  // namespace

TEST(DetailsPlay, EachDetailAsTheEntryRunsIt) {
  // Not const, because the row's options are moved out below.
  for (Row& row : rows()) {
    SCOPED_TRACE(row.what);
    Game g(row.device);
    // Comes after the game is made, since it writes into that game's documents folder and may
    // change its device, and before the start, so that the start finds the records and
    // configuration in place.
    if (row.before) row.before(g);
    else g.returningPlayer();
    g.start(std::move(row.options));
    // No menu task (rating, invitations) comes up over the rows.
    if (auto* menu = g.sb().getSceneAs<shell::MainMenu>(shell::MENU_SCENE)) menu->onMenuShowed = [] {};
    // Past the intro, so that each row begins with the menu at rest. The menu's task hook has to
    // be replaced before this wait.
    g.h.advance(9500);
    EXPECT_EQ(row.run(g), row.expected) << row.what;
  }
}

// The word list is read once: a list changed on the disk after the first
// word was drawn is not read again; later words come from the kept list,
// shuffled.
TEST(DetailsPlay, TheWordListIsReadOnceAndKept) {
  // Builds the word file with ids counted from 1. Words go in as they are, without escaping, so
  // they must hold no XML special characters.
  auto list = [](const std::vector<std::string>& words) {
    std::string x = "<words>";
    int id = 1;
    for (const auto& w : words) x += "<word id=\"" + std::to_string(id++) + "\" text=\"" + w + "\"/>";
    return x + "</words>";
  };
  // Made before the game and kept for the whole test, so that the game finds this list in place of
  // its usual one.
  testing_support::ResourcesWith res("words.xml", list({"กา", "ขา", "งา"}).c_str());
  Game g("phone");
  g.returningPlayer();
  g.start();
  g.h.advance(9500);
  std::set<std::string> drawn;
  // Twice as many visits as there are words, so at least one word has to be drawn again with the
  // changed list already on the disk.
  for (int visit = 0; visit < 6; ++visit) {
    // Empty parameters name no text, so the game draws the word from the list.
    auto& w = enterWriting(g, nlohmann::json::object());
    std::string word;
    for (const auto& l : w.letters()) word += l;
    drawn.insert(word);
    // Written only after the first draw has read the list. The stream is a temporary, closed at
    // the end of the statement, so the new list is fully on the disk before the next visit.
    if (visit == 0) std::ofstream(res.dir / "words.xml", std::ios::trunc) << list({"ปู", "ปลา"});
    g.sb().gotoScene(shell::MENU_SCENE, "", 0, {});
    g.h.advance(500);
  }
  // The two lists share no word, so a single draw from the changed one shows up here.
  for (const auto& d : drawn) EXPECT_TRUE(d == "กา" || d == "ขา" || d == "งา") << d;
}
