#include "tests/robustness/driver.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <random>
#include <set>
#include <sstream>
#include <thread>

#include "chart/chart_app.h"
#include "chart/entry.h"
#include "chart/settings.h"
#include "engine/core/runtime.h"
#include "engine/display/display_object.h"
#include "engine/display/text.h"
#include "engine/input/input.h"
#include "engine/native/device.h"
#include "engine/native/native.h"
#include "engine/net/http.h"
#include "engine/scene/old_scene_manager.h"
#include "engine/scene/scene_manager.h"
#include "engine/time/timers.h"
#include "foundation/config.h"
#include "foundation/global.h"
#include "foundation/hooks/net.h"
#include "foundation/records.h"
#include "modules/common/tables.h"
#include "modules/script/letter_data.h"
#include "modules/script/utf8.h"
#include "ui/vparentgate.h"
#include "shell/error_handler.h"
#include "shell/game_entry.h"
#include "tests/support/app_server_peer.h"
#include "tests/support/film_check.h"
#include "tests/support/harness.h"
#include "writing/game/tracing_rules.h"
#include "writing/game/writewordgame.h"

namespace robustness {

namespace fs = std::filesystem;
using testing_support::Harness;

namespace {

// The process's open files, but for the fonts: the engine keeps each face
// and size open for the process's life, a cache bounded by the sizes in use.
std::size_t openFiles() {
  std::size_t n = 0;
  std::error_code ec;
  for (auto it = fs::directory_iterator("/proc/self/fd", ec); !ec && it != fs::directory_iterator();
       it.increment(ec)) {
    std::error_code e;
    const auto ext = fs::read_symlink(it->path(), e).extension();
    if (ext != ".ttf" && ext != ".otf" && ext != ".ttc") ++n;
  }
  return n;
}

const char* programName(Program p) { return p == Program::Chart ? "chart" : "game"; }

// Stops the process when one event does not return in time (a hang), naming
// the event and the run to replay.
class Watchdog {
 public:
  Watchdog(double seconds, std::string replay) : limit_(seconds), replay_(std::move(replay)) {
    thread_ = std::thread([this] { watch(); });
  }
  ~Watchdog() {
    {
      std::lock_guard<std::mutex> l(m_);
      done_ = true;
    }
    cv_.notify_all();
    thread_.join();
  }
  void started(long event) {
    event_.store(event);
    since_.store(std::chrono::steady_clock::now().time_since_epoch().count());
  }

 private:
  void watch() {
    std::unique_lock<std::mutex> l(m_);
    while (!cv_.wait_for(l, std::chrono::milliseconds(500), [this] { return done_; })) {
      const auto since = std::chrono::steady_clock::time_point(std::chrono::steady_clock::duration(since_.load()));
      if (event_.load() >= 0 && std::chrono::steady_clock::now() - since > std::chrono::duration<double>(limit_)) {
        std::fprintf(stderr, "robustness: event %ld did not return within %g s (a hang); replay: %s\n",
                     event_.load(), limit_, replay_.c_str());
        std::abort();
      }
    }
  }
  double limit_;
  std::string replay_;
  std::atomic<long> event_{-1};
  std::atomic<std::chrono::steady_clock::rep> since_{0};
  std::mutex m_;
  std::condition_variable cv_;
  bool done_ = false;
  std::thread thread_;
};

// One of the two programs on a harness: launched, closed, asked where it is.
class App {
 public:
  explicit App(std::unique_ptr<Harness>& hp) : h_(hp) {}
  virtual ~App() = default;
  virtual void launch() = 0;
  virtual void close() = 0;
  virtual std::string screen() = 0;
  virtual bool atHome() = 0;  // the main menu or the chart
  // The records in the documents directory; a fault found is appended.
  virtual void checkRecords(std::vector<std::string>& faults) = 0;
  virtual void networkEvent(std::mt19937_64&) {}
  virtual void settleNetwork() {}
  virtual std::string backState() { return ""; }
  std::vector<std::string> errors;  // unhandled errors reported since launch

 protected:
  Harness& h() { return *h_; }
  std::unique_ptr<Harness>& h_;  // a new one at each launch: a new process
};

// The highest value seen on disk of each counted field, by file and key.
class NeverDown {
 public:
  void see(const std::string& what, double v, std::vector<std::string>& faults) {
    auto [it, fresh] = top_.try_emplace(what, v);
    if (!fresh && v + 1e-9 < it->second) {
      faults.push_back(what + " went down on disk from " + num(it->second) + " to " + num(v));
      it->second = v;  // one report for one loss
    } else {
      it->second = std::max(it->second, v);
    }
  }

