/*
 * Makes groups that each hold one animated sprite, built from a strip, a sheet description or a
 * letter's data, and pauses, resumes, skips or removes them in bulk. The builders of such groups
 * go through wrap, which joins sheet, sprite and group. Those in spriteHelper then enter the group
 * in a registry of weak references, which the bulk functions walk; vsprite::New does not. A letter
 * run starts in playSprite, is followed frame by frame by watch and finishes in endRun, unless
 * skip cuts it short.
 */
#include "modules/common/sprite_helper.h"

#include <algorithm>

#include "engine/core/numeric.h"
#include "engine/core/runtime.h"
#include "engine/display/image.h"
#include "foundation/constants.h"
#include "foundation/hooks/log.h"
#include "foundation/hooks/sound.h"
#include "modules/script/letter_data.h"
#include "modules/script/utf8.h"

namespace spriteHelper {

namespace {

}  // namespace

// Frames are copied in the order of the description, so a frame index found there means the same
// frame in the sheet. Source values that are absent become 0.
engine::SheetOptions SheetOptionsOf(const sprites::SheetDescription& d) {
  engine::SheetOptions o;
  for (const auto& f : d.frames) {
    engine::SheetFrame sf;
    sf.x = f.x, sf.y = f.y, sf.width = f.width, sf.height = f.height;
    sf.sourceX = f.sourceX.value_or(0), sf.sourceY = f.sourceY.value_or(0);
    sf.sourceWidth = f.sourceWidth.value_or(0), sf.sourceHeight = f.sourceHeight.value_or(0);
    o.frames.push_back(sf);
  }
  o.sheetContentWidth = d.sheetContentWidth;
  o.sheetContentHeight = d.sheetContentHeight;
  return o;
}

namespace {

// Gives null when the sprite cannot be made; h then has its sheet but no sprite, and nothing was
// inserted. newSpriteFromLetter relies on this: it ignores the result and tests the sprite field.
template <class T>
std::shared_ptr<T> wrap(std::shared_ptr<T> h, std::shared_ptr<engine::ImageSheet> sheet,
                        std::vector<engine::SpriteSequence> seqs) {
  h->sheet = sheet;
  h->sprite = engine::Sprite::make(sheet, std::move(seqs));
  if (!h->sprite) return nullptr;
  h->frameCount = sheet->numFrames();
  h->insert(h->sprite);
  return h;
}

// A leading number is enough: "12 ms" reads as 12. A missing text, or one that does not start with
// a number, gives def.
int toInt(const std::optional<std::string>& s, int def) {
  if (!s) return def;
  try {
    return engine::checkedCast(std::stod(*s), def);
  } catch (...) {
    return def;
  }
}

}  // namespace

// Weak references, so being listed does not keep a sprite alive. Entries of sprites that are gone
// stay until walk or clean drops them.
std::vector<std::weak_ptr<HelperSprite>>& registry() {
  static std::vector<std::weak_ptr<HelperSprite>> r;
  return r;
}

// The mark is set before anything else, so a second call, even one made while removeSelf is
// running, does nothing. walk also drops marked entries.
void HelperSprite::removeSelfAndSheet() {
  if (removedMark) return;
  removedMark = true;
  if (sprite) sprite->pause();
  removeSelf();
  sheet.reset();
}

// False means there is no sprite to pause; pauseAllSprites uses this to drop the entry.
bool HelperSprite::pauseSprite() {
  if (!sprite) return false;
  sprite->pause();
  return true;
}

void HelperSprite::resumeSprite() {
  if (sprite) sprite->play();
}

std::shared_ptr<HelperSprite> newSprite(const StripOptions& o) {
  // Must come before the divisions below, which need sizes above 0.
  if (o.frameWidth <= 0 || o.frameHeight <= 0) return nullptr;
  engine::SheetOptions so;
  so.frameWidth = o.frameWidth;
  so.frameHeight = o.frameHeight;
  // Columns times rows: a 400 by 200 image with frames of 100 by 100 has 4 * 2 = 8 frames.
  so.numFrames = (o.imageWidth / o.frameWidth) * (o.imageHeight / o.frameHeight);
  auto sheet = engine::ImageSheet::make(o.imagePath, so);
  if (!sheet) return nullptr;
  engine::SpriteSequence seq;
  seq.name = o.name;
  seq.start = 1;
  seq.count = so.numFrames;
  seq.time = o.msPerFrame;
  seq.loopCount = 0;
  auto h = wrap(std::make_shared<HelperSprite>(), sheet, {seq});
  if (!h) return nullptr;
  h->imagePath = o.imagePath;
  registry().push_back(h);
  return h;
}

// Gives a plain image of one frame, outside the registry, so the bulk functions do not reach it.
// An unknown module, an unknown frame name and a sheet that cannot be made all give null.
std::shared_ptr<engine::Image> newSpriteFromTexturePacker4Sheet(const std::string& imagePath,
                                                                const std::string& sheetModuleName,
                                                                const std::string& frameName) {
  const sprites::SheetData* module = sprites::sheetDataModule(sheetModuleName);
  if (!module) return nullptr;
  auto frame = module->getFrameIndex(frameName);
  if (!frame) return nullptr;
  auto sheet = engine::ImageSheet::make(imagePath, SheetOptionsOf(module->getSheet()));
  return sheet ? engine::Image::make(sheet, *frame) : nullptr;
}

// One sequence covers all frames of the sheet. Unlike vsprite::New, this registers the sprite and
// does not pause it.
std::shared_ptr<HelperSprite> newSpriteFromSheet(const std::string& imagePath, const sprites::SheetDescription& d) {
  auto sheet = engine::ImageSheet::make(imagePath, SheetOptionsOf(d));
  if (!sheet) return nullptr;
  engine::SpriteSequence seq;
  seq.name = "default";
  seq.count = sheet->numFrames();
  seq.time = 1;
  auto h = wrap(std::make_shared<HelperSprite>(), sheet, {seq});
  if (!h) return nullptr;
  h->imagePath = imagePath;
  registry().push_back(h);
  return h;
}

// --- letter sprites -----------------------------------------------------------

std::shared_ptr<LetterSprite> newSpriteFromLetter(LetterCode code, bool withSound) {
  const LetterData data = LoadLetterData(code);
  const std::string c = std::to_string(code);
  // The letter data holds its numbers as optional texts; each has a default here, so a letter with
  // incomplete data can still be built.
  const int time = toInt(data.time, 1000);
  const int loop = toInt(data.loop, 0);
  auto ls = std::make_shared<LetterSprite>();
  ls->id = code;
  ls->imgSrc = "sprites/" + c + ".png";
  ls->imagePath = ls->imgSrc;
  ls->dataLoopCount = toInt(data.loopCount, 0);
  ls->startFrame = toInt(data.startFrame, 1);
  ls->stopFrame = toInt(data.stopFrame, 1);
  // The frames of rest: reload returns to the first and skip jumps to the second, whereas
  // playSprite and watch use startFrame and stopFrame.
  ls->letterStartFrame = ls->startFrame;
  ls->letterStopFrame = ls->stopFrame;
  if (engine::canLoadImage(ls->imgSrc)) {
    // The sheet data of "sprites.<code>", or square frames as high as the picture.
    std::shared_ptr<engine::ImageSheet> sheet;
    if (const auto* module = sprites::sheetDataModule("sprites." + c)) {
      sheet = engine::ImageSheet::make(ls->imgSrc, SheetOptionsOf(module->getSheet()));
      // front() needs a description with at least one frame. The offsets are halved: a sourceX of
      // 30 gives a rectX of 15, an absent one gives 0.
      const auto& f0 = module->getSheet().frames.front();
      ls->rectX = f0.sourceX.value_or(0) / 2.0;
      ls->rectY = f0.sourceY.value_or(0) / 2.0;
    } else if (auto pic = engine::Image::make(ls->imgSrc)) {
      engine::SheetOptions so;
      // A picture of 1000 by 200 is cut into frames of 200 by 200.
      so.frameWidth = so.frameHeight = static_cast<int>(pic->naturalHeight());
      sheet = engine::ImageSheet::make(ls->imgSrc, so);
    }
    if (sheet) {
      engine::SpriteSequence seq;
      // playSprite selects the sequence by the decimal text of id, so this name has to stay the
      // same text.
      seq.name = c;
      seq.count = sheet->numFrames();
      seq.time = time;
      seq.loopCount = loop;
      wrap(ls, sheet, {seq});
    }
  }
  // Without a sprite, whether the picture, the sheet or the sprite itself failed, the letter is
  // shown as text.
  if (ls->sprite) {
    ls->sprite->setFrame(ls->startFrame);
    ls->sprite->pause();
    // The handler is kept by the sprite, which the letter owns. A strong reference here would form
    // a cycle and keep both alive for good.
    std::weak_ptr<LetterSprite> weak = ls;
    ls->sprite->onSprite([weak](engine::SpriteEvent& e) {
      if (auto self = weak.lock(); self && e.phase == "loop") ++self->loopCount;
      return false;
    });
  } else {
    auto t = engine::Text::make(CodeToUTF8(code), std::string(PRIMARY_FONT), 500);
    ls->insert(t);
    ls->isText = true;
  }
  ls->pronoun = data.pronoun;
  ls->spelling = data.spelling;
  // A number is taken as it is and a text is parsed; a text that cannot be parsed leaves
  // soundDelay at its initial value.
  if (const auto* d = std::get_if<double>(&data.soundDelay)) ls->soundDelay = *d;
  else
    try {
      ls->soundDelay = std::stod(std::get<std::string>(data.soundDelay));
    } catch (...) {
    }
  if (withSound && hooks::sound().soundPlayer) ls->effect = hooks::sound().soundPlayer->loadSound("sounds/effects/" + c + ".mp3");
  registry().push_back(ls);
  return ls;
}

void LetterSprite::playSprite(PlayOptions o) {
  // A call during a run is ignored, and its onComplete is dropped with it. endRun and skip clear
  // the flag.
  if (animating) return;
  animating = true;
  if (effect && !o.noSound && hooks::sound().soundPlayer && engine::Runtime::hasCurrent()) {
    // The letter or the sound player may be gone when the delay ends, so the timer holds only a
    // weak reference to the letter and checks both again.
    std::weak_ptr<engine::DisplayObject> weak = weak_from_this();
    auto sound = effect;
    soundTimer_ = engine::rt().timers().performWithDelay(soundDelay, [weak, sound] {
      if (weak.expired() || !hooks::sound().soundPlayer) return;
      hooks::sound().soundPlayer->playEffect(sound, EFX_CHANNEL, {});
    });
  }
  if (!sprite) return;  // a text letter stays animating
  // Loops counted earlier would otherwise count towards dataLoopCount and could end this run too
  // soon.
  loopCount = 0;
  sprite->setSequence(std::to_string(id));
  sprite->setFrame(startFrame);
  sprite->play();
  shouldResume = false;
  onComplete = o.onComplete;
  reloading = o.reloading;
  watch();
}

void LetterSprite::watch() {
  // Ensures that a letter has at most one frame listener.
  unwatch();
  if (!engine::Runtime::hasCurrent()) return;
  lastFrame_ = sprite->currentFrame();
  moved_ = false;
  // The listener captures a bare this, so the weak reference must be tested before any member is
  // touched.
  std::weak_ptr<engine::DisplayObject> weak = weak_from_this();
  tick_ = engine::rt().addEnterFrame([this, weak](engine::FrameEvent&) {
    if (weak.expired() || !sprite) return;
    const int f = sprite->currentFrame();
    if (f != lastFrame_) moved_ = true, lastFrame_ = f;
    // moved_ matters when a run starts on its stop frame: with start 1, stop 1 and dataLoopCount 0
    // it would otherwise end on the first tick. As it is, the frame must change and come back to
    // 1. With a dataLoopCount of 2, the stop frame is passed over until two loops have been
    // counted.
    if (moved_ && loopCount >= dataLoopCount && f == stopFrame) endRun();
  });
}

void LetterSprite::unwatch() {
  if (tick_ && engine::Runtime::hasCurrent()) engine::rt().removeEnterFrame(tick_);
  tick_ = 0;
}

void LetterSprite::endRun() {
  unwatch();
  loopCount = 0;
  sprite->pause();
  animating = false;
  // Copied first, and animating is already false, so the callback may call playSprite again, which
  // overwrites onComplete.
  auto done = onComplete;
  // With reloading, the callback waits for the reset to the first frame 1000 ms later; otherwise
  // it runs now and the sprite stays on its stop frame.
  if (reloading) reload(1000, done);
  else if (done) done();
}

// Without a delay, or without a runtime, the reset and onDone happen within the call. A delayed
// one runs on the kit, so cancelling the kit's work drops both.
void LetterSprite::reload(std::optional<double> delayMs, std::function<void()> onDone) {
  std::weak_ptr<engine::DisplayObject> weak = weak_from_this();
  auto body = [this, weak, onDone] {
    if (weak.expired()) return;
    loopCount = 0;
    if (sprite) sprite->setFrame(letterStartFrame), sprite->pause();
    if (onDone) onDone();
  };
  if (delayMs && engine::Runtime::hasCurrent()) engine::rt().kit().performWithDelay(*delayMs, body);
  else body();
}

// Ends the run on the letter's last frame without calling onComplete and without a reload.
void LetterSprite::skip() {
  unwatch();
  if (sprite) {
    sprite->pause();
    sprite->setFrame(letterStopFrame);
    sprite->pause();
  }
  loopCount = 0;
  animating = false;
}

void LetterSprite::stopSound() {
  // Stops the whole channel, so any other effect playing on it ends too.
  if (hooks::sound().soundPlayer) hooks::sound().soundPlayer->stopChannel(EFX_CHANNEL);
}

bool LetterSprite::pauseSprite() {
  if (!sprite) return false;
  // The frame listener stays in place during a pause, so resumeSprite only has to play.
  sprite->pause();
  return true;
}

void LetterSprite::resumeSprite() {
  if (!sprite) return;
  sprite->play();
}

void LetterSprite::onRemoved() {
  // The listener and the pending sound are stopped before the base class does its part; a letter
  // removed during its sound delay stays silent.
  unwatch();
  if (soundTimer_ && engine::Runtime::hasCurrent()) engine::rt().timers().cancel(soundTimer_);
  HelperSprite::onRemoved();
}

// --- bulk operations ------------------------------------------------------------

namespace {
// Calls fn on each live entry, newest first; drops gone and removed ones.
// fn returns false to drop the entry.
template <class F>
void walk(F fn) {
  auto& reg = registry();
  // Counting down lets an entry be erased in passing: only entries already visited move. With
  // three entries i takes 2, 1, 0; with none the body does not run.
  for (std::size_t i = reg.size(); i-- > 0;) {
    auto s = reg[i].lock();
    bool keep = s && !s->removedMark && !s->isRemoved();
    if (keep) keep = fn(*s);
    if (!keep) reg.erase(reg.begin() + static_cast<std::ptrdiff_t>(i));
  }
}
}  // namespace

void clean() {
  auto& reg = registry();
  // Does not use walk, which would drop sprites already off the display without calling anything
  // on them; here they still give up their sheet.
  for (std::size_t i = reg.size(); i-- > 0;)
    if (auto s = reg[i].lock(); s && !s->removedMark) s->removeSelfAndSheet();
  reg.clear();
}

void skipAllSprites() {
  walk([](HelperSprite& s) {
    if (s.animating) s.skip();
    return true;
  });
}

void pauseAllSprites() {
  walk([](HelperSprite& s) {
    if (!s.animating) return true;
    if (!s.pauseSprite()) {
      s.removedMark = true;
      return false;
    }
    // Only sprites that were animating get the mark, so resumeAllSprites leaves those at rest
    // alone.
    s.shouldResume = true;
    return true;
  });
}

void resumeAllSprites() {
  walk([](HelperSprite& s) {
    if (s.shouldResume) {
      s.resumeSprite();
      s.shouldResume = false;
    }
    return true;
  });
}

}  // namespace spriteHelper

