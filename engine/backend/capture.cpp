/*
 * Draws a display object into a memory surface through a software renderer made for that one
 * picture, then hands the pixels on as a surface, an encoded file or an image. The file and image
 * entry points both start from renderToSurface. For a file the picture is first encoded into a
 * string in memory, and the disk is touched only once that has succeeded. The Gpu and the renderer
 * last for a single call and are torn down in a fixed order, while the surface outlives them.
 */
#include "engine/backend/capture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cctype>
#include <cmath>
#include <optional>

#include "engine/backend/software_renderer.h"
#include "engine/display/display_object.h"
#include "engine/display/image.h"
#include "engine/io/files.h"

namespace engine {

SurfacePtr renderToSurface(const DisplayObject& obj) {
  ensureSdl();
  // The stage takes its size from its content area and is drawn from the origin; its pixels are
  // returned as drawn, without the unpremultiply step other objects get.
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
    // The picture textures must go while the renderer lives. A texture held elsewhere has only a
    // weak reference to the Gpu, which expires at the reset, so the renderer is destroyed last.
    gpu->release();
    gpu.reset();
    SDL_DestroyRenderer(r);
    return out;
  }
  Bounds b = obj.contentBounds();
  if (b.empty) return nullptr;
  // Rounding outwards keeps partly covered edge pixels: bounds from -2.3 to 5.1 give x0 = -3 and w
  // = 6 + 3 = 9.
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
    // SDL may hold drawing commands back; presenting flushes them into the surface before its
    // pixels are converted.
    SDL_RenderPresent(r);
  }
  gpu->release();
  gpu.reset();
  SDL_DestroyRenderer(r);
  // Blending into the transparent surface leaves premultiplied colours.
  unpremultiply(out.get());
  return out;
}

namespace {

// The picture's file bytes in the format its name asks for (.png, .jpg).
std::optional<std::string> encoded(SDL_Surface* s, const std::string& path) {
  std::string ext;
  if (const auto dot = path.rfind('.'); dot != std::string::npos) ext = path.substr(dot + 1);
  for (auto& ch : ext) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  const bool png = ext == "png", jpg = ext == "jpg" || ext == "jpeg";
  if (!s || (!png && !jpg)) return std::nullopt;
  std::string bytes;
  SDL_RWops* rw = SDL_AllocRW();
  if (!rw) return std::nullopt;
  rw->type = SDL_RWOPS_UNKNOWN;
  rw->hidden.unknown.data1 = &bytes;
  rw->size = [](SDL_RWops* c) -> Sint64 { return static_cast<Sint64>(static_cast<std::string*>(c->hidden.unknown.data1)->size()); };
  rw->seek = [](SDL_RWops* c, Sint64, int whence) -> Sint64 {
    // Only appending is needed: the position is the end.
    auto* b = static_cast<std::string*>(c->hidden.unknown.data1);
    return whence == RW_SEEK_SET || whence == RW_SEEK_CUR || whence == RW_SEEK_END ? static_cast<Sint64>(b->size()) : -1;
  };
  rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
  // SDL expects the number of items written, not bytes, so n is returned although size * n bytes
  // are appended.
  rw->write = [](SDL_RWops* c, const void* p, size_t size, size_t n) -> size_t {
    static_cast<std::string*>(c->hidden.unknown.data1)->append(static_cast<const char*>(p), size * n);
    return n;
  };
  rw->close = [](SDL_RWops* c) -> int {
    SDL_FreeRW(c);
    return 0;
  };
  // The 0 leaves the stream open after saving, so the close below runs exactly once, on success
  // and failure alike.
  const int failed = png ? IMG_SavePNG_RW(s, rw, 0) : IMG_SaveJPG_RW(s, rw, 0, 90);
  SDL_RWclose(rw);
  if (failed != 0 || bytes.empty()) return std::nullopt;
  return bytes;
}

}  // namespace

bool captureToFile(const DisplayObject& obj, const std::string& path) {
  // Saved as the records are: whole under a temporary name, then renamed,
  // so a picture half written is never at its name.
  SurfacePtr s = renderToSurface(obj);
  const auto bytes = s ? encoded(s.get(), path) : std::nullopt;
  return bytes && io::writeFileAtomic(path, *bytes);
}

std::shared_ptr<Image> renderToImage(const DisplayObject& obj) { return Image::make(pictureFromSurface(renderToSurface(obj))); }

}  // namespace engine
