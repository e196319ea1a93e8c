#pragma once
// The on-screen debug log.
//
// Loading it lays a black film at alpha 0.5 over the whole screen and a
// white text of size 18 at the bottom-left of the visible area, both kept in
// front of everything (brought forward every frame). From then on the debug
// log (dbg) appends to it, and so does every unhandled error. Each entry is
// a line of its own: " <n> | <message> ", numbered from 1. The film only
// dims: touches pass through it to the screen beneath.
//
// One log per run: load() makes it on first use and returns the same one
// afterwards; unload() takes it away again (and dbg back to doing nothing).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/display/display_object.h"
#include "foundation/hooks/log.h"

namespace engine {
class Rect;
class Text;
}  // namespace engine

class Debugger {
 public:
  static constexpr double kFontSize = 18;
  // The log keeps only its newest lines (a long session would otherwise
  // grow one text without end); older ones are dropped as new ones come.
  static constexpr std::size_t kKeptLines = 500;

  // The log, made and installed on first use.
  static Debugger& load();
  // Null until load().
  static Debugger* loaded();
  // Removes the overlay and the log; dbg does nothing again.
  static void unload();

  ~Debugger();
  Debugger(const Debugger&) = delete;
  Debugger& operator=(const Debugger&) = delete;

  // Appends one numbered line.
  void log(const std::string& message);
  // Empties the log; the count starts again at 1.
  void clear();
  // The kept log as written (each line starts with a line break); at most
  // the newest kKeptLines line breaks. Numbering goes on across dropped lines.
  const std::string& text() const { return text_; }
  int lineCount() const { return count_; }

  // The overlay shown or hidden; the log goes on either way.
  void setShown(bool shown);
  bool shown() const;
  void toggle() { setShown(!shown()); }

  std::shared_ptr<engine::Rect> film;
  std::shared_ptr<engine::Text> label;

 private:
  Debugger();
  void refresh();
  std::string text_;
  std::size_t breaks_ = 0;  // line breaks in text_
  int count_ = 0;
  std::uint64_t frameId_ = 0, errorId_ = 0;
};

// Shows or hides the debug log's overlay; nothing when it is not loaded.
void ToggleDebug();
