#pragma once
// The writing game's board of one letter on the screen: the letter model and
// its tracing rules (writing/game/tracing_rules.h) bound to real pens
// (writing/pen/pen.h) in the letter group, to the timer kit (the rollback delay,
// the re-focus ticker), to the sound player, and to the result: the time
// origin, the result at completion, and the save 300 ms later in letter
// mode.
//
//   writegame::WriteBoard::Options o{.code = 3585, .letter = group, .canvas = markerLayer};
//   auto board = writegame::WriteBoard::make(LoadLetterData(3585), o, visit);
//   board->start();  // sets the time origin and runs the guide

#include <functional>
#include <memory>
#include <vector>

#include "engine/display/shapes.h"
#include "engine/display/text.h"
#include "engine/time/timers.h"
#include "foundation/values.h"
#include "writing/pen/pen.h"
#include "writing/game/tracing_rules.h"
#include "writing/game/write_result.h"
#include "foundation/hooks/writing.h"

namespace writegame {

class WriteBoard {
 public:
  struct Options {
    LetterCode code = 0;
    std::shared_ptr<engine::Group> letter;  // the letter group (letter units)
    std::shared_ptr<engine::Group> canvas;  // the marker layer: strokes, pens, markers
    bool freeWrite = false;
    bool letterMode = true;  // saves the letter's record 300 ms after completion
    std::function<void(const WriteResult&)> onWriteComplete;
    // The guide's runs; default: the run's markers show at once.
    std::function<void(const std::vector<int>& run)> guideRun;
    std::function<void()> cancelAllAnimation;
    // A marker reached by the pen (after its dot has gone): the scene hides
    // what else it shows of it (its outline).
    std::function<void(int marker)> markerReached;
    // Pops marker i in (free writing's next marker); default: shows at once.
    std::function<void(int marker)> popMarker;
    // Each cycle of marker i's pulse begins with this (the scene's focus ring).
    std::function<void(int marker)> pulseCycle;
    // The pen reached its lift marker: the pending outline cycle goes.
    std::function<void(int marker)> cancelOutlineTimer;
    // The current pen moved to (x, y) in letter units.
    std::function<void(int pen, double x, double y)> onPenMoved;
    // The letter's rank console, restarted after the save; none: nothing.
    std::weak_ptr<RankConsoleHandle> rankConsole;
  };

  static std::unique_ptr<WriteBoard> make(const LetterData& data, Options o, WriteVisit& visit);
  ~WriteBoard();

  void start();
  void onWriteStart();
  LetterModel& model() { return model_; }
  TracingRules& rules() { return *rules_; }
  const std::vector<drawsmooth::PenPtr>& pens() const { return pens_; }
  // The marker's dot and number on the board (named as the marker).
  const std::vector<std::shared_ptr<engine::Group>>& markerDots() const { return dots_; }
  const WriteResult& result() const { return result_; }
  void showMarker(int i, bool shown);
  // Marker i shrinks away (to 0.1 and alpha 0 in 300 ms).
  void hideMarker(int i);
  // Marker i starts pulsing when it is open and showing.
  void startFocusing(int i);
  // Marker i stops pulsing; eased: it grows back to scale 1 over 200 ms.
  void stopPulse(int i, bool eased = false);
  // Cancels the board's timers (leaving, retry, time-up).
  void cancelTimers();
  // Removes pens and markers from the screen.
  void clear();

 private:
  WriteBoard(const LetterData& data, Options o, WriteVisit& visit);
  void complete();

  Options o_;
  WriteVisit& visit_;
  LetterModel model_;
  std::unique_ptr<TracingRules> rules_;
  std::vector<drawsmooth::PenPtr> pens_;
  std::vector<std::shared_ptr<engine::Group>> dots_;
  double origin_ = 0;
  WriteResult result_;
  engine::Handle rollbackTimer_, refocusTimer_, saveTimer_, showTimer_;
  std::vector<engine::Handle> pulses_;  // per marker, while it pulses
  std::vector<std::size_t> pressedAt_;  // per pen: its points before its latest press
  void pulse(int i);
};

}  // namespace writegame
