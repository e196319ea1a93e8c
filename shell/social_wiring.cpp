/*
 * Ties the shell's hooks to the photo sender, the app-server client and the invite button. One
 * social client serves them: the login wrapper shares its ownership, while the server helper holds
 * a plain pointer that the destructor must clear before the client goes. Requests arriving through
 * the hooks are translated into the options of the module that does the work, and results travel
 * back through small adapting callbacks.
 */
#include "shell/social_wiring.h"

#include <utility>

#include "engine/core/runtime.h"
#include "engine/scene/layers.h"
#include "engine/services/social.h"
#include "foundation/hooks/dialogs.h"
#include "foundation/hooks/maps.h"
#include "foundation/hooks/social.h"
#include "online/server_helper.h"
#include "shell/message_dialogs.h"
#include "social/facebook_sender.h"
#include "social/lib_facebook.h"
#include "social/vinvite.h"

namespace shell {

namespace {

facebook_sender::SessionOptions sessionOf(const ShareSessionRequest& r) {
  facebook_sender::SessionOptions o;
  o.fileName = r.fileName;
  o.filmRect = r.filmRect;
  o.showNoBonus = r.showNoBonus;
  o.coinBonusAfterPosted = r.coinBonusAfterPosted;
  o.enableShadow = r.enableShadow;
  o.onShow = r.onShow;
  o.onClose = r.onClose;
  o.onCancel = r.onCancel;
  o.onPostSuccess = r.onPostSuccess;
  // Wrapped only when the request brings a callback, so an absent one stays unset in the options.
  // The lambda keeps its own copy because the request is only borrowed for this call.
  if (auto before = r.onBeforeCapture)
    o.onBeforeCapture = [before](const facebook_sender::CaptureInfo& c) {
      before(ShareCaptureEvent{c.facebookId, c.facebookName, c.msg});
    };
  if (auto after = r.onAfterCapture) o.onAfterCapture = [after](const facebook_sender::CaptureInfo&) { after(); };
  return o;
}

// The sharing flow passed the parental gate before it logs in, so the
// app-server client's login does not ask again.
void loginThroughServer(const SocialLoginRequest& r) {
  online::LoginOptions o;
  o.askParent = false;
  // Unlike the capture callbacks, these wrappers are set even when the caller gave none, so each
  // tests for an empty function when it runs.
  o.onComplete = [done = r.onComplete](const online::LoginResult& res) {
    if (done) done(SocialLoginResult{res.facebookId, res.facebookName});
  };
  o.onError = [failed = r.onError](const online::LoginResult& res) {
    if (failed) failed(res.response);
  };
  o.onCancel = [cancelled = r.onCancel](const online::LoginResult&) {
    if (cancelled) cancelled();
  };
  online::server().facebookLogin(std::move(o));
}

class InviteHandle : public InviteButtonHandle {
 public:
  explicit InviteHandle(std::shared_ptr<vinvite::InviteButton> b) : button_(std::move(b)) {}
  void show(double delayMs, double timeMs) override { button_->show(delayMs, timeMs); }
  void hide(double delayMs, double timeMs) override { button_->hide(delayMs, timeMs); }
  void cancelAndClear() override {
    // Cancelled before the alpha is set; a transition still running could otherwise raise it again
    // after the 0.
    engine::rt().kit().cancel(button_->transition);
    button_->isShowing = false;
    button_->setAlpha(0);
  }

 private:
  std::shared_ptr<vinvite::InviteButton> button_;
};

}  // namespace

SocialWiring::SocialWiring(engine::Runtime& rt, engine::net::Http& http)
    : client_(std::make_shared<engine::services::HttpSocial>(rt, http)) {
  lib_facebook::installWrapper(std::make_shared<lib_facebook::Wrapper>(client_));
  online::server().social = client_.get();
  hooks::dialogs().newShareSession = [](const ShareSessionRequest& r) { facebook_sender::newSession(sessionOf(r)); };
  hooks::social().facebookLogin = loginThroughServer;
  hooks::dialogs().showParentGateOr = [](std::function<void()> onSuccess, std::function<void()> onNotPassed) {
    ParentGateCallbacks o;
    o.onFail = onNotPassed;
    // One callback serves both outcomes: copied for a failure, then moved for a cancel. In the
    // other order the copy would come from a moved-from function.
    o.onCancel = std::move(onNotPassed);
    ShowParentGate(std::move(onSuccess), std::move(o));
  };
}

SocialWiring::~SocialWiring() {
  facebook_sender::dropSessions();
  // Cleared only while it still points to this object's client, so a pointer installed by another
  // owner stays.
  if (online::server().social == client_.get()) online::server().social = nullptr;
  lib_facebook::installWrapper(nullptr);
  hooks::maps().inviteBtn.reset();
}

void MakeInviteButton() {
  // The hook doubles as the mark that the button exists, so a second call inserts no second one.
  if (hooks::maps().inviteBtn) return;
  auto b = vinvite::New();
  b->name = "inviteButton";
  b->setAlpha(0);
  engine::topLayer(engine::rt().stage()).insert(b);
  hooks::maps().inviteBtn = std::make_shared<InviteHandle>(b);
}

}  // namespace shell
