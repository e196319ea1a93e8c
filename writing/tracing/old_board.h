#pragma once
// The letter board of the older tracing screens (the scored "writescene" and
// the free "freewritescene"): the letter picture with one invisible physics
// sensor per checkpoint entry, the numbered checkpoint markers
// (write_helper::NewCheckPoint), one pen per stroke (drawsmooth), and for the
// scored screen the micro sensors and score points that count hits.
//
// The letter group's origin is the letter picture's top-left corner; every
// sensor, marker and pen stands at the data's coordinates in it (letter
// units). The group turns and scales about the middle of its marker layer,
// which stays at the screen's centre (place()).
//
// Numbering: a number and a colour index both start at 1; each entry's
// marker takes them; after a "break" both return to 1, after any other
// entry the number grows by 1 and the colour moves to the next of the ten
// CHECKPOINT_COLORS (after 10 comes 1).

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/display/display_object.h"
#include "engine/display/image.h"
#include "engine/display/shapes.h"
#include "foundation/device.h"
#include "foundation/values.h"
#include "ui/vbutton.h"
#include "modules/script/letter_data.h"
#include "writing/pen/pen.h"
#include "writing/tracing/write_helper.h"

namespace oldboard {

// A body of the board as a contact sees it.
class SensorCircle : public engine::Circle {
 public:
  using engine::Circle::Circle;
  int index = 0;  // entry (or score point) number, from 1
  writing::MarkerKind kind = writing::MarkerKind::Normal;  // a checkpoint's entry type
  bool micro = false;  // a micro sensor or a score point (they count hits), not a checkpoint
  bool score = false;  // a score point
  bool alive = true;   // a micro sensor or score point that has not scored
};
using SensorPtr = std::shared_ptr<SensorCircle>;

struct BoardOptions {
  LetterCode code = 0;
  double displayMode = 0;    // DISPLAY_NUMBER / DISPLAY_ARROW / DISPLAY_MIX; other: arrows
  bool scoring = false;      // micro sensors and score points
  bool alwaysEarse = false;  // a new touch of a pen erases its earlier line
  // The pens' callbacks (the pen is the event's target through `pens`).
  std::function<void(int pen, engine::TouchEvent&)> onPress, onDrag, onRelease;
  std::function<void(int pen)> onActivate, onDeactivate;
};

class Board {
 public:
  // Reads "data/<code>.xml" (throws as LoadLetterData does) and builds the
  // board, hidden, with every marker and pen at alpha 0.
  static std::unique_ptr<Board> make(const BoardOptions& o);
  ~Board();

  LetterData data;
  LetterCode code = 0;
  std::shared_ptr<engine::Group> letterGroup, markerLayer;
  std::shared_ptr<engine::Image> picture;  // null without the letter picture
  std::vector<SensorPtr> sensors;          // per entry
  std::vector<SensorPtr> micros;           // per entry; null for a "break" (and without scoring)
  std::vector<SensorPtr> scores;           // score points
  std::vector<write_helper::CheckPointPtr> markers;
  std::vector<drawsmooth::PenPtr> pens;
  bool hasTriggers = false;
  double letterWidth = 0, letterHeight = 0;  // the marker layer's extent
  double rotation = 0;                       // 0 upright, 90 turned

  int count() const { return static_cast<int>(sensors.size()); }
  // The entry's sensor type and its marker's type ("trigger" where set), 1-based.
  writing::MarkerKind type(int i) const { return sensors[static_cast<std::size_t>(i - 1)]->kind; }
  writing::MarkerKind markerType(int i) const { return markers[static_cast<std::size_t>(i - 1)]->kind; }
  write_helper::CheckPoint& marker(int i) { return *markers[static_cast<std::size_t>(i - 1)]; }
  drawsmooth::Pen& pen(int k) { return *pens[static_cast<std::size_t>(k - 1)]; }
  engine::Point entry(int i) const { return {sensors[std::size_t(i - 1)]->x(), sensors[std::size_t(i - 1)]->y()}; }
  // Entries that are not separators (the checkpoint micro sensors).
  int microCount() const;

  // The first position p >= start whose entry is a "lift", or a "combo" when
  // skipCombos is off; the last position but one when there is none.
  int findStopIndex(int start, bool skipCombos = false) const;
  // The run from start and its window: windowStart is the run's first
  // index; windowEnd its last when that is a "combo", else one more.
  std::vector<int> runFrom(int start, bool skipCombos = false) const;
  std::pair<int, int> windowOf(const std::vector<int>& run) const;

  // The fit: 0.9 of the visible height over the letter's height (upright)
  // or width (turned), or less where the other side would not fit across
  // 0.9 of the visible width; both scales. Animated: 500 ms, in-out
  // exponential.
  double fitScale() const;
  void autoScaleToFit(bool animated);
  // Puts the middle of the marker layer at the screen's centre for the
  // present scale and rotation.
  void place();
  // One pinch step: x 1.01 while the result stays below MAX_SCALE_RATIO,
  // / 1.01 while it stays above 1.
  void zoomIn();
  void zoomOut();
  // Turns to the other quarter (300 ms) and refits; false while a turn runs.
  bool rotate();
  bool isTurning() const;

  // Letter units and screen coordinates, rounded up as the tracing rules
  // measure them (upright letter; the zoom is the x scale).
  engine::Point toScreen(double u, double v) const;

  // Removes pens (with their lines), markers, sensors and the group.
  void remove();

 private:
  Board() = default;
  engine::Point pivot_{};  // the middle of the marker layer (letter units)
  engine::Handle fitTween_, turnTween_;
};

// The screens' draws (background colour, photo frame): a whole number from
// lo to hi. Replaceable (tests pin it).
std::function<int(int lo, int hi)>& randomInt();

// The visible rectangle of the content area (ContentBounds once the entry
// has measured it, else the whole content area).
ContentRect visibleArea();

// The pinch detector on the board's letter group with the two zoom steps.
void attachZoom(Board& b);

// --- what both screens share around the board --------------------------------

// A number of the preference store, or def when there is none.
double preferenceNumber(const std::string& key, double def);
// The effect channels at the stored "fxVolume"; entering a screen also fades
// the music to a fifth of the stored "bgmVolume".
void applyEffectVolume();
void applyEnterVolumes();
// A picture button pressed 3 px down; onRelease runs guarded.
std::shared_ptr<ui::Button> pictureButton(const std::string& image, std::function<void()> onRelease);
// The voice button (bottom right, in the place of the shared back button)
// and the rotate button (bottom left), inserted into parent, hidden.
struct CornerButtons {
  std::shared_ptr<ui::Button> voice, rotate;
};
CornerButtons newCornerButtons(engine::Group& parent, std::function<void()> onVoice, std::function<void()> onRotate);

}  // namespace oldboard
