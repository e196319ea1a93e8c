#include "engine/backend/capture.h"

#include <SDL.h>

#include <cmath>

#include "engine/backend/software_renderer.h"
#include "engine/display/display_object.h"
#include "engine/display/image.h"

namespace engine {

SurfacePtr renderToSurface(const DisplayObject& obj) {
  ensureSdl();
  if (auto* st = dynamic_cast<const Stage*>(&obj)) {
    SurfacePtr out = makeSurface(static_cast<int>(st->contentW()), static_cast<int>(st->contentH()));
    if (!out) return nullptr;
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(out.get());
    if (!r) return nullptr;
    auto gpu = std::make_shared<Gpu>(r);
    {
      Canvas canvas(gpu, out->w, out->h);
      canvas.setDirectTarget(out.get());
      drawStage(canvas, *st, Matrix{});
      SDL_RenderPresent(r);
    }
    gpu->release();
    gpu.reset();
    SDL_DestroyRenderer(r);
    return out;
  }
  Bounds b = obj.contentBounds();
  if (b.empty) return nullptr;
  double x0 = std::floor(b.xMin), y0 = std::floor(b.yMin);
  int w = static_cast<int>(std::ceil(b.xMax) - x0), h = static_cast<int>(std::ceil(b.yMax) - y0);
  SurfacePtr out = makeSurface(w, h);
  if (!out) return nullptr;
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(out.get());
  if (!r) return nullptr;
  auto gpu = std::make_shared<Gpu>(r);
  {
    Canvas canvas(gpu, w, h);
    canvas.setDirectTarget(out.get());
    Matrix parent = Matrix::translate(-x0, -y0);
    if (const Group* p = obj.parent()) parent = parent * p->contentMatrix();
    drawObject(canvas, obj, parent, 1.0);
    SDL_RenderPresent(r);
  }
  gpu->release();
  gpu.reset();
  SDL_DestroyRenderer(r);
  // Blending into the transparent surface leaves premultiplied colours.
  unpremultiply(out.get());
  return out;
}

bool captureToFile(const DisplayObject& obj, const std::string& path) {
  SurfacePtr s = renderToSurface(obj);
  return s && saveSurface(s.get(), path);
}

std::shared_ptr<Image> renderToImage(const DisplayObject& obj) { return Image::make(pictureFromSurface(renderToSurface(obj))); }

}  // namespace engine
