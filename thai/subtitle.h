#pragma once
// The subtitle box: while a clip speaks, a box near the bottom of the
// screen shows what is said, a Thai line over an English line. At most one
// box shows at a time; each new box replaces the current one.
//
// The box is the picture "images/subtitle-bg.png" (its size is the box's
// size) with the Thai line in PRIMARY_FONT 42 and the English line in the
// system font 24, both grey 303030 and centred on it. Its bottom edge sits
// 12 px above the bottom of the visible area; it is centred at the content
// centre unless setup() moved it. Boxes fade in over 300 ms.
//
// Ids count 1, 2, 3 ... over the run, whichever function made the box, so
// a late hide() for an earlier clip never touches a newer box.

#include <memory>
#include <optional>
#include <string_view>

#include "engine/display/display_object.h"
#include "engine/time/timers.h"
#include "modules/script/thai_tts.h"

class ThaiText;
namespace engine {
class Text;
}

namespace thai {

struct SubtitleSetup {
  std::optional<double> x;  // centre of later boxes; nothing: the content centre
};

class Subtitle : public thai_tts::SubtitleService {
 public:
  void setup(const SubtitleSetup& o);
  void toDefaultSetting();

  // No record: 0 and no change. Else a new box from the record's Thai text
  // (th, else pronoun, else text, else "???", with " (translation)" after
  // it) and English text (en2, else en, else "???"), both lines shrunk to
  // fit 80 % of the box's width. With autoHide it fades out after 1800 ms
  // (and stays, invisible, until the next clean). Returns the box's id.
  int showFromData(const thai_tts::SubtitleRecord* record, bool autoHide) override;
  // Removes the current box; then for exactly one catalogued letter a box
  // of its Thai and romanised names (its id), for one other letter nothing,
  // for any other text 0.
  std::optional<int> show(std::string_view ch, bool autoHide) override;
  // When the box with this id is still current: fades it out over 300 ms, then clean().
  void hide(int id) override;
  // Cancels a pending fade-out and removes the current box at once.
  void clean() override;

  // The current box (null when none) and its id (0 when none); for tests.
  engine::Group* box() const { return box_.get(); }
  int boxId() const { return box_ ? subId_ : 0; }
  ThaiText* thaiLine() const { return thai_.get(); }
  engine::Text* englishLine() const { return english_.get(); }

 private:
  int makeBox(const std::string& th, const std::string& en, bool fit, bool autoHide);

  std::shared_ptr<engine::Group> box_;
  std::shared_ptr<ThaiText> thai_;
  std::shared_ptr<engine::Text> english_;
  int subId_ = 0;
  int counter_ = 0;
  std::optional<double> x_;
  engine::Handle hideTrans;  // the pending fade-out
};

// The one subtitle box, also offered by the speech module as its subtitle.
std::shared_ptr<Subtitle> subtitle();
// Gives the speech module the subtitle box.
void installSubtitle();

}  // namespace thai
