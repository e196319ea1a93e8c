#pragma once
// Pictures of the display tree: captures to a file and flattened images.
//
// Captures are drawn by a private software renderer, so they are the same
// whatever renderer shows the app (and need none).

#include <memory>
#include <string>

#include "engine/backend/canvas.h"

namespace engine {

class DisplayObject;
class Image;

// obj as it appears on screen, cut to its content bounds (the stage: the whole
// content area on its background). Transparent where nothing is drawn.
SurfacePtr renderToSurface(const DisplayObject& obj);
// The same written to a .png or .jpg file; false on failure.
bool captureToFile(const DisplayObject& obj, const std::string& path);
// A flattened picture of obj as an image (natural size: obj's content size),
// not inserted anywhere. Null when obj draws nothing or has no size.
std::shared_ptr<Image> renderToImage(const DisplayObject& obj);

}  // namespace engine
