/*
 * Gives the map screens their common ground: which picture set fits the screen, which eggs are
 * open, and how the map and its eggs are drawn. A screen loads the file, makes the map group, and
 * then takes an egg through readEgg, newEggButton and dressEgg in that order. The order counts,
 * because readEgg settles the lock that picks the button's picture, and dressEgg measures the
 * letter and the star row by the button's height. No state is kept here between calls; results go
 * into the caller's EggView, while screen size and records are read anew.
 */
#include "maps/map_view.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "progress/progress.h"
#include "engine/core/runtime.h"
#include "engine/native/device.h"
#include "foundation/constants.h"
#include "foundation/global.h"
#include "foundation/hooks/texts.h"
#include "foundation/xml_loader.h"
#include "modules/common/numbers.h"
#include "modules/script/utf8.h"
#include "modules/common/vutils.h"

namespace maps {

namespace {

// The picture frame of the maps on this screen class.
engine::Point pictureSize() { return isTabletClass() ? engine::Point{768, 1024} : engine::Point{640, 1136}; }

}  // namespace

bool isTabletClass() {
  auto& rt = engine::rt();
  return engine::screenClassOf(rt.contentWidth(), rt.contentHeight()) == engine::ScreenClass::Tablet;
}

std::string imgSuffix() { return isTabletClass() ? "@ipad" : ""; }

std::optional<MapFile> loadMapFile(int n) {
  auto doc = xmlLoader::tryLoadXML("map" + std::to_string(n) + ".xml");
  if (!doc) return std::nullopt;
  return MapFileFromTable(*doc, isTabletClass());
}

// The id becomes a double before the subtraction, so an extreme id from the file cannot overflow
// an int. Step 2 gives 0 and step 5 gives 3 x UNLOCK_SCORE.
double eggThreshold(int id) { return (double(id) - 2) * UNLOCK_SCORE; }

bool isEggOpen(int id, double accurate, Stars ranks) {
  return eggThreshold(id) <= ranks || id < 5 || accurate > 0;
}

double letterAccuracy(LetterCode code) {
  auto r = vutils::loadLetter(code);
  return r ? r->accurate : 0;
}

Stars playerRanks() { return progress::totals().ranks; }

std::string eggPicture(const std::string& color) { return "images/egg-" + color + ".png"; }

Visible visibleArea() {
  const auto& b = ContentBounds();
  if (b.width > 0 && b.height > 0) return {b.left, b.top, b.right, b.bottom};
  auto& rt = engine::rt();
  return {0, 0, double(rt.contentWidth()), double(rt.contentHeight())};
}

// The larger ratio wins, so no edge stays bare and the other direction overhangs. With the 640 x
// 1136 frame on a 640 x 1280 area the ratios are 1 and 1.127, so the picture becomes about 721
// wide.
double mapScale(int) {
  auto& rt = engine::rt();
  const auto size = pictureSize();
  return std::max(rt.contentWidth() / size.x, rt.contentHeight() / size.y);
}

std::shared_ptr<engine::Group> newMapGroup(int n, std::shared_ptr<engine::Image>* picture) {
  auto& rt = engine::rt();
  const auto size = pictureSize();
  const double s = mapScale(n);
  auto g = std::make_shared<engine::Group>();
  g->name = "map" + std::to_string(n);
  g->setXScale(s), g->setYScale(s);
  // Centres the scaled frame; the offset is negative where the picture overhangs, about -40.6 for
  // a 721 wide picture on 640.
  g->setPosition((rt.contentWidth() - size.x * s) / 2, (rt.contentHeight() - size.y * s) / 2);
  auto pic = engine::Image::make("images/map/map" + std::to_string(n) + imgSuffix() + ".png");
  if (pic) {
    pic->name = "mapPicture";
    pic->setAnchor(0.5, 0.5);
    pic->setPosition(size.x / 2, size.y / 2);
    g->insert(pic);
  }
  // Written even when the image failed to load, so the caller can test the pointer for null.
  if (picture) *picture = pic;
  return g;
}

// The signed comparison lets a zero or negative n hide the whole row, and an n above the row's
// length simply shows it whole.
void EggView::setStarCount(int n) {
  for (std::size_t i = 0; i < stars.size(); ++i) stars[i]->setVisible(static_cast<int>(i) < n);
}

namespace {

// The letter on its egg. Size 150 and the shifts belong to an egg 180 px tall;
// they scale with the egg picture, so the letter and its marks stay on the egg.
// A locked egg's padlock sits on its lower part: the letter, smaller, above it.
void placeEggLetter(const EggView& egg) {
  // newEggButton calls this before dressEgg has made the letter, so a missing letter is an
  // ordinary case.
  if (!egg.letter) return;
  double shift = 0;
  // 3598 to 3600 have parts hanging below the line and move up; the consonants in the next test
  // have tall tails and move down.
  if (egg.entry.code >= 3598 && egg.entry.code <= 3600) shift = -12;
  if (egg.entry.code == 3611 || egg.entry.code == 3613 || egg.entry.code == 3615 || egg.entry.code == 3628) shift = 12;
  const double eggH = egg.button ? egg.button->height() : 120;
  const double k = std::min(1.0, eggH / 180);
  const double size = egg.locked ? 0.62 : 1.0, lift = egg.locked ? 0.19 * eggH : 0.0;
  egg.letter->setXScale(size), egg.letter->setYScale(size);
  // For a locked egg 120 high with code 3611, k is 0.667, the shift 12 x 0.667 x 0.62 = 5 and the
  // lift 22.8, so the letter's centre lies about 24.5 above the egg's.
  egg.letter->setPosition(egg.entry.x + 2 * k, egg.entry.y - 10 * k + shift * k * size - lift);
}

}  // namespace

// The caller's options keep their handlers; just the body picture is replaced. The caller must
// store the returned button in egg.button itself, since egg is const here.
std::shared_ptr<ui::Button> newEggButton(engine::Group& parent, const EggView& egg, ui::ButtonOptions o) {
  o.bodyImage = eggPicture(egg.locked ? "gray" : egg.color);
  auto b = ui::vbutton::New(o);
  b->name = "egg" + std::to_string(egg.entry.code);
  parent.insert(b);
  b->setPosition(egg.entry.x, egg.entry.y);  // the body is centred on the button
  placeEggLetter(egg);  // an egg opened on the map gets its full-size letter back
  return b;
}

// The accuracy is read before the lock is decided, because one traced letter opens its egg
// whatever the stars.
void readEgg(EggView& egg, const EggEntry& entry, const std::string& color, Stars ranks) {
  egg.entry = entry;
  egg.color = color;
  egg.accurate = letterAccuracy(entry.code);
  egg.unlock = eggThreshold(entry.id);
  egg.locked = !isEggOpen(entry.id, egg.accurate, ranks);
}

// Call it after egg.button is set; without a button the layout assumes an egg 120 high.
void dressEgg(engine::Group& parent, EggView& egg) {
  const double x = egg.entry.x, y = egg.entry.y;
  const double eggH = egg.button ? egg.button->height() : 120;
  const double k = std::min(1.0, eggH / 180);
  egg.letter = NewText(egg.entry.label, std::string(PRIMARY_FONT), 150 * k);
  egg.letter->name = "eggLetter" + std::to_string(egg.entry.code);
  egg.letter->setAnchor(0.5, 0.5);
  placeEggLetter(egg);
  egg.letter->setFillColor(1, 1, 1);
  parent.insert(egg.letter);

  egg.starGroup = std::make_shared<engine::Group>();
  egg.starGroup->name = "eggStars" + std::to_string(egg.entry.code);
  egg.starBg = engine::Image::make("images/egg-star-bg.png");
  double rowW = 0, rowH = 0;
  if (egg.starBg) {
    egg.starBg->setAnchor(0, 0);
    egg.starGroup->insert(egg.starBg);
    rowW = egg.starBg->width(), rowH = egg.starBg->height();
  }
  egg.stars.clear();
  for (int i = 0; i < 3; ++i) {
    auto star = engine::Image::make("images/egg-star.png");
    // A missing star image ends the row early; setStarCount goes by the vector's length and copes
    // with fewer than three.
    if (!star) break;
    star->setAnchor(0, 0);
    // Three stars side by side, centred on the background's strip.
    const double left = (rowW - 3 * star->width()) / 2;
    // On a strip 120 wide, stars 30 wide start at 15, 45 and 75. A strip narrower than the three
    // stars starts them at 0.
    star->setPosition(std::max(0.0, left) + i * star->width(), (rowH - star->height()) / 2);
    star->setVisible(false);
    egg.starGroup->insert(star);
    egg.stars.push_back(star);
    rowW = std::max(rowW, 3 * star->width());
    rowH = std::max(rowH, star->height());
  }
  egg.setStarCount(GetStarNums(egg.accurate));
  // The two halves of rowH cancel out, so the row's top edge lies 10 above the egg's lower edge:
  // an egg 180 high centred at y = 500 has its row at 580.
  egg.starGroup->setPosition(x - rowW / 2, y + eggH / 2 + rowH / 2 - 10 - rowH / 2);
  parent.insert(egg.starGroup);
}

}  // namespace maps
