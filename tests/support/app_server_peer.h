#pragma once
// A stand-in for the app server on loopback, speaking the app-server
// protocol (the "/social/", "/leaderboard/", "/reporterror/" and
// "/checkupdate/" routes) and the graph service's picture routes
// ("/<id>/picture"), on a LoopbackHttp.
//
// It keeps a small consistent state in SQLite (":memory:" for tests, a file
// for the program app_server_peer, kept with a write-ahead journal): players by social id or user id, the
// writings of each letter per player, the names taken. It records every
// request with its keys decoded in the order sent (a key may repeat), and a
// test can script any route: a fixed reply in place of the peer's own, a
// reply held until released (to pass a time-out), a dropped connection.
//
// The "/social/" calls but geteventrank must carry the shared secret (a key
// "secret", or the header X-App-Secret); without it they get 403.

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/loopback_http.h"

namespace testing_support {

struct PeerRequest {
  std::string method, path;
  std::string raw;  // the query text (GET, without "?") or the body (POST)
  // Every key and value in order, URL-decoded; the values of /reporterror/
  // and /checkupdate/ also Base64-decoded (the time stamp stays plain).
  std::vector<std::pair<std::string, std::string>> fields;
  std::map<std::string, std::string> headers;  // lower-case names

  std::optional<std::string> value(const std::string& key) const;  // the first
  int count(const std::string& key) const;
  std::vector<std::string> keys() const;  // in order, repeated ones repeated
};

class AppServerPeer {
 public:
  explicit AppServerPeer(const std::string& secret = "s3cr&t", const std::string& database = ":memory:");
  ~AppServerPeer();
  AppServerPeer(const AppServerPeer&) = delete;
  AppServerPeer& operator=(const AppServerPeer&) = delete;

  // The base address (for SERVER_URL and the graph service).
  std::string url() const;
  int port() const;
  LoopbackHttp& http() { return http_; }

  std::vector<PeerRequest> requests() const;
  std::vector<PeerRequest> requestsTo(const std::string& path) const;
  std::size_t requestCount() const { return http_.requestCount(); }

  // Scripting. A scripted reply answers every request to path (any method)
  // in place of the peer's own until cleared. hold: the replies to path
  // (scripted or the peer's own) wait until release(path); a later hold of
  // the same path holds again.
  void script(const std::string& path, Reply reply);
  void hold(const std::string& path);
  void clearScript(const std::string& path);
  void release(const std::string& path = "");
  // Requests waiting now for a held path's release (one released has
  // chosen its reply once it no longer counts here).
  std::size_t heldNow() const;

  // Fixtures: a player row as the rankings give it (facebookId, name, score,
  // highscore, stars, level, exp, location), a JSON object text.
  void addPlayer(const std::string& jsonRow);
  void addWriting(const std::string& player, long letterId, const std::string& points, double accurate,
                  double speed);
  // A picture of the graph service for a social id (PNG or JPEG bytes);
  // redirect=false answers the JSON with its url under "/pictures/".
  void setPicture(const std::string& id, const std::string& bytes);
  // Names the name check refuses.
  void takeName(const std::string& name);

  // The rows of a query on the database file of a peer (the program's
  // --db), read-only, each as its texts; nothing when it cannot be read.
  static std::vector<std::vector<std::string>> rowsIn(const std::string& database, const std::string& sql);

  // The PNG bytes of a w x h picture of one colour (fixtures).
  static std::string pngBytes(int w, int h, unsigned rgb);

 private:
  struct State;
  Reply answer(const RecordedRequest& r);
  void route(const std::string& method, const std::string& path);
  std::unique_ptr<State> state_;
  LoopbackHttp http_;
};

}  // namespace testing_support
