#pragma once
// Sprite factories and the sprite registry.
//
// Every animated sprite made by newSprite, newSpriteFromSheet and
// newSpriteFromLetter is entered in one registry, so that a screen can
// remove, skip, pause or resume them all at once. The bulk operations walk
// it from the newest to the oldest and drop entries as they go; a sprite its
// screen removed in another way (with its parent group) is simply dropped.
//
// A helper sprite is a group holding the engine sprite (`sprite`) centred on
// its origin; a letter without a picture holds a text instead (isText).

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/display/display_object.h"
#include "engine/display/sprite.h"
#include "engine/display/text.h"
#include "engine/time/timers.h"
#include "foundation/values.h"
#include "sprites/consonant_sheets.h"

namespace engine::audio {
struct Sound;
}

namespace spriteHelper {

class HelperSprite : public engine::Group {
 public:
  std::shared_ptr<engine::Sprite> sprite;   // null for a text letter
  std::shared_ptr<engine::ImageSheet> sheet;
  int frameCount = 0;
  std::string imagePath;
  bool removedMark = false;  // isRemoved of the registry: removed through clean or removeSelfAndSheet
  bool animating = false;
  bool shouldResume = false;

  // Removes the sprite and disposes its sheet, once; a second call does nothing.
  void removeSelfAndSheet();
  void removeSheet() { sheet.reset(); }
  virtual void skip() {}
  // False when it cannot pause (a text letter).
  virtual bool pauseSprite();
  virtual void resumeSprite();
};

struct StripOptions {
  std::string name = "default";  // the one sequence's name
  std::string imagePath;
  int imageWidth = 0, imageHeight = 0;
  int frameWidth = 0, frameHeight = 0;
  double msPerFrame = 1000;  // ms of one pass over all frames
};
// A strip cut as a uniform grid, looping for ever once played; shows frame
// 1 without playing. Null when the picture is missing.
std::shared_ptr<HelperSprite> newSprite(const StripOptions& o);

// One frame of a packed sheet, not registered; null when the picture is
// missing or the sheet does not hold the frame.
std::shared_ptr<engine::Image> newSpriteFromTexturePacker4Sheet(const std::string& imagePath,
                                                                const std::string& sheetModuleName,
                                                                const std::string& frameName);

// The engine's sheet options for a sheet description's frames.
engine::SheetOptions SheetOptionsOf(const sprites::SheetDescription& d);

// A frame strip over every frame of a sheet description (registered).
std::shared_ptr<HelperSprite> newSpriteFromSheet(const std::string& imagePath, const sprites::SheetDescription& d);

struct PlayOptions {
  bool noSound = false;
  std::function<void()> onComplete{};
  bool reloading = false;  // 1000 ms after the end, back to the first frame, then onComplete
};

class LetterSprite : public HelperSprite {
 public:
  long id = 0;
  std::string imgSrc;  // "sprites/<code>.png"
  std::optional<std::string> pronoun, spelling;
  double soundDelay = 0;  // ms
  bool isText = false;
  double rectX = 0, rectY = 0;
  int loopCount = 0;  // loops seen in the current run
  int startFrame = 1, stopFrame = 1, letterStartFrame = 1, letterStopFrame = 1;
  int dataLoopCount = 0;  // the letter data's loopCount
  std::function<void()> onComplete;
  bool reloading = false;
  std::shared_ptr<engine::audio::Sound> effect;  // "sounds/effects/<code>.mp3", when loaded

  void playSprite(PlayOptions o = {});
  void reload(std::optional<double> delayMs, std::function<void()> onDone);
  void skip() override;
  void stopSound();
  bool pauseSprite() override;
  void resumeSprite() override;

 protected:
  void onRemoved() override;

 private:
  friend std::shared_ptr<LetterSprite> newSpriteFromLetter(LetterCode code, bool withSound);
  void watch();
  void unwatch();
  void endRun();
  engine::ListenerId tick_ = 0;
  int lastFrame_ = 0;
  bool moved_ = false;
  engine::Handle soundTimer_;
};

// A letter's animation from its data ("data/<code>.xml"), picture
// ("sprites/<code>.png") and sheet data ("sprites.<code>", or a strip of
// square frames as high as the picture); a text of the letter when it has
// no picture. Throws as LoadLetterData does for a letter without data.
std::shared_ptr<LetterSprite> newSpriteFromLetter(LetterCode code, bool withSound);

// The registry and its bulk operations.
std::vector<std::weak_ptr<HelperSprite>>& registry();
void clean();
void skipAllSprites();
void pauseAllSprites();
void resumeAllSprites();

}  // namespace spriteHelper

namespace vsprite {
// A still sprite over all frames of the sheet module "sprites.<name>" with
// the picture "sprites/<name>.png"; frame 1 shown. Each owns its sheet.
// Nothing without a name or for an unknown sheet.
std::shared_ptr<spriteHelper::HelperSprite> New(const std::string& name);
}  // namespace vsprite
