#pragma once
// A language's flag picture with the language's name under it. Callers wrap
// each flag as a button and read its key when it is released.

#include <memory>
#include <string>

#include "engine/display/display_object.h"
#include "engine/display/text.h"

namespace ui {

struct FlagOptions {
  std::string font;        // default the system font
  double fontSize = 20;
  std::string fontColor = "000000";
};

class Flag : public engine::Group {
 public:
  std::shared_ptr<engine::DisplayObject> image;  // "images/flags/<key>.png"
  std::shared_ptr<engine::Text> text;            // the caption
  std::string key;                               // the code in lower case
};

using FlagPtr = std::shared_ptr<Flag>;

// The caption of a language code ("th" -> "ไทย"); empty outside the table.
std::string FlagCaption(const std::string& code);

namespace flag {
// The flag of code (any case), centred on its content.
FlagPtr New(const std::string& code, const FlagOptions& o = {});
}  // namespace flag

}  // namespace ui
