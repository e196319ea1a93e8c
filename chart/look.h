#pragma once
// Small display builders the chart's screens share: colours from six hex
// digits, rectangles, the brand-font texts, pictures, width limits.

#include <memory>
#include <string>

#include "engine/display/display_object.h"

namespace engine {
class Rect;
class Text;
class Image;
}  // namespace engine

namespace chart {

inline constexpr const char* PRIMARY_FONT = "Zozu Zade";
inline constexpr const char* kTextGrey = "636363";

engine::Color hexColor(const std::string& hex, double alpha = 1);
std::shared_ptr<engine::Rect> newRect(double w, double h, const std::string& hex);
// A text in the brand font (Thai marks placed for it), centred on its position.
std::shared_ptr<engine::Text> newThaiText(const std::string& text, double size, const std::string& hex = kTextGrey,
                                          const std::string& font = PRIMARY_FONT);
// Null when the picture is missing.
std::shared_ptr<engine::Image> newImage(const std::string& path);
// Scales obj down (uniformly) to at most maxWidth wide; a narrower one keeps its scale.
void limitWidth(engine::DisplayObject& obj, double maxWidth);
// Uniform scale fitting obj into w x h.
void fitInto(engine::DisplayObject& obj, double w, double h);

}  // namespace chart
