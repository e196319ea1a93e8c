/*
 * Gives the social dialogs their shared steps: a parental gate before an action, a word filter
 * before a post, a login that yields an id and a name, and profile pictures kept on disk. The
 * login is a chain of the wrapper's login and a "me" request, with a shared flag that lets only
 * one outcome be reported. A picture comes from its file if that decodes, and otherwise takes two
 * HTTP calls, one for its address and one for its bytes. An id must pass the digits check before
 * it names a file or joins an address.
 */
#include "social/social_common.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <system_error>

#include "engine/backend/canvas.h"
#include "engine/core/runtime.h"
#include "engine/display/image.h"
#include "engine/io/data.h"
#include "engine/io/files.h"
#include "engine/net/http.h"
#include "engine/services/social.h"
#include "foundation/config.h"
#include "foundation/language.h"
#include "modules/common/badwords.h"
#include "modules/script/thai_text.h"
#include "social/lib_facebook.h"
#include "foundation/hooks/dialogs.h"
#include "foundation/hooks/net.h"
#include "foundation/hooks/social.h"
#include "foundation/global.h"

namespace social {

void Later(std::function<void()> fn) { engine::later(std::move(fn)); }

// The first way that applies is taken. The setting counts only on Android and runs the action at
// once. A gate that knows only success drops onNotPassed. With no gate installed the action does
// not run, and onNotPassed is called later.
void BehindParentGate(std::function<void()> onSuccess, std::function<void()> onNotPassed) {
  if (Config().NO_PARENT_GATE && device().isAndroid) return onSuccess ? onSuccess() : void();
  if (hooks::dialogs().showParentGateOr) return hooks::dialogs().showParentGateOr(std::move(onSuccess), std::move(onNotPassed));
  if (hooks::dialogs().showParentGate) return hooks::dialogs().showParentGate(std::move(onSuccess));
  Later(std::move(onNotPassed));
}

std::shared_ptr<ThaiText> PlacedText(engine::Group& parent, const std::string& s, const std::string& font, double size,
                                     double x, double y, double r, double g, double b) {
  auto t = NewThaiText(s, 0, 0, font, size);
  t->setAnchor(0, 0);
  t->setPosition(x, y);
  t->setFillColor(r, g, b);
  parent.insert(t);
  return t;
}

bool MayBePosted(const std::string& text) { return !badwords::isBadWords(text); }

std::string RefusedWordText() { return Global().language == Language::English ? "Bad word" : "พบคำไม่เหมาะสม"; }

void SocialLogin(const SocialLoginRequest& r) {
  if (auto& hook = hooks::social().facebookLogin) return hook(r);
  // Shared by the timer, the login's answer and the answer to "me": whichever ends the login sets
  // it, and the others then return without a call.
  auto done = std::make_shared<bool>(false);
  auto& rt = engine::Runtime::current();
  auto timeout = rt.timers().performWithDelay(Config().TIMEOUT_MSEC, [done, r] {
    if (*done) return;
    *done = true;
    if (r.onError) r.onError("The login took too long");
  });
  lib_facebook::libFacebook().login(
      [done, r, timeout](const lib_facebook::Event& e) {
        auto& fb = lib_facebook::libFacebook();
        if (*done) return;  // answered after the time-out
        // Once the login has answered the timer is cancelled, so the "me" request is not bound by
        // it.
        if (engine::Runtime::hasCurrent()) engine::Runtime::current().timers().cancel(timeout);
        if (e.phase == "loginCancelled") {
          *done = true;
          if (r.onCancel) r.onCancel();
          return;
        }
        if (e.isError || e.phase != "login") {
          *done = true;
          fb.logout();
          if (r.onError) r.onError(e.errorMessage);
          return;
        }
        fb.request("me", "GET", {}, [done, r](const lib_facebook::Event& me) {
          if (*done) return;
          *done = true;
          if (me.isError || !me.response || !me.response->is_object()) {
            if (r.onError) r.onError(me.errorMessage);
            return;
          }
          SocialLoginResult out;
          // An id may come as text or as an unsigned number, 1234 becoming "1234"; a missing key
          // or another type gives an empty string.
          auto text = [&](const char* k) -> std::string {
            const auto& j = *me.response;
            if (!j.contains(k)) return {};
            if (j[k].is_string()) return j[k].get<std::string>();
            if (j[k].is_number_unsigned()) return std::to_string(j[k].get<unsigned long long>());
            return {};
          };
          out.facebookId = text("id");
          // The login still completes when the id is not all digits, so callers must expect an
          // empty facebookId.
          if (!lib_facebook::isSafeSocialId(out.facebookId)) out.facebookId.clear();
          out.facebookName = text("name");
          if (r.onComplete) r.onComplete(out);
        });
      },
      "POST", Config().TIMEOUT_MSEC);
}

namespace {
using PictureFn = std::function<void(std::shared_ptr<engine::Image>, bool)>;

// Null for a missing file as well as for one that does not decode; the error_code form keeps the
// file test from throwing.
std::shared_ptr<engine::Image> decoded(const std::filesystem::path& p) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(p, ec)) return nullptr;
  auto pic = engine::loadPicture(p.string());
  return pic ? engine::Image::make(pic) : nullptr;
}

