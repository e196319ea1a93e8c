#pragma once
// Pictures read from files: PNG and JPEG, decoded in bounded time and memory.
//
// A picture file is outside data (a resource, a downloaded profile picture),
// so a damaged one must cost no more than a missing one. The decoders here
// stop at the first sign of damage (a file that ends early, a bad checksum,
// a chunk or marker out of place) and refuse a picture by the size its header
// claims before any pixel memory is taken. The largest picture the programs
// ship is 2570 x 2056 (5.3 million pixels; the widest 3072); a picture may be
// at most kMaxPictureSide on each side and kMaxPicturePixels in all (64 MB
// decoded), three times the largest shipped.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

struct SDL_Surface;

namespace engine {

inline constexpr int kMaxPictureSide = 4096;
inline constexpr std::int64_t kMaxPicturePixels = std::int64_t{4096} * 4096;
// Bytes of a picture file read at most (the largest shipped is under 3 MB).
inline constexpr std::uintmax_t kMaxPictureFileBytes = 64u << 20;

// The pixel size a PNG or JPEG header claims; nothing when the bytes start
// as neither or the header is cut short.
struct PictureSize {
  int width = 0, height = 0;
};
bool readPictureSize(std::string_view bytes, PictureSize& out);

// The picture in bytes (PNG or JPEG, by its signature) as a straight-alpha
// ARGB8888 surface; null with the reason in *why for anything damaged,
// unknown or too large.
std::shared_ptr<SDL_Surface> decodePicture(std::string_view bytes, std::string* why);

}  // namespace engine
