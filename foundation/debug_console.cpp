#include "foundation/debug_console.h"

#include <algorithm>
#include <cmath>

#include "engine/core/runtime.h"
#include "engine/display/fonts.h"
#include "engine/display/shapes.h"
#include "engine/display/text.h"
#include "foundation/config.h"
#include "foundation/device.h"
#include "foundation/hooks/log.h"

namespace debugger {

namespace {

// Falls back to the runtime's whole content area while the device bounds have no width. The
// fallback sits in one static that each such call refills, so a kept reference stays valid but its
// values can change.
const ContentRect& visible() {
  static ContentRect whole;
  if (ContentBounds().width > 0) return ContentBounds();
  auto& rt = engine::rt();
  whole = {0, 0, static_cast<double>(rt.contentHeight()), static_cast<double>(rt.contentWidth()),
           static_cast<double>(rt.contentWidth()), static_cast<double>(rt.contentHeight())};
  return whole;
}

void replaceAll(std::string& s, const std::string& what, const std::string& with) {
  // An empty search text matches at every position, so without this return the loop would insert
  // replacements forever.
  if (what.empty()) return;
  // The search resumes behind the inserted text, so a replacement is not scanned again.
  for (std::size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + with.size()))
    s.replace(at, what.size(), with);
}

}  // namespace

std::string Redact(std::string line) {
  const auto& c = Config();
  for (const Secret* s : {&c.APP_SECRET, &c.FB_ACCESS_TOKEN, &c.KEY_HASH, &c.ANALYTICS_KEY_ANDROID,
                          &c.ANALYTICS_KEY_APPLE, &c.ANALYTICS_KEY_TECH_DEMO_ANDROID, &c.AD_UNIT_BANNER, &c.AD_UNIT_INTERSTITIAL, &c.AD_UNIT_VIDEO})
    replaceAll(line, s->reveal(), "(hidden)");
  return line;
}

std::string JoinArgs(const std::vector<std::optional<std::string>>& args) {
  std::string out;
  for (const auto& a : args) {
    // An absent argument ends the list rather than being skipped: "a", "b", absent, "c" gives "a b
    // ", trailing blank included.
    if (!a) break;
    out += *a + " ";
  }
  return out;
}

// --- line console -------------------------------------------------------------

std::shared_ptr<LineConsole> LineConsole::make() {
  // Also null without a running engine. The display objects come later, from init, which append
  // and dbg call if it has not run yet.
  if (!Config().DEBUG || !engine::Runtime::hasCurrent()) return nullptr;
  return std::make_shared<LineConsole>();
}

LineConsole::~LineConsole() {
  if (frame_ && engine::Runtime::hasCurrent()) engine::rt().removeEnterFrame(frame_);
  // The installed hook holds a plain pointer to this console, so it has to be replaced before the
  // object is gone.
  if (overridden_) restore();
  if (group) group->removeSelf();
}

void LineConsole::init(ConsoleOptions o) {
  o_ = o;
  // init may run again: the previous group and listener are removed first, so only one of each is
  // active.
  if (group) group->removeSelf();
  if (frame_) engine::rt().removeEnterFrame(frame_);
  lineCount = o.lineCount.value_or(static_cast<int>(std::floor(visible().height / 24)));
  group = engine::Group::make();
  group->name = "lineConsole";
  group->setAnchorChildren(true);
  group->setAnchor(0, 0);
  lines.clear();
  for (int i = 1; i <= lineCount; ++i) {
    auto t = engine::Text::make(kEmpty, engine::fonts::kSystemFont, 12);
    t->setAnchor(0, 0);
    // With the default options the rows start at y 15, 39, 63 and so on.
    t->setPosition(o.padding, o.padding + (i - 1) * o.lineHeight);
    t->setVisible(false);
    group->insert(t);
    lines.push_back(t);
  }
  makeBackground(o.minWidth);
  engine::rt().stage().insert(group);
  place();
  // A weak reference, so that the listener does not itself keep the group alive.
  std::weak_ptr<engine::Group> weak = group;
  frame_ = engine::rt().addEnterFrame([weak](engine::FrameEvent&) {
    if (auto g = weak.lock()) g->toFront();
  });
  isReady = true;
}

// Replaces the rectangle instead of resizing it. Ten rows with the default options give a height
// of 10 * 24 + 2 * 15 = 270. It goes in at index 0 to lie behind the rows, which init has already
// inserted.
void LineConsole::makeBackground(double width) {
  if (background) background->removeSelf();
  background = engine::RoundedRect::make(width, lineCount * o_.lineHeight + 2 * o_.padding, 10);
  background->setAnchor(0, 0);
  background->setFillColor(0, 0, 0, 0.5);
  group->insertAt(0, background);
}

