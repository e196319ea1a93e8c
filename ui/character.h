#pragma once
// A character picture ("images/friends/<name>.png") in a group, and the pen
// placeholder of the older screens.

#include <memory>
#include <string>

#include "engine/display/display_object.h"

namespace ui {

class Character : public engine::Group {
 public:
  std::shared_ptr<engine::DisplayObject> picture;
  // A group holding the picture of that name, in the stage.
  static std::shared_ptr<Character> New(const std::string& name);
};

namespace pen {
struct Options {
  double x = 0;
};
// Writes the option x to the console; there is no pen.
std::shared_ptr<engine::DisplayObject> newPen(const Options& o = {});
}  // namespace pen

}  // namespace ui
