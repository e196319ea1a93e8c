#pragma once
// server-helper: the client of the app's own server, and the glue between it
// and the social network. One object for the whole run (server()).
//
// Every request goes to the setting SERVER_URL (https; the HTTP client checks
// certificates and refuses any other address but a loopback test peer),
// or to the base address a call names (the graph service, net::host("graph")).
//
//   request      the common path: keys stamped (GET: "&version=..&timestamp=..",
//                POST body: "&timestamp=.."), a 5 s time-out on the runtime's
//                clock, the handle kept for cancelAll. A reply that comes
//                after the time-out (or after cancelAll) calls nothing.
//   the secret   the shared secret (APP_SECRET) is sent under the key
//                "secret" in a POST body; a GET never carries it in its
//                address: there it travels in the header X-App-Secret.
//                Neither the secret nor the social token is ever logged.
//
// Replies are outside input. A reply is decoded JSON (a record or a list;
// null and false do not count) or an error for the caller. A field read from
// a reply is taken only when it has the right type and lies in its range
// (numbers may come as numeric text); otherwise the local value stays.
//
// Social ids name cache files and URL parts only when they are all digits
// (IsSocialIdSafe). A picture address taken from a reply is fetched only when
// the HTTP client allows it (https, or a loopback peer), at most
// kMaxPictureBytes, and kept only when it decodes as a picture.
//
// Callbacks run on the event thread, never inside the call that starts them.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "foundation/values.h"
#include "engine/time/timers.h"
#include "foundation/records.h"
#include "modules/common/network.h"
#include "foundation/hooks/dialogs.h"
#include "foundation/hooks/net.h"

namespace engine {
class DisplayObject;
class Image;
namespace net {
class Http;
}
namespace services {
class SocialClient;
struct SocialEvent;
}  // namespace services
}  // namespace engine

namespace online {

// The decoded reply of the app server.
using ServerReply = nlohmann::json;

struct ServerEvent {
  bool isError = false;    // a network failure or the time-out
  bool timedOut = false;
  int status = 0;          // HTTP status; 0 when none came
  std::string response{};    // the body (on a failure the client's error text)
  std::shared_ptr<const ServerReply> data{};  // the decoded reply; set for onComplete
};
using ServerCallback = std::function<void(const ServerEvent&)>;

struct Callbacks {
  ServerCallback onComplete{}, onError{};
};

// Keys to send, in order; a key without a value is left out.
using Keys = std::vector<std::pair<std::string, std::optional<QueryValue>>>;

struct RequestOptions {
  std::string path{};                 // "/social/getrank/": begins and ends with "/"
  std::string method = "GET";       // any other value sends a POST
  Keys query{};
  bool noTimestamp = false;         // nothing appended to the keys
  std::optional<std::string> serverUrl{};  // base address in place of SERVER_URL
  ServerCallback onComplete{}, onError{};
};

// The time-out of request, ms.
inline constexpr double kRequestTimeoutMs = 5000;
// The time-out of the direct calls, ms: the HTTP client's own.
inline constexpr double kDirectTimeoutMs = 30000;

// How one HTTP request to the app server goes out (ServerHelper's send).
struct SendOptions {
  bool post = true;             // a form POST with body; false: a GET (the keys in the url, no body)
  std::string body{};           // the form-encoded keys of a POST
  bool secretHeader = false;    // the secret also in its header (kSecretHeader)
  double timeoutMs = kDirectTimeoutMs;  // ms until the request fails as timed out
  bool cancellable = false;     // cancelAll cancels it (the request path's calls)
  ServerCallback onComplete{}, onError{};  // a decoded reply; a failure or a reply that is no JSON
};
// The longest profile picture taken, bytes.
inline constexpr std::size_t kMaxPictureBytes = std::size_t{2} << 20;
// The header that carries the secret of a GET.
inline constexpr const char* kSecretHeader = "X-App-Secret";

// One row of a ranking. Each field has its default when the row lacks it or
// holds it with a wrong type or out of range.
struct RankEntry {
  std::string facebookId = "0";  // social id as text ("0": none)
  std::string name{};
  Score score = 0;               // >= 0
  Coins highscore = 0;           // the coins total, >= 0
  Stars stars = 0;               // the earned total, >= 0
  double level = 1;              // 1..99
  double exp = 0;                // >= 0
  double location = 3585;        // code point of the letter last written; 0 or missing: 3585
  std::optional<double> position{};  // from 1
  std::string id{};                // the stored writing (letter rankings)
  std::string userId{};
  double letterId = 0;
  double speed = 999999;         // ms; 999999: none
  double accurate = 0;           // per cent 0..100
  double avatarIndex = 0;        // 1..6; 0: the social picture
  std::optional<std::string> rank{}, color{};
};
RankEntry ReadRankEntry(const ServerReply& row);
// The rows of a ranking reply; nothing for a reply that is not a list (its
// rows that are not records are skipped).
std::optional<std::vector<RankEntry>> ReadRankList(const ServerReply& reply);
// A whole number of a reply field (a number or a numeric text), finite and
// within lo..hi; nothing otherwise.
std::optional<double> ReplyNumber(const ServerReply& reply, const std::string& key, double lo, double hi);
// A text field; a whole number is written as its digits. Nothing for other kinds.
std::optional<std::string> ReplyText(const ServerReply& reply, const std::string& key);
// The acceptance test: a decoded record whose result is 200.
bool IsAccepted(const ServerEvent& e);

// True for a social id made of digits only (not empty, not "0").
bool IsSocialIdSafe(const std::string& id);
// The player's social id as text ("0" when none).
std::string PlayerSocialId();
// The profile-picture cache in the documents directory: "<id>.jpg" (normal)
// and "<id>-s.jpg" (square); nothing for an id that is not safe.
std::optional<std::string> ProfilePictureName(const std::string& id, bool square);

struct ProfileImageOptions {
  std::string imageSize = "square";             // "square" or "normal"
  std::optional<std::string> saveName{};        // default "<id>-s.jpg"
  std::optional<std::filesystem::path> savePath{};  // default the documents directory
  std::function<void(std::shared_ptr<engine::Image>)> onComplete{};  // the loaded picture
  ServerCallback onError{};
};

// A social login's outcome (the "me" request's answer with the token).
struct LoginResult {
  bool isError = false;
  std::string response{};
  std::string token{}, facebookId{}, facebookName{};
};
using LoginCallback = std::function<void(const LoginResult&)>;

struct LoginOptions {
  LoginCallback onComplete{}, onError{}, onCancel{};
  std::function<void()> onTimeOut{};  // without it a time-out goes to onError (with an empty result)
  // A login the player starts waits for the parental gate (ParentGateThen);
  // a reconnect of an account an adult connected before does not.
  bool askParent = true;
};

struct ConnectOptions {
  std::function<void(const std::vector<RankEntry>& friends)> onComplete{};
  std::function<void()> onError{}, onCancel{}, onTimeOut{};
  bool askParent = true;
};

// The one rule for the parental gate before a social login: passed at once on
// an Android device with NO_PARENT_GATE set; otherwise the gate
// (hooks::dialogs().showParentGate) must be passed first. Without a gate installed
// nothing opens and onPass never runs.
void ParentGateThen(std::function<void()> onPass);

class ServerHelper {
 public:
  // --- the request path --------------------------------------------------
  std::uint64_t request(RequestOptions o);
  void cancelAll();
  std::size_t handleCount() const { return handles_.size(); }

