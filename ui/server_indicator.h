#pragma once
// The server activity indicator: a small dark pill near the bottom of the
// screen with an icon and a message of the current kind (loading, saving,
// cancelling, switching the language, a request) whose trailing dots run
// while the work goes on, then a tick or a cross with the result message and
// a quick fade-out. The game entry makes one for the whole run
// (game_ui().createLoadIndicator()).
//
// Callers: setPosition, optionally a new y, setLoadType, a new onHide, show;
// then loaded or fail when the server answers (hide for a plain message).
//
// A failure is remembered in isError until the next animated show (or until
// a caller clears it): a late loaded() after fail() is ignored, so a success
// that comes after a time-out never shows "loaded" over the failure.
//
// The indicator keeps one timer (the dots ticker or the hide delay); its
// timers and transitions go through the kit, so a screen that pauses or
// cancels all of the kit's work takes them along.

#include <functional>
#include <memory>
#include <string>

#include "engine/display/display_object.h"
#include "engine/display/shapes.h"
#include "engine/time/timers.h"
#include "modules/script/thai_text.h"

namespace ui {

class ServerIndicator : public engine::Group {
 public:
  ServerIndicator();
  ~ServerIndicator() override;

  // --- fields --------------------------------------------------------------
  std::shared_ptr<ThaiText> text;
  std::shared_ptr<engine::RoundedRect> background;
  std::shared_ptr<engine::Group> iconGroup;
  std::shared_ptr<engine::DisplayObject> okImage, errorImage;
  int loadType = 1;  // INDICATOR_LOADING .. INDICATOR_RECEIVE
  // Run with the indicator when a fade-out ends; callers replace it before each use.
  std::function<void(ServerIndicator&)> onHide;
  bool isError = false;
  engine::Handle timer;  // the dots ticker or the hide delay
  int loadCounter = 0;   // dots the ticker shows next, 0..3
  std::string align;     // last alignment given to setPosition; empty until then

  // --- operations ----------------------------------------------------------
  using engine::DisplayObject::setPosition;
  // "center" (x to the content's centre, y kept), "bottomLeft" or
  // "bottomRight" (15 px from the visible edges); the pill's centre becomes
  // its position. Any other value moves nothing.
  void setPosition(const std::string& alignment);
  // Shows text (Thai-corrected); unless keepBackground the background is
  // rebuilt as wide as the text plus 57 + extraWidth px.
  void setText(const std::string& text, double extraWidth = 0, bool keepBackground = false);
  // Fades out over 200 ms, then runs the onHide set now.
  void hide();
  // Tick and the finished kind's message; hides ms later. Ignored after fail.
  void loaded(double ms = 2000);
  // Cross and the failure message, isError set; hides ms later.
  void fail(double ms = 2000);
  void setLoadType(int kind);
  // Top-left corner to (x, y); a missing coordinate keeps its value.
  void setLocation(std::optional<double> x, std::optional<double> y);
  // Pops in over 200 ms with the message of loadType; running dots unless isStatic.
  void show(bool isStatic = false);
  void loading();
  // Stops the timer and shows the message without dots.
  void unload();

  // The message of a kind in the current language.
  static std::string message(int kind);

 private:
  void placeTopLeftAnchor();
  void placeCentreAnchor();
  engine::Handle trans_;
};

}  // namespace ui
