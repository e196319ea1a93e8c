/*
 * Drives one photo post from start to finish, with its whole state in a single static flow that
 * the callbacks look up again whenever they run. newSession asks for the user's id behind the
 * gate, the answer opens the send box, and onSubmit captures the stage and posts the file. Both
 * requests answer to the same listener, which tells them apart by fbCommand, so that must be set
 * before each request. Closing a progress box marks the flow as canceled, and later answers are
 * then dropped.
 */
#include "social/facebook_helper.h"

#include <nlohmann/json.hpp>

#include "engine/backend/capture.h"
#include "engine/display/image.h"
#include "engine/core/runtime.h"
#include "engine/io/files.h"
#include "engine/native/text_field.h"
#include "foundation/constants.h"
#include "foundation/gametext.h"
#include "modules/common/safe.h"
#include "social/facebook_sender.h"
#include "social/lib_facebook.h"
#include "social/social_common.h"
#include "foundation/hooks/dialogs.h"
#include "foundation/hooks/log.h"
#include "foundation/hooks/sound.h"
#include "foundation/global.h"

namespace facebook_helper {

void showSendDialog();

namespace {

engine::Runtime& rt() { return engine::Runtime::current(); }
std::string tx(const TextPair& t) { return std::string(Tx(t, Global().language)); }

struct Flow {
  State s;
  SessionOptions o;
  engine::Handle timer;
  facebook_sender::MessageBoxBody box;
};
Flow& flow() {
  static Flow f;
  return f;
}

void cleanProgress() {
  auto& s = flow().s;
  if (!s.progressDialog) return;
  s.progressDialog->stopBlinkIcon();
  s.progressDialog->removeDialog();
  s.progressDialog = nullptr;
}

void showProgress(const std::string& message, const std::string& icon) {
  // Removes the box of the previous step first, so the flow holds one progress dialog at a time.
  cleanProgress();
  MessageDialogRequest r;
  r.width = 300;
  r.title = tx(FB_PLEASE_WAIT);
  r.noButton = true;
  r.message = message;
  r.messageIcon = icon;
  r.enableShadow = true;
  r.onClosing = [] {
    // Both are needed: cancelling the timer stops a step that has not begun, and the flag makes
    // the listener ignore the answer to a request already sent.
    flow().s.canceled = true;
    rt().kit().cancel(flow().timer);
  };
  r.onClose = flow().o.onClosed;
  flow().s.progressDialog = facebook_sender::showAlert(r);
  flow().s.progressDialog->startBlinkIcon();
}

void showError(const std::string& message) {
  MessageDialogRequest r;
  r.title = tx(ERROR_TITLE);
  r.labels = {tx(BUTTON_OK)};
  r.message = message;
  r.messageIcon = "images/error.png";
  r.enableShadow = true;
  r.onClose = flow().o.onClosed;
  flow().s.errorDialog = facebook_sender::showAlert(r);
}

void showSuccess() {
  auto& s = flow().s;
  // A success box left from an earlier post is taken away before its handle is overwritten.
  if (s.successDialog) s.successDialog->removeDialog();
  MessageDialogRequest r;
  r.titleIcon = "images/facebook/logo.png";
  r.body = facebook_sender::buildSuccessBody(s.rewardAfterPosted);
  r.enableShadow = true;
  r.onClose = flow().o.onClosed;
  s.successDialog = facebook_sender::showAlert(r);
}

void listener(const lib_facebook::Event& e) {
  auto& s = flow().s;
  if (s.canceled) return;
  if (e.isError) {
    cleanProgress();
    return showError(tx(FACEBOOK_ERROR_MSG));
  }
  if (s.fbCommand == 5) {
    std::string id;
    // Key and type are checked before the read, as converting a value that is not a string would
    // throw. A missing or refused id becomes empty, and the send box opens all the same.
    if (e.response && e.response->contains("id") && (*e.response)["id"].is_string()) id = (*e.response)["id"].get<std::string>();
    s.facebookId = lib_facebook::isSafeSocialId(id) ? id : "";
    cleanProgress();
    showSendDialog();
  } else if (s.fbCommand == 4) {
    cleanProgress();
    showSuccess();
  }
}

}  // namespace

void showSendDialog() {
  auto& f = flow();
  f.box = facebook_sender::buildMessageBoxBody();
  SafeRemove(Global().filmRect);
  MessageDialogRequest r;
  r.titleIcon = "images/facebook/logo.png";
  r.labels = Tx(FB_SEND_BUTTON, Global().language);
  r.width = 570;
  r.height = 285;
  r.body = f.box.group;
  r.buttonAlignment = "right";
  r.enableShadow = true;
  r.yBodyShift = 18;
  r.onShow = [](DialogHandle& d) { d.setTop(ContentBounds().top); };
  r.onShowed = [](DialogHandle&) {
    auto& f2 = flow();
    SafeRemove(f2.s.textbox);
    f2.s.textbox = f2.box.makeTextField("helperMessage");
  };
  r.onClosing = [] {
    // Focus is given up before the field is removed. The text is gone after this, so the button
    // listener copies it before it closes the dialog.
    auto& f2 = flow();
    engine::setKeyboardFocus(nullptr);
    SafeRemove(f2.s.textbox);
    f2.s.textbox = nullptr;
  };
  r.onClose = f.o.onClosed;
  r.listener = [](int index, DialogHandle& d) {
    auto& f2 = flow();
    // Only the first button submits; any other just closes the box.
    if (index != 1) return d.closeDialog();
    const std::string text = f2.s.textbox ? f2.s.textbox->text() : "";
    // Nothing typed posts the picture without text; anything typed must pass the filter.
    if (!text.empty() && !social::MayBePosted(text)) return f2.box.showValidateErrorText(social::RefusedWordText(), 570);
    f2.s.sendingMsg = text;
    d.closeDialog([] { onSubmit(); });
  };
  f.s.sendDialog = facebook_sender::showAlert(r);
  social::LoadSocialPicture(f.s.facebookId, "normal", [](std::shared_ptr<engine::Image> img, bool) {
    // Without an image the avatar in the box is left as it was built.
    if (img) flow().box.setAvatar(img, true);
  });
}

void onSubmit() {
  auto& f = flow();
  f.s.fbCommand = 4;
  // Clears a cancel left from the connecting step, which would otherwise make the listener drop
  // the answer to the post.
  f.s.canceled = false;
  showProgress(tx(FB_SAVING), "images/picture-add.png");
  f.timer = rt().kit().performWithDelay(1000, [] {
    auto& f2 = flow();
    // The progress box must go before the capture, since the whole stage is written to the file
    // and the box would be in the picture.
    cleanProgress();
    if (f2.s.onBeforeCapture) f2.s.onBeforeCapture(f2.s.facebookId, f2.s.sendingMsg);
    if (auto& p = hooks::sound().soundPlayer) p->playOnChannel(CAMERA_SOUND, EFX_CHANNEL2, nullptr);
    const auto path = engine::io::documentsDir() / f2.s.fileName;
    const bool saved = engine::captureToFile(rt().stage(), path.string());
    dbg("Capture " + f2.s.fileName);
    if (f2.s.onAfterCapture) f2.s.onAfterCapture(f2.s.facebookId);
    showProgress(tx(FB_UPLOADING), "images/facebook-post.png");
    // The message is tested again because onSubmit can be called without the send box, with any
    // text in the state. A failed capture ends here too, so no request is made without its
    // picture.
    if (!saved || (!f2.s.sendingMsg.empty() && !social::MayBePosted(f2.s.sendingMsg))) {
      cleanProgress();
      return showError(tx(FACEBOOK_ERROR_MSG));
    }
    lib_facebook::libFacebook().request("me/photos", "POST", {{{"message", f2.s.sendingMsg}}, path}, listener);
  });
}

void newSession(const SessionOptions& o) {
  auto& f = flow();
  f.o = o;
  f.s.fileName = o.fileName.empty() ? std::string("snapshot") + (device().isApple ? ".jpg" : ".png") : o.fileName;
  // The name is joined to the documents directory, so one such as "../a.png", which could lead out
  // of it, ends the session before any dialog opens.
  if (f.s.fileName.find('/') != std::string::npos || f.s.fileName.find("..") != std::string::npos) return;
  f.s.canceled = false;
  showProgress(tx(CONNECTING_MSG), "images/facebookx32.png");
  social::BehindParentGate(
      [] {
        flow().timer = rt().kit().performWithDelay(300, [] {
          auto& f2 = flow();
          // The progress box may have been closed while the gate was still open, before this timer
          // existed to be cancelled; the flag catches that case.
          if (f2.s.canceled) return;
          f2.s.fbCommand = 5;
          lib_facebook::libFacebook().request("me", "GET", {}, listener);
        });
      },
      [] {
        // A gate not passed removes the progress box and reports the end through onClosed, with no
        // request made.
        cleanProgress();
        SafeExecute(flow().o.onClosed);
      });
}

State& state() { return flow().s; }
// Replaces everything at once: state, options, timer handle and message box.
void reset() { flow() = Flow{}; }

}  // namespace facebook_helper