// Keeps the console 5 px from the left and bottom edges. The position depends on the group's
// height, so this runs again after each append.
void LineConsole::place() {
  const auto& v = visible();
  group->setPosition(v.left + 5, v.bottom - 5 - group->height());
}

void LineConsole::clear() {
  for (auto& l : lines) {
    // The marker kEmpty means a free row; append looks for it, so the next message starts at the
    // top again.
    l->setText(kEmpty);
    l->setVisible(false);
  }
}

void LineConsole::append(const std::string& raw) {
  if (!isReady) init();
  const std::string text = Redact(raw);
  double widest = 0;
  bool wrote = false;
  for (auto& l : lines) {
    if (l->text() != kEmpty) continue;
    l->setText(text);
    l->setVisible(text != kEmpty);
    wrote = true;
    break;
  }
  // No row was free: each text moves up one row, the oldest is lost and the new one goes last.
  // Rows A, B, C become B, C, D. The check on lines protects back() when the console has no rows.
  if (!wrote && !lines.empty()) {
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
      lines[i]->setText(lines[i + 1]->text());
      lines[i]->setVisible(lines[i]->text() != kEmpty);
      widest = std::max(widest, lines[i]->width());
    }
    lines.back()->setText(text);
    lines.back()->setVisible(text != kEmpty);
    widest = std::max(widest, lines.back()->width());
  }
  // After scrolling, a widest row of 320 on a 300 px background gives 320 + 2 * 15 = 350 by
  // default; a later widest of 340 still fits and leaves it alone.
  if (widest < o_.minWidth || widest > background->width())
    makeBackground(std::max(o_.minWidth, widest + 2 * o_.padding));
  place();
}

void LineConsole::override() {
  // A second call would keep this console's own function as the previous one, so messages would
  // appear twice and restore could not bring back the original.
  if (overridden_) return;
  kept_ = hooks::log().dbg;
  overridden_ = true;
  hooks::log().dbg = [this, kept = kept_](const std::string& m) {
    if (kept) kept(m);
    append(m);
  };
}

void LineConsole::restore() {
  if (!overridden_) return;
  // Puts the kept function back whatever the hook holds by now, so stacked overrides must be
  // undone in reverse order.
  hooks::log().dbg = kept_;
  overridden_ = false;
}

void LineConsole::dbg(const std::vector<std::optional<std::string>>& args) {
  if (!isReady) init();
  append(JoinArgs(args));
}

// --- frame-rate graph -------------------------------------------------------------

std::shared_ptr<Profiler> Profiler::load(std::function<double()> memoryBytes) {
  if (!engine::Runtime::hasCurrent()) return nullptr;
  auto p = std::make_shared<Profiler>();
  p->memory_ = std::move(memoryBytes);
  p->initialize();
  // One toggle turns the freshly built, visible group into a hidden one.
  p->toggleVisibility();
  return p;
}

Profiler::~Profiler() {
  if (frame_ && engine::Runtime::hasCurrent()) engine::rt().removeEnterFrame(frame_);
  if (group) group->removeSelf();
}

void Profiler::initialize() {
  auto& rt = engine::rt();
  const auto& v = visible();
  width_ = v.width;
  group = engine::Group::make();
  group->name = "profiler";
  group->setAnchorChildren(false);
  group->setPosition(v.left, v.top);
  auto bg = engine::Rect::make(width_, 120);
  bg->setAnchor(0, 0);
  bg->setFillColor(0, 0, 0, 0.3);
  group->insert(bg);
  auto axis = [&](double x1, double y1, double x2, double y2) {
    auto l = engine::Line::make(x1, y1, x2, y2);
    l->setStrokeColor(1, 1, 1, 0.3);
    l->setStrokeWidth(1);
    group->insert(l);
  };
  // Each pair of axes is 35 px high, the same height redraw scales its curves to. The graph groups
  // below have their origin where the axes meet.
  axis(65, 45, 65, 10);
  axis(65, 45, width_ - 15, 45);
  axis(65, 90, 65, 55);
  axis(65, 90, width_ - 15, 90);
  fpsGraph_ = engine::Group::make();
  fpsGraph_->setPosition(65, 45);
  memGraph_ = engine::Group::make();
  memGraph_->setPosition(65, 90);
  group->insert(fpsGraph_);
  group->insert(memGraph_);
  auto label = [&](double x, double y, double size, const char* s) {
    auto t = engine::Text::make(s, engine::fonts::kSystemFont, size);
    t->setPosition(x, y);
    group->insert(t);
    return t;
  };
  highFpsText = label(32, 9, 9, "0");
  lowFpsText = label(32, 41, 9, "0");
  highMemText = label(32, 54, 9, "0");
  lowMemText = label(32, 87, 9, "0");
  info = label(63, 115, 11, "Fps");
  info->setAnchor(0, 1);
  rt.stage().insert(group);
  // The clock fields are in milliseconds and must share the time base of the frame events, since
  // frame subtracts one from the other.
  start_ = intervalStart_ = now_ = rt.getTimer();
  std::weak_ptr<engine::Group> alive = group;
  frame_ = rt.addEnterFrame([this, alive](engine::FrameEvent& e) {
    if (!alive.expired()) frame(e.time);
  });
}

