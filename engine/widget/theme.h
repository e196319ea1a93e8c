#pragma once
// The widget theme: the fonts and colours library widgets take when their
// options leave them out. Themes are registered by name ("default" is
// built in); the app registers its own at start-up and chooses one.

#include <string>

#include "engine/display/geometry.h"

namespace engine {

struct WidgetTheme {
  std::string name = "default";
  std::string font = "Loma";  // a named font of the text object
  double fontSize = 20;
  Color labelColor{0.2, 0.2, 0.2, 1};
  Color labelOverColor{0.2, 0.2, 0.2, 0.6};
  Color overTint{0.855, 0.855, 0.855, 1};  // pressed tint of picture buttons (218/255)

  Color scrollBackground{1, 1, 1, 1};
  Color scrollBarColor{0, 0, 0, 0.4};
  double scrollBarWidth = 5;

  Color sliderTrack{1, 1, 1, 0.35};
  Color sliderFill{1, 1, 1, 0.75};
  Color sliderHandle{1, 1, 1, 1};
  double sliderTrackHeight = 8;
  double sliderHandleRadius = 16;

  Color rowColor{1, 1, 1, 1};
  Color rowOverColor{0.11, 0.56, 1, 1};
  Color lineColor{0.86, 0.86, 0.86, 1};

  Color alertFilm{0, 0, 0, 0.4};
  Color alertBox{0.97, 0.97, 0.97, 1};
  Color alertTitle{0, 0, 0, 1};
  Color alertMessage{0.2, 0.2, 0.2, 1};
  Color alertButton{0.0, 0.48, 1.0, 1};
  Color alertLine{0.8, 0.8, 0.8, 1};

  Color fieldText{0, 0, 0, 1};
  Color fieldComposition{0.3, 0.3, 0.6, 1};
  Color fieldCaret{0.0, 0.48, 1.0, 1};
};

void registerTheme(const WidgetTheme& t);
// False, and the theme unchanged, for an unknown name.
bool setTheme(const std::string& name);
const WidgetTheme& theme();

}  // namespace engine
