#pragma once
// The letter maps' files and the pieces every map screen draws alike.
//
// A map file "map<N>.xml" (maps/map_file.h) names the colour of its open
// eggs and lists its eggs with their places. Positions are in the frame of the map
// picture ("images/map/map<N>.png", 640 x 1136, or "@ipad", 768 x 1024);
// the map group holds the picture and its eggs in that frame and is scaled
// to cover the content area, so on a content area of the picture's size the
// file's numbers are content coordinates.
//
// An egg is open when its threshold (id - 2) x UNLOCK_SCORE is at most the
// stars earned in total, when its id is below 5, or when its letter was
// once traced (an accuracy above 0); otherwise it is grey.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/display/display_object.h"
#include "engine/display/image.h"
#include "engine/display/text.h"
#include "foundation/values.h"
#include "maps/map_file.h"
#include "ui/vbutton.h"

namespace maps {

// The tablet class ("@ipad") follows the content area's shape.
bool isTabletClass();
std::string imgSuffix();
// "map<n>.xml" with the positions for the present screen class; nothing when
// the file is missing or has no root colour.
std::optional<MapFile> loadMapFile(int n);
double eggThreshold(int id);
bool isEggOpen(int id, double accurate, Stars ranks);
// The best accuracy of the letter record, 0 without one.
double letterAccuracy(LetterCode code);
// The player record's earned stars, 0 without a player.
Stars playerRanks();
std::string eggPicture(const std::string& color);

// The visible part of the content area (ContentBounds, or the whole content
// area when it was never measured).
struct Visible {
  double left = 0, top = 0, right = 0, bottom = 0;
};
Visible visibleArea();

// The scale that lets map n's picture cover the content area.
double mapScale(int n);
// A map group for map n: the picture at the bottom (its swipe support is the
// caller's), centred on the content area and scaled by mapScale.
std::shared_ptr<engine::Group> newMapGroup(int n, std::shared_ptr<engine::Image>* picture = nullptr);

// One egg as every map screen shows it.
struct EggView {
  EggEntry entry;
  std::string color;      // the map's colour word (a locked egg too)
  bool locked = false;
  double accurate = 0;
  double unlock = 0;      // threshold of earned stars
  std::shared_ptr<ui::Button> button;
  std::shared_ptr<engine::Text> letter;
  std::shared_ptr<engine::Group> starGroup;
  std::shared_ptr<engine::Image> starBg;
  std::vector<std::shared_ptr<engine::Image>> stars;
  void setStarCount(int n);
  LetterCode charCode() const { return entry.code; }
};

// The egg's button in parent at its centre, picture by colour (grey when locked).
std::shared_ptr<ui::Button> newEggButton(engine::Group& parent, const EggView& egg, ui::ButtonOptions o = {});
// Fills egg from entry and the records (accuracy, open rule) without drawing.
void readEgg(EggView& egg, const EggEntry& entry, const std::string& color, Stars ranks);
// Draws the letter over the egg and its star row below it, in parent.
void dressEgg(engine::Group& parent, EggView& egg);

}  // namespace maps
