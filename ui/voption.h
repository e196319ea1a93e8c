#pragma once
// A left/right selector: a caption between two arrow buttons that steps
// through a list of entries and wraps around at both ends. Captions may be
// bilingual (a pair follows the settings' language), and with a mask the
// old caption slides out and the new one in behind a window.
//
// The group is anchored at its centre and placed so that its top-left
// corner lies at the parent's origin; callers move it from there. The
// slide (160 ms) and the arrows' blink run on the kit.

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/display/display_object.h"
#include "engine/display/text.h"
#include "engine/time/timers.h"
#include "ui/vbutton.h"

namespace ui {

class OptionSelector;

// A caption: one plain text, or a pair (Thai, English).
using OptionKey = std::variant<std::string, std::array<std::string, 2>>;

struct OptionEvent {
  OptionSelector* target = nullptr;
  int index = 0;                 // the selector's index when the listener runs
  std::optional<int> nextIndex;  // listener only: the entry stepped to
};
using OptionListener = std::function<void(OptionEvent&)>;

struct OptionOptions {
  std::string defaultImage;          // the right arrow's picture; the left one is it mirrored
  std::optional<int> pageNums;       // page mode: entry i reads "i/N" with the value i
  std::vector<OptionKey> keys;
  std::vector<std::string> values;   // an entry without one takes its key
  std::string font;                  // default NOKLAE_FONT
  double fontSize = 48;
  double xShift = 2, yShift = 2;     // caption offset from the background's centre
  double width = 100;                // between the arrows' centres
  double bgAlpha = 0.3;
  std::string bgColor = "ffffff";
  bool maskFile = false;             // slide the caption behind a masked window
  double maskWidth = 0;
  std::optional<int> lowerBound, upperBound;
  OptionListener listener, nextListener, backListener;
};

class OptionSelector : public engine::Group {
 public:
  explicit OptionSelector(const OptionOptions& o);
  ~OptionSelector() override;

  std::shared_ptr<engine::DisplayObject> background;
  ButtonPtr nextBtn, prevBtn, captionBg;
  std::shared_ptr<engine::Text> captionTxt;
  int index = 1;
  std::string value;
  int lowerBound = 1, upperBound = 1;
  bool isBusy = false;
  OptionListener listener, nextListener, backListener;

  void setButtonAlpha(double a);
  void enable();
  void hideButtons();
  void disable();
  void limitRange(int lower, int upper);
  void releaseRange();
  int getNextIndex(int i) const;
  int getNextIndex(const std::string& i) const;
  void setIndex(int i);
  void setIndex(const std::string& i) { setIndex(getNextIndex(i)); }
  void forward();
  void stopBlinkArrow();
  void blinkArrow(double alpha = 0);
  void backward();
  double getActualHeight() const;

  // The caption of entry i in the current language.
  std::string captionOf(int i) const;
  int count() const { return static_cast<int>(captions_.size()); }

 private:
  friend std::shared_ptr<OptionSelector> NewOptionSelector(const OptionOptions&);
  void build();
  void step(int direction);
  std::shared_ptr<engine::Text> makeCaption(int i);
  OptionOptions o_;
  std::vector<OptionKey> captions_;
  std::vector<std::string> values_;
  std::shared_ptr<engine::Group> window_;  // the masked window, with a mask
  engine::Handle slideIn_, slideOut_, blinkL_, blinkR_;
};

using OptionSelectorPtr = std::shared_ptr<OptionSelector>;
std::shared_ptr<OptionSelector> NewOptionSelector(const OptionOptions& o);

namespace voption {
inline OptionSelectorPtr New(const OptionOptions& o) { return NewOptionSelector(o); }
}  // namespace voption

}  // namespace ui
