#include "tests/support/harness.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <random>

namespace testing_support {

std::filesystem::path makeTempDir(const std::string& prefix) {
  std::random_device rd;
  for (int i = 0; i < 100; ++i) {
    auto p = std::filesystem::temp_directory_path() / (prefix + "-" + std::to_string(rd()));
    std::error_code ec;
    if (std::filesystem::create_directory(p, ec)) return p;
  }
  throw std::runtime_error("cannot make a temporary directory");
}

long endedProcessId() {
  pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  if (child < 0) throw std::runtime_error("cannot start a process");
  ::waitpid(child, nullptr, 0);
  return child;
}

Harness::Harness(HarnessOptions opts) {
  engine::RuntimeOptions ro;
  ro.contentWidth = opts.width;
  ro.contentHeight = opts.height;
  ro.virtualClock = true;
  docs_ = makeTempDir("app-docs");
  ::setenv("APP_DOCUMENTS_DIR", docs_.c_str(), 1);
  rt_ = std::make_unique<engine::Runtime>(ro);
  if (opts.renderer) rt_->setRenderer(std::move(opts.renderer));
}

Harness::~Harness() {
  rt_.reset();
  std::error_code ec;
  std::filesystem::remove_all(docs_, ec);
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
  for (int i = 1; i <= steps; ++i) {
    double t = static_cast<double>(i) / steps;
    rt_->input().touch(engine::TouchPhase::Moved, x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, 0);
    advance(ms / steps);
  }
  touchEnded(x1, y1);
}

void Harness::key(const std::string& name) {
  rt_->input().key(name, engine::KeyPhase::Down);
  rt_->input().key(name, engine::KeyPhase::Up);
  frame();
}

bool Harness::screenshot(const std::string& path) {
  auto* r = rt_->renderer();
  if (!r) return false;
  r->render(stage());
  return r->saveScreenshot(path);
}

}  // namespace testing_support
