#pragma once
// A picture button as the libraries need one: the picture, a push-down offset
// in px, and the action on release inside the button.

#include <functional>
#include <memory>
#include <string>

namespace engine {
class DisplayObject;
}

struct ImageButtonRequest {
  std::string image;
  double pushDown = 0;
  std::function<void()> onRelease;
};

// A picture button: the picture acts on release and moves down by pushDown
// while pressed. Null when the picture is missing.
std::shared_ptr<engine::DisplayObject> NewImageButton(const ImageButtonRequest& req);
