/*
 * Builds the picture-book pieces of the game: letter photo cards, image buttons, the score frame,
 * the map with its eggs, a walking sprite and a coloured frame. Each factory assembles its object,
 * puts it on the engine's stage and hands it back, so the caller must remove it from there. The
 * card and the score frame lay out their children from a top-left corner shifted by half their
 * size, which leaves their origin in the middle, where animate() expects it. Callbacks kept by
 * buttons, timers and listeners hold their object weakly, so they do not keep it alive.
 */
#include "ui/zozuzade_ui.h"

#include <cmath>

#include "engine/core/runtime.h"
#include "engine/display/image.h"
#include "foundation/constants.h"
#include "foundation/xml_loader.h"
#include "foundation/values.h"
#include "modules/common/layout.h"
#include "modules/common/safe.h"
#include "modules/common/sprite_helper.h"
#include "modules/common/tables.h"
#include "modules/script/thai_text.h"
#include "modules/common/touch.h"
#include "modules/script/utf8.h"
#include "ui/common.h"
#include "ui/game_ui.h"

namespace ui {

namespace {

constexpr double kAnimateMs = 800;

// Gives null for a missing picture as well as for one that is not a LetterSprite, so callers test
// the result once. The pointer is borrowed and lasts only as long as p's object.
spriteHelper::LetterSprite* letterSprite(const std::shared_ptr<engine::DisplayObject>& p) {
  return dynamic_cast<spriteHelper::LetterSprite*>(p.get());
}

// A missing field and an unreadable one both give nullopt. std::stod reads a leading number and
// ignores the rest, so "12px" gives 12 while "abc" throws and ends in the catch.
std::optional<double> number(const XmlRecord& r, std::string_view field) {
  auto t = r.text(field);
  if (!t) return std::nullopt;
  try {
    return std::stod(*t);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace

// Runs one of the slides or zooms on obj. A null obj or a kind outside the range gives nullopt,
// and onComplete is then not called. The range test needs ANIMATED_SLIDE_FROM_TOP to stay the
// lowest constant and ANIMATED_ZOOM_OUT the highest.
std::optional<engine::Handle> animate(const std::shared_ptr<engine::DisplayObject>& obj, int kind,
                                      std::function<void()> onComplete) {
  if (!obj || kind < ANIMATED_SLIDE_FROM_TOP || kind > ANIMATED_ZOOM_OUT) return std::nullopt;
  auto& rt = engine::rt();
  const double cw = rt.contentWidth(), ch = rt.contentHeight();
  const double w = obj->contentWidth(), h = obj->contentHeight();
  engine::TweenParams p;
  p.time = kAnimateMs;
  p.easing = engine::easing::inOutExpo;
  p.onComplete = [cb = std::move(onComplete)] { SafeExecute(cb); };
  // The values set below are the far end of the movement: `from` starts there and ends at the
  // object's present state, `to` goes the other way. This test relies on the FROM slides having
  // the values up to ANIMATED_SLIDE_FROM_RIGHT.
  bool from = kind <= ANIMATED_SLIDE_FROM_RIGHT || kind == ANIMATED_ZOOM_IN;
  switch (kind) {
    case ANIMATED_SLIDE_FROM_TOP:
    // Half the size past the edge just hides an object placed by its centre: 600 high means y =
    // -300 at the top, or 1324 at the bottom of a 1024 high screen.
    case ANIMATED_SLIDE_TO_TOP: p.y(-h / 2); break;
    case ANIMATED_SLIDE_FROM_BOTTOM:
    case ANIMATED_SLIDE_TO_BOTTOM: p.y(ch + h / 2); break;
    case ANIMATED_SLIDE_FROM_LEFT:
    case ANIMATED_SLIDE_TO_LEFT: p.x(-w / 2); break;
    case ANIMATED_SLIDE_FROM_RIGHT:
    case ANIMATED_SLIDE_TO_RIGHT: p.x(cw + w / 2); break;
    default: p.xScale(0.1).yScale(0.1).alpha(0); break;  // the zooms
  }
  return from ? plainTransitions().from(obj, p) : plainTransitions().to(obj, p);
}

// --- letter photo card --------------------------------------------------------------

void LetterPhoto::remove() {
  // The sound is stopped while the sprite still exists; afterwards there is nothing left to stop
  // it through.
  if (auto* s = letterSprite(photoSprite)) s->stopSound();
  SafeRemove(photoSprite);
  removeSelf();
}

// Zooms the card in for 400 ms, then calls onShown, waits 33 ms, plays the photo's animation and
// calls onPictureDone at its end. With play false only the zoom happens and neither callback runs.
// A photo that is not a LetterSprite has nothing to play, so onPictureDone does not run for it.
void LetterPhoto::show(bool play, std::function<void()> onShown, std::function<void()> onPictureDone) {
  if (engine::Runtime::hasCurrent()) {
    // A repeated call drops the earlier zoom and wait, so their callbacks do not mix with the new
    // ones.
    plainTransitions().cancel(zoom_);
    plainTimers().cancel(wait_);
  }
  std::weak_ptr<LetterPhoto> self = std::static_pointer_cast<LetterPhoto>(ptr());
  engine::TweenParams p;
  p.time = 400;
  p.xScale(0.2).yScale(0.2).alpha(0);
  p.onComplete = [self, play, onShown, onPictureDone] {
    auto s = self.lock();
    if (!s || !play) return;
    SafeExecute(onShown);
    s->wait_ = plainTimers().performWithDelay(33, [self, onPictureDone] {
      auto c = self.lock();
      // onShown, or anything else in the 33 ms, may have removed the card while a pointer
      // elsewhere keeps it alive.
      if (!c || c->isRemoved()) return;
      if (auto* sp = letterSprite(c->photoSprite))
        sp->playSprite({.onComplete = [onPictureDone] { SafeExecute(onPictureDone); }});
    });
  };
  zoom_ = plainTransitions().from(ptr(), p);
}

namespace zozuzade_ui {

// Builds a card centred on (x, y). Children are inserted from back to front: frame, big letter,
// photo, spelling, pronoun; so the photo covers the big letter where they overlap.
std::shared_ptr<LetterPhoto> newLetterPhoto(const std::string& letter, double x, double y,
                                            std::optional<int> frameIndex) {
  auto card = std::make_shared<LetterPhoto>();
  card->name = "letterPhoto";
  // The number chosen is kept on the card, so the caller can ask for the same frame again.
  card->frameIndex = frameIndex.value_or(RandomInt(1, 7));
  card->photoFrame = Picture("images/frames/frame" + std::to_string(card->frameIndex) + ".png", PHOTO_FRAME_WIDTH,
                             PHOTO_FRAME_HEIGHT, 0, 0);
  const double W = card->photoFrame->width(), H = card->photoFrame->height();
  // The layout is from the frame's top-left corner; the card's origin is the frame's centre.
  const double ox = -W / 2, oy = -H / 2;
  card->photoFrame->setPosition(ox, oy);
  card->insert(card->photoFrame);

  // Text that gives no letter code becomes 0; the card is still built, without a photo if
  // LetterPicture() returns none.
  const LetterCode code = CodeFromUTF8(letter).value_or(0);
  card->photoSprite = LetterPicture(code, true);
  // Rounded up to a whole pixel: a width of 400 puts ox + P at 0, a width of 401 at 0.5.
  const double P = std::ceil(W / 2);
  auto* ls = letterSprite(card->photoSprite);

  auto big = engine::Text::make(letter, std::string(PRIMARY_FONT), 200);
  big->setFillColor(ConvHexColorRGBA("131313"));
  big->setPosition(ox + P, oy + 85);
  card->bigLetter = big;
  card->insert(big);

  if (card->photoSprite) {
    card->photoSprite->setPosition(ox + P, oy + std::ceil(H / 2) - 10);
    card->insert(card->photoSprite);
  }

  std::string spelling = ls && ls->spelling && !ls->spelling->empty() ? *ls->spelling : "Zozu Zade";
  auto lower = engine::Text::make(spelling, SECONARY_FONT(), 42);
  lower->setPosition(ox + P, oy + H - 60);
  card->lowerLine = lower;
  card->insert(lower);

  // The letter itself stands in when the sprite is missing or has no pronoun text.
  std::string pronoun = ls && ls->pronoun && !ls->pronoun->empty() ? *ls->pronoun : letter;
  auto pron = NewThaiText(pronoun, ox + P, oy + H - 110, std::string(PRIMARY_FONT), 72);
  pron->setFillColor(ConvHexColorRGBA("131313"));
  card->pronounLine = pron;
  card->insert(pron);

  engine::rt().stage().insert(card);
  card->setPosition(x, y);
  card->toFront();
  return card;
}

// Returns null, with nothing put on the stage, when the button cannot be made; callers must check.
std::shared_ptr<engine::Button> newButton(double left, double top, const std::string& image,
                                          std::function<void()> onRelease) {
  engine::ButtonOptions o;
  o.left = left;
  o.top = top;
  o.defaultFile = image;
  o.onRelease = [cb = std::move(onRelease)](engine::ButtonEvent&) { SafeExecute(cb); };
  auto b = engine::Button::make(o);
  if (b) engine::rt().stage().insert(b);
  return b;
}

}  // namespace zozuzade_ui

// --- score frame --------------------------------------------------------------------

BrandScoreFrame::~BrandScoreFrame() {
  // The runtime holds the listener, so it has to be taken off here unless clean() has already done
  // so and set the handle to 0.
  if (orientationListener_ && engine::Runtime::hasCurrent()) engine::rt().removeEventListener(orientationListener_);
}

void BrandScoreFrame::setStarCount(int n) {
  // Stars 0 to n - 1 show: n = 2 leaves the third hidden, 0 or less hides them all. The index is
  // cast to int because a negative n would turn into a huge number in an unsigned comparison.
  for (std::size_t i = 0; i < stars.size(); ++i) stars[i]->setVisible(static_cast<int>(i) < n);
}

void BrandScoreFrame::hideStars() { setStarCount(0); }

void BrandScoreFrame::setCaptionText(const std::string& text) { caption->setText(text); }

// The listener looks the handler up at each event, so it can be set or replaced after listen(); an
// empty one means the event is ignored.
void BrandScoreFrame::setOrientationChangeHandler(std::function<void(engine::OrientationEvent&)> handler) {
  orientationHandler_ = std::move(handler);
}

void BrandScoreFrame::listen() {
  // One listener at most, so a second call does not make the handler run twice per turn.
  if (orientationListener_) return;
  std::weak_ptr<BrandScoreFrame> self = std::static_pointer_cast<BrandScoreFrame>(ptr());
  orientationListener_ = engine::rt().addEventListener("orientation", [self](engine::Event& e) {
    auto s = self.lock();
    if (!s || !s->orientationHandler_) return false;
    if (auto* oe = dynamic_cast<engine::OrientationEvent*>(&e)) s->orientationHandler_(*oe);
    return false;
  });
}

void BrandScoreFrame::clean() {
  if (orientationListener_ && engine::Runtime::hasCurrent()) engine::rt().removeEventListener(orientationListener_);
  // Cleared so that the destructor does not remove it again and listen() can start anew.
  orientationListener_ = 0;
}

std::optional<engine::Handle> BrandScoreFrame::show(int kind, std::function<void()> callback) {
  toFront();
  setVisible(true);
  // Must come before animate(): a zoom in ends at the alpha it finds, and an earlier zoom out has
  // left that at 0.
  setAlpha(1);
  return animate(ptr(), kind, std::move(callback));
}

// The kind alone decides the direction, so pass a TO slide or ANIMATED_ZOOM_OUT. The frame is
// neither removed nor set invisible at the end; the callback is the place for that.
std::optional<engine::Handle> BrandScoreFrame::hide(int kind, std::function<void()> callback) {
  return show(kind, std::move(callback));
}

namespace zozuzade_ui {

std::shared_ptr<BrandScoreFrame> newScoreFrame(double x, double y, const std::string& captionText, int starCount,
                                               const std::vector<ScoreFrameButton>& descriptions) {
  auto f = std::make_shared<BrandScoreFrame>();
  f->name = "brandScoreFrame";
  f->bgImage = Picture(std::string(SCOREFRAME_IMG_SRC), 520, 600, 0, 0);
  const double W = f->bgImage->width(), H = f->bgImage->height();
  const double ox = -W / 2, oy = -H / 2;  // positions are from the frame's top-left corner
  f->bgImage->setPosition(ox, oy);
  f->insert(f->bgImage);

  f->starsGroup = engine::Group::make();
  double sx = 0;
  for (int i = 0; i < 3; ++i) {
    auto s = Picture(std::string(STAR_IMG_SRC), 80, 80, 0, 0);
    s->setPosition(sx, 0);
    sx += s->width() + 3;
    f->starsGroup->insert(s);
    f->stars.push_back(s);
  }
  // Measured before the group is moved, to centre the row: three stars 80 wide with 3 px gaps make
  // 246, so in a frame 520 wide the row starts 137 px from the left edge.
  auto sb = f->starsGroup->contentBounds();
  f->starsGroup->setPosition(ox + (W - sb.width()) / 2, oy + 7);
  f->insert(f->starsGroup);

  f->caption = engine::Text::make(captionText, "PSL-Omyim", 48);
  f->caption->setFillColor(0, 0, 0);
  f->caption->setPosition(ox + W / 2, oy + 125);
  // Keeps the caption's first place, (0, -175) in a 520 x 600 frame.
  f->xStart = f->caption->x(), f->yStart = f->caption->y();
  f->insert(f->caption);

  f->buttonGroup = engine::Group::make();
  double bx = 0;
  for (const auto& d : descriptions) {
    engine::ButtonOptions o;
    o.left = bx;
    o.top = 0;
    o.defaultFile = d.src;
    o.onRelease = [cb = d.onRelease](engine::ButtonEvent&) { SafeExecute(cb); };
    if (auto b = engine::Button::make(o)) {
      f->buttonGroup->insert(b);
      f->buttons.push_back(b);
    }
    // Steps by the description's width, not the picture's: widths of 100 put the buttons at 0,
    // 105, 210. A button that could not be made keeps its space but is not in `buttons`, so later
    // indices there shift down.
    bx += d.width + 5;
  }
  f->insert(f->buttonGroup);
  // An empty group has nothing to measure. Otherwise the row ends 30 px above the frame's bottom
  // edge.
  if (f->buttonGroup->numChildren() > 0) {
    auto bb = f->buttonGroup->contentBounds();
    f->buttonGroup->setPosition(ox + (W - bb.width()) / 2, oy + H - 30 - bb.height());
  }

  f->setStarCount(starCount);
  setThroughTouchPrevent(*f->buttonGroup);
  setThroughTouchPrevent(*f);
  engine::rt().stage().insert(f);
  f->setPosition(x, y);
  f->listen();
  f->toFront();
  return f;
}

std::shared_ptr<engine::Sprite> createMapWalker(const std::string& sequence, const std::string& sheetPath,
                                                int sheetWidth, int sheetHeight, int frameWidth, int frameHeight,
                                                double ms) {
  // Also guards the divisions below against zero.
  if (frameWidth <= 0 || frameHeight <= 0) return nullptr;
  engine::SheetOptions so;
  so.frameWidth = frameWidth;
  so.frameHeight = frameHeight;
  // Whole frames only: a 512 x 256 sheet with 128 x 128 frames gives 4 * 2 = 8, and a leftover
  // strip is ignored.
  so.numFrames = (sheetWidth / frameWidth) * (sheetHeight / frameHeight);
  so.sheetContentWidth = sheetWidth;
  so.sheetContentHeight = sheetHeight;
  auto sheet = engine::ImageSheet::make(sheetPath, so);
  if (!sheet) return nullptr;
  engine::SpriteSequence seq;
  seq.name = sequence;
  seq.start = 1;
  seq.count = so.numFrames;
  seq.time = ms;
  seq.loopCount = 0;
  auto s = engine::Sprite::make(sheet, {seq});
  if (!s) return nullptr;
  s->setSequence(sequence);
  // Handed over standing still and not yet placed; the caller positions it and starts it.
  s->pause();
  engine::rt().stage().insert(s);
  return s;
}

}  // namespace zozuzade_ui

// --- map group ------------------------------------------------------------------------

void EggButton::setStarCount(int n) {
  for (std::size_t i = 0; i < stars.size(); ++i) stars[i]->setVisible(static_cast<int>(i) < n);
}

namespace zozuzade_ui {

// Builds map number `map` from its picture and its XML file, where 3 means map3.png and map3.xml.
// Eggs and path points keep the file's order, which also decides which point belongs to which egg.
std::shared_ptr<MapGroup> newMapGroup(int map, std::function<void(EggButton&)> onEggRelease) {
  auto g = std::make_shared<MapGroup>();
  g->name = "mapGroup";
  const std::string n = std::to_string(map);
  g->mapImage = Picture(std::string(MAP_DIR) + "map" + n + ".png", 768, 1024, 0, 0);
  g->insert(g->mapImage);

  XmlRecord data = xmlLoader::loadXML("map" + n + ".xml");
  const std::string color = data.textOr("color", "");
  for (const XmlRecord* e : data.all("egg")) {
    auto egg = std::make_shared<EggButton>();
    egg->name = "egg";
    egg->letterStr = e->textOr("label", "");
    std::weak_ptr<EggButton> weak = egg;
    engine::ButtonOptions bo;
    bo.defaultFile = std::string(IMG_DIR) + "egg-" + color + ".png";
    // The egg owns this button, so the handler holds the egg weakly to avoid a cycle.
    bo.onRelease = [weak, onEggRelease](engine::ButtonEvent&) {
      if (auto s = weak.lock(); s && onEggRelease) onEggRelease(*s);
    };
    egg->button = engine::Button::make(bo);
    double eh = 150;  // the egg's height when its picture is missing
    if (egg->button) {
      egg->insert(egg->button);
      eh = egg->button->height();
    }
    // The letter: 2 px right of and 10 px above the egg's centre; ฎ ฏ ฐ sit
    // higher and ป ฝ ฟ ฬ lower, so that their tails stay on the egg.
    double ly = -10;
    const LetterCode code = CodeFromUTF8(egg->letterStr).value_or(0);
    // Starting from -10, ฐ (3600) ends at -22 and ป (3611) at 2.
    if (code >= 3598 && code <= 3600) ly -= 12;
    if (code == 3611 || code == 3613 || code == 3615 || code == 3628) ly += 12;
    egg->letter = engine::Text::make(egg->letterStr, std::string(PRIMARY_FONT), 150);
    egg->letter->setPosition(2, ly);
    egg->insert(egg->letter);

    egg->starGroup = engine::Group::make();
    egg->starBg = Picture("images/egg-star-bg.png", 96, 36, 0, 0);
    egg->starGroup->insert(egg->starBg);
    double sx = 0;
    for (int i = 0; i < 3; ++i) {
      auto s = Picture("images/egg-star.png", 32, 32, 0, 0);
      s->setPosition(sx, 0);
      s->setVisible(false);
      sx += s->width();
      egg->starGroup->insert(s);
      egg->stars.push_back(s);
    }
    auto sb = egg->starGroup->contentBounds();
    // The strip is centred under the letter and laps 10 px over the egg's lower edge: for an egg
    // 150 high it starts at y = 65.
    egg->starGroup->setPosition(-sb.width() / 2, eh / 2 - 10);
    egg->insert(egg->starGroup);

    egg->setPosition(number(*e, "x").value_or(0), number(*e, "y").value_or(0));
    g->insert(egg);
    g->eggs.push_back(egg);
  }

  std::size_t mission = 0;
  int index = 0;
  for (const XmlRecord* p : data.all("path")) {
    MapPathPoint pt;
    pt.x = number(*p, "x").value_or(0);
    pt.y = number(*p, "y").value_or(0);
    pt.type = p->textOr("type", "");
    pt.index = ++index;
    // The first mission point goes to the first egg, the second to the second, and so on. With the
    // types start, mission, turn, mission, egg 0 gets the point with index 2 and egg 1 the one
    // with index 4. Missions beyond the last egg stay plain path points.
    if (pt.type == "mission" && mission < g->eggs.size()) g->eggs[mission++]->path = pt;
    g->paths.push_back(pt);
  }
  // Point indices count from 1, so this is the first point, held at paths[0].
  g->pathIndex = 1;
  // The stars were hidden when made; every egg now shows three until the caller sets its real
  // count.
  for (auto& egg : g->eggs) egg->setStarCount(3);
  engine::rt().stage().insert(g);
  return g;
}

std::shared_ptr<ColorFrame> newColorFrame(const std::string& hex, double x, double y, double width, double height,
                                          double radius, double border) {
  auto f = std::make_shared<ColorFrame>();
  f->name = "colorFrame";
  f->body = engine::RoundedRect::make(width, height, radius);
  f->body->setAnchor(0, 0);
  f->body->setFillColor(ConvHexColorRGBA("ffffff"));
  f->insert(f->body);
  // The border is split between both sides: 10 leaves 5 px all round, while 5 gives an offset of 2
  // and so 2 px at the left and top, 3 px at the right and bottom.
  f->inner = engine::RoundedRect::make(width - border, height - border, radius);
  f->inner->setAnchor(0, 0);
  f->inner->setPosition(std::floor(border / 2), std::floor(border / 2));
  f->insert(f->inner);
  // Needs `inner`, so it comes after that has been made.
  f->setFrameColor(hex);
  f->setAnchorChildren(true);  // centred at (x, y)
  engine::rt().stage().insert(f);
  f->setPosition(x, y);
  return f;
}

}  // namespace zozuzade_ui

// Only the inner rectangle is coloured; at 0.66 opacity the white body shows through and lightens
// the colour.
void ColorFrame::setFrameColor(const std::string& hex) { inner->setFillColor(ConvHexColorRGBA(hex, 0.66)); }

}  // namespace ui
