/*
 * Supplies the shell's buttons, loading badge and dialog icons, trying the image file first and
 * building a group of simple shapes when the image cannot be made. The round drawings share one
 * helper that takes size, colour and glyph, so they differ only in those. Nothing is kept between
 * calls: a caller gets a new object each time.
 */
#include "shell/stand_ins.h"

#include "engine/display/image.h"
#include "engine/display/shapes.h"
#include "engine/display/text.h"
#include "foundation/constants.h"
#include "foundation/gametext.h"
#include "foundation/hooks/texts.h"
#include "modules/common/layout.h"
#include "shell/screen_pictures.h"

namespace shell {

namespace {

// Inserts the text into the group itself, so the caller need not, and it lies over whatever the
// group already holds.
std::shared_ptr<engine::Text> label(engine::Group& g, const std::string& text, const std::string& font, double size,
                                   const std::string& hex) {
  auto t = NewText(text, font, size);
  t->setFillColor(ConvHexColorRGBA(hex));
  g.insert(t);
  return t;
}

// A disc of the diameter with a glyph, centred on the group's origin.
std::shared_ptr<engine::DisplayObject> disc(double size, const std::string& fill, const std::string& glyph) {
  auto g = std::make_shared<engine::Group>();
  // The size is a diameter: 80 gives a radius of 40 and a glyph of font size 44.
  auto c = engine::Circle::make(size / 2);
  c->setFillColor(ConvHexColorRGBA(fill));
  c->setStrokeColor(ConvHexColorRGBA("ffffff"));
  c->setStrokeWidth(3);
  
  g->insert(c);
  auto t = label(*g, glyph, std::string(ENGLISH_FONT), size * 0.55, "ffffff");
  
  return g;
}

// The fallback is a plain function pointer, so the lambdas passed here can capture nothing; it
// runs only when the image is missing.
std::shared_ptr<engine::DisplayObject> pictureOr(const std::string& path,
                                                 std::shared_ptr<engine::DisplayObject> (*drawn)()) {
  if (auto img = engine::Image::make(path)) return img;
  return drawn();
}

}  // namespace

std::shared_ptr<engine::DisplayObject> BackButtonPicture() {
  return pictureOr("images/buttons/black-back-button.png", [] { return disc(80, "222222", "<"); });
}

std::shared_ptr<engine::DisplayObject> HelpButtonPicture() {
  return pictureOr("images/buttons/black-help-button.png", [] { return disc(80, "222222", "?"); });
}

std::shared_ptr<engine::DisplayObject> SettingsButtonPicture() {
  return pictureOr(pictures::kSettingsButton, [] { return disc(80, "3b5a9b", "≡"); });
}

std::shared_ptr<engine::DisplayObject> LoadingBadgePicture(Language language) {
  // English reads "images/loading2.png", any other language "images/loading.png".
  const std::string path = std::string("images/loading") + (language == Language::English ? "2" : "") + ".png";
  if (auto img = engine::Image::make(path)) return img;
  auto g = std::make_shared<engine::Group>();
  auto t = NewText(std::string(Tx(LOADING_TEXT, language)), std::string(PRIMARY_FONT), 30);
  t->setFillColor(ConvHexColorRGBA("ffffff"));
  // The pill follows the text with 20 px to spare on each side: a text 120 wide gives 160 x 56,
  // and the corner radius of 28, half the height, makes the ends round.
  const double w = t->contentWidth() + 40, h = 56;
  auto bg = engine::RoundedRect::make(w, h, h / 2);
  bg->setFillColor(ConvHexColorRGBA("000000", 0.6));
  g->insert(bg);
  g->insert(t);
  return g;
}

std::shared_ptr<engine::DisplayObject> DialogIcon(const std::string& path) {
  if (auto img = engine::Image::make(path)) return img;
  if (path == "images/error.png") return disc(72, "ed1c24", "!");
  if (path == "images/network-error-icon.png") return disc(72, "707070", "x");
  // Tested after the two named icons, so that past this line only the door is left to draw.
  if (path != "images/door-icon.png") return disc(72, "f2b632", "★");
  auto g = std::make_shared<engine::Group>();
  auto door = engine::Rect::make(34, 50);
  door->setFillColor(ConvHexColorRGBA("8b5a2b"));
  door->setStrokeColor(ConvHexColorRGBA("4a2f14"));
  door->setStrokeWidth(3);
    auto knob = engine::Circle::make(4);
  knob->setFillColor(ConvHexColorRGBA("ffd24a"));
  // Right of the door's middle: the knob spans x 6 to 14, inside the door's edge at 17. It is
  // inserted after the door so that it shows on top.
  knob->setPosition(10, 2);
  g->insert(door);
  g->insert(knob);
  return g;
}

}  // namespace shell
