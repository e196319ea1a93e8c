#pragma once
// The social network: login with permissions, requests ("me" gives the id
// and name), photo posts, app-request dialogs and logout. Every result comes
// as an event on the event thread, later. The HTTP client speaks to the
// endpoint given by the setting "social" (net::host); without one (or with an
// address that is not allowed, see net::isAllowedAddress), every call fails
// quietly with an error event and the app goes on.
//
// Wire form (our own endpoint):
//   POST {endpoint}/login         form "permissions=a,b"  -> {"token": "..."}
//   GET  {endpoint}/{path}        Authorization: Bearer  -> JSON ("me": {"id", "name"})
//   GET  {endpoint}/{path}?k=v   a request with parameters (method "GET")
//   POST {endpoint}/{path}       form "k=v&..."         (method "POST", e.g. "me/feed")
//   POST {endpoint}/me/photos    multipart: "message" and the picture as "source"
//                                (image/jpeg or image/png)
//   POST {endpoint}/apprequests   form "message=..."     -> JSON
//   POST {endpoint}/logout
// The access token travels in a header, never in an address.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {
class Runtime;
}
namespace engine::net {
class Http;
struct Response;
}

namespace engine::services {

struct SocialEvent {
  std::string type;       // "login", "request", "photo", "dialog", "logout"
  bool isError = false;
  std::string response;   // the reply body, or the reason of an error
  std::string id, name;   // "me" requests
  bool cancelled = false; // a login the user gave up (the reply says "cancelled": true)
};
using SocialListener = std::function<void(const SocialEvent&)>;

// What the replies of our endpoint say (any bytes: a reply is outside input).
// A field is a text or a whole number; "" when missing or of another kind.
std::string loginToken(std::string_view body);  // the login's "token"
struct SocialUser {
  std::string id, name;
};
SocialUser socialUser(std::string_view body);   // a "me" reply's "id" and "name"
// The login's "permissions" (a list of texts); nothing when the reply has none.
std::optional<std::vector<std::string>> loginPermissions(std::string_view body);
// A picture's address from the graph service's reply {"data": {"url": ...}};
// "" when there is none (a url must be a text).
std::string pictureAddress(std::string_view body);

using SocialParams = std::vector<std::pair<std::string, std::string>>;

class SocialClient {
 public:
  virtual ~SocialClient() = default;
  virtual void login(const std::vector<std::string>& permissions, SocialListener fn) = 0;
  virtual void request(const std::string& path, SocialListener fn) = 0;
  virtual void postPhoto(const std::filesystem::path& file, const std::string& message, SocialListener fn) = 0;
  virtual void showRequestDialog(const std::string& message, SocialListener fn) = 0;
  virtual void logout(SocialListener fn = nullptr) = 0;
  virtual bool isLoggedIn() const = 0;

  // A request with a method ("GET": the parameters in the query; "POST": a
  // form body). The default serves a plain GET and refuses the rest.
  virtual void request(const std::string& path, const std::string& method, const SocialParams& params,
                       SocialListener fn);
  // False while the client is still starting; a caller waits for it.
  virtual bool isActive() const { return true; }
  // The permissions the present login holds (empty when logged out).
  virtual std::vector<std::string> grantedPermissions() const { return {}; }
  // The present login's access token, "" when logged out. For the caller's
  // own session only: never put into an address or a log.
  virtual std::string accessToken() const { return {}; }
};

class HttpSocial : public SocialClient {
 public:
  // endpoint nothing: read the setting "social" now.
  HttpSocial(Runtime& rt, net::Http& http, std::optional<std::string> endpoint = std::nullopt);
  void login(const std::vector<std::string>& permissions, SocialListener fn) override;
  void request(const std::string& path, SocialListener fn) override;
  void postPhoto(const std::filesystem::path& file, const std::string& message, SocialListener fn) override;
  void showRequestDialog(const std::string& message, SocialListener fn) override;
  void logout(SocialListener fn = nullptr) override;
  bool isLoggedIn() const override { return !token_.empty(); }
  void request(const std::string& path, const std::string& method, const SocialParams& params,
               SocialListener fn) override;
  std::vector<std::string> grantedPermissions() const override { return token_.empty() ? std::vector<std::string>{} : granted_; }
  std::string accessToken() const override { return token_; }

  double timeoutMs = 15000;

 private:
  bool unavailable(const std::string& type, const SocialListener& fn, const std::string& why);
  // True when a call of this type can go out (a network configured, logged
  // in); otherwise false, and fn hears why on a later frame.
  bool canCall(const std::string& type, const SocialListener& fn);
  // The answer to a post of this type: an error unless the status is 2xx.
  std::function<void(const net::Response&)> postedReply(const std::string& type, SocialListener fn);

  Runtime& rt_;
  net::Http& http_;
  std::string endpoint_;
  std::string token_;
  std::vector<std::string> granted_;
};

}  // namespace engine::services
