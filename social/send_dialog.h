#pragma once
// The older send dialog of facebook-sender: asks whether to share the saved
// picture of a written letter, logs the child in (behind the parental
// gate), and opens a send box with three recipients. The own wall uploads
// the picture to the picture host over FTPS (ftp.h) and then posts a feed
// entry pointing at it; a friend or a group lists the friends or groups, and
// sending to one of them is refused with a notice. No screen opens it.
//
//   older_send::setPicture("3585.png", engine::io::documentsDir());
//   older_send::showDialog(x, y);
//
// The uploaded file is named by a random token and the milliseconds, never
// by the device. The texts follow the game's language.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "social/social_dialog.h"

namespace older_send {

// The command in progress.
enum class Command { Login = 1, FriendList = 2, GroupList = 3, FeedPost = 4 };

class SendBox : public engine::Group {
 public:
  SendBox(double w, double h);
  double w = 0, h = 0;
  int selectIndex = 1;  // 1 own wall, 2 friend, 3 group
  double fitScale = 1;  // the scale that fits the box (at its tallest) on the screen
  std::shared_ptr<engine::DisplayObject> frame, panel, strip, logo, closeCross, titleTxt, highlight, backButton,
      disableRect, okButton, cancelButton;
  std::shared_ptr<engine::Group> choicesGroup, buttonRow, shownPage, previousPage;
  std::vector<std::shared_ptr<engine::Group>> choices;
  std::function<void()> onClose;
  void close();
  void show();
  void setTitle(const std::string& text);
  void resize(double width, double height);
  void setBody(const std::shared_ptr<engine::Group>& page);
  void replaceUserImage(const std::shared_ptr<engine::DisplayObject>& image);
  void disable();
  void enable();
  void select(int index);

 private:
  bool closing_ = false;
};

// Where the saved picture is; showDialog does nothing while it is unset.
void setPicture(const std::string& fileName, const std::filesystem::path& dir);
void setCallbacks(std::function<void()> onShow, std::function<void()> onClose);
// The confirmation box centred at (x, y), or null while no picture is set.
std::shared_ptr<facebook_sender::OldBox> showDialog(double x, double y);
std::shared_ptr<SendBox> createSendDialog(double x, double y, double width, double height);

// For tests: the boxes of the running flow (null when none).
std::shared_ptr<SendBox> sendBox();
std::shared_ptr<facebook_sender::OldBox> messageBox();
Command command();
// Presses the send box's send button (what its release does).
void send();
// The back button's action.
void back();
// The name the picture is uploaded under: a random token and the
// milliseconds, with the picture's extension.
std::string uploadName(const std::string& pictureName, double ms);
// Forgets the flow (tests).
void reset();

}  // namespace older_send
