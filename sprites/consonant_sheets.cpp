/*
 * Computes where each picture lies in its sheet instead of reading a table. The SheetData
 * constructor ranks the code points, then turns each rank into a rectangle and a decimal-text key.
 * Every accessor builds its sheet on the first call and returns that same static object
 * afterwards, so pointers from sheetDataModule and consonants512Parts stay valid while the program
 * runs.
 */
#include "sprites/consonant_sheets.h"

#include <algorithm>

namespace sprites {

SheetData::SheetData(std::string name, std::string image, int frameSize, int columns, std::vector<int> codePoints)
    : name_(std::move(name)), image_(std::move(image)) {
  // Frame numbers are ranks, so the order in which a caller lists the code points does not matter.
  std::sort(codePoints.begin(), codePoints.end());
  const int cell = frameSize + 2;
  const int n = static_cast<int>(codePoints.size());
  for (int k = 0; k < n; ++k) {
    // k counts from 0. At 256 px in 8 columns, k = 9 falls in column 1 of row 1, so x = y = 1 +
    // 258 = 259.
    Frame f;
    f.x = 1 + (k % columns) * cell;
    f.y = 1 + (k / columns) * cell;
    f.width = f.height = frameSize;
    sheet_.frames.push_back(f);
    // Stored numbers count from 1, so the rectangle of number n is frames[n - 1].
    frameIndex_[std::to_string(codePoints[static_cast<std::size_t>(k)])] = k + 1;
  }
  // Rounds up to count a partly filled last row: 44 pictures in 8 columns give 51 / 8 = 6 rows.
  const int rows = (n + columns - 1) / columns;
  sheet_.sheetContentWidth = std::min(n, columns) * cell;
  sheet_.sheetContentHeight = rows * cell;
}

std::optional<int> SheetData::getFrameIndex(std::string_view name) const {
  const auto it = frameIndex_.find(std::string(name));
  if (it == frameIndex_.end()) return std::nullopt;
  return it->second;
}

namespace {

std::vector<int> allConsonants() {
  std::vector<int> v;
  for (int c = 3585; c <= 3630; ++c) {
    if (c != 3620 && c != 3622) v.push_back(c);  // U+0E24 and U+0E26 are vowels
  }
  return v;
}

}  // namespace

const SheetData& consonants256() {
  static const SheetData d("sprites.consonants256", "sprites/consonants256.png", 256, 8, allConsonants());
  return d;
}

const SheetData& consonants512_1() {
  static const SheetData d("sprites.consonants512_1", "sprites/consonants512_1.png", 512, 5,
                           {3585, 3586, 3587, 3588, 3589, 3590, 3596, 3600, 3603, 3604, 3605, 3609, 3617, 3619,
                            3624, 3625, 3628});
  return d;
}

const SheetData& consonants512_2() {
  static const SheetData d("sprites.consonants512_2", "sprites/consonants512_2.png", 512, 5,
                           {3591, 3592, 3593, 3594, 3599, 3601, 3606, 3607, 3608, 3610, 3611, 3612, 3613, 3621,
                            3623, 3626, 3627, 3630});
  return d;
}

const SheetData& consonants512_3() {
  static const SheetData d("sprites.consonants512_3", "sprites/consonants512_3.png", 512, 5,
                           {3595, 3597, 3598, 3602, 3614, 3615, 3616, 3618, 3629});
  return d;
}

const std::vector<const SheetData*>& consonants512Parts() {
  static const std::vector<const SheetData*> parts = {&consonants512_1(), &consonants512_2(), &consonants512_3()};
  return parts;
}

const SheetData& avatars() {
  static const SheetData d("sprites.avatars", "sprites/avatars.png", 128, 6, {1, 2, 3, 4, 5, 6});
  return d;
}

const SheetData& zozuzadegang() {
  static const SheetData d("sprites.zozuzadegang", "sprites/zozuzadegang.png", 256, 7, {1, 2, 3, 4, 5, 6, 7});
  return d;
}

const SheetData& consonants() {
  static const SheetData d("sprites.consonants", "sprites/consonants.png", 128, 8, allConsonants());
  return d;
}

const SheetData* sheetDataModule(std::string_view name) {
  // Listing the sheets calls every accessor, so the first lookup builds all seven.
  for (const SheetData* d : {&consonants256(), &consonants512_1(), &consonants512_2(), &consonants512_3(), &avatars(),
                             &zozuzadegang(), &consonants()}) {
    if (d->name() == name) return d;
  }
  return nullptr;
}

const SheetDescription& getSpriteSheetData() { return consonants256().getSheet(); }

}  // namespace sprites
