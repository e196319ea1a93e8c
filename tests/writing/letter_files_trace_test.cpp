// Every shipped letter file traced through the writing game's own tracing
// rules by a scripted pen that follows the centreline of the letter's picture
// (the ink a child traces, found from the picture, not from the data): on the
// centreline and 20 units to either side every letter completes with no
// error; a pen 46 units to either side of one stroke errs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "modules/script/letter_data.h"
#include "tests/modules/letter_pack.h"
#include "writing/game/tracing_rules.h"

namespace {

using letter_pack::Pt;
using writegame::TraceLetter;

std::vector<Stroke> touchesOf(const std::vector<std::vector<Pt>>& paths) {
  std::vector<Stroke> out;
  for (const auto& p : paths) {
    Stroke s;
    for (const Pt& q : p) s.push_back({q.x, q.y});
    out.push_back(std::move(s));
  }
  return out;
}

TEST(ShippedLetters, EachCompletesOnItsInkAndErrs46UnitsAside) {
  letter_pack::AssetsDir assets;
  const auto ids = letter_pack::letterIds();
  ASSERT_GE(ids.size(), 88u);
  for (int id : ids) {
    SCOPED_TRACE("letter " + std::to_string(id));
    const LetterData data = LoadLetterData(static_cast<long>(id));
    const auto pic =
        letter_pack::loadPicture(letter_pack::kAssets / "images/letters/single" / (std::to_string(id) + ".png"));
    ASSERT_TRUE(pic);
    const auto tracing = letter_pack::tracingOf(data);
    std::vector<std::vector<Pt>> chords, centre;
    for (const auto& s : tracing.strokes) {
      chords.push_back(letter_pack::chordPath(s));
      centre.push_back(letter_pack::ridgePath(chords.back(), *pic));
    }
    for (double off : {0.0, 20.0, -20.0}) {
      std::vector<std::vector<Pt>> paths;
      for (std::size_t k = 0; k < centre.size(); ++k)
        paths.push_back(off == 0 ? centre[k] : letter_pack::offsetPath(centre[k], off, &chords[k]));
      const auto r = TraceLetter(data, touchesOf(paths));
      EXPECT_TRUE(r.complete) << "offset " << off;
      EXPECT_EQ(r.errors, 0) << "offset " << off;
    }
    for (std::size_t k = 0; k < centre.size(); ++k) {
      for (double off : {46.0, -46.0}) {
        auto paths = centre;
        paths[k] = letter_pack::offsetPath(centre[k], off, &chords[k]);
        const auto r = TraceLetter(data, touchesOf(paths));
        EXPECT_GT(r.errors, 0) << "stroke " << k + 1 << " offset " << off;
      }
    }
  }
}

}  // namespace