double Profiler::intervalTime() const { return (now_ - intervalStart_) / 1000; }
double Profiler::runningTime() const { return (now_ - start_) / 1000; }

double Profiler::currentFps() const {
  const double s = intervalTime();
  // Just after a sample the interval holds no frames, so the last rate is repeated instead of
  // showing 0. Otherwise 30 frames in 0.5 s give 60.
  if (intervalFrames_ == 0 || s <= 0) return lastFps_;
  lastFps_ = intervalFrames_ / s;
  return lastFps_;
}

double Profiler::currentMem() const { return (memory_ ? memory_() : 0) / 1024; }

double Profiler::averageFps() const {
  const double s = runningTime();
  return s > 0 ? totalFrames_ / s : 0;
}

void Profiler::frame(double now) {
  now_ = now;
  ++intervalFrames_;
  ++totalFrames_;
  if (now_ - intervalStart_ >= 1000) {
    // Samples are whole numbers, as shown: a steady rate draws a flat line
    // whatever the clock's jitter.
    const double fps = std::round(currentFps()), mem = std::round(currentMem());
    auto push = [](std::deque<double>& h, double v, double& lo, double& hi) {
      h.push_front(v);
      if (h.size() > kHistory) {
        h.pop_back();
        // Only a dropped sample can narrow the range, so the extremes are searched anew here;
        // otherwise the new value can only widen them.
        lo = *std::min_element(h.begin(), h.end());
        hi = *std::max_element(h.begin(), h.end());
      }
      lo = std::min(lo, v);
      hi = std::max(hi, v);
    };
    push(fpsHistory, fps, lowFps, highFps);
    push(memHistory, mem, lowMem, highMem);
    auto num = [](double v, const char* unit) { return std::to_string(std::lround(v)) + unit; };
    highFpsText->setText(num(highFps, " Fps"));
    lowFpsText->setText(num(lowFps, " Fps"));
    highMemText->setText(num(highMem, " Kb"));
    lowMemText->setText(num(lowMem, " Kb"));
    // The interval restarts only after currentFps has been read above, because that rate is
    // computed from these two fields.
    intervalStart_ = now_;
    intervalFrames_ = 0;
    redraw();
  }
  group->toFront();
  info->setText("Avg Fps " + std::to_string(static_cast<long>(std::floor(averageFps()))) + "  |  Mem " +
                std::to_string(static_cast<long>(std::floor(currentMem()))) + " Kb" + "  |  Fps " +
                std::to_string(static_cast<long>(std::floor(currentFps()))));
}

void Profiler::redraw() {
  // Sixty samples have 59 gaps, and 80 is the 65 px left offset plus the 15 px right margin. A
  // width of 670 gives a step of 10, with the newest sample at the left.
  const double step = (width_ - 80) / 59;
  auto draw = [step](const std::deque<double>& h, double lo, double hi, engine::Group& into,
                     std::shared_ptr<engine::Line>& line, engine::Color c) {
    if (line) line->removeSelf();
    line.reset();
    if (h.size() < 2) return;
    // A flat history has no range; dividing by 1 instead puts its line on the axis.
    const double range = hi - lo > 0 ? hi - lo : 1;
    // Negative y points up from the axis: with lo 50 and hi 60, a value of 55 lies at -17.5.
    auto y = [&](double v) { return -(v - lo) / range * 35; };
    line = engine::Line::make(0, y(h[0]), step, y(h[1]));
    for (std::size_t i = 2; i < h.size(); ++i) line->append(static_cast<double>(i) * step, y(h[i]));
    line->setStrokeColor(c);
    line->setStrokeWidth(1);
    into.insert(line);
  };
  draw(fpsHistory, lowFps, highFps, *fpsGraph_, fpsLine, {0.2, 0.8, 0, 1});
  draw(memHistory, lowMem, highMem, *memGraph_, memLine, {0.86, 0.4, 0, 1});
}

void Profiler::toggleVisibility() { group->setVisible(!group->isVisible()); }
bool Profiler::isVisible() const { return group && group->isVisible(); }

}  // namespace debugger