 private:
  static std::string num(double v) {
    std::ostringstream s;
    s << v;
    return s.str();
  }
  std::map<std::string, double> top_;
};

// A corrupt record is moved aside as "<name>.corrupt..." when read.
void checkNoneSetAside(const fs::path& docs, std::vector<std::string>& faults, std::set<std::string>& seen) {
  std::error_code ec;
  for (auto it = fs::directory_iterator(docs, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
    const std::string n = it->path().filename().string();
    if (n.find(".corrupt") != std::string::npos && seen.insert(n).second)
      faults.push_back("a record was set aside as corrupt: " + n);
  }
}

class ChartProgram final : public App {
 public:
  ChartProgram(std::unique_ptr<Harness>& hp, bool firstStart) : App(hp), firstStart_(firstStart) {}
  void launch() override {
    chart::ResetApp();
    ResetGlobal();
    if (!firstStart_ && !fs::exists(h().documentsDir() / "settings.json")) {
      chart::ChartSettings s;
      s.language = chart::ENGLISH;
      s.version = chart::ChartConfig{}.GAME_VERSION;
      s.opened = 2;
      (void)chart::SettingsFile(h().documentsDir() / "settings.json").write(s);
    }
    chart::EntryOptions o;
    o.documentsDir = h().documentsDir();
    o.simulatedAudio = true;
    auto dev = engine::defaultDeviceProfile();
    dev.isSimulator = false;  // ads and analytics as on a device
    o.device = dev;
    o.onlineTest = [this](double, std::function<void()> on, std::function<void()> off) { online_ ? on() : off(); };
    entry_ = std::make_unique<chart::ChartEntry>(h().rt(), o);
    entry_->start();
    h().rt().setUnhandledErrorListener([this](const std::string& m) {
      errors.push_back(m);
      return true;
    });
  }
  void close() override {
    h().rt().setUnhandledErrorListener(nullptr);
    entry_.reset();
  }
  std::string screen() override { return entry_ ? entry_->scenes().currentName() : ""; }
  bool atHome() override { return screen() == "portraitscene"; }
  void checkRecords(std::vector<std::string>& faults) override {
    const fs::path p = h().documentsDir() / "settings.json";
    if (fs::exists(p) && !chart::SettingsFile(p).read()) faults.push_back("settings.json does not parse");
    checkNoneSetAside(h().documentsDir(), faults, setAside_);
  }
  void networkEvent(std::mt19937_64& rng) override { online_ = rng() % 2 == 0; }

 private:
  std::unique_ptr<chart::ChartEntry> entry_;
  bool firstStart_;
  bool online_ = false;
  std::set<std::string> setAside_;
};

class GameProgram final : public App {
 public:
  GameProgram(std::unique_ptr<Harness>& hp, bool firstStart) : App(hp) {
    if (firstStart) return;  // the program's own first start: no records yet
    std::ofstream(h().documentsDir() / "settings.json")
        << nlohmann::json{{"language", 1}, {"version", AppConfig{}.GAME_VERSION}}.dump();
    std::ofstream(h().documentsDir() / "player.json") << R"({"coins": 120, "stars": 7, "ranks": 9, "score": 40})";
  }
  ~GameProgram() override { peer_.release(); }
  void launch() override {
    ResetGlobal();
    AppConfig c;
    // Every address the game may reach is the peer's: no request leaves the machine.
    const std::string here = peer_.url();
    for (std::string* u : {&c.SERVER_URL, &c.FANPAGE_URL, &c.FANPAGE_URL_SHORT, &c.APP_STORE_URL, &c.GOOGLE_PLAY_URL,
                           &c.ONLINE_TEST_URL, &c.TTS_URL, &c.STORE_HOST_ANDROID, &c.STORE_HOST_APPLE})
      *u = here;
    c.ONLINE_TEST_HOST = "127.0.0.1";
    c.ONLINE_TEST_PORT = peer_.port();
    c.APP_SECRET = Secret("s3cr&t");
    engine::net::setHost("graph", here);
    SetConfig(c);
    shell::GameEntryOptions o;
    o.device = *engine::findDeviceProfile("desktop");
    o.simulatedAudio = true;
    entry_ = std::make_unique<shell::GameEntry>(h().rt(), std::move(o));
    entry_->start();
    h().rt().setFrameStep(
        engine::FrameStep::Network, [this](double now) { networkStep(now); },
        [] { return hooks::net().http && hooks::net().http->pendingCount() > 0; });
    h().rt().setUnhandledErrorListener([this](const std::string& m) {
      errors.push_back(m);
      return shell::OnUnhandledError(m);
    });
  }
  void close() override {
    h().rt().setUnhandledErrorListener(nullptr);
    entry_.reset();
    if (slowUntil_ >= 0) endSlow();
    ResetGlobal();
    SetConfig(AppConfig{});
  }
  std::string screen() override {
    auto& sb = Global().storyboard;
    return sb ? sb->currentName() : "";
  }
  bool atHome() override { return screen() == shell::MENU_SCENE; }
  std::string backState() override {
    auto& g = Global();
    return std::string(g.backButtonDisabled ? "; the back key is switched off" : "") +
           (g.onDeviceBackBtn ? "" : "; no back handler");
  }
  void checkRecords(std::vector<std::string>& faults) override {
    std::error_code ec;
    for (auto it = fs::directory_iterator(h().documentsDir(), ec); !ec && it != fs::directory_iterator();
         it.increment(ec)) {
      const std::string n = it->path().filename().string();
      if (it->path().extension() != ".json") continue;
      std::ifstream in(it->path(), std::ios::binary);
      const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      if (n == "player.json") {
        auto r = records::RecordFile<PlayerRecord>::fromJsonText(text);
        if (!r) {
          faults.push_back("player.json does not parse");
          continue;
        }
        best_.see("player.json coins", r->coins, faults);
        best_.see("player.json stars", r->stars, faults);
        best_.see("player.json ranks", r->ranks, faults);
      } else if (n == "settings.json") {
        if (!records::RecordFile<SettingsRecord>::fromJsonText(text)) faults.push_back("settings.json does not parse");
      } else if (n.rfind("minigame", 0) == 0) {
        auto r = records::RecordFile<MinigameRecord>::fromJsonText(text);
        if (!r) faults.push_back(n + " does not parse");
        else best_.see(n + " accurate", r->accurate, faults);
      } else if (!n.empty() && std::isdigit(static_cast<unsigned char>(n[0]))) {
        auto r = records::RecordFile<LetterRecord>::fromJsonText(text);
        if (!r) {
          faults.push_back(n + " does not parse");
        } else {
          best_.see(n + " score", r->score, faults);
          best_.see(n + " accurate", r->accurate, faults);
        }
      } else if (!nlohmann::json::accept(text)) {
        faults.push_back(n + " does not parse");
      }
    }
    checkNoneSetAside(h().documentsDir(), faults, setAside_);
  }
  // The app server answers as itself, fails (an error status or a dropped
  // connection), or holds its replies for a while (slow).
  void networkEvent(std::mt19937_64& rng) override {
    for (const char* p : kPaths) peer_.clearScript(p);
    releaseHeld();
    slowUntil_ = -1;
    switch (rng() % 4) {
      case 0:
      case 1:
        break;
      case 2: {
        testing_support::Reply r;
        if (rng() % 2) r.drop = true;
        else r.status = 500 + static_cast<int>(rng() % 4);
        for (const char* p : kPaths) peer_.script(p, r);
        break;
      }
      default:
        for (const char* p : kPaths) peer_.hold(p);
        slowUntil_ = h().rt().getTimer() + 500 + static_cast<double>(rng() % 20000);
        break;
    }
  }
  // The replies reach the game at the same virtual time in every replay,
  // however long they take in real time: each network step (in a frame, or
  // here after each event) first waits until every transfer the peer does
  // not hold has finished, then delivers what finished; a held reply is let
  // go once the slow time is over.
  void settleNetwork() override {
    if (slowUntil_ >= 0 && h().rt().getTimer() >= slowUntil_) endSlow();
    auto* http = hooks::net().http;
    // Replies whose completions send further requests: a few rounds.
    for (int round = 0; round < 8 && http && http->pendingCount() > peer_.heldNow(); ++round) {
      networkStep(h().rt().getTimer());
      http = hooks::net().http;
    }
  }

 private:
  testing_support::AppServerPeer peer_;
  std::unique_ptr<shell::GameEntry> entry_;
  NeverDown best_;
  std::set<std::string> setAside_;
  void endSlow() {
    for (const char* p : kPaths) peer_.clearScript(p);
    releaseHeld();
    slowUntil_ = -1;
  }
  // The held requests are let go, and have chosen their replies before a
  // new script or hold can reach them.
  void releaseHeld() {
    peer_.release();
    waitReal([&] { return peer_.heldNow() == 0; }, "held requests not let go");
  }
  void waitReal(const std::function<bool()>& done, const char* what) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(3000);
    while (!done()) {
      if (std::chrono::steady_clock::now() > giveUp) {
        if (!toldPending_ && log_)
          log_(std::string("network: ") + what + " after 3 s of real time (the run may not replay exactly)");
        toldPending_ = true;
        return;
      }
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  }
  // In place of the game's own network step.
  void networkStep(double now) {
    auto* http = hooks::net().http;
    if (!http || http->pendingCount() == 0) return;
    waitReal([&] { return http->transfersUnderWay() <= peer_.heldNow(); }, "requests still running");
    http->step(now);
  }
  static constexpr const char* kPaths[] = {"/social/", "/leaderboard/", "/reporterror/", "/checkupdate/"};
  double slowUntil_ = -1;
  bool toldPending_ = false;

 public:
  std::function<void(const std::string&)> log_;
};

class Driver {
 public:
  Driver(const RunOptions& o)
      : o_(o), rng_(o.seed), docs_(testing_support::makeTempDir("robustness-docs")), hp_(newHarness()) {
    // Odd seeds begin with the program's first start (no records), even
    // seeds with a child who has played before.
    const bool firstStart = o.firstStart || o.seed % 2 == 1;
    if (o.program == Program::Chart) app_ = std::make_unique<ChartProgram>(hp_, firstStart);
    else {
      auto g = std::make_unique<GameProgram>(hp_, firstStart);
      g->log_ = o.log;
      app_ = std::move(g);
    }
  }
  ~Driver() {
    app_->close();
    app_.reset();
    hp_.reset();
    std::error_code ec;
    fs::remove_all(docs_, ec);
  }

  RunReport run() {
    const auto began = std::chrono::steady_clock::now();
    Watchdog dog(o_.watchdogSeconds, ReplayCommand(o_));
    AppRandom().seed(static_cast<std::uint32_t>(o_.seed));
    launch();
    step(500);
    for (long i = 0; i < o_.events && !(o_.stopAtFault && !r_.faults.empty()) && !(o_.stop && *o_.stop); ++i) {
      event_ = i;
      dog.started(i);
      oneEvent();
      afterEvent();
      if ((i + 1) % o_.checkEvery == 0) goHome();
      if ((i + 1) % 100 == 0) app_->checkRecords(faultsOut());
      ++r_.events;
      if (o_.log && (i + 1) % 10000 == 0) o_.log("event " + std::to_string(i + 1) + " on " + app_->screen());
    }
    dog.started(-1);
    app_->checkRecords(faultsOut());
    leakCheck();
    r_.frames += static_cast<long>(h().rt().frameNumber());
    r_.virtualSeconds += h().rt().getTimer() / 1000;
    r_.realSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    return r_;
  }

 private:
  std::unique_ptr<Harness> newHarness() {
    const auto dev = engine::findDeviceProfile(o_.device);
    if (!dev) throw std::runtime_error("no device profile " + o_.device);
    testing_support::HarnessOptions ho;
    ho.width = dev->pixelWidth;
    ho.height = dev->pixelHeight;
    ho.documentsDir = docs_;
    return std::make_unique<Harness>(std::move(ho));
  }
  Harness& h() { return *hp_; }
  std::vector<std::string>& faultsOut() { return pending_; }

  // What the process holds, over the whole run: what one launch leaks is
  // still alive in the launches after it.
  Counts now() {
    auto& rt = h().rt();
    return {event_, engine::DisplayObject::liveCount(), rt.timers().count(), rt.transitions().count(), openFiles()};
  }
  void launch() {
    // A new process: nothing of the last one runs, nothing of it is checked.
    leavings_.clear();
    madeOn_.push_back({engine::nextHandleId(), ""});
    checkedTo_.clear();
    madeFrom_ = engine::nextHandleId();
    shownNow_.clear();
    bareFilm_ = toldFilm_ = nullptr;
    r_.leftByLaunches.push_back(now());
    app_->launch();
    ++r_.launches;
    lastScreen_.clear();
  }

  // Moves the clock by ms one frame at a time, timing each frame's work.
  void step(double ms) {
    auto& rt = h().rt();
    while (ms > 1e-9) {
      const double d = std::min(ms, rt.frameMs());
      const auto t0 = std::chrono::steady_clock::now();
      rt.advance(d);
      const double took = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
      if (took > o_.slowFrameMs) {
        ++r_.slowFrames;
        if (took > r_.worstFrameMs) r_.worstFrameMs = took, r_.worstFrameScreen = app_->screen();
      }
      ms -= d;
    }
  }
  void frame() { step(h().rt().frameMs()); }

  double uniform(double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng_); }
  long pick(long n) { return static_cast<long>(rng_() % static_cast<std::uint64_t>(n)); }
  bool chance(double p) { return uniform(0, 1) < p; }
  // From lo to hi ms, each order of magnitude as likely.
  double spread(double lo, double hi) { return std::exp(uniform(std::log(lo), std::log(hi))); }

  struct Point {
    double x, y;
  };
  Point randomPoint() { return {uniform(0, h().rt().contentWidth()), uniform(0, h().rt().contentHeight())}; }
  // Mostly a point that reaches something taking touches now.
  Point target() {
    if (chance(0.85)) {
      auto ts = h().touchTargets();
      if (!ts.empty()) {
        const auto& t = ts[pick(static_cast<long>(ts.size()))];
        if (chance(0.75)) return {t.x, t.y};
        auto b = t.object->contentBounds();
        return {std::clamp(uniform(b.xMin, b.xMax), 0.0, double(h().rt().contentWidth() - 1)),
                std::clamp(uniform(b.yMin, b.yMax), 0.0, double(h().rt().contentHeight() - 1))};
      }
    }
    return randomPoint();
  }

  void touch(engine::TouchPhase ph, Point p, std::int64_t id = 0) { h().rt().input().touch(ph, p.x, p.y, id); }
  void back() {
    h().rt().input().key("back", engine::KeyPhase::Down);
    h().rt().input().key("back", engine::KeyPhase::Up);
    frame();
  }
  void move(Point a, Point b, int steps, double ms, std::int64_t id = 0) {
    for (int i = 1; i <= steps; ++i) {
      const double t = double(i) / steps;
      touch(engine::TouchPhase::Moved, {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}, id);
      step(ms / steps);
    }
  }

  void trace(const std::string& what) {
    if (o_.trace && o_.log) o_.log("event " + std::to_string(event_) + " on " + app_->screen() + modalName() + ": " + what);
  }
  static std::string at(Point p) { return std::to_string(int(p.x)) + "," + std::to_string(int(p.y)); }
  std::string named(Point p) {
    std::vector<engine::DisplayObject*> hits;
    h().stage().collectHits(p.x, p.y, 1.0, hits);
    for (auto* o : hits)
      if (o->hasListener("touch") || o->hasListener("tap")) return " (" + (o->name.empty() ? "?" : o->name) + ")";
    return "";
  }

  // What a child or a parent who knows the game does now and then, where
  // random touches would almost never get on: an adult holds the shape the
  // parental gate names to the end of its count, and a child traces the
  // letter the writing board waits for along its checkpoints. So the runs
  // also reach what lies behind them: the result frames, the share flow and
  // its dialogs, the connection. Only drawn while such a moment is there.
  bool knowingStep() {
    if (o_.program != Program::Game) return false;
    auto* gate = h().find<ui::ParentGate>("parentGate");
    if (gate && gate->isVisible() && !gate->isRemoved() && ui::ParentGate::waitLeft() <= 0 && gate->target >= 1 &&
        gate->target <= static_cast<int>(gate->shapes.size()) && chance(0.3)) {
      const auto b = gate->shapes[static_cast<std::size_t>(gate->target - 1)]->contentBounds();
      const Point p{(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2};
      trace("an adult passes the gate at " + at(p));
      touch(engine::TouchPhase::Began, p);
      step(ui::ParentGate::kHoldSeconds * 1000 + 300);
      touch(engine::TouchPhase::Ended, p);
      frame();
      return true;
    }
    auto& sb = Global().storyboard;
    if (!sb || sb->currentName() != writegame::WriteWordGame::NAME || h().modal()) return false;
    auto* w = sb->getSceneAs<writegame::WriteWordGame>(writegame::WriteWordGame::NAME);
    auto* board = w ? w->board() : nullptr;
    if (!board || board->rules().complete() || !board->rules().currentPen() || !w->letterGroup() ||
        !board->model().pens[static_cast<std::size_t>(*board->rules().currentPen())].enabled || !chance(0.5))
      return false;
    const long code = CodeFromUTF8(w->letterStr()).value_or(0);
    trace("the child traces " + w->letterStr());
    for (const Stroke& stroke : writegame::IdealTouches(LoadLetterData(code), 6)) {
      auto at = [&](const engine::Point& q) {
        const auto c = w->letterGroup()->localToContent(q.x, q.y);
        return Point{c.x, c.y};
      };
      if (stroke.empty()) continue;
      touch(engine::TouchPhase::Began, at(stroke[0]));
      frame();
      for (std::size_t i = 1; i < stroke.size(); ++i) touch(engine::TouchPhase::Moved, at(stroke[i])), frame();
      touch(engine::TouchPhase::Ended, at(stroke.back()));
      frame();
      // The letter may be done, the board gone or the screen changed on the way.
      if (sb->currentName() != writegame::WriteWordGame::NAME || w->board() != board || !w->letterGroup()) break;
    }
    return true;
  }

  void oneEvent() {
    noteMaker();
    if (knowingStep()) return;
    const double r = uniform(0, 100);
    if (r < 40) {  // a tap
      const Point p = target();
      trace("tap " + at(p) + named(p));
      touch(engine::TouchPhase::Began, p);
      step(spread(16, 200));
      touch(engine::TouchPhase::Ended, p);
      frame();
    } else if (r < 45) {  // a long press
      const Point p = target();
      trace("long press " + at(p) + named(p));
      touch(engine::TouchPhase::Began, p);
      step(uniform(500, 3000));
      touch(engine::TouchPhase::Ended, p);
      frame();
    } else if (r < 60) {  // a drag or a swipe
      const Point a = target();
      const Point b = chance(0.5) ? randomPoint() : target();
      trace("drag " + at(a) + named(a) + " to " + at(b));
      touch(engine::TouchPhase::Began, a);
      frame();
      move(a, b, 1 + static_cast<int>(pick(24)), spread(20, 2000));
      touch(engine::TouchPhase::Ended, b);
      frame();
    } else if (r < 63) {  // two fingers pinching or spreading
      const Point c = target();
      const double d0 = uniform(10, 200), d1 = uniform(10, 300);
      trace("pinch at " + at(c));
      touch(engine::TouchPhase::Began, {c.x - d0, c.y}, 1);
      touch(engine::TouchPhase::Began, {c.x + d0, c.y}, 2);
      frame();
      const int steps = 2 + static_cast<int>(pick(10));
      for (int i = 1; i <= steps; ++i) {
        const double d = d0 + (d1 - d0) * i / steps;
        touch(engine::TouchPhase::Moved, {c.x - d, c.y}, 1);
        touch(engine::TouchPhase::Moved, {c.x + d, c.y}, 2);
        frame();
      }
      touch(engine::TouchPhase::Ended, {c.x - d1, c.y}, 1);
      touch(engine::TouchPhase::Ended, {c.x + d1, c.y}, 2);
      frame();
    } else if (r < 70) {  // the back key
      trace("back");
      back();
    } else if (r < 97) {  // time passes
      const double ms = spread(1, 6000);
      trace("wait " + std::to_string(int(ms)) + " ms");
      step(ms);
    } else if (r < 98.5) {  // away and back: the touches are lost, time passes with frames or without
      h().rt().input().cancelTouches();
      frame();
      const double away = spread(100, 60000);
      trace("away " + std::to_string(int(away)) + " ms");
      if (chance(0.5)) {
        step(away);
      } else {
        auto* vc = h().rt().virtualClock();
        vc->set(vc->nowMs() + away);
        frame();
      }
    } else {  // the network
      trace("network");
      app_->networkEvent(rng_);
      frame();
    }
  }

  void afterEvent() {
    app_->settleNetwork();
    if (exitRequested()) relaunch();
    noteScreen();
    noteDialog();
    if (o_.program == Program::Game) {
      // Told once each time it arises.
      std::string home = UnreachableHome(h());
      if (!home.empty() && !homeTold_) pending_.push_back(home);
      homeTold_ = !home.empty();
    }
    ++r_.eventsOn[lastScreen_];
    leftRunningCheck();
    filmCheck();
    collectFaults();
  }
  bool homeTold_ = false;
  // A film that dims the screen with nothing in front of it, the same one
  // for kBareFilmMs (a dialog's film fades in before its dialog shows and
  // out after it has gone), is a fault; told once per film.
  static constexpr double kBareFilmMs = 3000;
  void filmCheck() {
    auto& rt = h().rt();
    const auto bare = testing_support::bareFilm(h().stage(), rt.contentWidth(), rt.contentHeight());
    // Counted in frames run (at 60 a second): while the app is away no frame
    // runs, so a dialog sliding in then is no film left bare.
    const double frame = static_cast<double>(rt.frameNumber());
    if (bare.film != bareFilm_) bareFilm_ = bare.film, bareSince_ = frame;
    const double shownMs = (frame - bareSince_) * 1000.0 / 60.0;
    if (!bare.film || bare.film == toldFilm_ || shownMs < kBareFilmMs) return;
    toldFilm_ = bare.film;
    pending_.push_back(bare.describe() + ", for " + std::to_string(long(shownMs)) + " ms of frames");
  }
  bool exitRequested() { return engine::Native::of(h().rt()).exitRequested() || h().rt().quitRequested(); }
  // The program left: it starts again, as a new process, on its records.
  void relaunch() {
    app_->close();
    r_.frames += static_cast<long>(h().rt().frameNumber());
    r_.virtualSeconds += h().rt().getTimer() / 1000;
    hp_.reset();
    hp_ = newHarness();
    launch();
    step(500);
  }
  void noteScreen() {
    const std::string s = app_->screen();
    if (s == lastScreen_) return;
    ++r_.arrivals[s], lastScreen_ = s;
    if (o_.onArrival) o_.onArrival(s);
  }
  void collectFaults() {
    for (auto& m : app_->errors) pending_.push_back("unhandled error: " + m);
    app_->errors.clear();
    for (auto& f : pending_) {
      std::string line = "event " + std::to_string(event_) + " (" + lastScreen_ + "): " + f;
      if (o_.log) o_.log(line);
      r_.faults.push_back(std::move(line));
    }
    pending_.clear();
  }

  // Back, with time passing, until the way home; then the counts.
  void goHome() {
    h().rt().input().cancelTouches();
    step(2100);
    for (int press = 0; press <= 10; ++press) {
      if (exitRequested()) {
        relaunch();  // the way out: the program starts again and comes to its home
        step(3000);
        noteScreen();
      }
      if (app_->atHome()) {
        // Home (the exit question may be showing): the counts are taken
        // once what is in front of it is closed, when back closes it.
        step(3000);
        for (int close = 0; close < 3 && app_->atHome() && h().modal(); ++close) {
          back();
          step(2100);
        }
        if (!app_->atHome() || exitRequested()) return;  // gone elsewhere: no counts this time
        noteScreen();
        if (!h().modal()) r_.home.push_back(now());
        return;
      }
      if (press == 10) break;
      trace("going home: back");
      noteMaker();
      back();
      step(2100);
      noteScreen();
      leftRunningCheck();
    }
    pending_.push_back("10 presses of back did not reach home nor the way out (stuck on " + app_->screen() +
                       modalName() + app_->backState() + ")");
    collectFaults();
  }

  // The dialog in front, counted once each time it comes: its name, else
  // the first of its parts that has one, else its first text.
  void noteDialog() {
    std::string d;
    if (auto* m = h().modal()) {
      d = m->name;
      if (auto* g = dynamic_cast<engine::Group*>(m))
        for (const auto& c : g->children()) {
          if (!d.empty()) break;
          if (!c->name.empty()) d = c->name;
          else if (auto* t = dynamic_cast<engine::Text*>(c.get())) d = "\"" + t->text() + "\"";
        }
      if (d.empty()) d = "(no name)";
    }
    if (d == lastDialog_) return;
    lastDialog_ = d;
    if (!d.empty()) ++r_.dialogs[app_->screen() + ": " + d];
  }
  std::string modalName() {
    auto* m = h().modal();
    if (!m) return "";
    std::string n = ", a modal showing: " + (m->name.empty() ? std::string("(no name)") : m->name);
    if (auto* g = dynamic_cast<engine::Group*>(m))
      for (const auto& c : g->children()) {
        if (!c->name.empty()) n += " " + c->name;
        if (auto* t = dynamic_cast<engine::Text*>(c.get())) n += " \"" + t->text().substr(0, 60) + "\"";
      }
    return n;
  }

  // What a screen leaves running. Timers and transitions are told apart by
  // their handles, which grow by one for each made: madeOn_ holds, in order,
  // the first handle made on each screen an event started on ("" for the
  // start-up, kChanging for an event during which the screen changed, when
  // what was made may belong to either). Some time after a screen was left
  // for another (the scene change and any closing animation long over, a
  // request's time-out passed), nothing made on it may still run. The game
  // only: the chart's app-wide ads start on its splash screen.
  static constexpr double kLeftRunningMs = 10000;
  static constexpr const char* kChanging = "(a change of screens)";
  void noteMaker() {
    makerFrom_ = engine::nextHandleId();
    makerOn_ = app_->screen();
    if (madeOn_.empty() || madeOn_.back().second != makerOn_) madeOn_.push_back({makerFrom_, makerOn_});
  }
  void leftRunningCheck() {
    if (o_.program != Program::Game) return;
    const std::string here = app_->screen();
    if (here != makerOn_ && makerFrom_ && madeOn_.back().second != kChanging) {
      if (madeOn_.back().first == makerFrom_) madeOn_.back().second = kChanging;
      else madeOn_.push_back({makerFrom_, kChanging});
    }
    const double now = h().rt().getTimer();
    if (here != shownNow_) {
      if (!shownNow_.empty()) leavings_.push_back({shownNow_, engine::nextHandleId(), now});
      shownNow_ = here;
    }
    while (!leavings_.empty() && now >= leavings_.front().at + kLeftRunningMs) {
      const Leaving l = leavings_.front();
      leavings_.erase(leavings_.begin());
      if (l.screen == here) continue;  // shown again: what it runs is its own again
      auto& rt = h().rt();
      std::uint64_t& from = checkedTo_[l.screen];
      from = std::max(from, madeFrom_);
      for (std::size_t i = 0; i < madeOn_.size(); ++i) {
        if (madeOn_[i].second != l.screen) continue;
        const std::uint64_t a = std::max(from, madeOn_[i].first);
        const std::uint64_t b = std::min(l.upTo, i + 1 < madeOn_.size() ? madeOn_[i + 1].first : l.upTo);
        for (std::uint64_t id = a; id < b; ++id) {
          const bool timer = rt.timers().isActive({id});
          if (!timer && !rt.transitions().isActive({id})) continue;
          std::ostringstream m;
          m << (timer ? "a timer" : "a transition") << " made on " << l.screen << " still runs "
            << static_cast<long>(now - l.at) << " ms after it was left (on " << here << ")";
          if (timer)
            if (auto left = rt.timers().remaining({id})) m << ", due in " << static_cast<long>(*left) << " ms";
          pending_.push_back(m.str());
        }
      }
      from = std::max(from, l.upTo);
    }
  }

  // Growth, over the whole run: at the visits home (what the main menu
  // shows varies from visit to visit: a leak keeps growing past that), and
  // in what is left alive after each close of the program (nothing of it
  // should be: a leak of any screen stays there, whatever the menu shows).
  // Grown: the smallest count of the last third more than a tenth (and a
  // few) above the largest of the first third.
  void leakCheck() {
    grows(r_.home, "at the way home");
    if (r_.leftByLaunches.size() > 1)
      grows({r_.leftByLaunches.begin() + 1, r_.leftByLaunches.end()}, "left after closing the program");
  }
  void grows(const std::vector<Counts>& v, const std::string& where) {
    if (v.size() < 12) return;
    const std::size_t third = v.size() / 3;
    auto judge = [&](const char* what, auto field) {
      std::size_t firstMax = 0, lastMin = SIZE_MAX;
      long lastAt = 0;
      for (std::size_t i = 0; i < third; ++i) firstMax = std::max(firstMax, field(v[i]));
      for (std::size_t i = v.size() - third; i < v.size(); ++i)
        if (field(v[i]) < lastMin) lastMin = field(v[i]), lastAt = v[i].event;
      if (lastMin > firstMax + std::max<std::size_t>(firstMax / 10, 4))
        r_.faults.push_back("the " + std::string(what) + " " + where + " grow: at most " + std::to_string(firstMax) +
                            " up to event " + std::to_string(v[third - 1].event) + ", at least " +
                            std::to_string(lastMin) + " from event " + std::to_string(lastAt));
    };
    judge("live display objects", [](const Counts& c) { return c.displayObjects; });
    judge("timers", [](const Counts& c) { return c.timers; });
    judge("transitions", [](const Counts& c) { return c.transitions; });
    judge("open files", [](const Counts& c) { return c.openFiles; });
  }

  RunOptions o_;
  std::mt19937_64 rng_;
  fs::path docs_;
  std::unique_ptr<Harness> hp_;
  std::unique_ptr<App> app_;
  RunReport r_;
  std::vector<std::string> pending_;
  std::string lastScreen_, lastDialog_;
  long event_ = 0;
  struct Leaving {
    std::string screen;
    std::uint64_t upTo;  // the first handle made after it was left
    double at;           // virtual ms
  };
  std::vector<std::pair<std::uint64_t, std::string>> madeOn_;
  std::vector<Leaving> leavings_;
  std::map<std::string, std::uint64_t> checkedTo_;  // per screen: handles below are checked
  std::uint64_t madeFrom_ = 0;                      // the first handle of this launch
  std::string shownNow_;
  const engine::DisplayObject* bareFilm_ = nullptr;  // the film with nothing in front seen last
  const engine::DisplayObject* toldFilm_ = nullptr;  // the last one reported
  double bareSince_ = 0;                             // the frame it was first seen in
  std::uint64_t makerFrom_ = 0;  // the first handle of the event under way
  std::string makerOn_;          // the screen it started on
};

}  // namespace

std::string UnreachableHome(Harness& h) {
  auto& sb = Global().storyboard;
  if (!sb || sb->currentName() != writegame::WriteWordGame::NAME) return "";
  auto* w = sb->getSceneAs<writegame::WriteWordGame>(writegame::WriteWordGame::NAME);
  auto* board = w ? w->board() : nullptr;
  if (!board || board->rules().complete() || !board->rules().currentPen()) return "";
  if (!board->model().pens[static_cast<std::size_t>(*board->rules().currentPen())].enabled || h.modal()) return "";
  engine::DisplayObject* home = Global().homeButton.get();
  if (!home || home->isRemoved()) return "a letter waits to be traced with no home button";
  double shown = 1;
  for (engine::DisplayObject* o = home; o; o = o->parent()) shown = o->isVisible() ? shown * o->alpha() : 0;
  const auto b = home->contentBounds();
  std::vector<engine::DisplayObject*> hits;
  h.stage().collectHits((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2, 1.0, hits);
  for (engine::DisplayObject* o : hits) {
    if (!o->hasListener("touch") && !o->hasListener("tap")) continue;
    for (engine::DisplayObject* a = o; a; a = a->parent())
      if (a == home) return shown < 1 ? "a letter waits to be traced with the home button at alpha " + std::to_string(shown) : "";
    return "a letter waits to be traced and a tap on the home button reaches " + (o->name.empty() ? "?" : o->name);
  }
  return "a letter waits to be traced and the home button takes no tap (shown at alpha " + std::to_string(shown) + ")";
}

std::string ReplayCommand(const RunOptions& o) {
  return "random_run --program " + std::string(programName(o.program)) + " --seed " + std::to_string(o.seed) +
         " --events " + std::to_string(o.events) + (o.device != "desktop" ? " --device " + o.device : "") +
         (o.firstStart && o.program == Program::Game ? " --first-start" : "");
}

RunReport Run(const RunOptions& o) { return Driver(o).run(); }

std::string RunReport::summary() const {
  std::ostringstream s;
  s << events << " events, " << frames << " frames, " << virtualSeconds << " s virtual in " << realSeconds
    << " s real (" << (realSeconds > 0 ? events / realSeconds : 0) << " events/s), " << launches << " launches\n";
  s << "screens (reached / events on):";
  for (const auto& [name, n] : arrivals) s << "\n  " << (name.empty() ? "(none)" : name) << " " << n << " / "
                                           << (eventsOn.count(name) ? eventsOn.at(name) : 0);
  if (leftByLaunches.size() > 1) {
    const auto &a = leftByLaunches[1], &b = leftByLaunches.back();
    s << "\ndialogs (screen: dialog, times come):";
  for (const auto& [name, n] : dialogs) s << "\n  " << name << " " << n;
  s << "\nleft by closing the program (after the first close, after the last): " << a.displayObjects << " / "
      << a.timers << " / " << a.transitions << " / " << a.openFiles << ", " << b.displayObjects << " / " << b.timers
      << " / " << b.transitions << " / " << b.openFiles;
  }
  s << "\nvisits home counted: " << home.size()
    << " (event: display objects / timers / transitions / open files; the first and last five)";
  for (std::size_t i = 0; i < home.size(); ++i) {
    if (i >= 5 && i + 5 < home.size()) continue;
    const auto& c = home[i];
    s << "\n  " << c.event << ": " << c.displayObjects << " / " << c.timers << " / " << c.transitions << " / "
      << c.openFiles;
  }
  s << "\nframes over the limit: " << slowFrames;
  if (slowFrames) s << " (worst " << worstFrameMs << " ms on " << worstFrameScreen << ")";
  s << "\nfaults: " << faults.size();
  for (const auto& f : faults) s << "\n  " << f;
  return s.str();
}

}  // namespace robustness
