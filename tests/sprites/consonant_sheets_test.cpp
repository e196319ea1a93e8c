/*
 * Checks the built-in frame tables of the consonant sprite sheets: one small sheet with all 44
 * consonants and three large ones that share them out. The tests look up frame numbers by name,
 * count the frames of each part, test the rectangles' geometry and compare the tables with the
 * JSON files in the resource directory. Frame names are decimal code points and frame numbers
 * count from 1, while the frames vector is indexed from 0, hence the "i + 1" in the messages.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/io/files.h"

#include "sprites/consonant_sheets.h"

namespace {

using sprites::SheetData;

// For module names that must exist, since the result is dereferenced; a test that expects null
// calls sheetDataModule itself.
const SheetData& mod(const char* name) {
  const SheetData* d = sprites::sheetDataModule(name);
  EXPECT_NE(d, nullptr) << name;
  return *d;
}

// The numbers follow the code points from U+0E01 (3585) but leave out U+0E24 and U+0E26. So 3619
// is 3619 - 3585 + 1 = 35, 3621 is 36 because 3620 is skipped, and 3630 is 46 - 2 = 44. A large
// part numbers its own frames from 1 again.
TEST(ConsonantSheets, FrameNumbersByCodePoint) {
  struct Case {
    const char* module;
    const char* name;
    // No value means that the sheet must not know the name; the match is exact, so a leading blank
    // is enough to miss.
    std::optional<int> frame;
  };
  const Case cases[] = {
      {"sprites.consonants256", "3585", 1},
      {"sprites.consonants256", "3619", 35},  // U+0E23, the last before U+0E24
      {"sprites.consonants256", "3621", 36},  // U+0E25 after the skipped U+0E24
      {"sprites.consonants256", "3630", 44},
      {"sprites.consonants256", "3620", std::nullopt},
      {"sprites.consonants256", "3622", std::nullopt},
      {"sprites.consonants256", " 3585", std::nullopt},
      {"sprites.consonants512_1", "3585", 1},
      {"sprites.consonants512_1", "3600", 8},
      {"sprites.consonants512_1", "3628", 17},
      {"sprites.consonants512_2", "3585", std::nullopt},
      {"sprites.consonants512_2", "3591", 1},
      {"sprites.consonants512_2", "3630", 18},
      {"sprites.consonants512_3", "3595", 1},
      {"sprites.consonants512_3", "3629", 9},
      {"sprites.consonants512_3", "3620", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(mod(c.module).getFrameIndex(c.name), c.frame) << c.module << " " << c.name;
  EXPECT_EQ(sprites::sheetDataModule("sprites.consonants1024"), nullptr);
  EXPECT_EQ(sprites::sheetDataModule("sprites.consonants")->getSheet().frames.size(), 44u);  // the game's small sheet
}

TEST(ConsonantSheets, EveryConsonantInExactlyOneLargePart) {
  const auto& small = sprites::consonants256();
  EXPECT_EQ(small.getSheet().frames.size(), 44u);
  // Compares addresses: both ways must lead to the same sheet object, not to an equal copy.
  EXPECT_EQ(&sprites::getSpriteSheetData(), &small.getSheet());
  std::size_t total = 0;
  for (const auto& [name, frame] : small.frameIndex()) {
    int holders = 0;
    // has_value() adds 0 or 1, so holders counts the parts that know the name.
    for (const SheetData* part : sprites::consonants512Parts()) holders += part->getFrameIndex(name).has_value();
    EXPECT_EQ(holders, 1) << name;
  }
  // The loop above can't see a name that only a large part has; the total of 17 + 18 + 9 = 44
  // rules that out.
  for (const SheetData* part : sprites::consonants512Parts()) total += part->frameIndex().size();
  EXPECT_EQ(total, 44u);
  EXPECT_EQ(sprites::consonants512_1().getSheet().frames.size(), 17u);
  EXPECT_EQ(sprites::consonants512_2().getSheet().frames.size(), 18u);
  EXPECT_EQ(sprites::consonants512_3().getSheet().frames.size(), 9u);
}

TEST(ConsonantSheets, FramesLieInsideTheSheetWithoutOverlap) {
  for (const char* name : {"sprites.consonants256", "sprites.consonants512_1", "sprites.consonants512_2",
                           "sprites.consonants512_3"}) {
    const auto& sheet = mod(name).getSheet();
    const auto& f = sheet.frames;
    for (std::size_t i = 0; i < f.size(); ++i) {
      EXPECT_GE(f[i].x, 0);
      EXPECT_GE(f[i].y, 0);
      EXPECT_LE(f[i].x + f[i].width, sheet.sheetContentWidth) << name << " frame " << i + 1;
      EXPECT_LE(f[i].y + f[i].height, sheet.sheetContentHeight) << name << " frame " << i + 1;
      for (std::size_t j = i + 1; j < f.size(); ++j) {
        // Two rectangles are apart when one ends at or before the other's start on either axis.
        // Touching edges pass: x 1 with width 256 ends at 257, where a neighbour may begin.
        const bool apart = f[i].x + f[i].width <= f[j].x || f[j].x + f[j].width <= f[i].x ||
                           f[i].y + f[i].height <= f[j].y || f[j].y + f[j].height <= f[i].y;
        EXPECT_TRUE(apart) << name << " frames " << i + 1 << " and " << j + 1;
      }
    }
  }
  // Frame 1 of the small sheet is the top-left square.
  const auto& first = sprites::consonants256().getSheet().frames.front();
  EXPECT_EQ(first.x, 1);
  EXPECT_EQ(first.y, 1);
  EXPECT_EQ(first.width, 256);
  EXPECT_EQ(first.height, 256);
  EXPECT_EQ(sprites::consonants256().image(), "sprites/consonants256.png");
}

// The sheet pictures come with a frame table of their own; ours must match it.
TEST(ConsonantSheets, MatchTheResourcePack) {
  int compared = 0;
  for (const char* name : {"consonants256", "consonants512_1", "consonants512_2", "consonants512_3"}) {
    const auto path = engine::io::pathFor(std::string("sprites/") + name + ".json", engine::io::Dir::Resource);
    if (!path || !engine::io::fileExists(*path)) continue;
    const auto j = nlohmann::json::parse(std::ifstream(*path));
    const auto& d = mod((std::string("sprites.") + name).c_str());
    const auto& sheet = d.getSheet();
    EXPECT_EQ(j["sheet"]["sheetContentWidth"], sheet.sheetContentWidth) << name;
    EXPECT_EQ(j["sheet"]["sheetContentHeight"], sheet.sheetContentHeight) << name;
    // Must stop the test on a mismatch, because the loop below indexes both lists by the same i.
    ASSERT_EQ(j["sheet"]["frames"].size(), sheet.frames.size()) << name;
    for (std::size_t i = 0; i < sheet.frames.size(); ++i) {
      const auto& f = j["sheet"]["frames"][i];
      EXPECT_EQ(f["x"], sheet.frames[i].x) << name << " frame " << i + 1;
      EXPECT_EQ(f["y"], sheet.frames[i].y) << name << " frame " << i + 1;
      EXPECT_EQ(f["width"], sheet.frames[i].width) << name << " frame " << i + 1;
      EXPECT_EQ(f["height"], sheet.frames[i].height) << name << " frame " << i + 1;
    }
    // Collected into a map so that the order of the keys in the JSON doesn't matter.
    std::map<std::string, int> index;
    for (const auto& [k, v] : j["frameIndex"].items()) index[k] = v.get<int>();
    EXPECT_EQ(index, d.frameIndex()) << name;
    ++compared;
  }
  // Without this a run that found no file to compare would count as passed.
  if (compared == 0) GTEST_SKIP() << "no sheet frame tables in the resource directory";
}

}  // namespace
