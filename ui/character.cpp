/*
 * Wraps one 200 by 260 picture, chosen by name, in a group placed in the stage; newPen only prints
 * its x option and returns null.
 */
#include "ui/character.h"

#include <iostream>

#include "engine/core/runtime.h"
#include "ui/common.h"

namespace ui {

std::shared_ptr<Character> Character::New(const std::string& name) {
  auto c = std::make_shared<Character>();
  c->name = "character";
  c->picture = Picture("images/friends/" + name + ".png", 200, 260);
  c->insert(c->picture);
  engine::rt().stage().insert(c);
  return c;
}

namespace pen {
std::shared_ptr<engine::DisplayObject> newPen(const Options& o) {
  std::cout << o.x << "\n";
  return nullptr;
}
}  // namespace pen

}  // namespace ui
