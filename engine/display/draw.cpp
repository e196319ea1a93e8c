// The drawing traversal: groups, clipping containers and masks.

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/backend/canvas.h"
#include "engine/display/display_object.h"
#include "engine/display/mask.h"

namespace engine {

namespace {

// Largest side of an offscreen picture, in pixels.
constexpr double kMaxLayer = 4096;

// Draws obj through its mask: obj goes into an offscreen picture laid over the
// mask picture, whose pixels then take the mask's coverage.
void drawMasked(Canvas& canvas, const DisplayObject& obj, const Matrix& world, double alpha) {
  const MaskState& ms = *obj.maskState();
  const Mask& mask = *ms.mask;
  int mw = mask.width(), mh = mask.height();
  // Mask pixels to the object's coordinates.
  Matrix toObj = Matrix::trs(ms.x, ms.y, ms.rotation, ms.scaleX, ms.scaleY) * Matrix::translate(-mw / 2.0, -mh / 2.0);
  Matrix toCanvas = world * toObj;
  double s = matrixScale(toCanvas);
  if (!(s > 0)) return;
  s = std::min(s, kMaxLayer / std::max(mw, mh));
  Bounds box{0, 0, double(mw), double(mh), false};
  Matrix fromObj = toObj.inverse();
  SurfacePtr layer = canvas.renderLayer(box, s, s, [&](const Matrix& toLayer) { obj.draw(canvas, toLayer * fromObj, alpha); });
  if (!layer) return;
  for (int y = 0; y < layer->h; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(layer->pixels) + y * layer->pitch);
    double v = (y + 0.5) / s;
    for (int x = 0; x < layer->w; ++x) {
      std::uint32_t p = row[x];
      std::uint32_t a = p >> 24;
      if (a == 0) continue;
      double m = mask.sample((x + 0.5) / s, v);
      auto na = static_cast<std::uint32_t>(std::lround(a * m));
      row[x] = (na << 24) | (p & 0xFFFFFF);
    }
  }
  auto tex = canvas.upload(layer);
  if (!tex) return;
  Bounds q{0, 0, layer->w / s, layer->h / s, false};
  canvas.drawTexture(*tex, nullptr, q, toCanvas, {1, 1, 1, 1});
}

}  // namespace

void drawObject(Canvas& canvas, const DisplayObject& obj, const Matrix& parentWorld, double parentAlpha) {
  if (!obj.isVisible()) return;
  double a = parentAlpha * obj.alpha();
  if (a <= 0) return;
  Matrix world = parentWorld * obj.localMatrix();
  // Drawing calls are told apart by the object that makes them (a canvas
  // that records compares them with the frame before's).
  const Canvas::Drawer outer = canvas.setDrawer({&obj, obj.drawVersion()});
  const MaskState* ms = obj.maskState();
  if (ms && ms->mask && ms->mask->width() > 0 && ms->mask->height() > 0)
    drawMasked(canvas, obj, world, a);
  else
    obj.draw(canvas, world, a);
  canvas.setDrawer(outer);
}

void Group::draw(Canvas& canvas, const Matrix& world, double alpha) const {
  // world already holds the anchoring offset (see Group::localMatrix).
  const Matrix& inner = world;
  auto clip = clipBox();
  if (!clip) {
    for (auto& c : children_) drawObject(canvas, *c, inner, alpha);
    return;
  }
  switch (canvas.pushClip(*clip, inner)) {
    case Canvas::Clip::Applied:
      for (auto& c : children_) drawObject(canvas, *c, inner, alpha);
      canvas.popClip();
      return;
    case Canvas::Clip::Empty:
      canvas.popClip();
      return;
    case Canvas::Clip::Turned:
      break;
  }
  // A turned container: draw its children upright into a picture of its box,
  // then lay the picture through the turn.
  double sx = std::hypot(inner.a, inner.b), sy = std::hypot(inner.c, inner.d);
  if (!(sx > 0) || !(sy > 0)) return;
  double lim = kMaxLayer / std::max(clip->width() * sx, clip->height() * sy);
  if (lim < 1) sx *= lim, sy *= lim;
  SurfacePtr layer = canvas.renderLayer(*clip, sx, sy, [&](const Matrix& toLayer) {
    for (auto& c : children_) drawObject(canvas, *c, toLayer, alpha);
  });
  if (!layer) return;
  auto tex = canvas.upload(layer);
  if (!tex) return;
  Bounds q{clip->xMin, clip->yMin, clip->xMin + layer->w / sx, clip->yMin + layer->h / sy, false};
  canvas.drawTexture(*tex, nullptr, q, inner, {1, 1, 1, 1});
}

}  // namespace engine
