#pragma once
// The main menu's settings panel: the music and effects volumes (heard at
// once while the sliders move), the point display of the writing game, the
// subtitles, the language, the social connection, the frame-rate overlay
// and the version. It slides in from the right over the menu film and
// takes every touch that falls on it.
//
// The controls change only the live volumes; the settings record is written
// when the panel closes (by its close button, the back key or a touch on
// the film), or, all keys together, when the language selector changes,
// which rebuilds the panel in place in the new language. Only the close
// button then switches the game to a changed language (the menu is rebuilt
// through the re-entry scene); the other ways out leave the screens in the
// old language until the next switch or start.
//
// The panel is laid out on its board picture (575 x 560 px), whose centre
// is the panel's origin.

#include <functional>
#include <memory>
#include <string>

#include "engine/display/display_object.h"
#include "engine/display/text.h"
#include "engine/time/timers.h"
#include "foundation/language.h"

namespace engine {
class Slider;
class Rect;
}  // namespace engine
namespace ui {
class Button;
class OptionSelector;
}  // namespace ui

namespace shell {

struct SettingsTexts;

class SettingsPanel : public engine::Group {
 public:
  static constexpr double kWidth = 575, kHeight = 560;

  // Built hidden, in the settings record's language, with the saved values.
  // onClose: the close button; onConnection: the connection button;
  // onLanguage: the language selector changed (the record already holds it).
  struct Actions {
    std::function<void()> onClose, onConnection, onLanguage;
  };
  static std::shared_ptr<SettingsPanel> New(Actions a);

  // Slides in from just off the right edge (after 33 ms, in 600 ms), then onShown.
  void show(std::function<void()> onShown = {});
  // Shows at its resting place at once (a panel rebuilt in another language).
  void refresh();
  // Slides out to the right (600 ms), then done.
  void slideOut(std::function<void()> done);
  // Takes the controls' values into the settings record (not saved).
  void takeValues() const;

  // Where the panel rests: its right edge 2 px beyond the visible area's,
  // centred on the content (a tablet: its top 80 px below the visible top).
  static double restX();
  static double restY();

  std::shared_ptr<engine::DisplayObject> background, networkIcon;
  std::shared_ptr<engine::Slider> bgmSlider, sfxSlider;
  std::shared_ptr<engine::Rect> bgmBar, sfxBar;  // stand in for the sliders until they show
  std::shared_ptr<ui::OptionSelector> displayOption, subtitleOption, languageOption;
  std::shared_ptr<ui::Button> closeButton, overlayButton, connectionButton;
  std::shared_ptr<engine::Text> title, connectionCaption, version;
  bool closing = false;  // sliding out

 private:
  void build(Actions a);
  // The panel's parts, in the order they stand one over the other.
  void buildBackground();
  void buildHeader(std::function<void()> onClose);
  void buildVolumeRows();
  void buildDividers();
  void buildSelectors(std::function<void()> onLanguage);
  void buildConnectionRow(std::function<void()> onConnection);
  void buildVersion();
  void scheduleReveal();
  Language lang_ = Language::Thai;  // the settings record's language when built
  engine::Handle slide_, reveal_;
};

}  // namespace shell