using engine::services::pictureAddress;

// The address comes out of a network reply, so its scheme and the engine's list of allowed
// addresses are checked before anything is fetched.
bool isWebAddress(const std::string& url) {
  return (url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0) && engine::net::isAllowedAddress(url);
}
}  // namespace

// The flag given to fn is true only for a fresh download. Early failures and stored pictures are
// answered through Later, so fn does not run inside this call.
void LoadSocialPicture(const std::string& id, const std::string& type, PictureFn fn) {
  auto fail = [fn] { Later([fn] { if (fn) fn(nullptr, false); }); };
  if (!lib_facebook::isSafeSocialId(id)) return fail();
  const auto dir = engine::io::documentsDir();
  const auto file = dir / (id + ".jpg");
  if (auto img = decoded(file)) return Later([fn, img] { if (fn) fn(img, false); });
  auto endpoint = engine::net::host("socialPicture");
  if (!endpoint) endpoint = engine::net::host("social");
  auto* http = hooks::net().http;
  if (!endpoint || !http) return fail();
  std::string base = *endpoint;
  while (!base.empty() && base.back() == '/') base.pop_back();
  engine::net::RequestOptions o;
  o.timeoutMs = 15000;
  o.maxBytes = 64 * 1024;
  // With redirect set to false the reply describes the picture and carries its address, instead of
  // leading straight to the image.
  http->request("GET", base + "/" + id + "/picture" + engine::net::buildQuery({{"type", type}, {"redirect", "false"}}),
                std::move(o), [fn, file, http](const engine::net::Response& r) {
                  const std::string url = r.isError || r.status != 200 ? "" : pictureAddress(r.response);
                  if (!isWebAddress(url)) {
                    if (fn) fn(nullptr, false);
                    return;
                  }
                  // The download goes to a name such as "12.jpg.part" and is renamed only after it
                  // decodes, so a broken or partial file never takes the place of a stored
                  // picture.
                  auto part = file;
                  part += ".part";
                  http->download(
                      url, part,
                      [fn, file, part](const engine::net::Response& d) {
                        std::error_code ec;
                        auto img = d.isError || d.status / 100 != 2 ? nullptr : decoded(part);
                        if (!img) {
                          std::filesystem::remove(part, ec);
                          if (fn) fn(nullptr, false);
                          return;
                        }
                        // If the rename fails the picture is still handed over, and the next call
                        // simply downloads it again.
                        std::filesystem::rename(part, file, ec);
                        if (fn) fn(img, true);
                      },
                      15000, kMaxPictureBytes);
                });
}

}  // namespace social
