/*
 * Builds a picture whose touch handler tracks one press: touch-down shifts it and takes the stage
 * focus, and release or cancel undoes both.
 */
#include "foundation/image_button.h"

#include "engine/display/image.h"

std::shared_ptr<engine::DisplayObject> NewImageButton(const ImageButtonRequest& req) {
  auto img = engine::Image::make(req.image);
  if (!img) return nullptr;
  // The picture holds this handler, so a strong pointer here would keep the picture alive for
  // good.
  std::weak_ptr<engine::DisplayObject> weak = img;
  auto pressed = std::make_shared<bool>(false);
  const double down = req.pushDown;
  auto onRelease = req.onRelease;
  img->onTouch([weak, pressed, down, onRelease](engine::TouchEvent& e) {
    auto self = weak.lock();
    if (!self) return false;
    auto* stage = self->stage();
    if (e.phase == engine::TouchPhase::Began) {
      *pressed = true;
      self->translate(down, down);
      if (stage) stage->setFocus(self.get(), e.id);
    } else if (*pressed && (e.phase == engine::TouchPhase::Ended || e.phase == engine::TouchPhase::Cancelled)) {
      *pressed = false;
      self->translate(-down, -down);
      if (stage) stage->setFocus(nullptr, e.id);
      // Tested after the shift is undone, so the resting position counts; a cancelled touch never
      // acts.
      if (e.phase == engine::TouchPhase::Ended && self->containsContentPoint(e.x, e.y) && onRelease) onRelease();
    }
    return true;
  });
  return img;
}
