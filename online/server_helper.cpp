/*
 * Sends the game's calls to the app server and the social network and turns replies into
 * range-checked values. Server calls go through request, which keeps the secret out of a GET
 * address and makes the call cancellable, or directly through send; both share one response
 * handler, which sets e.data before it runs onComplete. facebookConnect chains login, save and the
 * friends' ranking, sharing token_ and the time-out monitor with the other calls. Pictures reach
 * the cache through fetchPicture. Failures found before anything is sent are posted to the
 * runtime, not reported inside the call.
 */
#include "online/server_helper.h"

#include <algorithm>
#include <cmath>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/core/runtime.h"
#include "engine/display/image.h"
#include "engine/io/codec.h"
#include "engine/io/data.h"
#include "engine/io/files.h"
#include "engine/native/device.h"
#include "engine/net/http.h"
#include "engine/services/social.h"
#include "foundation/checked_number.h"
#include "foundation/config.h"
#include "foundation/constants.h"
#include "foundation/global.h"
#include "foundation/hooks/dialogs.h"
#include "foundation/hooks/entry.h"
#include "foundation/hooks/level.h"
#include "foundation/hooks/log.h"
#include "foundation/hooks/net.h"
#include "foundation/hooks/social.h"
#include "modules/common/badwords.h"
#include "modules/common/numbers.h"
#include "modules/common/text.h"
#include "modules/common/vutils.h"
#include "modules/common/vutils_device.h"

