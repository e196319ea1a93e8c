#pragma once
// Two debug overlays beside the on-screen log (debugger.h): a console of a
// fixed number of lines, and a graph of frames per second and texture
// memory. Neither shows anything unless switched on: the console is made
// only while the configuration's DEBUG is on, and the graph starts hidden.
// Every line shown (the on-screen log's too) has the configuration's
// secrets replaced by "(hidden)".

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/events.h"
#include "foundation/hooks/log.h"

namespace engine {
class Group;
class Rect;
class RoundedRect;
class Text;
class Line;
}  // namespace engine

namespace debugger {

// The line with every secret of the configuration replaced.
std::string Redact(std::string line);
// Arguments as the log functions take them: each turned into text and
// followed by a blank, up to the first absent one.
std::string JoinArgs(const std::vector<std::optional<std::string>>& args);

// The line console ("vengine.vdebugger").
struct ConsoleOptions {
  std::optional<int> lineCount;  // default the visible height / 24
  double lineHeight = 24;
  double padding = 15;           // margin around the lines
  double minWidth = 300;
};
class LineConsole {
 public:
  static constexpr const char* kEmpty = "#";
  // Null while DEBUG is off.
  static std::shared_ptr<LineConsole> make();
  ~LineConsole();

  void init(ConsoleOptions o = {});
  void clear();
  void append(const std::string& text);
  // Puts a log function in hooks::log().dbg that logs through the present one
  // and appends the message here; restore puts the kept one back.
  void override();
  void restore();
  void dbg(const std::vector<std::optional<std::string>>& args);

  int lineCount = 0;
  bool isReady = false;
  std::shared_ptr<engine::Group> group;
  std::vector<std::shared_ptr<engine::Text>> lines;
  std::shared_ptr<engine::RoundedRect> background;

 private:
  void makeBackground(double width);
  void place();
  ConsoleOptions o_;
  std::function<void(const std::string&)> kept_;
  bool overridden_ = false;
  engine::ListenerId frame_ = 0;
};

// The frame-rate graph ("Profiler").
class Profiler {
 public:
  // Built and started, then hidden (it keeps counting). memoryBytes gives the
  // texture memory in use; without it the memory reads 0.
  static std::shared_ptr<Profiler> load(std::function<double()> memoryBytes = {});
  ~Profiler();

  void initialize();
  double currentFps() const;
  double currentMem() const;
  double averageFps() const;
  double runningTime() const;
  double intervalTime() const;
  void toggleVisibility();
  bool isVisible() const;

  static constexpr std::size_t kHistory = 60;
  double lowFps = 10000000, highFps = 0, lowMem = 10000000, highMem = 0;
  std::deque<double> fpsHistory, memHistory;  // newest first
  std::shared_ptr<engine::Group> group;
  std::shared_ptr<engine::Text> highFpsText, lowFpsText, highMemText, lowMemText, info;
  std::shared_ptr<engine::Line> fpsLine, memLine;  // null until two samples

 private:
  void frame(double now);
  void redraw();
  std::shared_ptr<engine::Group> fpsGraph_, memGraph_;
  std::function<double()> memory_;
  double start_ = 0, intervalStart_ = 0, now_ = 0;
  int intervalFrames_ = 0, totalFrames_ = 0;
  mutable double lastFps_ = 0;
  double width_ = 0;
  engine::ListenerId frame_ = 0;
};

}  // namespace debugger
