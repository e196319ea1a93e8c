#pragma once
// Drawing surface for the display tree.
//
// A Canvas draws into one SDL_Renderer (the window's, an offscreen software
// surface's, or a capture's). Display objects draw themselves through it with
// a world matrix that maps their own coordinates to the canvas's pixels and
// the alpha multiplied down the tree.
//
// Pictures in memory are straight-alpha ARGB8888 SDL surfaces. Textures belong
// to one renderer (a Gpu); a texture that outlives its renderer is dropped
// without touching it, so objects may outlive the renderer that drew them.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/display/geometry.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;
struct SDL_Rect;
struct SDL_Color;

namespace engine {

// SDL (no video subsystem), SDL_image and SDL_ttf, once per process.
void ensureSdl();

using SurfacePtr = std::shared_ptr<SDL_Surface>;
// A transparent straight-alpha ARGB8888 surface, or null when w or h < 1.
SurfacePtr makeSurface(int w, int h);
// The same, but its pixels are left as they come (memory of such a picture
// freed before is used again): for a picture that is written whole at once.
SurfacePtr makeSurfaceToFill(int w, int h);
// Takes ownership of s and converts it to ARGB8888 when needed; null on failure.
SurfacePtr adoptSurface(SDL_Surface* s);
// Turns premultiplied colours (what blending into a transparent target yields,
// and what cairo draws) into straight alpha, in place.
void unpremultiply(SDL_Surface* s);
// Writes s as .png or .jpg (by the path's extension, case-insensitive).
bool saveSurface(SDL_Surface* s, const std::string& path);
// Sets the pixels of r (inside s) of an ARGB8888 surface to colour, as
// SDL_FillRect does, with plain stores (SDL's large fills bypass the cache,
// and what is drawn over a fill reads it again at once).
void fillPixels(SDL_Surface* s, const SDL_Rect& r, std::uint32_t colour);
// ARGB8888 pixel at (x, y); 0 outside.
std::uint32_t surfacePixel(const SDL_Surface* s, int x, int y);

// SDL's linear stretch (SDL_SoftStretchLinear, as SDL computes it on this
// machine) of the src rectangle of s onto the whole of d, computed inside
// part of d only: those pixels come out byte for byte as SDL's stretch of the
// whole gives them, the rest of d is left as it is. Transparent source
// pixels cost next to nothing. False where that cannot be done (SDL is to
// stretch it whole): other formats, a source under 2 pixels wide or high, a
// processor where SDL takes another path.
bool stretchLinear(const SDL_Surface* s, const SDL_Rect& src, SDL_Surface* d, const SDL_Rect& part);
// The same for a stretch to w x h of which only part is wanted, written
// into pixels (part.w x part.h ARGB8888 pixels, pitch bytes a row): no
// picture of the whole stretch is needed.
bool stretchLinearPart(const SDL_Surface* s, const SDL_Rect& src, int w, int h, const SDL_Rect& part, void* pixels,
                       int pitch);
// The pixels of the stretch of src to w x h (in its own coordinates) whose
// value depends on a pixel of changed (in the source's coordinates): when
// only those source pixels change, only these do. Empty (w 0) when none.
SDL_Rect stretchReach(const SDL_Rect& src, int w, int h, const SDL_Rect& changed);

// A picture loaded from a file (once per resolved path, shared by all images)
// or made in memory (render-to-image).
struct Picture {
  SurfacePtr surface;
  int width = 0, height = 0;
  std::string path;  // empty for pictures made in memory
};
using PicturePtr = std::shared_ptr<const Picture>;
// Null when the file is missing or unreadable.
PicturePtr loadPicture(const std::string& resolvedPath);
PicturePtr pictureFromSurface(SurfacePtr s);
void clearPictureCache();
std::size_t pictureCacheSize();

class Gpu;

class Texture : public std::enable_shared_from_this<Texture> {
 public:
  Texture(const std::shared_ptr<Gpu>& gpu, SDL_Texture* t, int w, int h);
  // A texture of a picture kept in memory, made for the renderer only when
  // first asked for: a canvas that draws into its target's pixels itself
  // draws from the picture and mostly never needs it, which spares a second
  // copy of every picture.
  Texture(const std::shared_ptr<Gpu>& gpu, SurfacePtr picture);
  ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;
  // Null when the renderer could not make it.
  SDL_Texture* sdl() const;
  // Whether the renderer's texture has been made.
  bool made() const { return tex_ != nullptr; }
  int width() const { return w_; }
  int height() const { return h_; }
  bool belongsTo(const Gpu* g) const;
  // Every pixel fully opaque: drawn at full alpha, it needs no blending.
  bool opaque = false;
  // The straight-alpha picture the texture was made from, when kept: a
  // canvas that reaches its target's pixels draws from it directly.
  SurfacePtr pixels;
  // Pieces of pixels stretched to a drawn size (linear filtering), kept
  // because a picture drawn scaled is mostly drawn at the same size again;
  // of a piece that keeps changing size (an animation) only the latest two.
  struct Stretched {
    int x, y, w, h, dw, dh;
    SurfacePtr surface;
    bool cut = false;  // the part of a piece a clip left
    // Pixels of the piece changed since it was stretched (x, y, w, h in the
    // picture; w 0: none): stretched again there when next drawn.
    int stale[4] = {0, 0, 0, 0};
    bool used = true;  // drawn since the pixels last changed
  };
  std::vector<Stretched> stretched;
  long stretchedPixels = 0;
  // A piece stretched to more pixels than the list keeps (a picture drawn
  // over much of a large screen): at most one, and few in all (see Gpu).
  std::shared_ptr<Stretched> large;
  // Forgets every stretched copy (the pixels changed).
  void dropStretched() {
    stretched.clear();
    stretchedPixels = 0;
    large.reset();
  }
  // The kept pixels were changed in place inside (x, y, w, h). The stretched
  // copies that read them are stretched again there when next drawn (a copy
  // not drawn since the change before is given up), and the change is noted
  // for the renderer, which then redraws only what it reaches.
  void pixelsChanged(int x, int y, int w, int h);
  // Counts the changes noted; a drawing call keeps the count it saw.
  std::uint64_t revision() const { return revision_; }
  // The box of the pixels changed after revision `since` up to the present
  // one (x, y, w, h); false when not known (more changes than are noted).
  bool changedSince(std::uint64_t since, int out[4]) const;

