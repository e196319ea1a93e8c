#pragma once
// The new-player sign-up dialog of the leaderboard panel: the entry step
// (pick one of six avatars and type a name, or connect through the social
// network) and the confirmation step (the name and picture, and Confirm,
// which registers the player on the app server).
//
// A name is trimmed and cut to 20 characters once (CleanPlayerName); that
// same text is the one checked against the refused words, checked with the
// server ("/leaderboard/checkname/") and registered
// ("/leaderboard/loadranks/"). A social-network name goes through the same
// three. A registered player's id, name and avatar are kept in the player
// record.
//
// The social connect waits for the parental gate (ParentGateThen) and is
// watched by the login monitor of the app-server client (8 s).

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/display/display_object.h"

namespace engine {
class Image;
class Sprite;
class Text;
class TextField;
}  // namespace engine
namespace ui {
class Button;
class BusyBar;
class Dialog;
}  // namespace ui

namespace online {

class Leaderboard;

struct SignupShowOptions {
  std::optional<std::string> facebookId{}, userId{}, playerName{};
  std::optional<int> avatarIndex{};  // 1..6, 0 the social picture; default one at random
};

class SignupDialog : public engine::Group {
 public:
  explicit SignupDialog(Leaderboard& panel);
  ~SignupDialog() override;

  // The working values of the dialog.
  std::string facebookId = "0", userId, facebookName, playerName;
  int avatarIndex = 1;

  std::weak_ptr<Leaderboard> leaderboard;
  std::shared_ptr<engine::DisplayObject> frame, refreshImg;
  std::shared_ptr<engine::Sprite> avatarSprite;
  std::shared_ptr<engine::Text> titleTxt, playerNameTxt, validateTxt;
  std::shared_ptr<ui::Button> fbConnectBtn, newPlayerOkBtn, newPlayerSubmitBtn, cancelBtn;
  std::shared_ptr<ui::BusyBar> loadingBar;  // three pulsing bars, 40 x 22
  std::shared_ptr<engine::DisplayObject> buttonCover;
  std::shared_ptr<engine::TextField> playerNameField;
  std::shared_ptr<engine::Image> fbAvatar;
  std::shared_ptr<ui::Dialog> errorDialog;
  double frameWidth = 600, frameHeight = 250;
  bool confirming = false;

  void show(const SignupShowOptions& o);
  void hide();
  void setTitle(const std::string& text);
  void setAvatarIndex(int index);
  void replaceAvatar(std::shared_ptr<engine::Image> image);
  void setPlayerName(const std::string& name);
  std::string getPlayerName() const;
  void disableButtons();
  void enableButtons();
  void showValidateErrorText(const std::string& text);
  void hideValidateErrorText();
  void showErrorAlert(const std::string& message);

  // The steps, as the buttons run them.
  void onOk();
  void onSubmitted();
  void onConfirm();
  void onCancel();
  void onConnect();
  void onAvatarTap();
  // The typed text's problem (NAME_REQUIRED_MSG, BADWORD_MSG), or nothing.
  std::optional<std::string> validate(const std::string& cleaned) const;
  void checkName(const std::string& cleaned);
  void confirmStep(const std::string& name);

 // Makes the parts (newLeaderboard / newSignupDialog call it once).
  void build();

 private:
  void place(bool centred);
  void startLoadingBar(bool pink);
  void stopLoadingBar();
  void loadSocialPicture();
  bool socialPictureShows() const;
  void makeField(const std::string& text);
};

std::shared_ptr<SignupDialog> newSignupDialog(Leaderboard& panel);

// A new UUID (36 characters: hex digits in groups of 8, 4, 4, 4, 12).
std::string NewUuid();

}  // namespace online
