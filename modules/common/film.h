#pragma once
// Ready-made display objects: the film rectangle (a dimming sheet that makes
// what lies above it modal), the photo-letter popup and the spinner group.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/display/container.h"
#include "engine/display/image.h"
#include "engine/display/shapes.h"
#include "engine/time/timers.h"
#include "modules/script/letter_data.h"

namespace spriteHelper {
class LetterSprite;
}

// --- film rectangle -----------------------------------------------------------

struct FilmOptions {
  std::string color = "000000";
  double duration = 300;  // ms of a fade
  bool keepAlive = false;  // hide fades it out but neither removes it nor stops its touches
  std::function<void(engine::TouchEvent&)> onTouch{}, onRelease{};
};

class FilmRect : public engine::Rect {
 public:
  using engine::Rect::Rect;
  double startAlpha = 0.5;  // the alpha show fades in to
  double duration = 300;
  bool keepAlive = false;
  std::function<void(engine::TouchEvent&)> onTouch, onRelease;  // replaceable at any time
  bool disabled = false;  // touches pass through
  engine::Handle transition;

  // Visible from alpha 0 to startAlpha over duration (a kit transition),
  // taking touches from its first frame on (until hide).
  void show(std::function<void()> onComplete = {});
  // Fades to 0 over time (default duration); removed at the end unless
  // keepAlive. The fade runs past a cancel of the kit's work, onComplete
  // does not (KitGated).
  void hide(std::function<void()> onComplete = {}, std::optional<double> time = std::nullopt);
  void disable() { disabled = true; }
  void enable() { disabled = false; }
  bool hasTouchListener() const { return listener_ != 0; }

 private:
  friend std::shared_ptr<FilmRect> CreateFilmRect(double, FilmOptions);
  engine::ListenerId listener_ = 0;
};

// fn wrapped for a completion of the engine's own transitions that stays
// the kit's work: it runs within ms (the transition's delay and time) unless
// the kit's work has been cancelled meanwhile. Null when fn is. A film's
// fade-out runs on the engine's own transitions, so a screen that cancels
// the kit's work as it opens or closes does not leave it half faded over
// the screens after it, while what was to follow it is cancelled with the
// kit's work.
std::function<void()> KitGated(std::function<void()> fn, double ms);

// Content-sized, centred on the content area, invisible, with its touch listener.
std::shared_ptr<FilmRect> CreateFilmRect(double alpha = 0.5, FilmOptions o = {});

// --- photo-letter popup -----------------------------------------------------------

struct PhotoLetterOptions {
  std::string writingLanguage = "TH";  // "TH", "LA", "JP", "KR", "EN" or "CN"
  engine::Group* view = nullptr;       // default the stage
  std::shared_ptr<FilmRect> filmRect{};  // default a new film at alpha 0.5 in view
  bool keepFilmRect = false;           // closing leaves the film untouched
  double delay = 0;                    // ms before the zoom
  std::function<void(engine::DisplayObject& target)> onCreate{};
  std::function<void()> onShowed{};
  std::function<void(engine::DisplayObject& target)> onSpritePlayed{};  // without it the OK button shows
  std::function<void(engine::DisplayObject& target)> onClose{};
};

class PhotoLetterPopup : public engine::Container {
 public:
  using engine::Container::Container;
  std::shared_ptr<engine::Image> frameImg;
  std::shared_ptr<spriteHelper::LetterSprite> photoSprite;
  std::shared_ptr<engine::DisplayObject> labelText, nameText, spellingText, translationText;
  std::shared_ptr<FilmRect> filmRect;  // set only when the popup made it
  std::shared_ptr<engine::DisplayObject> okButton;
  bool shouldRemove = false;

  // Closes it: cancels what the popup started (not the screen's work),
  // removes it and its OK button, hides its film, then onClose.
  void close();
  // Unless closing, pops the OK button in over 300 ms after delay ms.
  void showOkButton(double delay = 600);
  void show();

 private:
  friend std::shared_ptr<PhotoLetterPopup> ShowPhotoLetter(const LetterData&, PhotoLetterOptions);
  void track(engine::Handle h) { started_.push_back(h); }
  PhotoLetterOptions opt_;
  std::shared_ptr<FilmRect> film_;  // the film in use (own or given)
  std::vector<engine::Handle> started_;
};

// Builds the popup, calls onCreate, shows it and returns it. Needs a record
// with label and spelling; the name falls back to label.
std::shared_ptr<PhotoLetterPopup> ShowPhotoLetter(const LetterData& letter, PhotoLetterOptions o = {});

// --- spinner group -----------------------------------------------------------

class SpinnerGroup : public engine::Group {
 public:
  std::shared_ptr<engine::Image> loaderImg, arrowImg;
  void setFillColor(const std::string& hex);
  void play();  // turns loaderImg 3 degrees every frame
  void stop();
  bool isPlaying() const { return tick_ != 0; }
  // Plain engine transitions: cancelling the kit's work leaves them running.
  void hideAndStop(double time = 300);
  void showAndPlay(std::nullptr_t ignored = nullptr, double time = 300);

 protected:
  void onRemoved() override;

 private:
  engine::ListenerId tick_ = 0;
  engine::Handle fade_;
};

std::shared_ptr<SpinnerGroup> CreateSpinnerGroup(const std::string& arrowImage = "images/arrow-white-128.png");
