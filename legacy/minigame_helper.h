#pragma once
// The notice object of a minigame screen (`minigame-helper`): the countdown
// overlay that tells in how many seconds the game starts, and the short
// notice of five seconds won or lost.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/events.h"
#include "engine/display/display_object.h"
#include "engine/display/text.h"
#include "engine/time/timers.h"
#include "ui/stopwatch.h"

namespace minigame_helper {

struct ReadyOptions {
  double timeSec = 3;
  std::optional<double> x{}, y{};         // default the content's centre, 57.5 + YBleed
  engine::Group* screenGroup = nullptr;   // default the stage
  std::function<void()> onReady{};
};

class Notice {
 public:
  ~Notice();
  std::vector<std::shared_ptr<engine::DisplayObject>> chucks;
  std::shared_ptr<engine::Group> readyNotify;    // the countdown box while it shows
  std::shared_ptr<engine::DisplayObject> readyFilm;
  std::shared_ptr<engine::Text> readyText;
  ui::StopwatchPtr timer;
  std::shared_ptr<engine::Group> timeNotifyGroup;

  void preload();
  void clean();
  void showReadeyNotify(ReadyOptions o = {});
  // sign below 0: the minus-five picture; else the plus-five one.
  void showTimeNotify(engine::Group& group, int sign, double x, double y);

 private:
  void endReady();
  engine::ListenerId frame_ = 0;
  engine::Handle notifyTimer_, notifyFade_;
};

std::shared_ptr<Notice> New();

}  // namespace minigame_helper