namespace online {

namespace fs = std::filesystem;

// --- reading replies ---------------------------------------------------------

std::optional<double> ReplyNumber(const ServerReply& reply, const std::string& key, double lo, double hi) {
  // Accepts a whole number within lo and hi, sent as a number or as text. With a range of 1 to 99,
  // 42, 42.0 and "42" pass, while 4.5, "4.5" and 100 give nothing.
  if (!reply.is_object()) return std::nullopt;
  auto it = reply.find(key);
  if (it == reply.end()) return std::nullopt;
  double d = 0;
  if (it->is_number()) {
    d = it->get<double>();
  } else if (it->is_string()) {
    const std::string& s = it->get_ref<const std::string&>();
    // Digits with an optional sign only: no "nan", "inf", hex or blanks.
    std::size_t i = (!s.empty() && (s[0] == '-' || s[0] == '+')) ? 1 : 0;
    // Stops the empty text and a lone sign, on which std::stod would throw; the length limit keeps
    // the value far inside the range of a double.
    if (i == s.size() || s.size() > 18) return std::nullopt;
    for (std::size_t k = i; k < s.size(); ++k)
      if (s[k] < '0' || s[k] > '9') return std::nullopt;
    d = std::stod(s);
  } else {
    return std::nullopt;
  }
  if (!std::isfinite(d) || d != std::trunc(d) || d < lo || d > hi) return std::nullopt;
  return d;
}

std::optional<std::string> ReplyText(const ServerReply& reply, const std::string& key) {
  if (!reply.is_object()) return std::nullopt;
  auto it = reply.find(key);
  if (it == reply.end()) return std::nullopt;
  if (it->is_string()) return it->get<std::string>();
  // An id may come as a number or as text; both end up as text. Fractions, booleans and null give
  // nothing.
  if (it->is_number_integer()) return NumberText(it->get<double>());
  return std::nullopt;
}

RankEntry ReadRankEntry(const ServerReply& row) {
  // A field that is missing or out of range keeps the default of RankEntry, so one wrong value
  // does not cost the whole row.
  RankEntry e;
  auto num = [&](const char* key, double& field, double lo, double hi) {
    if (auto v = ReplyNumber(row, key, lo, hi)) field = *v;
  };
  constexpr double kBig = 1e15;
  if (auto id = ReplyText(row, "facebookId")) e.facebookId = *id;
  if (auto n = ReplyText(row, "name")) e.name = *n;
  auto count = [&](const char* key, auto& field) {
    // field is a reference here, so its type is decayed before it can name the count type for
    // countOf.
    if (auto v = ReplyNumber(row, key, 0, kBig)) field = countOf<std::decay_t<decltype(field)>>(*v);
  };
  count("score", e.score);
  count("highscore", e.highscore);
  count("stars", e.stars);
  num("level", e.level, 1, 99);
  num("exp", e.exp, 0, kBig);
  num("location", e.location, 0, 0x10FFFF);
  if (e.location == 0) e.location = 3585;
  // Stays optional: a writer without a rank has no position, rather than a position of 0.
  e.position = ReplyNumber(row, "position", 1, kBig);
  if (auto id = ReplyText(row, "id")) e.id = *id;
  if (auto u = ReplyText(row, "userId")) e.userId = *u;
  num("letterId", e.letterId, 0, 0x10FFFF);
  num("speed", e.speed, 0, WRITE_TIME_DEFAULT);
  num("accurate", e.accurate, 0, 100);
  num("avatarIndex", e.avatarIndex, 0, 6);
  e.rank = ReplyText(row, "rank");
  e.color = ReplyText(row, "color");
  return e;
}

std::optional<std::vector<RankEntry>> ReadRankList(const ServerReply& reply) {
  // No list at all gives nothing, while an empty list gives an empty vector, so a caller can tell
  // a wrong reply from a ranking without entries. Elements that are not objects are skipped, and
  // the result may be shorter than the reply.
  if (!reply.is_array()) return std::nullopt;
  std::vector<RankEntry> rows;
  for (const auto& r : reply)
    if (r.is_object()) rows.push_back(ReadRankEntry(r));
  return rows;
}

bool IsAccepted(const ServerEvent& e) {
  // Looks at the "result" in the reply's body, not at the HTTP status; 200 and "200" both pass.
  return e.data && ReplyNumber(*e.data, "result", 200, 200).has_value();
}

bool IsSocialIdSafe(const std::string& id) {
  // The id becomes part of file names and request paths, so only digits are let through. "0" is
  // refused because PlayerSocialId uses it for a player without a social id.
  if (id.empty() || id.size() > 32 || id == "0") return false;
  return std::all_of(id.begin(), id.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string PlayerSocialId() {
  const auto& p = Global().player;
  if (!p || !p->facebookId) return "0";
  // The record keeps the id either as text or as a number; both are sent as text.
  if (const auto* s = std::get_if<std::string>(&*p->facebookId)) return s->empty() ? "0" : *s;
  return NumberText(std::get<double>(*p->facebookId));
}

std::optional<std::string> ProfilePictureName(const std::string& id, bool square) {
  if (!IsSocialIdSafe(id)) return std::nullopt;
  return id + (square ? "-s.jpg" : ".jpg");
}

void ParentGateThen(std::function<void()> onPass) {
  if (Config().NO_PARENT_GATE && device().isAndroid) return onPass();
  // With no gate installed onPass does not run: the action behind the gate stays closed.
  if (auto& gate = hooks::dialogs().showParentGate) gate(std::move(onPass));
}

// --- the request path --------------------------------------------------------

namespace {

// Posting lets the caller's own call return before its callback runs, so a caller sees the same
// order as with a real reply.
void later(std::function<void()> fn) { engine::rt().post(std::move(fn)); }

void call(const ServerCallback& cb, const ServerEvent& e) {
  if (cb) cb(e);
}

// The keys that have a value, with the secret taken out when it may not go
// into the query (out: its value).
QueryPairs present(const Keys& keys, std::optional<std::string>* secret = nullptr) {
  QueryPairs out;
  for (const auto& [k, v] : keys) {
    if (!v) continue;
    // Only request passes the pointer, and only for a GET; for a POST the secret stays among the
    // pairs. std::get throws if the value is not text, so "secret" has to be given as a string.
    if (secret && k == "secret") {
      *secret = std::get<std::string>(*v);
      continue;
    }
    out.emplace_back(k, *v);
  }
  return out;
}

std::string secretValue() { return Config().APP_SECRET.reveal(); }

const PlayerRecord& player() {
  // Gives callers a record to read when there is no player. It is const, so code that changes the
  // profile goes to Global().player and tests it first.
  static const PlayerRecord none{};
  return Global().player ? *Global().player : none;
}

void saveProfile() {
  if (Global().player) vutils::savePlayer(*Global().player);
}

std::string base64(const std::string& s) { return engine::io::base64Encode(s); }

// The query text of a GET: "?" and the pairs, stamped or not; "" for none.
std::string queryText(const QueryPairs& pairs, bool stamped) {
  std::string q = CreateQueryString(pairs, stamped);
  if (!q.empty() && q[0] == '&') q[0] = '?';  // stamped keys only
  return q;
}

// A base address without its trailing "/" (the paths bring their own).
std::string baseAddress(const std::optional<std::string>& given = std::nullopt) {
  // A base ending in "/" joined to "/social/getrank/" would have a double slash in the middle.
  std::string base = given ? *given : Config().SERVER_URL;
  while (!base.empty() && base.back() == '/') base.pop_back();
  return base;
}

}  // namespace

// The helper's own client goes before the installed one. It is looked up for each call, so a
// client set later is used from then on.
engine::net::Http* ServerHelper::client() const { return http ? http : hooks::net().http; }

void ServerHelper::send(const std::string& url, SendOptions o) {
  engine::net::Http* h = client();
  if (!h) {
    later([onError = o.onError] { call(onError, ServerEvent{.isError = true, .response = "no HTTP client"}); });
    return;
  }
  engine::net::RequestOptions ro;
  ro.timeoutMs = o.timeoutMs;
  // No header of the app's own on a body: the server reads the pairs as sent.
  if (o.post) ro.body = std::move(o.body);
  // For a GET this header is the secret's only way to the server, as request has taken it out of
  // the query.
  if (o.secretHeader) ro.headers.emplace_back(kSecretHeader, secretValue());
  auto id = h->request(o.post ? "POST" : "GET", url, std::move(ro),
                       [onComplete = std::move(o.onComplete), onError = std::move(o.onError)](const engine::net::Response& res) {
                         ServerEvent e;
                         e.isError = res.isError;
                         e.timedOut = res.timedOut;
                         e.status = res.status;
                         e.response = res.isError ? res.errorMessage : res.response;
                         // Here the transfer itself failed; response holds the error message
                         // instead of a body.
                         if (res.isError) return call(onError, e);
                         auto j = engine::io::parseJson(res.response);
                         // A body that is not JSON, or is null or false, counts as a failure
                         // although the transfer worked. isError stays false and data stays empty
                         // in that event, so an onError handler has to cope with both.
                         if (!j || j->is_null() || (j->is_boolean() && !j->get<bool>())) return call(onError, e);
                         // Shared and const: the event can be copied into further callbacks
                         // without copying the reply.
                         e.data = std::make_shared<const ServerReply>(std::move(*j));
                         call(onComplete, e);
                       });
  // Ids are not taken out when a request ends, so the list may also hold finished ones until
  // cancelAll clears it.
  if (o.cancellable) handles_.push_back(id);
}

std::uint64_t ServerHelper::request(RequestOptions o) {
  const bool get = o.method == "GET";
  const bool stamped = !o.noTimestamp;
  std::optional<std::string> secret;
  // Keys without a value are dropped here, so an absent token is left out of the request instead
  // of being sent empty.
  QueryPairs pairs = present(o.query, get ? &secret : nullptr);
  std::string url = baseAddress(o.serverUrl) + o.path, body;
  if (get) {
    url += queryText(pairs, stamped);
  } else {
    body = CreatePostQueryString(pairs, stamped);
    // With no pairs of its own the body starts with the stamped keys and their "&", which is taken
    // off.
    if (!body.empty() && body[0] == '&') body.erase(0, 1);
  }
  // The address only: values (the secret, the token) never reach the log.
  dbg("server: " + std::string(get ? "GET " : "POST ") + o.path);
  send(url, {.post = !get,
             .body = std::move(body),
             .secretHeader = secret.has_value(),
             .timeoutMs = kRequestTimeoutMs,
             .cancellable = true,
             .onComplete = std::move(o.onComplete),
             .onError = std::move(o.onError)});
  return handles_.empty() ? 0 : handles_.back();
}

void ServerHelper::cancelAll() {
  // Reaches only the requests that were sent as cancellable. The list is cleared even when there
  // is no client left to ask.
  if (auto* h = client())
    for (auto id : handles_) h->cancel(id);
  handles_.clear();
}

void ServerHelper::reset() {
  // Requests go first, so that none of them is left running for the login whose token is dropped
  // next.
  cancelAll();
  token_.reset();
  isTimeOut_ = false;
  if (engine::Runtime::hasCurrent()) engine::rt().timers().cancel(monitor_);
  monitor_ = {};
}

// --- calls through request ---------------------------------------------------

namespace {

Keys rankKeys(const std::optional<std::string>& token, const std::string& mode) {
  const auto& p = player();
  // friends is the comma-separated id list that facebookConnect stores; the "friends" mode needs
  // it filled by then, and it is sent empty before.
  return {{"token", token},
          {"facebookId", PlayerSocialId()},
          {"friendsId", p.friends.value_or("")},
          {"mode", mode},
          {"version", Config().GAME_VERSION},
          {"secret", secretValue()}};
}

Keys itemRankKeys(const char* idKey, double id, const std::string& mode) {
  // idKey chooses what is ranked: "letterId" for a letter, "gameId" for a minigame. Unlike
  // rankKeys this sends no token.
  return {{"facebookId", PlayerSocialId()},
          {"friendsId", player().friends.value_or("")},
          {idKey, id},
          {"mode", mode},
          {"version", Config().GAME_VERSION},
          {"secret", secretValue()}};
}

}  // namespace

void ServerHelper::save(Callbacks cb, std::optional<std::string> token) {
  const auto& p = player();
  // A token given by the caller goes before the stored one. Mind the key names: "highscore"
  // carries the player's coins and "location" the writingId.
  Keys keys{{"token", token ? token : token_},
            {"facebookId", PlayerSocialId()},
            {"score", static_cast<double>(p.score.value_or(0))},
            {"highscore", static_cast<double>(p.coins)},
            {"name", p.name},
            {"level", p.level},
            {"exp", p.exp},
            {"location", static_cast<double>(p.writingId)},
            {"stars", static_cast<double>(p.stars)},
            {"rank", static_cast<double>(p.ranks)},
            {"version", Config().GAME_VERSION},
            {"secret", secretValue()}};
  request({.path = "/social/loadranks/",
           .method = "POST",
           .query = std::move(keys),
           .onComplete =
               [cb](const ServerEvent& e) {
                 const auto action = ReplyText(*e.data, "action");
                 if (action == "register") {
                   FlurryLog(std::string(EVENT_REGISTER));
                 } else if (action == "save" && Global().player) {
                   // Each field only when it is a whole number in its range:
                   // a wrong one leaves the player's own value.
                   auto& pl = *Global().player;
                   // The old values are kept for comparison, so the profile is written only when
                   // the reply changed something.
                   const double level = pl.level, exp = pl.exp;
                   // Each value is judged alone: a reply with level 120 and exp 50 leaves the
                   // level as it is and takes the experience.
                   if (auto v = ReplyNumber(*e.data, "level", 1, 99)) pl.level = *v;
                   if (auto v = ReplyNumber(*e.data, "exp", 0, 1e15)) pl.exp = *v;
                   if (pl.level != level || pl.exp != exp) saveProfile();
                 }
                 // The caller hears of every parsed reply, whatever its action, and after the
                 // record has been updated.
                 call(cb.onComplete, e);
               },
           .onError = cb.onError});
}

void ServerHelper::getRanks(const std::string& mode, Callbacks cb) {
  request({.path = "/social/getranks/", .method = "POST", .query = rankKeys(token_, mode),
           .onComplete = cb.onComplete, .onError = cb.onError});
}

void ServerHelper::getRank(const std::string& mode, Callbacks cb) {
  request({.path = "/social/getrank/", .method = "POST", .query = rankKeys(token_, mode),
           .onComplete = cb.onComplete, .onError = cb.onError});
}

void ServerHelper::getLetterRanks(LetterCode letterId, const std::string& mode, Callbacks cb) {
  request({.path = "/social/getletterranks/", .method = "POST", .query = itemRankKeys("letterId", static_cast<double>(letterId), mode),
           .onComplete = cb.onComplete, .onError = cb.onError});
}

void ServerHelper::getLetterRank(LetterCode letterId, const std::string& mode, Callbacks cb) {
  request({.path = "/social/getletterrank/", .method = "POST", .query = itemRankKeys("letterId", static_cast<double>(letterId), mode),
           .onComplete = cb.onComplete, .onError = cb.onError});
}

void ServerHelper::getMinigameRanks(double gameId, const std::string& mode, Callbacks cb) {
  request({.path = "/social/getminigameranks/", .method = "POST", .query = itemRankKeys("gameId", gameId, mode),
           .onComplete = cb.onComplete, .onError = cb.onError});
}

void ServerHelper::getMinigameRank(double gameId, const std::string& mode, Callbacks cb) {
  request({.path = "/social/getminigamerank/", .method = "POST", .query = itemRankKeys("gameId", gameId, mode),
           .onComplete = cb.onComplete, .onError = cb.onError});
}

void ServerHelper::getDrawPoints(const std::string& lettersId, Callbacks cb) {
  // A GET: the secret goes in the header, not the address (see request).
  request({.path = "/social/getdrawpoints/",
           .query = {{"lettersId", lettersId}, {"version", Config().GAME_VERSION}, {"secret", secretValue()}},
           .onComplete = cb.onComplete,
           .onError = cb.onError});
}

void ServerHelper::reportError(const std::string& message, const std::string& location, Callbacks cb) {
  // With reporting switched off neither callback runs, so a caller must not wait for one.
  if (!Config().REPORT_ERROR) return;
  const auto& d = engine::device();
  const std::string arch = d.architecture.empty() ? "unknown" : d.architecture;
  request({.path = "/reporterror/",
           .method = "POST",
           .query = {{"message", base64(message)},
                     {"location", base64(location)},
                     {"model", base64(d.model)},
                     {"platform", base64(d.platformName + " " + d.platformVersion)},
                     {"architectureInfo", base64(arch)},
                     {"secret", base64(secretValue())}},
           .onComplete =
               [cb](const ServerEvent& e) {
                 if (ReplyText(*e.data, "action") == "sent") dbg("server: error report sent");
                 call(cb.onComplete, e);
               },
           .onError = cb.onError});
}

void ServerHelper::subscribe(const std::string& email, const std::string& product, Callbacks cb) {
  const auto& d = engine::device();
  // An empty email means the address kept in the settings; if there is none either, an empty one
  // is sent.
  const std::string address = email.empty() ? Global().settings.email.value_or("") : email;
  request({.path = "/sreg/",
           .method = "POST",
           .query = {{"email", base64(address)},
                     {"product", base64(product)},
                     {"deviceId", base64(vutils::getDeviceId())},
                     {"model", base64(d.model)},
                     {"platform", base64(d.platformName)},
                     {"version", base64(d.platformVersion)},
                     {"store", base64(d.storeName)},
                     {"architecture", base64(d.architecture.empty() ? "unknown" : d.architecture)},
                     {"appVersion", base64(Config().GAME_VERSION)},
                     {"country", base64(d.localeCountry)},
                     {"secret", base64(secretValue())}},
           .onComplete =
               [cb, address](const ServerEvent& e) {
                 // The address is remembered only once the server has registered it. The captured
                 // copy is the one that was sent, even if the settings changed meanwhile.
                 if (ReplyText(*e.data, "action") == "register") {
                   Global().settings.email = address;
                   SaveSettings();
                 }
                 call(cb.onComplete, e);
               },
           .onError = cb.onError});
}

void ServerHelper::checkUpdate(Callbacks cb) {
  const std::string os = device().isAndroid ? "Android" : device().isApple ? "iOS" : "Simulator";
  request({.path = "/checkupdate/",
           .method = "POST",
           .query = {{"os", base64(os)}, {"secret", base64(secretValue())}},
           .onComplete =
               [cb](const ServerEvent& e) {
                 // The caller gets a copy of the event with a reply of its own shape: the server's
                 // "name" becomes "versionName". Without a name the object is empty, but
                 // onComplete still runs.
                 ServerEvent out = e;
                 nlohmann::json v = nlohmann::json::object();
                 if (auto n = ReplyText(*e.data, "name")) v["versionName"] = *n;
                 out.data = std::make_shared<const ServerReply>(std::move(v));
                 call(cb.onComplete, out);
               },
           .onError = cb.onError});
}

// --- direct calls --------------------------------------------------------------

void ServerHelper::saveWriting(Callbacks cb) {
  // Saves the stored record of the letter the player is writing now; the other overload takes any
  // record.
  auto rec = vutils::loadLetter(player().writingId);
  if (!rec) {
    later([cb] { call(cb.onError, ServerEvent{.response = "no letter record"}); });
    return;
  }
  saveWriting(*rec, std::move(cb));
}

void ServerHelper::saveWriting(const LetterRecord& letter, Callbacks cb) {
  QueryPairs pairs{{"facebookId", PlayerSocialId()},
                   {"letterId", static_cast<double>(letter.id)},
                   {"points", letter.drawPoints.value_or("")},
                   {"accurate", letter.accurate},
                   {"speed", letter.speed},
                   {"version", Config().GAME_VERSION},
                   {"secret", secretValue()}};
  dbg("server: POST /social/savewriting/");
  // A parsed reply is not yet a saved writing. A "result" of 200 goes to onComplete; any other
  // result, or none, goes to onError with the reply still in e.data.
  send(baseAddress() + "/social/savewriting/",
       {.body = CreatePostQueryString(pairs, true),
        .onComplete = [cb](const ServerEvent& e) { call(IsAccepted(e) ? cb.onComplete : cb.onError, e); },
        .onError = cb.onError});
}

void ServerHelper::saveMinigame(const MinigameRecord& rec) {
  QueryPairs pairs{{"facebookId", PlayerSocialId()},
                   {"gameId", rec.id},
                   {"accurate", rec.accurate},
                   {"speed", rec.speed},
                   {"version", Config().GAME_VERSION},
                   {"secret", secretValue()}};
  dbg("server: POST /social/saveminigame/");
  // No callbacks are offered: the outcome goes to the debug log, and a record that was not saved
  // is not sent again from here.
  send(baseAddress() + "/social/saveminigame/",
       {.body = CreatePostQueryString(pairs, true),
        .onComplete = [](const ServerEvent& e) { dbg(IsAccepted(e) ? "server: minigame saved" : "server: minigame refused"); },
        .onError = [](const ServerEvent&) { dbg("server: minigame not saved"); }});
}

void ServerHelper::getEventRank(Callbacks cb) {
  // The player is looked up by the record's own id, not the social one, so this also works without
  // a social login.
  QueryPairs pairs{{"uuid", player().id.value_or("")}};
  dbg("server: POST /social/geteventrank/");
  send(baseAddress() + "/social/geteventrank/",
       {.body = CreatePostQueryString(pairs, true), .onComplete = cb.onComplete, .onError = cb.onError});
}

void ServerHelper::leaderboardRequest(const std::string& path, const Keys& keys, Callbacks cb, bool stamped) {
  dbg("server: GET /leaderboard/" + path);
  // stamped decides whether the timestamp keys join the query; keys without a value are left out.
  send(baseAddress() + "/leaderboard/" + path + queryText(present(keys), stamped),
       {.post = false, .onComplete = cb.onComplete, .onError = cb.onError});
}

// --- social login glue ---------------------------------------------------------

void ServerHelper::startTimeOutMonitor(std::function<void()> handler, std::optional<double> ms) {
  // False means that a login is waiting for its answer. There is one monitor: starting it again
  // cancels the earlier watch.
  isTimeOut_ = false;
  auto& timers = engine::rt().timers();
  timers.cancel(monitor_);
  // The engine's own timers, not the kit's: a screen that cancels all of the
  // kit's work must not take the login's watch away with it.
  monitor_ = timers.performWithDelay(ms.value_or(Config().TIMEOUT_MSEC), [this, handler] {
    // The timer has fired, so its handle is dropped before the handler runs and may start or
    // cancel a watch.
    monitor_ = {};
    if (handler) handler();
    isTimeOut_ = true;
  });
}

void ServerHelper::cancelTimeOutMonitor() {
  if (engine::Runtime::hasCurrent()) engine::rt().timers().cancel(monitor_);
  monitor_ = {};
  // Set although no time ran out: the flag really says that the login is settled, and
  // facebookLogin drops an answer that comes after that.
  isTimeOut_ = true;
}

void ServerHelper::facebookLogin(LoginOptions o) {
  auto begin = [this, o] {
    // Without a handler of its own a time-out is reported as an error, so the caller is not left
    // without an answer.
    auto onTimeOut = o.onTimeOut ? o.onTimeOut : [onError = o.onError] {
      if (onError) onError(LoginResult{.isError = true, .response = "time-out"});
    };
    // Started inside begin, after the parent gate, so the time spent at the gate does not count.
    startTimeOutMonitor(onTimeOut);
    auto* s = social;
    if (!s) {
      later([this, o] {
        // The post runs later; the login may have been settled by then, and a second answer is not
        // wanted.
        if (isTimeOut_) return;
        cancelTimeOutMonitor();
        if (o.onError) o.onError(LoginResult{.isError = true, .response = "no social network"});
      });
      return;
    }
    s->login({"publish_actions"}, [this, o, s](const engine::services::SocialEvent& ev) {
      if (isTimeOut_) return;  // the monitor fired or another login answered first
      // Comes before the branches, so each outcome settles the login. It also means that the "me"
      // request below runs without the monitor.
      cancelTimeOutMonitor();
      if (ev.cancelled) {
        if (o.onCancel) o.onCancel(LoginResult{.response = ev.response});
        return;
      }
      if (ev.isError) {
        s->logout();
        if (o.onError) o.onError(LoginResult{.isError = true, .response = ev.response});
        return;
      }
      // The client keeps the login's token (its event leaves the reply out,
      // as the reply holds the token); a client that passes the reply on
      // has it there.
      std::string token = s->accessToken();
      if (token.empty()) token = engine::services::loginToken(ev.response);
      // The login's answer says nothing of who logged in; this second request brings the id and
      // name that onComplete hands on.
      s->request("me", [o, token](const engine::services::SocialEvent& me) {
        if (me.isError) {
          if (o.onError) o.onError(LoginResult{.isError = true, .response = me.response});
          return;
        }
        if (o.onComplete)
          o.onComplete(LoginResult{.response = me.response, .token = token, .facebookId = me.id,
                                   .facebookName = me.name});
      });
    });
  };
  if (o.askParent) ParentGateThen(begin);
  else begin();
}

// The steps run one after the other: login, profile, save, friends' ranking. onComplete comes only
// after the last; a failure on the way ends in onError. What earlier steps stored stays: if the
// ranking fails, the social id, the name and the token are already kept.
void ServerHelper::facebookConnect(ConnectOptions o) {
  LoginOptions lo;
  lo.askParent = o.askParent;
  // A time-out falls back to the plain error handler when the caller has none for it.
  lo.onTimeOut = o.onTimeOut ? o.onTimeOut : o.onError;
  lo.onError = [this, o](const LoginResult&) {
    cancelTimeOutMonitor();
    if (o.onError) o.onError();
  };
  lo.onCancel = [this, o](const LoginResult&) {
    cancelTimeOutMonitor();
    if (o.onCancel) o.onCancel();
  };
  lo.onComplete = [this, o](const LoginResult& r) {
    // A login can come before there is a player, so an empty record is made to hold the id.
    if (!Global().player) Global().player = PlayerRecord{};
    auto& p = *Global().player;
    p.facebookId = r.facebookId;
    // The social name goes to the public rankings: only when it passes the
    // refused-word filter (else the name the player had stays).
    const std::string name = CleanPlayerName(r.facebookName);
    if (!badwords::isBadWords(name)) p.name = name;
    saveProfile();
    // Stored before the calls below: getRanks reads token_ through rankKeys, while save gets the
    // token as an argument.
    token_ = r.token;
    auto fail = [o](const ServerEvent&) {
      if (o.onError) o.onError();
    };
    save({.onComplete =
              [this, o, fail](const ServerEvent&) {
                getRanks("friends", {.onComplete =
                                         [o](const ServerEvent& e) {
                                           // A reply that is not a list counts as having no
                                           // friends: the stored ids become empty and onComplete
                                           // gets an empty vector.
                                           auto rows = ReadRankList(*e.data).value_or(std::vector<RankEntry>{});
                                           std::string ids;
                                           // Rows with the ids 12 and 34 give "12,34", the form
                                           // rankKeys sends as friendsId.
                                           for (std::size_t i = 0; i < rows.size(); ++i)
                                             ids += (i ? "," : "") + rows[i].facebookId;
                                           if (Global().player) Global().player->friends = ids;
                                           hooks::social().friendsId = ids;
                                           saveProfile();
                                           if (o.onComplete) o.onComplete(rows);
                                         },
                                     .onError = fail});
              },
          .onError = fail},
         r.token);
  };
  facebookLogin(std::move(lo));
}

// --- profile pictures --------------------------------------------------------

void ServerHelper::fetchPicture(const std::string& url, const fs::path& dest,
                                std::function<void(std::shared_ptr<engine::Image>)> onDone) {
  auto fail = [onDone] {
    if (onDone) onDone(nullptr);
  };
  engine::net::Http* h = client();
  // The address can come out of a server reply, so it is checked here, where both picture paths
  // pass, before anything is downloaded.
  if (!h || !IsAllowedServiceAddress(url)) return later(fail);
  // Into a temporary file first: only a file that decodes as a picture
  // reaches the cache.
  // A name of its own for each download: two rows may fetch the same picture at once.
  static std::uint64_t serial = 0;
  // For a picture "12-s.jpg" the third download writes to "12-s.jpg.3.part" in the temporary
  // directory.
  const fs::path part =
      engine::io::temporaryDir() / (dest.filename().string() + "." + std::to_string(++serial) + ".part");
  h->download(
      url, part,
      [part, dest, onDone](const engine::net::Response& res) {
        std::error_code ec;
        std::shared_ptr<engine::Image> img;
        // No transfer error is not enough: an error page also arrives as a complete file. The
        // status must be a 2xx and the file must load as an image.
        if (!res.isError && res.status >= 200 && res.status < 300 && engine::canLoadImage(part.string())) {
          // Whole and atomically: a kill mid-copy would leave a torn picture
          // in the cache, used as it is from then on.
          auto bytes = engine::io::readRegularFile(part, kMaxPictureBytes);
          // The image is made from the cached file, as the temporary one is removed next. If
          // reading or writing fails, img stays null and the caller is told of a failure.
          if (bytes && engine::io::writeFileAtomic(dest, *bytes)) img = engine::Image::make(dest.string());
        }
        // Runs after success and failure alike; the error code keeps a file that was never created
        // from throwing.
        fs::remove(part, ec);
        if (onDone) onDone(img);
      },
      kDirectTimeoutMs, kMaxPictureBytes);
}

std::uint64_t ServerHelper::loadFacebookProfileImage(const std::string& id, ProfileImageOptions o) {
  auto graph = engine::net::host("graph");
  // The default name is the one ProfilePictureName gives for a square picture, so later cache
  // lookups find the file.
  const std::string saveName = o.saveName.value_or(id + "-s.jpg");
  // Checked before any path is put together: the id goes into the request path, and a name given
  // by the caller must be a single path component, so it cannot lead out of the directory. 0 is
  // returned because there is no request to cancel.
  if (!IsSocialIdSafe(id) || !graph || !IsSafePathComponent(saveName)) {
    later([onError = o.onError] { call(onError, ServerEvent{.response = "no picture for this id"}); });
    return 0;
  }
  const fs::path dest = o.savePath.value_or(engine::io::documentsDir()) / saveName;
  // Two steps: with redirect set to false the service answers with JSON that holds the picture's
  // address, and fetchPicture then loads it. The returned handle belongs to the first step only;
  // cancelling it later does not stop the download.
  return request({.path = "/" + id + "/picture",
                  .query = {{"type", o.imageSize}, {"redirect", std::string("false")}},
                  .noTimestamp = true,
                  .serverUrl = *graph,
                  .onComplete =
                      [this, o, dest](const ServerEvent& e) {
                        const std::string url = engine::services::pictureAddress(e.response);
                        if (url.empty()) return call(o.onError, ServerEvent{.response = e.response});
                        fetchPicture(url, dest, [o](std::shared_ptr<engine::Image> img) {
                          // The download's cause of failure is not passed on by fetchPicture, so
                          // the event carries only the error flag.
                          if (!img) return call(o.onError, ServerEvent{.isError = true});
                          if (o.onComplete) o.onComplete(img);
                        });
                      },
                  .onError = o.onError});
}

void ServerHelper::downloadProfilePicture(const std::string& id, bool square, const Keys& extra,
                                          std::function<void(std::shared_ptr<engine::Image>)> onDone) {
  // An unusable id gives no name and ends in onDone with null, the same as a failed download;
  // Ranker counts either as a failed try.
  auto name = ProfilePictureName(id, square);
  auto graph = engine::net::host("graph");
  if (!name || !graph) {
    later([onDone] {
      if (onDone) onDone(nullptr);
    });
    return;
  }
  Keys keys{{"type", std::string(square ? "square" : "normal")}};
  keys.insert(keys.end(), extra.begin(), extra.end());
  // One step, unlike loadFacebookProfileImage: without redirect=false the service leads to the
  // picture itself, so there is no JSON to read. The file goes under the name the cache lookups
  // use.
  fetchPicture(baseAddress(graph) + "/" + id + "/picture" + queryText(present(keys), false), engine::io::documentsDir() / *name, std::move(onDone));
}

void ServerHelper::profilePicture(const std::string& id, bool square,
                                  std::function<void(std::shared_ptr<engine::Image>)> onDone) {
  auto name = ProfilePictureName(id, square);
  if (name && engine::io::fileExists(engine::io::documentsDir() / *name)) {
    // A cached file that no longer loads falls through to the download, which writes a new one
    // over it.
    if (auto img = engine::Image::make(*name, engine::BaseDir::Documents)) {
      // Posted even though the picture is at hand, so onDone does not run inside this call whether
      // the cache hits or not.
      later([onDone, img] {
        if (onDone) onDone(img);
      });
      return;
    }
  }
  downloadProfilePicture(id, square, square ? Keys{} : Keys{{"height", 100.0}}, std::move(onDone));
}

ServerHelper& server() {
  // Made at the first call and shared from then on, so the token, the request handles and the
  // login monitor are common to all who use server().
  static ServerHelper s;
  return s;
}

void InstallServerHooks() {
  // The level code gets a plain optional and needs to know nothing of replies: a failed request
  // and a reply without a position of at least 1 both arrive as no value.
  hooks::level().getEventRank = [](std::function<void(std::optional<double>)> onDone) {
    server().getEventRank({.onComplete =
                               [onDone](const ServerEvent& e) {
                                 if (onDone) onDone(ReplyNumber(*e.data, "position", 1, 1e15));
                               },
                           .onError =
                               [onDone](const ServerEvent&) {
                                 if (onDone) onDone(std::nullopt);
                               }});
  };
}

}  // namespace online
