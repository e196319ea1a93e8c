/*
 * Runs an engine runtime without a window and drives it by hand. The constructor points
 * APP_DOCUMENTS_DIR at a directory and then builds the runtime on a virtual clock; input calls
 * queue an event and run frames so that it is delivered, and the destructor undoes the set-up in
 * reverse. touchTargets and modal ask the stage's own hit testing what a touch would reach, while
 * screenshot and picture render the stage afresh. The environment variable belongs to the whole
 * process, so harnesses that overlap must be destroyed in reverse order of creation.
 */
#include "tests/support/harness.h"

#include <SDL.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <thread>

#include "engine/backend/software_renderer.h"

#include "engine/display/shapes.h"
#include "engine/native/native.h"

namespace testing_support {

std::filesystem::path makeTempDir(const std::string& prefix) {
  std::random_device rd;
  for (int i = 0; i < 100; ++i) {
    auto p = std::filesystem::temp_directory_path() / (prefix + "-" + std::to_string(rd()));
    std::error_code ec;
    // create_directory gives false for a directory that already exists, so a name is accepted only
    // when this call made it; otherwise another random number is tried.
    if (std::filesystem::create_directory(p, ec)) return p;
  }
  throw std::runtime_error("cannot make a temporary directory");
}

std::filesystem::path makeMemoryTempDir(const std::string& prefix) {
  std::error_code ec;
  if (std::filesystem::is_directory("/dev/shm", ec)) {
    std::filesystem::path p = std::filesystem::path("/dev/shm") / (prefix + "-" + std::to_string(::getpid()));
    // The name is fixed by prefix and process id, so a second call with the same prefix finds the
    // directory taken and falls through to makeTempDir.
    if (std::filesystem::create_directory(p, ec)) return p;
  }
  return makeTempDir(prefix);
}

// atoi reads leading digits only: 12abc gives 12, while abc, 0 and -3 give def.
int countFromEnvironment(const char* name, int def) {
  const char* n = std::getenv(name);
  return n && std::atoi(n) > 0 ? std::atoi(n) : def;
}

long endedProcessId() {
  pid_t child = ::fork();
  // _exit skips the exit handlers and the flushing of output buffers that the child copied from
  // its parent. The waitpid below then reaps it; until that, the id would still name a zombie.
  if (child == 0) ::_exit(0);
  if (child < 0) throw std::runtime_error("cannot start a process");
  ::waitpid(child, nullptr, 0);
  return child;
}

HarnessOptions drawingAt(int w, int h, std::unique_ptr<engine::Renderer> renderer) {
  HarnessOptions o;
  o.width = w, o.height = h;
  o.renderer = renderer ? std::move(renderer) : std::make_unique<engine::SoftwareRenderer>(w, h);
  return o;
}

Harness::Harness(HarnessOptions opts) {
  engine::RuntimeOptions ro;
  ro.contentWidth = opts.width;
  ro.contentHeight = opts.height;
  ro.virtualClock = true;
  ownDocs_ = opts.documentsDir.empty();
  docs_ = ownDocs_ ? makeTempDir("app-docs") : opts.documentsDir;
  // The outer value is saved before it is overwritten, and the variable is set before the runtime
  // exists, so whatever looks it up during construction finds this directory.
  if (const char* outer = std::getenv("APP_DOCUMENTS_DIR")) outerDocs_ = outer;
  ::setenv("APP_DOCUMENTS_DIR", docs_.c_str(), 1);
  rt_ = std::make_unique<engine::Runtime>(ro);
  if (opts.renderer) rt_->setRenderer(std::move(opts.renderer));
}

Harness::~Harness() {
  // The runtime goes first, while its documents directory and the variable are still in place.
  rt_.reset();
  std::error_code ec;
  if (ownDocs_) std::filesystem::remove_all(docs_, ec);
  if (outerDocs_) ::setenv("APP_DOCUMENTS_DIR", outerDocs_->c_str(), 1);
  else ::unsetenv("APP_DOCUMENTS_DIR");
}

void Harness::touchBegan(double x, double y, std::int64_t id) {
  rt_->input().touch(engine::TouchPhase::Began, x, y, id);
  frame();
}
void Harness::touchMoved(double x, double y, std::int64_t id) {
  rt_->input().touch(engine::TouchPhase::Moved, x, y, id);
  frame();
}
void Harness::touchEnded(double x, double y, std::int64_t id) {
  rt_->input().touch(engine::TouchPhase::Ended, x, y, id);
  frame();
}
void Harness::tap(double x, double y) {
  touchBegan(x, y);
  touchEnded(x, y);
}

void Harness::drag(double x0, double y0, double x1, double y1, int steps, double ms) {
  touchBegan(x0, y0);
  steps = std::max(1, steps);
  // Moves are queued directly rather than through touchMoved, which would add a frame to each
  // step. By default a step takes 200 / 8 = 25 ms; dragging from x 0 to 80 visits 10, 20 and so on
  // to 80. The release then adds its own frame.
  for (int i = 1; i <= steps; ++i) {
    double t = static_cast<double>(i) / steps;
    rt_->input().touch(engine::TouchPhase::Moved, x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, 0);
    advance(ms / steps);
  }
  touchEnded(x1, y1);
}

// Both phases are queued before the single frame, so it receives the press and the release
// together.
void Harness::key(const std::string& name) {
  rt_->input().key(name, engine::KeyPhase::Down);
  rt_->input().key(name, engine::KeyPhase::Up);
  frame();
}

// done is asked before the first frame, so a condition that already holds costs no virtual time,
// and once more after the limit.
bool Harness::runFramesUntil(const std::function<bool()>& done, double limitMs) {
  const double end = rt_->getTimer() + limitMs;
  while (!done() && rt_->getTimer() < end) frame();
  return done();
}

bool Harness::pollUntil(const std::function<bool()>& done, std::chrono::milliseconds patience) {
  const auto giveUp = std::chrono::steady_clock::now() + patience;
  while (!done()) {
    if (std::chrono::steady_clock::now() > giveUp) return false;
    // The other thread gets the processor between two polls.
    std::this_thread::sleep_for(std::chrono::microseconds(200));
    rt_->runFrame();
  }
  return true;
}

namespace {
bool takesTouches(const engine::DisplayObject& o) { return o.hasListener("touch") || o.hasListener("tap"); }

// Goes through children from last to first and adds a group after them, which gives front to back
// order. An object that is neither visible nor hit-testable takes its whole subtree out.
void collect(engine::DisplayObject& o, std::vector<engine::DisplayObject*>& out) {
  if (!o.isVisible() && !o.isHitTestable()) return;
  if (auto* g = dynamic_cast<engine::Group*>(&o)) {
    for (auto it = g->children().rbegin(); it != g->children().rend(); ++it) collect(**it, out);
  }
  if (takesTouches(o)) out.push_back(&o);
}
constexpr int kGrid = 5;  // points a side where touchTargets tries an object beyond its middle

// Multiplies the alphas up to the root, and a shape's fill alpha: a fill of 0.5 in a group of
// alpha 0.8 gives 0.4. The limit of 0.99 keeps rounding from making an opaque object count as
// see-through.
bool seeThrough(const engine::DisplayObject& o) {
  double a = 1;
  for (const engine::DisplayObject* p = &o; p; p = p->parent()) a *= p->alpha();
  if (auto* s = dynamic_cast<const engine::Shape*>(&o)) a *= s->fillColor().a;
  return a < 0.99;
}
}  // namespace

std::vector<TouchTarget> Harness::touchTargets() {
  std::vector<engine::DisplayObject*> candidates;
  for (auto it = stage().children().rbegin(); it != stage().children().rend(); ++it) collect(**it, candidates);
  const double W = rt_->contentWidth(), H = rt_->contentHeight();
  std::vector<TouchTarget> out;
  for (auto* c : candidates) {
    auto b = c->contentBounds();
    const double x0 = std::max(b.xMin, 0.0), x1 = std::min(b.xMax, W), y0 = std::max(b.yMin, 0.0),
                 y1 = std::min(b.yMax, H);
    // Skips objects with no area inside the content, which no touch could reach.
    if (!(x0 < x1 && y0 < y1)) continue;
    // The middle first, then a grid over the part: a dialog's film is
    // reached around its dialog.
    for (int k = 0; k <= kGrid * kGrid; ++k) {
      // k = 0 is the middle; k = 1 to 25 are the centres of 5 x 5 cells. On a part from 0 to 100,
      // k = 1 tries (10, 10), k = 2 (30, 10) and k = 25 (90, 90).
      const double x = k == 0 ? (x0 + x1) / 2 : x0 + (x1 - x0) * ((k - 1) % kGrid + 0.5) / kGrid;
      const double y = k == 0 ? (y0 + y1) / 2 : y0 + (y1 - y0) * ((k - 1) / kGrid + 0.5) / kGrid;
      std::vector<engine::DisplayObject*> hits;
      stage().collectHits(x, y, 1.0, hits);
      // Objects without a listener are passed over, so a plain picture in front does not hide the
      // target behind it.
      auto first = std::find_if(hits.begin(), hits.end(), [](auto* h) { return takesTouches(*h); });
      if (first != hits.end() && *first == c) {
        out.push_back({c, x, y});
        break;
      }
    }
  }
  return out;
}

engine::DisplayObject* Harness::modal() {
  const double W = rt_->contentWidth(), H = rt_->contentHeight();
  std::vector<engine::DisplayObject*> hits;
  // One point is enough, because a film that covers the whole content area also covers its middle.
  stage().collectHits(W / 2, H / 2, 1.0, hits);
  for (std::size_t i = 0; i < hits.size(); ++i) {
    engine::DisplayObject* f = hits[i];
    if (f == &stage() || !takesTouches(*f)) continue;
    auto b = f->contentBounds();
    if (!(b.xMin <= 0 && b.yMin <= 0 && b.xMax >= W && b.yMax >= H)) continue;
    // A film lets the screen show through (dimmed, or transparent); a
    // screen's own opaque background is no modal.
    if (!seeThrough(*f)) continue;
    // The dialog is what is drawn just in front of its film.
    if (engine::Group* p = f->parent()) {
      const auto& kids = p->children();
      auto at = std::find_if(kids.begin(), kids.end(), [f](const auto& k) { return k.get() == f; });
      for (auto k = at; k != kids.end(); ++k)
        if (k != at && (*k)->isVisible()) return k->get();
    }
    // With no visible sibling in front of it, the film itself stands for the modal.
    return f;
  }
  return nullptr;
}

void Harness::clearQuitRequest() { engine::Native::of(*rt_).clearExitRequest(); }

bool Harness::screenshot(const std::string& path) {
  auto* r = rt_->renderer();
  if (!r) return false;
  r->render(stage());
  return r->saveScreenshot(path);
}

std::shared_ptr<SDL_Surface> Harness::picture() {
  auto* r = dynamic_cast<engine::SoftwareRenderer*>(rt_->renderer());
  if (!r) return nullptr;
  r->render(stage());
  // The copy keeps the picture as it is now, whatever the renderer draws into its own surface
  // later.
  return engine::adoptSurface(SDL_DuplicateSurface(r->surface()));
}

}  // namespace testing_support