 private:
  std::weak_ptr<Gpu> gpu_;
  const Gpu* owner_;
  mutable SDL_Texture* tex_;
  int w_, h_;
  std::uint64_t revision_ = 0;
  // The latest changes: the revision each made, and its box.
  struct Change {
    std::uint64_t revision;
    int box[4];
  };
  std::vector<Change> changes_;
};

// The state kept per SDL_Renderer: the picture textures shared by all images.
class Gpu {
 public:
  explicit Gpu(SDL_Renderer* r) : renderer(r) {}
  SDL_Renderer* renderer;
  struct Entry {
    std::weak_ptr<const Picture> picture;
    std::shared_ptr<Texture> texture;
  };
  std::unordered_map<const Picture*, Entry> pictures;
  // The textures that keep a large stretched piece, the least recently
  // drawn first; their pixels in all stay under a bound.
  std::vector<std::weak_ptr<Texture>> large;
  // Drops every texture while the renderer is still alive.
  void release() { pictures.clear(); }
};

// A CPU picture of an object (shape, text) and its texture for the renderer it
// was last drawn with. Surface pixel (i, j) lies at local (ox + i/scale, oy + j/scale).
struct Raster {
  SurfacePtr surface;
  double scale = 0;
  double ox = 0, oy = 0;
  std::shared_ptr<Texture> texture;
  bool valid = false;
  void reset() {
    valid = false;
    surface.reset();
    texture.reset();
  }
};

// Pixels per local unit to rasterise at for a world matrix, quantised to
// quarter steps of powers of two so that small zooms reuse a cached raster.
double rasterScale(const Matrix& world);
// Largest length a unit vector gets through m.
double matrixScale(const Matrix& m);

// One drawing call of a frame, as a canvas that records keeps it: enough to
// draw it again, to know the pixels it may reach, and to tell whether it
// draws the same as a call of the frame before.
struct DrawItem {
  enum class Kind : std::uint8_t { Copy, Fill };
  Kind kind = Kind::Copy;
  bool aligned = false;  // upright and not mirrored: where it lands is box
  bool hasSrc = false;
  bool clipped = false;
  const void* object = nullptr;  // the display object that drew it
  std::uint64_t version = 0;     // that object's draw version then
  std::uint32_t ordinal = 0;     // its how-manieth call of the object in the frame
  std::shared_ptr<Texture> texture;
  std::uint64_t revision = 0;  // the texture's when recorded
  int src[4] = {0, 0, 0, 0};
  Bounds q;
  Matrix world;
  std::uint8_t colour[4] = {0, 0, 0, 0};
  int clip[4] = {0, 0, 0, 0};  // x, y, w, h on the target, when clipped
  int box[4] = {0, 0, 0, 0};   // the pixels it may reach: x, y, w, h
  int raw[4] = {0, 0, 0, 0};   // those before its clip and the target cut them
  // Same call, same pixels (given the same pixels beneath); with a shift:
  // the same pixels moved by (dx, dy) whole pixels, where both calls' clip
  // lets them show (upright calls only).
  bool drawsAs(const DrawItem& o, int dx = 0, int dy = 0) const;
  // A picture drawn at another size than its pixels'.
  bool scaled() const;
  // The same call as o but for pixels of its picture changed in place since
  // (a line that grew by a segment): where those reach on the target, cut
  // by the call's box, into reach (w 0: nowhere). False when that is not
  // known, or the calls differ otherwise.
  bool changedInPlace(const DrawItem& o, SDL_Rect& reach) const;
};

class Canvas {
 public:
  Canvas(std::shared_ptr<Gpu> gpu, int width, int height);
  SDL_Renderer* sdl() const { return gpu_->renderer; }
  const std::shared_ptr<Gpu>& gpu() const { return gpu_; }
  int width() const { return w_; }
  int height() const { return h_; }

