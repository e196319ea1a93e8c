#include "social/lib_facebook.h"

#include <nlohmann/json.hpp>

#include <algorithm>

#include "engine/io/data.h"
#include "engine/services/social.h"
#include "foundation/config.h"
#include "foundation/hooks/log.h"
#include "foundation/hooks/net.h"

namespace lib_facebook {

namespace {
using engine::services::SocialEvent;

std::shared_ptr<Wrapper>& installed() {
  static std::shared_ptr<Wrapper> w;
  return w;
}

bool has(const std::vector<std::string>& list, const std::string& v) {
  return std::find(list.begin(), list.end(), v) != list.end();
}

// Without a runtime the function is dropped, and a listener waiting for it is not called.
void later(std::function<void()> fn) {
  if (engine::Runtime::hasCurrent()) engine::Runtime::current().post(std::move(fn));
}
}  // namespace

// The first match wins. A missing key gives the same empty string as an empty value.
std::string Params::get(const std::string& key) const {
  for (const auto& [k, v] : fields)
    if (k == key) return v;
  return {};
}

// "12345" passes; an empty id, "12a" or 65 digits do not.
bool isSafeSocialId(const std::string& id) {
  return !id.empty() && id.size() <= 64 &&
         std::all_of(id.begin(), id.end(), [](unsigned char c) { return c >= '0' && c <= '9'; });
}

Wrapper::Wrapper(std::shared_ptr<engine::services::SocialClient> client) : client_(std::move(client)) {}

Wrapper::~Wrapper() {
  *alive_ = false;
  // The retry timer's callback uses this object, so it must not outlive it.
  if (engine::Runtime::hasCurrent()) engine::Runtime::current().timers().cancel(retry_);
}

// Leaves pending_ alone, since the slot belongs to the running operation. The listener is called
// later, after the refused call has returned, with an error body of the same form as deliver()
// builds.
void Wrapper::refuse(const std::string& type, const std::string& why, const Listener& listener) {
  dbg(why);
  if (!listener) return;
  Event ev;
  ev.type = type;
  ev.isError = true;
  ev.errorMessage = why;
  ev.response = std::make_shared<const nlohmann::json>(
      nlohmann::json{{"error", {{"message", why}, {"type", "CallError"}, {"code", -1}}}});
  later([listener, ev] { listener(ev); });
}

Event Wrapper::fromClient(const std::string& type, const SocialEvent& se) {
  Event ev;
  ev.type = type;
  ev.isError = se.isError;
  ev.response_raw = se.response;
  // A cancelled login is still an error; the phase is what lets a listener tell it apart.
  if (type == "session" && se.isError && se.cancelled) ev.phase = "loginCancelled";
  return ev;
}

void Wrapper::deliver(Event ev) {
  const std::string raw = ev.response_raw;
  auto errorObject = [&](const std::string& message) {
    ev.errorMessage = message.empty() ? "Unknown Error" : message;
    ev.response = std::make_shared<const nlohmann::json>(
        nlohmann::json{{"error", {{"message", ev.errorMessage}, {"type", "CallError"}, {"code", -1}}}});
  };
  std::optional<nlohmann::json> decoded;
  // Only a body that starts with a brace is parsed. With an error, other text becomes the message
  // itself; with a success, it stays in response_raw alone.
  if (!raw.empty() && raw.front() == '{') decoded = engine::io::parseJson(raw);
  // An error body the network sent as JSON keeps its shape and its message.
  auto messageOf = [](const nlohmann::json& j) -> std::optional<std::string> {
    // {"error":{"message":"X"}} and {"error":"X"} both give "X", {"error":5} gives "Unknown
    // Error", and no error member gives nothing. contains() must come first, as a const lookup of
    // an absent key is undefined.
    if (!j.is_object() || !j.contains("error")) return std::nullopt;
    const auto& e = j["error"];
    if (e.is_object() && e.contains("message") && e["message"].is_string()) return e["message"].get<std::string>();
    if (e.is_string()) return e.get<std::string>();
    return std::string("Unknown Error");
  };
  if (ev.isError) {
    if (decoded && messageOf(*decoded)) {
      // The message is read before the next line moves the body away.
      ev.errorMessage = *messageOf(*decoded);
      ev.response = std::make_shared<const nlohmann::json>(std::move(*decoded));
    } else {
      errorObject(raw);
    }
  } else if (!raw.empty() && raw.front() == '{') {
    // The client reported success, but a broken body or one with an error member still turns the
    // event into an error.
    if (!decoded || !decoded->is_object()) {
      ev.isError = true;
      errorObject("The reply could not be read");
    } else if (auto m = messageOf(*decoded)) {
      ev.isError = true;
      ev.errorMessage = *m;
      ev.response = std::make_shared<const nlohmann::json>(std::move(*decoded));
    } else {
      ev.response = std::make_shared<const nlohmann::json>(std::move(*decoded));
    }
  }
  // Done before the slot is checked, so the login state is kept up to date even when no listener
  // is waiting.
  if (!ev.isError && ev.type == "session") {
    if (ev.phase == "login") loggedIn_ = true;
    if (ev.phase == "logout") loggedIn_ = false;
  }
  if (!pending_) {
    dbg("Facebook request completed, but no pending request state was available");
    return;
  }
  Pending p = std::move(*pending_);
  pending_.reset();  // before the listener, so that it may start the next operation
  ev.request = p.record;
  if (p.listener) p.listener(ev);
}

void Wrapper::login(Listener listener, const std::string& method, std::optional<double> waitMs) {
  if (pending_) return refuse("session", "Error processing Facebook login, a previous request is still being processed",
                              listener);
  // The deadline is a point on the runtime's timer, so retries don't extend it: now 5000 and a
  // wait of 3000 give 8000.
  double now = engine::Runtime::hasCurrent() ? engine::Runtime::current().getTimer() : 0;
  loginStep(std::move(listener), method, now + waitMs.value_or(Config().TIMEOUT_MSEC));
}

void Wrapper::loginStep(Listener listener, const std::string& method, double deadline) {
  if (!client_) {
    pending_ = Pending{{"login", method, {}, {}}, std::move(listener)};
    Event ev;
    ev.type = "session";
    ev.isError = true;
    ev.response_raw = "no social network";
    std::weak_ptr<bool> alive = alive_;
    later([this, alive, ev] {
      if (!alive.expired()) deliver(ev);
    });
    return;
  }
  if (!client_->isActive()) {
    double now = engine::Runtime::current().getTimer();
    if (now >= deadline) {
      pending_ = Pending{{"login", method, {}, {}}, std::move(listener)};
      Event ev;
      ev.type = "session";
      ev.isError = true;
      ev.response_raw = "The social network did not start in time";
      deliver(ev);
      return;
    }
    dbg("Please wait for facebook to finish initializing before checking the current access token");
    // The slot is held while waiting, so nothing else starts meanwhile.
    pending_ = Pending{{"login", method, {}, {}}, nullptr};
    std::weak_ptr<bool> alive = alive_;
    retry_ = engine::Runtime::current().timers().performWithDelay(
        std::min(retryMs, std::max(0.0, deadline - now)), [this, alive, listener, method, deadline] {
          if (alive.expired()) return;
          pending_.reset();
          loginStep(listener, method, deadline);
        });
    return;
  }
  const bool publish = method == "POST";
  if (client_->isLoggedIn() && (!publish || has(client_->grantedPermissions(), "publish_actions"))) {
    loggedIn_ = true;
    if (listener) {
      Event ev;
      ev.type = "session";
      ev.phase = "login";
      ev.token = client_->accessToken();
      listener(ev);
    }
    return;
  }
  std::vector<std::string> perms{"user_friends"};
  if (publish) perms.push_back("publish_actions");
  // The record names what this login adds: a first login the friends, the
  // upgrade of a login without it the permission to publish.
  const bool upgrade = client_->isLoggedIn();
  pending_ = Pending{{"login", method, {}, upgrade ? std::vector<std::string>{"publish_actions"} : std::vector<std::string>{"user_friends"}},
                     std::move(listener)};
  std::weak_ptr<bool> alive = alive_;
  client_->login(perms, [this, alive](const SocialEvent& se) {
    if (alive.expired()) return;
    Event ev = fromClient("session", se);
    if (!se.isError) {
      ev.phase = "login";
      ev.token = client_->accessToken();
      ev.response_raw.clear();  // the login reply holds the token: it goes no further
    }
    deliver(std::move(ev));
  });
}

void Wrapper::request(const std::string& path, const std::string& method, Params params, Listener listener) {
  if (pending_)
    return refuse("request",
                  "Error processing Facebook request: " + method + " " + path + ", a previous request is still being processed",
                  listener);
  if (!client_) return refuse("request", "Facebook functionality is not available", listener);
  PendingRecord rec{path, method, std::move(params), {}};
  // Holds copies, because it may run only after a login has completed.
  auto send = [this, rec, listener] {
    pending_ = Pending{rec, listener};
    sendRequest();
  };
  const bool publish = method == "POST";
  if (client_->isLoggedIn() && (!publish || has(client_->grantedPermissions(), "publish_actions"))) return send();
  // Log in first; a failed login answers the request's listener.
  login(
      [send, listener](const Event& e) {
        // On a failed login the request's listener gets the login event, whose type is "session"
        // and not "request".
        if (e.isError || e.phase != "login") {
          if (listener) listener(e);
          return;
        }
        // deliver() empties the slot before calling this listener, so the request can take it now.
        send();
      },
      method);
}

// Needs pending_ to be filled. A source file selects the photo post, which uses only the message;
// path, method and the other fields count for plain requests.
void Wrapper::sendRequest() {
  const PendingRecord& rec = pending_->record;
  std::weak_ptr<bool> alive = alive_;
  auto back = [this, alive](const SocialEvent& se) {
    if (!alive.expired()) deliver(fromClient("request", se));
  };
  if (rec.params.source) return client_->postPhoto(*rec.params.source, rec.params.get("message"), back);
  client_->request(rec.path, rec.method, rec.params.fields, back);
}

void Wrapper::showDialog(const std::string& action, Params params, Listener listener) {
  if (pending_) return refuse("dialog", "Error processing Facebook show dialog, a previous request is still being processed",
                              listener);
  // Both this wrapper's own flag and the client must say logged in.
  if (!loggedIn_ || !client_ || !client_->isLoggedIn())
    return refuse("dialog", "Error processing Facebook show dialog, not currently logged in", listener);
  if (action != "apprequests") return refuse("dialog", "Facebook dialog " + action + " is not supported", listener);
  pending_ = Pending{{"showdialog", "", params, {}}, std::move(listener)};
  std::weak_ptr<bool> alive = alive_;
  client_->showRequestDialog(params.get("message"), [this, alive](const SocialEvent& se) {
    if (!alive.expired()) deliver(fromClient("dialog", se));
  });
}

void Wrapper::logout(Listener listener) {
  if (pending_)
    return refuse("session", "Error processing Facebook logout, a previous request is still being processed", listener);
  // With nobody logged in there is nothing to do, and the listener is not called.
  if (!loggedIn_ && (!client_ || !client_->isLoggedIn())) return;
  pending_ = Pending{{"logout", "", {}, {}}, std::move(listener)};
  std::weak_ptr<bool> alive = alive_;
  client_->logout([this, alive](const SocialEvent& se) {
    if (alive.expired()) return;
    Event ev = fromClient("session", se);
    // Set for a failed logout too, but deliver() clears loggedIn_ only when there is no error.
    ev.phase = "logout";
    deliver(std::move(ev));
  });
}

// Builds the wrapper on first use and keeps it. If there is no HTTP client or runtime at that
// moment, it stays without a social client until another wrapper is installed.
Wrapper& libFacebook() {
  auto& w = installed();
  if (!w) {
    std::shared_ptr<engine::services::SocialClient> client;
    if (hooks::net().http && engine::Runtime::hasCurrent())
      client = std::make_shared<engine::services::HttpSocial>(engine::Runtime::current(), *hooks::net().http);
    w = std::make_shared<Wrapper>(std::move(client));
  }
  return *w;
}

// Replaces the shared wrapper, so a reference from libFacebook() should not be kept across this
// call. After a null one, the next libFacebook() builds a new wrapper.
void installWrapper(std::shared_ptr<Wrapper> w) { installed() = std::move(w); }

}  // namespace lib_facebook