  // --- calls through request (5 s; cancelled by cancelAll) ----------------
  void save(Callbacks cb, std::optional<std::string> token = std::nullopt);
  void getRanks(const std::string& mode, Callbacks cb);
  void getRank(const std::string& mode, Callbacks cb);
  void getLetterRanks(LetterCode letterId, const std::string& mode, Callbacks cb);
  void getLetterRank(LetterCode letterId, const std::string& mode, Callbacks cb);
  void getMinigameRanks(double gameId, const std::string& mode, Callbacks cb);
  void getMinigameRank(double gameId, const std::string& mode, Callbacks cb);
  void getDrawPoints(const std::string& lettersId, Callbacks cb);
  void reportError(const std::string& message, const std::string& location, Callbacks cb);
  // The e-mail subscription: the address, the product and the device's facts,
  // Base64-encoded, to "/sreg/". A reply whose action is "register" keeps the
  // address in the settings' email (saved). onError on a network error or a
  // reply that is not JSON.
  void subscribe(const std::string& email, const std::string& product, Callbacks cb);
  // onComplete's data holds {"versionName": the reply's name}.
  void checkUpdate(Callbacks cb);

  // --- direct calls (the HTTP client's own time-out; never cancelled) ----
  // The letter record's best writing (its drawing, accuracy and speed,
  // letterId the record's id).
  void saveWriting(const LetterRecord& letter, Callbacks cb);
  // The stored record of the player's last letter (writingId); without one
  // nothing is sent and onError follows on a later frame.
  void saveWriting(Callbacks cb);
  // A minigame's best result, as the record given holds it; no answer is awaited.
  void saveMinigame(const MinigameRecord& record);
  void getEventRank(Callbacks cb);
  // GET "/leaderboard/" + path with the stamped keys; no secret.
  void leaderboardRequest(const std::string& path, const Keys& keys, Callbacks cb, bool stamped = true);

  // --- social login glue ---------------------------------------------------
  void startTimeOutMonitor(std::function<void()> handler, std::optional<double> ms = std::nullopt);
  void cancelTimeOutMonitor();
  bool isTimeOut() const { return isTimeOut_; }
  void facebookLogin(LoginOptions o);
  void facebookConnect(ConnectOptions o);
  // The graph service's JSON answer, then the picture at its url.
  std::uint64_t loadFacebookProfileImage(const std::string& id, ProfileImageOptions o = {});
  // The picture of the graph service's picture path ("square" or "normal",
  // with the extra keys) straight into the cache; onDone gets null on any
  // failure. An id that is not safe fails at once (on a later frame).
  void downloadProfilePicture(const std::string& id, bool square, const Keys& extra,
                              std::function<void(std::shared_ptr<engine::Image>)> onDone);
  // The cached picture, or a download into the cache first.
  void profilePicture(const std::string& id, bool square,
                      std::function<void(std::shared_ptr<engine::Image>)> onDone);

  const std::optional<std::string>& token() const { return token_; }

  // The clients used: the runtime's HTTP client (hooks::net().http) and the
  // social client; set by the entry (tests set their own).
  engine::net::Http* http = nullptr;
  engine::services::SocialClient* social = nullptr;

  // Starts over (tests).
  void reset();

 private:
  engine::net::Http* client() const;
  void send(const std::string& url, SendOptions o);
  void fetchPicture(const std::string& url, const std::filesystem::path& dest,
                    std::function<void(std::shared_ptr<engine::Image>)> onDone);

  std::vector<std::uint64_t> handles_;
  std::optional<std::string> token_;
  bool isTimeOut_ = false;
  engine::Handle monitor_;
};

ServerHelper& server();

// Installs the app-server client's hooks of Global(): the event-rank query
// (the reply's position, a whole number from 1, or nothing).
void InstallServerHooks();

}  // namespace online