  Texture* pictureTexture(const PicturePtr& pic);
  Texture* rasterTexture(Raster& r);
  std::shared_ptr<Texture> upload(SDL_Surface* s);
  // A texture of s that keeps s for direct drawing; the renderer's own copy
  // is made when SDL first draws it.
  std::shared_ptr<Texture> upload(const SurfacePtr& s);

  // The surface the renderer draws into, when the canvas may write its
  // pixels itself (a software renderer's frame, a capture); null: all goes
  // through SDL. The pixels are the same either way, byte for byte.
  void setDirectTarget(SDL_Surface* s) { direct_ = s; }
  SDL_Surface* directTarget() const { return direct_; }

  // Draws src (texture pixels; null is the whole texture) of tex onto the
  // local box q through world, modulated by mod (colour and alpha).
  void drawTexture(Texture& tex, const SDL_Rect* src, const Bounds& q, const Matrix& world, const Color& mod);
  void drawRaster(Raster& r, const Matrix& world, const Color& mod);
  void fillRect(const Bounds& q, const Matrix& world, const Color& c);

  static bool isAxisAligned(const Matrix& m);
  enum class Clip { Applied, Empty, Turned };
  // Limits drawing to the local box through world. Turned: the matrix rotates
  // the box, nothing was pushed, and the caller draws through a layer instead.
  // Empty: pushed, and nothing will show until popClip.
  Clip pushClip(const Bounds& box, const Matrix& world);
  void popClip();

  // Draws content into an offscreen picture of box (local units) at sx, sy
  // pixels per unit and returns it as a straight-alpha surface. content gets
  // the matrix from local units to the picture's pixels.
  SurfacePtr renderLayer(const Bounds& box, double sx, double sy, const std::function<void(const Matrix&)>& content);

  // Recording: while a list is set, drawing calls are kept in it instead of
  // drawn (offscreen pictures of masks and turned containers are still
  // drawn, into their pictures). Null ends recording.
  void record(std::vector<DrawItem>* into) {
    record_ = into;
    ordinals_.clear();
    drawer_ = {};
  }
  // The display object whose drawing calls follow; gives back the one before.
  struct Drawer {
    const void* object = nullptr;
    std::uint64_t version = 0;
  };
  Drawer setDrawer(Drawer d) {
    Drawer old = drawer_;
    drawer_ = d;
    return old;
  }
  // Draws the recorded calls again, those that reach area only, and only
  // inside it: each pixel of area comes out as drawing them all whole gives.
  // clear, when given (with a direct target): area is first cleared to that
  // opaque colour. The clear is written only when a call needs it: a fill
  // over the whole area makes it another plain colour, and an opaque
  // picture over the whole area is blended with the colour or copied over
  // it without reading the target.
  void replay(const std::vector<DrawItem>& items, const SDL_Rect& area, const std::uint32_t* clear = nullptr);

 private:
  void applyClip();
  bool drawDirect(Texture& tex, const SDL_Rect* src, int x, int y, int w, int h, const SDL_Color& mod);
  SDL_Surface* stretchedCopy(Texture& tex, const SDL_Rect& src, int w, int h, SurfacePtr& uncached, bool cut = false);
  DrawItem& recordItem(DrawItem::Kind kind, const Bounds& q, const Matrix& world, const SDL_Color& c);
  SDL_Surface* cutByClip(Texture& tex, SDL_Rect& src, int x, int y, int w, int h, const SDL_Rect& clip,
                         SurfacePtr& out);
  SDL_Surface* largeCopy(Texture& tex, const SDL_Rect& src, int w, int h, SurfacePtr& uncached);
  SDL_Surface* largePart(Texture& tex, const SDL_Rect& src, int& x, int& y, int w, int h, const SDL_Rect& out,
                        SurfacePtr& part);
  std::shared_ptr<Gpu> gpu_;
  SDL_Surface* direct_ = nullptr;
  int w_, h_;
  struct ClipRect {
    int x, y, w, h;
  };
  std::vector<ClipRect> clips_;
  std::vector<DrawItem>* record_ = nullptr;
  Drawer drawer_;
  std::unordered_map<const void*, std::uint32_t> ordinals_;
  // While replaying: the area drawn, cut from every call's pixels after the
  // call has done what it does under its own clip.
  bool damage_ = false;
  ClipRect damageRect_{0, 0, 0, 0};
  // The whole area replayed is this colour, not written yet (see replay).
  bool pending_ = false;
  std::uint32_t pendingColour_ = 0;
  void writePending();
  // Whether the area replayed lies inside r.
  bool coversArea(const SDL_Rect& r) const;
};

}  // namespace engine
