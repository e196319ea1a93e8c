#pragma once
// Sheet data of the consonant picture sheets.
//
// Each of the 44 consonants has a picture of its key word, packed into
// image sheets in two sizes: all 44 at 256 px in "sprites/consonants256.png",
// and at 512 px spread over three sheets "sprites/consonants512_1.png" to
// "_3.png" (each consonant in exactly one of them). A sheet-data module
// describes where each picture lies in its sheet and which frame belongs
// to which consonant.
//
// Layout (the sheet images are drawn to it, and the resource pack's
// "sprites/<name>.json" describes the same frames): frames are S x S squares
// (S = 256 or 512) in rows of 8 (256 px) or 5 (512 px), frame 1 top left, with a 2 px gap
// between frames and a 1 px margin, so frame k (from 1) lies at
//   x = 1 + ((k - 1) % columns) * (S + 2),  y = 1 + ((k - 1) / columns) * (S + 2),
// and the sheet is columns * (S + 2) wide and rows * (S + 2) high. Within
// a sheet, frames are numbered from 1 in increasing code-point order of
// the consonants it holds. No frame is trimmed.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sprites {

// A frame's rectangle in the sheet image, in px. A trimmed frame also
// gives where the kept rectangle lies in the untrimmed picture and the
// untrimmed size.
struct Frame {
  int x = 0, y = 0, width = 0, height = 0;
  std::optional<int> sourceX, sourceY, sourceWidth, sourceHeight;
};

// The image-sheet description.
struct SheetDescription {
  std::vector<Frame> frames;  // frame 1 first
  int sheetContentWidth = 0;  // size of the sheet image in px
  int sheetContentHeight = 0;
};

class SheetData {
 public:
  SheetData(std::string name, std::string image, int frameSize, int columns, std::vector<int> codePoints);

  const std::string& name() const { return name_; }    // "sprites.consonants256"
  const std::string& image() const { return image_; }  // "sprites/consonants256.png"
  const SheetDescription& getSheet() const { return sheet_; }
  // The consonant's code point in decimal as text ("3585") -> frame number.
  const std::map<std::string, int>& frameIndex() const { return frameIndex_; }
  // The frame number of the consonant named by its decimal code point as
  // text; nothing when this sheet does not hold it.
  std::optional<int> getFrameIndex(std::string_view name) const;

 private:
  std::string name_, image_;
  SheetDescription sheet_;
  std::map<std::string, int> frameIndex_;
};

const SheetData& consonants256();
const SheetData& consonants512_1();
const SheetData& consonants512_2();
const SheetData& consonants512_3();
// The three 512 px parts in order.
const std::vector<const SheetData*>& consonants512Parts();
// The game's character sheets, in the same layout, their frames numbered from
// 1 (frameIndex "1".."n"): "sprites/avatars.png" (the six avatar faces,
// 128 px in one row) and "sprites/zozuzadegang.png" (the seven animal friends
// standing, 256 px in one row); and "sprites/consonants.png", the 44 key
// pictures at 128 px in rows of 8, in alphabet order (frameIndex by code point).
const SheetData& avatars();
const SheetData& zozuzadegang();
const SheetData& consonants();
// A sheet-data module by its name ("sprites.consonants512_2"), or null.
const SheetData* sheetDataModule(std::string_view name);
// The 256 px sheet's description (a plain function of that module).
const SheetDescription& getSpriteSheetData();

}  // namespace sprites
