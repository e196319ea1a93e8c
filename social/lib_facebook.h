#pragma once
// lib_facebook: the game's one door to the social network. It stands on the
// engine's social client (engine/services/social.h), keeps at most one
// operation pending and hands every answer, put into one shape (Event), to
// the listener of that operation.
//
// One operation at a time: a call made while another is pending is refused
// with an error event to its own listener (on a later frame), so a reply can
// never reach the wrong listener. A login while the client is still starting
// waits in steps of 2000 ms, at most for the caller's time-out, and then
// answers with an error. A reply that begins with "{" and does not decode is
// an error. The access token stays in the client: it is never put into an
// address, a log or the caller's parameters.
//
//   auto& fb = lib_facebook::libFacebook();
//   fb.login([](const lib_facebook::Event& e) { if (!e.isError) ...; }, "POST");

#include <nlohmann/json_fwd.hpp>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/time/timers.h"
#include "foundation/hooks/net.h"

namespace engine::services {
class SocialClient;
struct SocialEvent;
}  // namespace engine::services

namespace lib_facebook {

// The members of a request: query or form pairs and, for a photo, the picture.
struct Params {
  std::vector<std::pair<std::string, std::string>> fields;
  std::optional<std::filesystem::path> source;  // "me/photos": the picture file
  std::string get(const std::string& key) const;
};

// What an answer belongs to.
struct PendingRecord {
  std::string path;    // a graph path, or "login", "showdialog", "logout"
  std::string method;  // "GET" or "POST" (requests and logins)
  Params params;
  std::vector<std::string> permissions;  // logins: the permissions asked
};

struct Event {
  std::string name = "fbconnect";
  std::string type;   // "session" (logins, logouts), "request", "dialog"
  std::string phase;  // session events: "login", "loginCancelled", "logout"
  std::string token;  // a login: the access token (keep it to the session)
  bool isError = false;
  // The decoded reply (a JSON object), or with isError the error object
  // {"error": {"message", "type": "CallError", "code": -1}}, or a JSON error
  // body as the network sent it; null for a reply that is not JSON.
  std::shared_ptr<const nlohmann::json> response;
  std::string response_raw;  // the reply as received
  std::string errorMessage;  // with isError: response.error.message ("Unknown Error" without one)
  std::optional<PendingRecord> request;  // the operation this answers
};
using Listener = std::function<void(const Event&)>;

class Wrapper {
 public:
  // client null: every operation fails quietly with an error event.
  explicit Wrapper(std::shared_ptr<engine::services::SocialClient> client);
  ~Wrapper();

  std::string FB_App_ID = "_UNDEFINED_";  // callers copy FB_APP_ID in before they log in
  bool isDebug = true;
  double retryMs = 2000;  // the wait between looks at a client that is still starting

  bool isLoggedIn() const { return loggedIn_; }
  bool isPending() const { return pending_.has_value(); }
  // A graph request; logs in first when needed (with the publishing
  // permission for "POST").
  void request(const std::string& path, const std::string& method, Params params, Listener listener);
  // method "POST": the login must hold the permission to publish. waitMs:
  // the caller's time-out; nothing: the setting TIMEOUT_MSEC.
  void login(Listener listener, const std::string& method = "", std::optional<double> waitMs = std::nullopt);
  // A dialog of the network, "apprequests" with params "message".
  void showDialog(const std::string& action, Params params, Listener listener);
  // Nothing when not logged in.
  void logout(Listener listener = nullptr);

  engine::services::SocialClient* client() const { return client_.get(); }

 private:
  void refuse(const std::string& type, const std::string& why, const Listener& listener);
  void loginStep(Listener listener, const std::string& method, double deadline);
  void sendRequest();
  // The common listener: normalises the event and hands it to the pending record's listener.
  void deliver(Event ev);
  Event fromClient(const std::string& type, const engine::services::SocialEvent& se);

  std::shared_ptr<engine::services::SocialClient> client_;
  bool loggedIn_ = false;
  struct Pending {
    PendingRecord record;
    Listener listener;
  };
  std::optional<Pending> pending_;
  engine::Handle retry_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The wrapper of the run, made on first use on the runtime's HTTP client
// (hooks::net().http) and the setting "social"; without an HTTP client every
// operation fails quietly.
Wrapper& libFacebook();
// Replaces it (tests; null: made again on next use).
void installWrapper(std::shared_ptr<Wrapper> w);

// True for a social id that may name a file or a part of an address: one
// or more ASCII digits and nothing else.
bool isSafeSocialId(const std::string& id);

}  // namespace lib_facebook
