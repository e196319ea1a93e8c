#pragma once
// Golden pictures: a test draws a picture and compares it with the one
// committed under tests/golden/, so a change of layout fails until the
// golden is renewed and looked at.
//
// Two pixels are alike when no channel (alpha, red, green, blue) differs by
// more than `channel`; a picture matches its golden when both have the same
// size and at most `fraction` of the pixels are unalike. The channel
// tolerance lets through the shading noise of another FreeType or cairo
// build; the fraction (39 pixels of the tablet's screen, 137 of the tall
// phone's) is far below what a moved text changes: 3 px make 1300 (the
// card's "k/k") to 4100 pixels (an arrow label) unalike on the tablet, and
// tests/chart/instruction_test.cpp shows such moves failing.
//
//   UPDATE_GOLDEN=1   renews every golden a test compares with (writes the
//                     drawn picture in its place; the test then passes).
//
// On a mismatch the drawn picture and a diff picture (the golden faded to
// grey, unalike pixels red) are written under the build directory, in
// golden-diff/<name>.actual.png and golden-diff/<name>.diff.png, and the
// failure message gives their paths. Drawings must be deterministic for
// this: the software renderer, the virtual clock, fixed random seeds.

#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace testing_support {

struct GoldenTolerance {
  int channel = 8;          // largest difference of one channel (0..255) between alike pixels
  double fraction = 5e-5;   // largest share of unalike pixels in a matching picture (0: none)
};

// What sets a picture apart from another.
struct PictureDiff {
  bool sameSize = false;
  long unalike = 0;  // pixels with a channel off by more than the channel tolerance
  long total = 0;    // pixels compared (0 when the sizes differ)
  int largest = 0;   // the largest channel difference seen
  int firstX = -1, firstY = -1;  // the first unalike pixel, in rows from the top
  bool within(const GoldenTolerance& tol) const;
};

// Pixel by pixel; channel is the tolerance that makes two pixels alike.
PictureDiff comparePictures(const SDL_Surface& actual, const SDL_Surface& golden, int channel);

// tests/golden/<name>.png; name may hold folders ("chart/side-menu-phone-th").
std::filesystem::path goldenPath(const std::string& name);

// Compares with the golden; writes nothing and renews nothing. A missing
// golden gives a diff with sameSize false and no pixels.
PictureDiff compareWithGolden(const SDL_Surface& actual, const std::string& name,
                              const GoldenTolerance& tol = {});

// The check every picture test makes: renews the golden under
// UPDATE_GOLDEN=1, else compares, and on a mismatch (or a missing golden)
// writes the actual and the diff picture and says where.
::testing::AssertionResult matchesGolden(const SDL_Surface* actual, const std::string& name,
                                         const GoldenTolerance& tol = {});

// Writes a picture as a small PNG: RGB when every pixel is opaque, RGBA
// otherwise, rows unfiltered at the highest compression. False on failure.
bool writePng(const SDL_Surface& s, const std::filesystem::path& path);

}  // namespace testing_support
