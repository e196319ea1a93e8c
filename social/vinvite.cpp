/*
 * Draws an invitation button in the lower right corner and runs the invitation when it is tapped.
 * A tap passes the parental gate if parentCheck is set, then invite logs in and opens the request
 * dialog, and a confirmed request ends in thank. The outcome reaches the caller through one shared
 * set of callbacks, which New replaces, so the options of the latest button serve all of them.
 */
#include "social/vinvite.h"

#include <nlohmann/json.hpp>

#include "engine/core/runtime.h"
#include "engine/display/image.h"
#include "foundation/constants.h"
#include "foundation/global.h"
#include "foundation/hooks/dialogs.h"
#include "foundation/hooks/log.h"
#include "foundation/hooks/social.h"
#include "modules/script/thai_text.h"
#include "social/lib_facebook.h"
#include "social/social_common.h"

namespace vinvite {

namespace {

Options& callbacks() {
  static Options o;
  return o;
}

void call(const std::function<void()>& fn) {
  if (fn) fn();
}

// An invitation went out when the reply names its request and who got it.
bool invitationSent(const lib_facebook::Event& e) {
  if (e.isError || !e.response || !e.response->is_object()) return false;
  const auto& j = *e.response;
  // contains comes before the lookup because operator[] on a const json object must not be given a
  // missing key. The type is tested before get, which would throw on a value that is no string.
  const bool request = j.contains("request") && j["request"].is_string() && !j["request"].get<std::string>().empty();
  const bool to = j.contains("to") && j["to"].is_array() && !j["to"].empty();
  return request && to;
}

void thank() {
  FlurryLog(std::string(EVENT_INVITE_FRINEDS));
  MessageDialogRequest r;
  r.height = 180;
  r.enableShadow = true;
  r.titleIcon = "images/facebook/logo.png";
  r.messageIcon = "images/facebook-ok.png";
  r.message = std::string(Tx(INVITE_SENT_TEXT, Global().language));
  r.labels = {std::string(Tx(BUTTON_OK, Global().language))};
  r.onClose = [] { call(callbacks().onClose); };
  auto& hook = hooks::dialogs().showMessageDialog;
  // Normally the message box reports onClose when it closes. Without a hook, or when the hook
  // shows nothing, it is called here so that the caller still learns that the flow is over.
  if (!hook || !hook(r)) call(callbacks().onClose);
}

void invite() {
  auto& fb = lib_facebook::libFacebook();
  fb.login(
      [](const lib_facebook::Event& e) {
        auto& fb2 = lib_facebook::libFacebook();
        if (e.isError || e.phase != "login") {
          // A cancelled login leaves the session as it is, while any other failure also logs out.
          // Both end in onCancel.
          if (e.phase != "loginCancelled") fb2.logout();
          return call(callbacks().onCancel);
        }
        lib_facebook::Params p{{{"message", std::string(INVITE_MESSAGE)}}, {}};
        fb2.showDialog("apprequests", p, [](const lib_facebook::Event& d) {
          // An error is just logged here. invitationSent then returns false for it, so the flow
          // goes on to onClose without thanks.
          if (d.isError) dbg(d.errorMessage.empty() ? "Send failed." : d.errorMessage);
          if (invitationSent(d)) return thank();
          call(callbacks().onClose);
        });
      },
      "POST");
  // This runs as soon as the login has been requested, without waiting for its result.
  call(callbacks().onShow);
}

}  // namespace

void InviteButton::fitCaption() {
  if (!text || !bgImage) return;
  const double room = bgImage->width() - 28;
  const double w = text->width(), h = text->height();
  text->setAnchor(0.5, 0.5);
  // The caption is shrunk but never enlarged: a face 200 wide leaves 172, so a text 215 wide gets
  // the scale 0.8. Both callers come with the scale at 1, so the width is that of the unshrunk
  // text.
  double k = w > room ? room / w : 1;
  text->setXScale(k);
  text->setYScale(k);
  const double mid = bgImage->x() + bgImage->width() / 2;
  // The vertical place uses the unscaled height: on a face 60 high at y = 0, a text 30 high is
  // centred at 42, which puts its lower edge 3 above the face's.
  text->setPosition(w > room ? mid : mid + 2, bgImage->y() + bgImage->height() - (h / 2 + 3));
}

void InviteButton::refresh() {
  if (Global().language == language || !text) return;
  language = Global().language;
  text->setText(std::string(Tx(INVITE_TEXT, language)));
  text->setXScale(1);
  text->setYScale(1);
  fitCaption();
}

void InviteButton::show(double delay, double time) {
  if (isShowing || !hooks::social().isConnected) return;
  auto& rt = engine::Runtime::current();
  // An unfinished hide would go on pulling the button down and fading it against the new tween.
  rt.kit().cancel(transition);
  toFront();
  setY(ContentBounds().bottom);
  setVisible(true);
  setAlpha(0);
  engine::TweenParams p;
  p.delay = delay;
  p.time = time;
  p.y(ContentBounds().bottom - 5).alpha(1);
  transition = rt.kit().to(shared_from_this(), p);
  // The flag changes when the tween is started, not when it ends, so a hide during the delay or
  // the slide is accepted.
  isShowing = true;
}

void InviteButton::hide(double delay, double time) {
  if (!isShowing) return;
  auto& rt = engine::Runtime::current();
  rt.kit().cancel(transition);
  toFront();
  // The slide starts from the resting place even if show was still under way, and goes down 5 px:
  // with the bottom at 480, from 475 to 480.
  setY(ContentBounds().bottom - 5);
  engine::TweenParams p;
  p.delay = delay;
  p.time = time;
  p.y(ContentBounds().bottom).alpha(0);
  transition = rt.kit().to(shared_from_this(), p);
  isShowing = false;
}

void InviteButton::tap() {
  // A gate that is not passed counts as a cancelled invitation.
  if (parentCheck) return social::BehindParentGate(invite, [] { call(callbacks().onCancel); });
  invite();
}

std::shared_ptr<InviteButton> New(const Options& o) {
  callbacks() = o;
  auto b = std::make_shared<InviteButton>();
  b->name = "inviteButton";
  auto face = std::make_shared<engine::Group>();
  b->bgImage = engine::Image::make("images/buttons/invite-button.png");
  if (b->bgImage) {
    b->bgImage->setAnchor(0, 0);
    face->insert(b->bgImage);
  }
  b->language = Global().language;
  const std::string font = b->language == Language::English ? std::string(ENGLISH_FONT) : TAVRIN_FONT();
  b->text = NewThaiText(std::string(Tx(INVITE_TEXT, b->language)), 0, 0, font, 30);
  b->text->setFillColor(1, 1, 1);
  face->insert(b->text);
  b->fitCaption();
  ui::ButtonOptions bo;
  bo.body = face;
  bo.downForce = 3;
  // The callback is held by a child of the button; a shared pointer in it would form a cycle and
  // keep the button alive for good.
  std::weak_ptr<InviteButton> weak = b;
  bo.onRelease = [weak](ui::ButtonEvent&) {
    if (auto s = weak.lock()) s->tap();
  };
  b->button = ui::vbutton::New(bo);
  b->insert(b->button);
  b->setAnchorChildren(true);
  // With the lower right corner as anchor, the 0.75 scale does not change the 5 px margins, and y
  // equals the height at which show ends.
  b->setAnchor(1, 1);
  b->setXScale(0.75);
  b->setYScale(0.75);
  b->setPosition(ContentBounds().right - 5, ContentBounds().bottom - 5);
  return b;
}

}  // namespace vinvite
