#pragma once
// facebook-sender: one complete share of the screen as a photo on the social
// network (newSession): an optional notice that this share pays no bonus,
// the parental gate, a test of the connection, the social login, a message
// box whose text must pass the refused-word filter, the capture of the
// screen to a file of the documents directory, the photo post and a
// success dialog. The dialogs are the game entry's message dialogs
// (hooks::dialogs().showMessageDialog).
//
//   facebook_sender::SessionOptions o;
//   o.fileName = "3585" + ScreenCaptureExtension;
//   o.onPostSuccess = [] { ... pay the bonus ... };
//   facebook_sender::newSession(o);
//
// Nothing goes out unless the parental gate was passed and the message
// passed the refused-word filter (checked again just before the post).

#include <functional>
#include <memory>
#include <string>

#include "engine/display/display_object.h"
#include "foundation/hooks/dialogs.h"

namespace engine {
class Group;
class Image;
class Text;
class TextField;
}  // namespace engine

namespace facebook_sender {

struct CaptureInfo {
  std::string facebookId, facebookName, msg;
};

struct SessionOptions {
  std::string fileName;  // required: the capture file in the documents directory (".png" or ".jpg")
  std::shared_ptr<engine::DisplayObject> screenGroup;  // what is captured; null: the whole stage
  std::shared_ptr<engine::DisplayObject> filmRect;     // the caller's film: hidden for the capture
  bool showNoBonus = false;
  bool coinBonusAfterPosted = false;
  bool sendNoTextConfirm = false;
  bool enableShadow = false;
  std::function<void()> onShow, onClose, onCancel, onPostSuccess;
  std::function<void(const CaptureInfo&)> onBeforeCapture, onAfterCapture;
};

// Starts the flow; false (and nothing shown) for a file name that is not a
// plain name ending in ".png" or ".jpg".
bool newSession(const SessionOptions& o);
// Ends every running session without its callbacks (the program leaving:
// nothing of a session may outlive the runtime).
void dropSessions();

// The message box's body and its parts (made by the flow; exposed for tests).
struct MessageBoxBody {
  std::shared_ptr<engine::Group> group;
  std::shared_ptr<engine::Group> frame;         // the picture frame
  std::shared_ptr<engine::DisplayObject> field;  // the text field's outline
  std::shared_ptr<engine::Text> errorTxt;
  std::shared_ptr<engine::DisplayObject> border, avatar;
  double titleHeight = 0;
  void showValidateErrorText(const std::string& text, double dialogWidth);
  void hideValidateErrorText();
  void setAvatar(const std::shared_ptr<engine::DisplayObject>& image, bool fade);
  // The editable field over the outline (3 px in from its left, 2 from its
  // top, 5 px smaller each way), inserted in the body; null without an outline.
  std::shared_ptr<engine::TextField> makeTextField(const std::string& name);
};
MessageBoxBody buildMessageBoxBody();

// The success dialog's body.
std::shared_ptr<engine::Group> buildSuccessBody(bool coinBonus);

// The progress dialog of every flow: replaces the one shown.
std::shared_ptr<DialogHandle> prepareProgressDialog(const std::string& message, const std::string& icon,
                                                    std::function<void()> onShowed);

// ShowMessageDialog with the same options.
std::shared_ptr<DialogHandle> showAlert(const MessageDialogRequest& r);

}  // namespace facebook_sender
