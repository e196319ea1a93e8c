#pragma once
// A chart card: one record of a chart, large in the middle, its names and
// sounds in the corners, a class badge and, for consonants, a picture.
//
// A tap speaks the item; when the clip ends a consonant cross-fades from its
// symbol to its picture (in photo mode from the picture to the symbol) and
// starts back 1800 ms later; a numeral shows its Arabic digit and starts back
// 1500 ms later. The fades start 100 ms late (consonants) and last 500 ms.
// These delays and fades run on the timer and transition kit, so the chart's
// cancel-all stops them midway; the chart then resets every card still
// playing. An item without a clip comes back to rest at once.
//
// View modes: 1 symbol, 2 photo, 3 hybrid (the picture at 0.125 behind the
// symbol). Cards without a picture ignore the view mode.

#include <functional>
#include <memory>
#include <string>

#include "chart/chart_data.h"
#include "chart/speech.h"
#include "engine/display/display_object.h"

namespace chart {

class ChartCard : public engine::Group {
 public:
  static constexpr double kAfterDelayMs = 100;   // consonant fades start late
  static constexpr double kFadeMs = 500;
  static constexpr double kPhotoHoldMs = 1800;   // from the end of the speech to the fade back
  static constexpr double kDigitHoldMs = 1500;
  static constexpr double kFocusAlpha = 0.33;

  ChartCard() = default;
  static std::shared_ptr<ChartCard> make() { return std::make_shared<ChartCard>(); }

  // What the card is.
  ChartKind kind = ChartKind::Consonants;
  Utterance utterance;  // what a tap says (tone marks speak as vowels)
  std::string cls = "all";
  int index = 0;
  double cardWidth = 0, cardHeight = 0;

  // Its parts (null when the card has none); CardTexts says what each text holds.
  engine::DisplayObjectPtr base;         // the nine-slice card
  engine::DisplayObjectPtr thaiNameTxt;  // top left: the name in Thai
  engine::DisplayObjectPtr meaningTxt;   // top right: the English key word or name
  engine::DisplayObjectPtr line;         // the rule under the two top texts
  engine::DisplayObjectPtr symbolTxt;    // the large letter, form, mark or numeral
  engine::DisplayObjectPtr digitTxt;     // numerals: the Arabic digit, hidden at rest
  engine::DisplayObjectPtr rtgsNameTxt;  // bottom centre: the name in RTGS letters
  engine::DisplayObjectPtr badge;        // bottom left: the class word on its colour
  engine::DisplayObjectPtr soundTxt;     // bottom right: the sounds, the IPA or the RTGS reading
  engine::DisplayObjectPtr photo;        // consonants: the picture, once loaded
  engine::DisplayObjectPtr focusRect;    // the highlight, made on first use
  // Makes the highlight on first use.
  std::function<engine::DisplayObjectPtr()> makeFocusRect;

  // Reads the saved view mode; given by the chart screen.
  std::function<int()> savedMode;
  // Says the utterance; given by the chart screen. Without one a tap only
  // highlights the card.
  std::shared_ptr<Speaker> speaker;

  bool playing = false;
  bool active = false;  // a touch may still become a tap
  bool enabled = true;

  std::function<void()> onSwipeLeft, onSwipeRight;
  std::function<void()> onRelease;  // default: play()
  // Hands a vertical drag to the chart's scroll view.
  std::function<void(engine::TouchEvent&)> handOverToScroll;

  void reset();
  void focus(bool animated = false);
  void unfocus(bool animated = false);
  void setMode(int mode);
  void setModeWithTransition(int mode);
  void play(std::function<void()> onDone = {}, std::function<void()> onShown = {});
  // Removes the consonant picture; the card then ignores the view mode.
  void unloadImage();
  void disable() { enabled = false; }
  void enable() { enabled = true; }

  // Installs the card's touch handling (tap, swipe across, scroll hand-over).
  void installTouch();
  bool handleTouch(engine::TouchEvent& e);

 private:
  void after(std::function<void()> onDone, std::function<void()> onShown);
  void rest(std::function<void()> onDone, std::function<void()> onShown);
  void fadeTo(const engine::DisplayObjectPtr& o, double alpha, double delay);
};

// Alphas of (photo, symbol, bottom text) for a view mode.
struct ModeLook {
  double photo, text;
};
ModeLook lookOf(int mode);

}  // namespace chart
