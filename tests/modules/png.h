#pragma once
// Writes plain PNG pictures for tests that need picture files.
#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>

namespace test_png {

inline void write(const std::filesystem::path& p, int w, int h) {
  std::filesystem::create_directories(p.parent_path());
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 200, 100, 50, 255));
  IMG_SavePNG(s, p.c_str());
  SDL_FreeSurface(s);
}

}  // namespace test_png
