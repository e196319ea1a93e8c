#include "ui/game_ui.h"

#include <algorithm>
#include <map>

#include "engine/core/runtime.h"
#include "engine/display/image.h"
#include "engine/display/shapes.h"
#include "engine/native/device.h"
#include "foundation/device.h"
#include "foundation/hooks/log.h"
#include "foundation/hooks/sound.h"
#include "modules/common/layout.h"

namespace ui {

GameUi& game_ui() {
  static GameUi module;
  return module;
}

VisibleRect VisibleArea() {
  const ContentRect& b = ContentBounds();
  if (b.width > 0 && b.height > 0) return {b.left, b.top, b.right, b.bottom};
  auto& r = engine::rt();
  return {0, 0, static_cast<double>(r.contentWidth()), static_cast<double>(r.contentHeight())};
}

std::shared_ptr<engine::DisplayObject> MenuBackground() {
  const double w = engine::rt().contentWidth(), h = engine::rt().contentHeight();
  const bool tablet = engine::screenClassOf(static_cast<int>(w), static_cast<int>(h)) == engine::ScreenClass::Tablet;
  auto img = engine::Image::make(tablet ? "images/main-menu@ipad.png" : "images/main-menu@phone.png");
  if (!img) img = engine::Image::make("images/main-menu.png");
  // A picture smaller than the screen is no background (the chart ships a
  // menu icon as "images/main-menu.png"): the plain sky instead. A background
  // covers the screen, its ground on the screen's bottom edge (a taller screen
  // shows more of its sky, a wider one crops its sides).
  if (img && img->width() >= 300) {
    const double s = std::max(w / img->width(), h / img->height());
    img->setXScale(s), img->setYScale(s);
    img->setAnchor(0.5, 1);
    img->setPosition(w / 2, h);
    return img;
  }
  auto r = engine::Rect::make(w, h);
  r->setFillGradient(ConvHexColorRGBA("9fdcf5"), ConvHexColorRGBA("e8f7fd"));
  r->setAnchor(0, 0);
  return r;
}

double FrameScale() {
  auto& r = engine::rt();
  return engine::screenClassOf(r.contentWidth(), r.contentHeight()) == engine::ScreenClass::Wide
             ? r.contentWidth() / 640.0
             : 1.0;
}

double NotchBand() {
  auto& r = engine::rt();
  return r.contentHeight() > 2.0 * r.contentWidth() ? 95.0 : 0.0;
}

VisibleRect SafeArea() {
  VisibleRect v = VisibleArea();
  v.top += NotchBand();
  return v;
}

bool IsWideScreen() {
  const auto& d = engine::device();
  return engine::screenClassOf(d.pixelWidth, d.pixelHeight) != engine::ScreenClass::Tablet;
}

namespace {
// Channel -> generation of the loop running there; a completion of an older
// generation (the channel was stopped or given a new loop) does not replay.
std::map<int, std::uint64_t>& loops() {
  static std::map<int, std::uint64_t> m;
  return m;
}

void playLoopStep(int soundId, int channel, std::uint64_t gen) {
  auto& p = hooks::sound().soundPlayer;
  if (!p) return;
  p->playOnChannel(soundId, channel, [soundId, channel, gen] {
    if (loops()[channel] == gen) playLoopStep(soundId, channel, gen);
  });
}
}  // namespace

void LoopEffect(int soundId, int channel) {
  auto gen = ++loops()[channel];
  playLoopStep(soundId, channel, gen);
}

void StopLoop(int channel) {
  ++loops()[channel];
  if (auto& p = hooks::sound().soundPlayer) p->stopChannel(channel);
}

void PlayOnChannel(int soundId, int channel) {
  if (auto& p = hooks::sound().soundPlayer) p->playOnChannel(soundId, channel, {});
}

}  // namespace ui

#include "engine/display/text.h"
#include "foundation/constants.h"
#include "modules/common/sprite_helper.h"
#include "modules/script/utf8.h"

namespace ui {

std::shared_ptr<engine::DisplayObject> LetterPicture(LetterCode code, bool withSound) {
  std::string ch = CodeToUTF8(code);
  if (ch.empty()) return nullptr;
  try {
    if (auto s = spriteHelper::newSpriteFromLetter(code, withSound)) return s;
  } catch (const std::exception& e) {
    dbg(std::string("no picture for a letter: ") + e.what());
  }
  auto t = engine::Text::make(ch, std::string(PRIMARY_FONT), 200);
  t->setFillColor(0.25, 0.25, 0.3);
  return t;
}

}  // namespace ui
