#pragma once
// What online play asks of the letter maps and the game entry: the player's
// still avatar tile and the social-network join dialog.

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace engine {
class DisplayObject;
}  // namespace engine

// A still avatar tile of the player, as the letter maps draw it (frame,
// picture, marker and gloss), in its offline look and untouchable. The
// experience console shows one.
class AvatarTileHandle {
 public:
  virtual ~AvatarTileHandle() = default;
  // The tile on the screen, anchored at its centre.
  virtual std::shared_ptr<engine::DisplayObject> view() = 0;
  // The anonymous face.
  virtual void loadAnonymous() = 0;
  // The cached social picture (the social id followed by "-s.jpg" in the
  // documents directory), once per tile; nothing when it is missing.
  virtual void loadFromCache() = 0;
  // The cached social picture again, whenever the file exists.
  virtual void refresh() = 0;
  virtual void setFacebookId(const std::string& id) = 0;
};

// The social-network join dialog of the game entry.
struct FacebookConnectRequest {
  std::function<void()> onComplete{};  // after a completed connection
  std::function<void()> onCancel{};    // the player declined
  std::function<void()> onClosed{};    // the dialog (and any error dialog after it) closed
  std::optional<double> yIndicator{};  // the activity indicator's height while connecting
};

namespace hooks {

// Installed by the game entry.
struct Online {
  // Makes the player's still avatar tile for a social id (NewAvatarTile
  // below). Unset: the caller shows a plain picture of its own.
  std::function<std::shared_ptr<AvatarTileHandle>(const std::string& facebookId)> newAvatarTile;
  // The social-network join dialog (ShowFacebookConnectDialog below).
  std::function<void(const FacebookConnectRequest&)> showFacebookConnectDialog;
};
Online& online();

}  // namespace hooks

// The avatar tile through the hook; null without one.
std::shared_ptr<AvatarTileHandle> NewAvatarTile(const std::string& facebookId);
// The join dialog through the hook; without one no dialog shows and
// onCancel, then onClosed, come on a later frame.
void ShowFacebookConnectDialog(const FacebookConnectRequest& req);
