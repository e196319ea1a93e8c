#pragma once
// Avatar tiles (`vwalker`): a person's picture in a small coloured frame. On
// the letter map the player's tile and the friends' tiles stand in piles
// beside the eggs of the letters they last wrote.
//
// The picture is the social network's profile picture, cached in the
// documents directory as the social id followed by "-s.jpg" (only an id
// made of digits ever names a file), downloaded when not cached with a
// 3500 ms time-out; without it the tile shows its offline look: the
// player's chosen avatar on the player's tile, the anonymous face on a
// friend's (friends carry no avatar of their own).

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/display/display_object.h"
#include "engine/display/image.h"
#include "engine/time/timers.h"
#include "foundation/values.h"
#include <cstdint>

namespace vwalker {

inline constexpr int PLAYER_WALKER = 1, FRIENDS_WALKER = 2;
inline constexpr double LOAD_TIMEOUT_MS = 3500;

class Walker;

// Where a pile of tiles stands (an egg of the map).
struct Pile {
  double xAvatar = 0, yAvatar = 0;
  std::vector<std::shared_ptr<Walker>> walkers;  // top first
  std::shared_ptr<engine::Group> walkersGroup;
  // Fanning out: the map group the film goes in, what the map does while a
  // pile is out (its eggs ignore touches), and what stands in front of the film.
  engine::Group* mapGroup = nullptr;
  std::function<void(bool disabled)> disableMap{};
  std::function<void()> bringToFront{};
  bool expanding = false, expanded = false;
  std::shared_ptr<engine::DisplayObject> filmRect;
  std::function<void()> previousHandler{};
  std::uint64_t backToken = 0;
  bool handlersInstalled = false;  // the home button and the back key collapse this pile
  // Expires with the pile: a callback that holds the pile's address checks it.
  std::shared_ptr<int> life = std::make_shared<int>(0);
  // Gives back the home button and the back key when the pile goes while out.
  virtual ~Pile();
};

// The rank "not available" text of the info panel.
std::string NA_TEXT();

struct WalkerOptions {
  int type = FRIENDS_WALKER;
  int colorId = 1;
  std::string facebookId{};
  LetterCode letterId = 3585;
  std::string name{};
  Score score = 0;
  Stars stars = 0;  // the earned total
  double level = 1;
  std::optional<double> rank{};
  engine::Group* scene = nullptr;  // where the arrival flash is drawn
  std::function<void()> onExpand{}, onCollapse{}, onRelease{};
};

// The host setting of the social network's picture service
// (engine::net::setHost or $APP_HOST_SOCIALGRAPH); unset: no download, the
// tiles take their offline look.
inline constexpr const char* GRAPH_HOST = "socialGraph";
// The cached picture's file name for a social id, or nothing when the id is
// not all digits.
std::optional<std::string> cacheFileName(const std::string& facebookId);

class Walker : public engine::Group {
 public:
  WalkerOptions opt;
  bool isLoading = false, isLoaded = false, isTimeOut = false, isOffline = false, cachLoaded = false;
  engine::Handle loadTimer;
  std::shared_ptr<engine::DisplayObject> image, gloss, marker, frame, loader;
  Pile* egg = nullptr;
  int index = 0;
  double xEgg = 0, yEgg = 0;
  // The picture's file (for tests): "" when none is shown.
  std::string imagePath;

  void loading();
  void unload();
  void applyGloss();
  // Ignores a missing picture.
  void setImage(const std::string& path, engine::BaseDir dir, bool noFade = true);
  void loadAnonoymousProfileImage();
  void loadZozuZadeAvatarImage();
  void timeOut();
  void cancel();
  void offline();
  void refresh();
  void loadFromCache(bool noFade = true);
  void load();
  void setEgg(Pile* pile, std::optional<int> place = std::nullopt);
  void reorder(bool animate = false);
  struct BlinkOptions {
    bool noEffect = false;
    std::function<void()> onComplete{};
  };
  void blinkTo(Pile* pile, BlinkOptions o);
  // Leaves its pile and the display.
  void destroy();
  // A press on the tile: fans its pile out, or collapses a pile that is out.
  void touch();
  void showInfo(const std::string& direction);
  void hideInfo();
  std::shared_ptr<engine::Group> info;
  std::shared_ptr<engine::Group> infoClip;  // the masked group the panel slides in
  double infoFrom = 0;  // where the panel slid out from
  bool disabled = false;

 private:
  void fallBack();
  std::uint64_t request_ = 0;
};

std::shared_ptr<Walker> New(WalkerOptions o);

}  // namespace vwalker
