#pragma once
// The older builders of the game entry's screens ("zozuzade-ui"): the letter
// photo card of the letter book, a score frame, a map group with letter
// eggs, a colour frame, a library button and an animated map walker; and the
// global animate, which slides an object in from or out to a screen edge, or
// zooms it in or out.
//
// animate, the photo card's zoom and its 33-ms wait run on the plain tweens
// and timers, not on the kit.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/display/display_object.h"
#include "engine/display/shapes.h"
#include "engine/display/sprite.h"
#include "engine/display/text.h"
#include "engine/time/timers.h"
#include "engine/widget/button.h"

namespace ui {

// Starts the 800-ms in-out-expo tween of the kind (ANIMATED_SLIDE_FROM_TOP 1
// to ANIMATED_ZOOM_OUT 10) and returns it; onComplete runs when it ends. Any
// other kind does nothing and returns nothing.
std::optional<engine::Handle> animate(const std::shared_ptr<engine::DisplayObject>& obj, int kind,
                                      std::function<void()> onComplete = {});

// The letter photo card: the letter's animated picture in a picture frame
// with the letter, its pronunciation and its spelling.
class LetterPhoto : public engine::Group {
 public:
  std::shared_ptr<engine::DisplayObject> photoFrame;
  std::shared_ptr<engine::DisplayObject> photoSprite;
  std::shared_ptr<engine::DisplayObject> bigLetter, lowerLine, pronounLine;
  int frameIndex = 1;

  // Stops the picture's sound, removes the picture, then the card.
  void remove();
  // Zooms in from 0.2 and alpha 0 over 400 ms; with play, then onShown and,
  // 33 ms later, the picture plays, its end calling onPictureDone.
  void show(bool play = false, std::function<void()> onShown = {}, std::function<void()> onPictureDone = {});

 private:
  engine::Handle zoom_, wait_;
};

struct ScoreFrameButton {
  std::string src;    // the default look
  double width = 0;   // px the button takes in the row (5 px gap after it)
  std::function<void()> onRelease{};
};

class BrandScoreFrame : public engine::Group {
 public:
  ~BrandScoreFrame() override;
  std::shared_ptr<engine::DisplayObject> bgImage;
  std::shared_ptr<engine::Group> starsGroup;
  std::vector<std::shared_ptr<engine::DisplayObject>> stars;
  std::shared_ptr<engine::Text> caption;
  double xStart = 0, yStart = 0;  // the caption's first place
  std::shared_ptr<engine::Group> buttonGroup;
  std::vector<std::shared_ptr<engine::Button>> buttons;

  void setStarCount(int n);
  void hideStars();
  void setCaptionText(const std::string& text);
  // Called on every orientation event until clean().
  void setOrientationChangeHandler(std::function<void(engine::OrientationEvent&)> handler);
  void clean();
  // To the front, visible at alpha 1, then animate(kind, callback).
  std::optional<engine::Handle> show(int kind, std::function<void()> callback = {});
  std::optional<engine::Handle> hide(int kind, std::function<void()> callback = {});
  // Starts listening for orientation events (newScoreFrame does).
  void listen();

 private:
  std::function<void(engine::OrientationEvent&)> orientationHandler_;
  engine::ListenerId orientationListener_ = 0;
};

// A point of a map's path.
struct MapPathPoint {
  double x = 0, y = 0;
  std::string type;  // "mission" for the points of eggs
  int index = 0;     // its place in the list, from 1
};

// A letter egg of a map: the egg button, its letter and its three stars.
class EggButton : public engine::Group {
 public:
  std::shared_ptr<engine::Button> button;
  std::string letterStr;
  std::shared_ptr<engine::Text> letter;
  std::shared_ptr<engine::Group> starGroup;
  std::shared_ptr<engine::DisplayObject> starBg;
  std::vector<std::shared_ptr<engine::DisplayObject>> stars;
  std::optional<MapPathPoint> path;

  // Shows the egg's stars up to n.
  void setStarCount(int n);
};

class MapGroup : public engine::Group {
 public:
  std::shared_ptr<engine::DisplayObject> mapImage;
  std::vector<std::shared_ptr<EggButton>> eggs;
  std::vector<MapPathPoint> paths;
  int pathIndex = 1;
  std::optional<int> touchingIndex;
};

class ColorFrame : public engine::Group {
 public:
  std::shared_ptr<engine::RoundedRect> body;   // the white outer rectangle
  std::shared_ptr<engine::RoundedRect> inner;  // the coloured one
  void setFrameColor(const std::string& hex);
};

namespace zozuzade_ui {

// A letter photo card centred at (x, y); frame 1..7, or one at random.
std::shared_ptr<LetterPhoto> newLetterPhoto(const std::string& letter, double x = 0, double y = 0,
                                            std::optional<int> frameIndex = std::nullopt);
// A library button with the picture as its default look, its top-left corner
// at (left, top). Null when the picture is missing.
std::shared_ptr<engine::Button> newButton(double left, double top, const std::string& image,
                                          std::function<void()> onRelease);
std::shared_ptr<BrandScoreFrame> newScoreFrame(double x, double y, const std::string& caption, int starCount,
                                               const std::vector<ScoreFrameButton>& buttons = {});
// A sprite over every frame of the sheet cut into frameWidth x frameHeight
// cells, one endless sequence of that name lasting ms; prepared and paused.
// Null when the picture is missing.
std::shared_ptr<engine::Sprite> createMapWalker(const std::string& sequence, const std::string& sheet,
                                                int sheetWidth, int sheetHeight, int frameWidth, int frameHeight,
                                                double ms = 1000);
// The map picture and its eggs from "map<n>.xml". Throws as the XML loader
// does for a missing or malformed map file.
std::shared_ptr<MapGroup> newMapGroup(int map, std::function<void(EggButton&)> onEggRelease);
std::shared_ptr<ColorFrame> newColorFrame(const std::string& hex, double x, double y, double width, double height,
                                          double radius, double border);

}  // namespace zozuzade_ui

}  // namespace ui