namespace vsprite {

namespace {
// Its removal is logged with its picture, and disposes its own sheet.
class StillSprite : public spriteHelper::HelperSprite {
 protected:
  void onRemoved() override {
    dbg("Remove Sprite: " + imagePath);
    spriteHelper::HelperSprite::onRemoved();
    removeSheet();
  }
};
}  // namespace

// Gives a still picture on frame 1, or null when the name is empty, the sheet module is unknown or
// the sheet or sprite cannot be made. It is not registered, so spriteHelper::clean does not remove
// it; its owner has to.
std::shared_ptr<spriteHelper::HelperSprite> New(const std::string& name) {
  if (name.empty()) return nullptr;
  const sprites::SheetData* module = sprites::sheetDataModule("sprites." + name);
  if (!module) return nullptr;
  const std::string path = "sprites/" + name + ".png";
  auto sheet = engine::ImageSheet::make(path, spriteHelper::SheetOptionsOf(module->getSheet()));
  if (!sheet) return nullptr;
  engine::SpriteSequence seq;
  seq.name = "default";
  seq.count = sheet->numFrames();
  seq.time = 1;
  std::shared_ptr<spriteHelper::HelperSprite> h =
      spriteHelper::wrap(std::make_shared<StillSprite>(), sheet, {seq});
  if (!h) return nullptr;
  h->imagePath = path;
  h->sprite->setFrame(1);
  h->sprite->pause();
  return h;
}

}  // namespace vsprite
