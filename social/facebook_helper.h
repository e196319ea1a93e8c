#pragma once
// facebook-helper: the older posting module. It posts a snapshot of the
// whole screen as a photo with a message the child types: a progress box
// while it connects (behind the parental gate), a login with the permission
// to publish, a "me" request, a send box with a text field, then after
// submit a capture into a file of the documents directory, the photo post
// and a success box. The typed message must pass the refused-word filter
// before anything is sent; a refused one stays in the send box with the
// refusal under it. One flow at a time; no screen opens it.

#include <functional>
#include <memory>
#include <string>

#include "foundation/hooks/dialogs.h"

namespace engine {
class TextField;
}

namespace facebook_helper {

struct SessionOptions {
  std::string appId;     // default: none needed by the engine's client
  std::string fileName;  // default "snapshot" + ".jpg" on Apple devices, ".png" elsewhere
  std::function<void()> onClosed;
};

void newSession(const SessionOptions& o = {});

// The flow's state, for tests.
struct State {
  int fbCommand = 0;  // 5 ask for the id, 4 post the photo
  std::string fileName, facebookId, sendingMsg;
  bool canceled = false;
  std::shared_ptr<DialogHandle> progressDialog, sendDialog, successDialog, errorDialog;
  std::shared_ptr<engine::TextField> textbox;
  bool rewardAfterPosted = false;
  std::function<void(const std::string& facebookId, const std::string& msg)> onBeforeCapture;
  std::function<void(const std::string& facebookId)> onAfterCapture;
};
State& state();

// Submits the send box's text (what its first button does).
void onSubmit();
// Forgets the flow (tests).
void reset();

}  // namespace facebook_helper
