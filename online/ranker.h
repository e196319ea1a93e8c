#pragma once
// A ranking entry: one writer's tile in the letter ranking strip. The
// writer's picture in a round mask inside a border coloured by rank, the
// accuracy on a label under it, the writing time below and the rank above.
//
// Rank colours: positions 1 to 5 take colours 1 to 5; a position above 5
// takes (p mod 6) + 1, where a 6 folds back to 1, so every position has one
// of the five colours; position 0 (no rank) takes colour 0, black. The
// pictures are fixed when the entry is made; load and setPosition change the
// texts only.
//
// The writer's social picture comes from the cache ("<id>-s.jpg") or is
// downloaded into it; a failed download is tried again after 1, 2, 4 and 8 s,
// five tries in all, and never after kill.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/display/display_object.h"
#include "engine/time/timers.h"
#include "online/server_helper.h"

namespace engine {
class Image;
class Text;
class ScrollView;
}  // namespace engine
namespace ui {
class Button;
}

namespace online {

class Ranker;

struct RankerOptions {
  RankEntry row{};                 // the ranking row (defaults for an empty entry)
  bool autoScaleText = false;      // shrink the rank text to the border's width
  std::function<void(Ranker&)> onRelease{};
  std::weak_ptr<engine::DisplayObject> scrollView{};  // takes over a touch that moves 10 px
};

class Ranker : public engine::Group {
 public:
  static std::shared_ptr<Ranker> New(RankerOptions o = {});
  ~Ranker() override;

  RankEntry data;               // id, userId, facebookId, ..., position, rank, color
  int colorNumber = 0;          // 0..5, fixed at creation
  std::string color = "000000";
  bool autoScaleText = false, isLoaded = false, isDead = false;
  std::optional<std::string> drawPoints;  // the fetched drawing (the strip sets it)
  bool offline = false;                   // the strip's mark for the own entry while offline
  std::shared_ptr<engine::DisplayObject> profileImg;
  std::shared_ptr<ui::Button> roundBorderImg;
  std::shared_ptr<engine::Text> accurateTxt, speedTxt, rankTxt;
  int downloadTries = 0;

  // The colour number and colour of a position.
  static int colorNumberOf(double position);
  static std::string colorOf(int number);

  void load(const RankEntry& row);
  void refresh();
  void kill();
  void setSpeed(double ms);
  using engine::DisplayObject::setPosition;
  // The rank text (nothing counts as 0: no rank); stores the position.
  void setPosition(std::optional<double> p);
  void disable();
  void setAccurate(double a);
  void stopFocus(bool instant);
  void startFocus(int cycles = 0);
  void focus();
  void unfocus();
  void refreshProfilePicture();
  void loadProfileImage();

  std::function<void(Ranker&)> onRelease;
  void build(const RankerOptions& o);

 private:
  void placePicture(std::shared_ptr<engine::DisplayObject> pic, bool fadeOld);
  engine::Handle borderTrans_, retry_;
};

// "N/A" for no time, else seconds with three decimals and "s" (2500 -> "2.500s").
std::string SpeedText(double ms);

}  // namespace online
