/*
 * Speaks to a social network's HTTP endpoint and turns its replies into SocialEvents. A successful
 * login stores token_, which later calls send as a bearer header until logout clears it; canCall
 * refuses them while the endpoint or token is missing. Refusals made before sending are posted
 * through the runtime, so the listener is not called from within the request itself. The free
 * functions at the top read reply bodies and give empty results for malformed ones.
 */
#include "engine/services/social.h"

#include <nlohmann/json.hpp>

#include "engine/core/runtime.h"
#include "engine/io/codec.h"
#include "engine/io/data.h"
#include "engine/io/files.h"
#include "engine/net/http.h"

namespace engine::services {

namespace {
void call(Runtime& rt, const SocialListener& fn, const SocialEvent& ev) {
  if (fn) rt.guard([&] { fn(ev); });
}
// Integers are accepted as well as strings, so an id of 42 reads as "42"; other types give an
// empty string. The contains check must come first, since indexing a const JSON object with an
// absent key is undefined.
std::string jsonText(const nlohmann::json& j, const char* key) {
  if (!j.is_object() || !j.contains(key)) return {};
  const auto& v = j[key];
  if (v.is_string()) return v.get<std::string>();
  if (v.is_number_integer()) return std::to_string(v.get<long long>());
  return {};
}
}  // namespace

// Bad JSON and an absent token both give an empty string, which login treats as a refusal.
std::string loginToken(std::string_view body) {
  auto j = io::parseJson(body);
  return j ? jsonText(*j, "token") : "";
}

SocialUser socialUser(std::string_view body) {
  SocialUser u;
  if (auto j = io::parseJson(body)) {
    u.id = jsonText(*j, "id");
    u.name = jsonText(*j, "name");
  }
  return u;
}

// Nothing means the reply does not say, and login then assumes the permissions it asked for; an
// empty list means that none were granted. Entries that are not strings are skipped.
std::optional<std::vector<std::string>> loginPermissions(std::string_view body) {
  auto j = io::parseJson(body);
  if (!j || !j->is_object() || !j->contains("permissions") || !(*j)["permissions"].is_array()) return std::nullopt;
  std::vector<std::string> out;
  for (const auto& v : (*j)["permissions"])
    if (v.is_string()) out.push_back(v.get<std::string>());
  return out;
}

// Reads the nested field, so {"data":{"url":"u"}} gives "u"; another shape gives an empty string.
std::string pictureAddress(std::string_view body) {
  auto j = io::parseJson(body);
  if (!j || !j->is_object() || !j->contains("data") || !(*j)["data"].is_object()) return {};
  const auto& d = (*j)["data"];
  if (!d.contains("url") || !d["url"].is_string()) return {};
  return d["url"].get<std::string>();
}

void SocialClient::request(const std::string& path, const std::string& method, const SocialParams& params,
                           SocialListener fn) {
  // The plain GET goes to the short form. A subclass whose short form calls this one must override
  // this one too, as HttpSocial does, or the two would call each other without end.
  if (method == "GET" && params.empty()) return request(path, std::move(fn));
  if (!fn) return;
  SocialEvent ev;
  ev.type = "request";
  ev.isError = true;
  ev.response = "requests with parameters are not supported";
  // Without a current runtime there is nowhere to post, and the listener hears nothing.
  if (Runtime::hasCurrent()) Runtime::current().post([fn, ev] { fn(ev); });
}

// An endpoint passed in wins over the configured host, even when it is empty. Trailing slashes go
// because the paths are appended with their own. An empty endpoint_ is the "not configured" state
// that login, canCall and logout test for.
HttpSocial::HttpSocial(Runtime& rt, net::Http& http, std::optional<std::string> endpoint)
    : rt_(rt), http_(http), endpoint_(endpoint ? *endpoint : net::host("social").value_or("")) {
  while (!endpoint_.empty() && endpoint_.back() == '/') endpoint_.pop_back();
  // The access token goes there: only to an allowed address.
  if (!endpoint_.empty() && !net::isAllowedAddress(endpoint_)) endpoint_.clear();
}

// Returns true in all cases, so canCall can queue the error and answer false in one expression.
bool HttpSocial::unavailable(const std::string& type, const SocialListener& fn, const std::string& why) {
  SocialEvent ev;
  ev.type = type;
  ev.isError = true;
  ev.response = why;
  rt_.post([this, fn, ev] { call(rt_, fn, ev); });
  return true;
}

// When this returns false the listener's error is already queued, so the caller must just return.
// The endpoint is tested first, so a missing one is reported ahead of a missing login.
bool HttpSocial::canCall(const std::string& type, const SocialListener& fn) {
  if (endpoint_.empty()) return !unavailable(type, fn, "no social network configured");
  if (token_.empty()) return !unavailable(type, fn, "not logged in");
  return true;
}

std::function<void(const net::Response&)> HttpSocial::postedReply(const std::string& type, SocialListener fn) {
  return [this, type, fn = std::move(fn)](const net::Response& r) {
    SocialEvent ev;
    ev.type = type;
    // Integer division picks the status class: 204 gives 2 and succeeds, 302 gives 3 and is an
    // error. For a refused request the response is the server's body; for a transport failure it
    // is the error message.
    ev.isError = r.isError || r.status / 100 != 2;
    ev.response = r.isError ? r.errorMessage : r.response;
    call(rt_, fn, ev);
  };
}

void HttpSocial::login(const std::vector<std::string>& permissions, SocialListener fn) {
  if (endpoint_.empty()) {
    unavailable("login", fn, "no social network configured");
    return;
  }
  std::string perms;
  // Joins with commas, so "a" and "b" give "a,b"; the whole list is then escaped as one form
  // value.
  for (const auto& p : permissions) perms += (perms.empty() ? "" : ",") + p;
  http_.post(
      endpoint_ + "/login", "permissions=" + io::formEscape(perms),
      [this, fn, permissions](const net::Response& r) {
        SocialEvent ev;
        ev.type = "login";
        std::string tok = loginToken(r.response);
        // Login accepts only status 200 with a token, not the whole 2xx class. On failure token_
        // and granted_ keep their earlier values, and a cancelled login still has isError set.
        if (r.isError || r.status != 200 || tok.empty()) {
          ev.isError = true;
          ev.response = r.isError ? r.errorMessage : "login refused";
          if (auto j = io::parseJson(r.response); j && j->is_object() && j->contains("cancelled") &&
                                                 (*j)["cancelled"].is_boolean() && (*j)["cancelled"].get<bool>())
            ev.cancelled = true, ev.response = "login cancelled";
        } else {
          // Stored before the listener is called, so the listener can send its first request
          // straight away.
          token_ = tok;
          // What the endpoint granted; an endpoint that does not say grants what was asked.
          granted_ = loginPermissions(r.response).value_or(permissions);
        }
        call(rt_, fn, ev);
      },
      "application/x-www-form-urlencoded", timeoutMs);
}

void HttpSocial::request(const std::string& path, SocialListener fn) { request(path, "GET", {}, std::move(fn)); }

void HttpSocial::request(const std::string& path, const std::string& method, const SocialParams& params,
                         SocialListener fn) {
  // The comparison is case-sensitive: "get" is refused.
  if (method != "GET" && method != "POST") {
    unavailable("request", fn, "unsupported method " + method);
    return;
  }
  if (!canCall("request", fn)) return;
  net::RequestOptions o;
  o.timeoutMs = timeoutMs;
  o.headers.emplace_back("Authorization", "Bearer " + token_);
  // Leading slashes are dropped so that "me" and "/me" give the same address.
  std::string p = path;
  while (!p.empty() && p.front() == '/') p.erase(p.begin());
  std::string url = endpoint_ + "/" + p;
  if (method == "GET") {
    url += net::buildQuery(params);
  } else {
    for (const auto& [k, v] : params) o.body += (o.body.empty() ? "" : "&") + io::formEscape(k) + "=" + io::formEscape(v);
    o.headers.emplace_back("Content-Type", "application/x-www-form-urlencoded");
  }
  http_.request(method, url, std::move(o), [this, fn](const net::Response& r) {
    SocialEvent ev;
    ev.type = "request";
    ev.isError = r.isError || r.status / 100 != 2;
    ev.response = r.isError ? r.errorMessage : r.response;
    // Only a successful reply is searched for id and name; a body without them leaves both empty
    // and is not an error.
    if (!ev.isError) {
      SocialUser u = socialUser(r.response);
      ev.id = std::move(u.id);
      ev.name = std::move(u.name);
    }
    call(rt_, fn, ev);
  });
}

void HttpSocial::postPhoto(const std::filesystem::path& file, const std::string& message, SocialListener fn) {
  // Checked before the file is read, so a call that cannot be sent costs no disk access.
  if (!canCall("photo", fn)) return;
  auto bytes = io::readFile(file);
  if (!bytes) {
    unavailable("photo", fn, "could not read the picture");
    return;
  }
  // multipart/form-data: the message, then the picture as "source". The
  // boundary is one that occurs in neither: a message that held it would
  // end its part early and could bring parts of its own.
  std::string boundary = "----social-photo-7d1f3a9c52e84b06";
  // Tries the suffixes -1, -2 and so on until neither the message nor the picture contains the
  // boundary.
  for (int n = 1; message.find(boundary) != std::string::npos || bytes->find(boundary) != std::string::npos; ++n)
    boundary = "----social-photo-7d1f3a9c52e84b06-" + std::to_string(n);
  std::string ext = file.extension().string();
  std::string type = ext == ".png" ? "image/png" : "image/jpeg";
  net::RequestOptions o;
  o.timeoutMs = timeoutMs;
  // Each part opens with two dashes and the boundary, and a blank line ends its headers. The
  // closing boundary has two more dashes after it, while the Content-Type header below carries the
  // bare boundary.
  o.body = "--" + boundary + "\r\nContent-Disposition: form-data; name=\"message\"\r\n\r\n" + message + "\r\n--" +
           boundary + "\r\nContent-Disposition: form-data; name=\"source\"; filename=\"picture" + ext +
           "\"\r\nContent-Type: " + type + "\r\n\r\n" + *bytes + "\r\n--" + boundary + "--\r\n";
  o.headers.emplace_back("Content-Type", "multipart/form-data; boundary=" + boundary);
  o.headers.emplace_back("Authorization", "Bearer " + token_);
  http_.request("POST", endpoint_ + "/me/photos", std::move(o), postedReply("photo", fn));
}

void HttpSocial::showRequestDialog(const std::string& message, SocialListener fn) {
  if (!canCall("dialog", fn)) return;
  net::RequestOptions o;
  o.timeoutMs = timeoutMs;
  o.body = "message=" + io::formEscape(message);
  o.headers.emplace_back("Content-Type", "application/x-www-form-urlencoded");
  o.headers.emplace_back("Authorization", "Bearer " + token_);
  http_.request("POST", endpoint_ + "/apprequests", std::move(o), postedReply("dialog", fn));
}

void HttpSocial::logout(SocialListener fn) {
  std::string tok = std::move(token_);
  // A moved-from string has an unspecified value, so clear makes token_ surely empty. From here on
  // canCall refuses requests, while the local copy still authorises the logout call.
  token_.clear();
  granted_.clear();
  SocialEvent ev;
  ev.type = "logout";
  if (!endpoint_.empty() && !tok.empty()) {
    net::RequestOptions o;
    o.timeoutMs = timeoutMs;
    o.headers.emplace_back("Authorization", "Bearer " + tok);
    http_.request("POST", endpoint_ + "/logout", std::move(o), nullptr);  // best effort
  }
  // Reports success without waiting for the server's answer, and also when nobody was logged in.
  rt_.post([this, fn, ev] { call(rt_, fn, ev); });
}

}  // namespace engine::services
