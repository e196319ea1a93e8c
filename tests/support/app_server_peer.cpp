/*
 * Answers the app server's requests in tests, keeping players, writings, minigames and names in a
 * SQLite database. Routed requests go through answer(), which decodes them, waits while their path
 * is held, returns a scripted reply if there is one, and otherwise checks the secret and the
 * values before it reads or changes the database. Pictures have handlers of their own. One mutex
 * in State guards the database, scripts, holds and pictures, because both the test's calls and the
 * HTTP handlers use them. The requests a test inspects are decoded afresh from what the HTTP peer
 * recorded.
 */
#include "tests/support/app_server_peer.h"

#include <SDL.h>
#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/io/codec.h"
#include "tests/support/golden.h"
#include "tests/support/harness.h"

namespace testing_support {

using nlohmann::json;

// The first field wins when a key was sent more than once; count() shows such repeats.
std::optional<std::string> PeerRequest::value(const std::string& key) const {
  for (const auto& [k, v] : fields)
    if (k == key) return v;
  return std::nullopt;
}

int PeerRequest::count(const std::string& key) const {
  return static_cast<int>(std::count_if(fields.begin(), fields.end(), [&](const auto& f) { return f.first == key; }));
}

// In the order sent, repeats included, so a test can check the exact layout of a request.
std::vector<std::string> PeerRequest::keys() const {
  std::vector<std::string> out;
  for (const auto& f : fields) out.push_back(f.first);
  return out;
}

namespace {

// Form decoding: "%41+b" becomes "A b". A '%' without two hex digits after it is kept as it
// stands.
std::string percentDecode(const std::string& s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '%' && i + 2 < s.size() && std::isxdigit(static_cast<unsigned char>(s[i + 1])) &&
        std::isxdigit(static_cast<unsigned char>(s[i + 2]))) {
      out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
      // Skips the two digits; the loop's own step passes the '%'.
      i += 2;
    } else if (s[i] == '+') {
      out += ' ';
    } else {
      out += s[i];
    }
  }
  return out;
}

// Splits "a=1&b=2" into pairs, keeping order and repeats. Empty pieces are dropped, and a piece
// without '=' becomes a key with an empty value.
std::vector<std::pair<std::string, std::string>> parseFields(const std::string& text, bool base64) {
  std::vector<std::pair<std::string, std::string>> out;
  std::stringstream ss(text);
  std::string pair;
  while (std::getline(ss, pair, '&')) {
    if (pair.empty()) continue;
    auto eq = pair.find('=');
    std::string k = percentDecode(pair.substr(0, eq));
    std::string v = eq == std::string::npos ? "" : percentDecode(pair.substr(eq + 1));
    // The percent decoding has already run, so a base64 '+' has to arrive as %2B to survive. The
    // timestamp is sent plain, and a value that doesn't decode is replaced by a visible marker
    // rather than lost.
    if (base64 && k != "timestamp") v = engine::io::base64Decode(v).value_or("(not base64)");
    out.emplace_back(k, v);
  }
  return out;
}

// The fields come from the query string of a GET and from the body of any other method; raw keeps
// the undecoded text.
PeerRequest decode(const RecordedRequest& r) {
  PeerRequest p;
  p.method = r.method;
  p.path = r.path;
  p.headers = r.headers;
  if (r.method == "GET") {
    auto q = r.target.find('?');
    p.raw = q == std::string::npos ? "" : r.target.substr(q + 1);
  } else {
    p.raw = r.body;
  }
  // These two paths send their values in base64.
  p.fields = parseFields(p.raw, r.path == "/reporterror/" || r.path == "/checkupdate/");
  return p;
}

Reply jsonReply(const json& j, int status = 200) { return Reply{.status = status, .body = j.dump(), .contentType = "application/json"}; }

// A finite number in plain decimal notation ("12", "-3.5", "1e3"); nothing
// for "nan", "inf", hex, blanks or anything else.
std::optional<double> decimal(const std::string& s) {
  // The list of characters keeps out what strtod would also accept: "nan", "inf", "0x10" and
  // leading blanks.
  if (s.empty() || s.size() > 40 || s.find_first_not_of("0123456789+-.eE") != std::string::npos) return std::nullopt;
  char* end = nullptr;
  const double d = std::strtod(s.c_str(), &end);
  // strtod must have used the whole text, which refuses "1e" and "1-2"; "1e999" overflows to
  // infinity and is refused too.
  if (end != s.c_str() + s.size() || !std::isfinite(d)) return std::nullopt;
  return d;
}

// A value sent under a key (checked before anything is stored); a key
// that is missing takes its default.
double number(const std::optional<std::string>& s, double dflt = 0) {
  return s ? decimal(*s).value_or(dflt) : dflt;
}

// A number of a stored row (rows written by an earlier peer may hold
// anything): its default unless a finite number.
double stored(const json& row, const char* key, double dflt = 0) {
  auto it = row.find(key);
  if (it == row.end() || !it->is_number()) return dflt;
  const double d = it->get<double>();
  return std::isfinite(d) ? d : dflt;
}
// For a column read as text: rowsOf turns NULL into an empty text, which takes the default here.
double stored(const std::string& text, double dflt = 0) { return decimal(text).value_or(dflt); }

// What a key may hold, as a real server checks it before storing anything.
struct Rule {
  const char* key;
  // Whole is judged by value and not by spelling, so "1e3" and "7.0" pass. Ids is a
  // comma-separated list of Id.
  enum Kind { Number, Whole, Text, Id, Ids, Mode } kind;
  // Both ends are allowed values.
  double lo = 0, hi = 0;       // Number and Whole
  std::size_t maxBytes = 256;  // Text, Ids
};
// Below 2^53, so whole numbers up to this limit are exact in a double.
constexpr double kBig = 1e15;
// The highest Unicode code point.
constexpr double kCodePoint = 0x10FFFF;

// A path without an entry gets the empty list, so nothing is checked for it. The lists are static,
// which keeps the returned reference valid.
const std::vector<Rule>& rulesOf(const std::string& path) {
  static const std::vector<Rule> none;
  // The keys that the rank requests have in common; with() appends them to a path's own rules.
  static const std::vector<Rule> ranks{{"facebookId", Rule::Id}, {"friendsId", Rule::Ids, 0, 0, 100000},
                                       {"mode", Rule::Mode}, {"token", Rule::Text, 0, 0, 4096}};
  auto with = [](std::vector<Rule> more) {
    more.insert(more.end(), ranks.begin(), ranks.end());
    return more;
  };
  static const std::map<std::string, std::vector<Rule>> rules = {
      {"/social/loadranks/", with({{"name", Rule::Text, 0, 0, 200},
                                   {"score", Rule::Number, 0, kBig},
                                   {"highscore", Rule::Number, 0, kBig},
                                   {"stars", Rule::Number, 0, kBig},
                                   {"rank", Rule::Number, 0, kBig},
                                   {"exp", Rule::Number, 0, kBig},
                                   {"level", Rule::Whole, 1, kBig},
                                   {"location", Rule::Whole, 0, kCodePoint}})},
      {"/social/getranks/", ranks},
      {"/social/getrank/", ranks},
      {"/social/getletterranks/", with({{"letterId", Rule::Whole, 1, kCodePoint}})},
      {"/social/getletterrank/", with({{"letterId", Rule::Whole, 1, kCodePoint}})},
      {"/social/getminigameranks/", with({{"gameId", Rule::Whole, 1, 1000}})},
      {"/social/getminigamerank/", with({{"gameId", Rule::Whole, 1, 1000}})},
      {"/social/savewriting/", {{"facebookId", Rule::Id},
                                {"letterId", Rule::Whole, 1, kCodePoint},
                                {"points", Rule::Text, 0, 0, std::size_t{1} << 20},
                                {"accurate", Rule::Number, 0, 100},
                                {"speed", Rule::Number, 0, 999999}}},
      {"/social/saveminigame/", {{"facebookId", Rule::Id},
                                 {"gameId", Rule::Whole, 1, 1000},
                                 {"accurate", Rule::Number, 0, 100},
                                 {"speed", Rule::Number, 0, 999999}}},
      {"/social/getdrawpoints/", {{"lettersId", Rule::Whole, 1, kBig}}},
      {"/leaderboard/checkname/", {{"name", Rule::Text, 0, 0, 200}}},
      {"/leaderboard/loadranks/", {{"id", Rule::Text, 0, 0, 64},
                                   {"fbid", Rule::Id},
                                   {"name", Rule::Text, 0, 0, 200},
                                   {"score", Rule::Number, 0, kBig},
                                   {"aindex", Rule::Whole, 0, 6},
                                   {"level", Rule::Whole, 1, kBig},
                                   {"exp", Rule::Number, 0, kBig}}},
  };
  auto it = rules.find(path);
  return it == rules.end() ? none : it->second;
}

// Ids stay text and are not converted to numbers, so their length may exceed what an integer
// holds; 32 digits is the limit.
bool isDigits(const std::string& s) {
  return !s.empty() && s.size() <= 32 && s.find_first_not_of("0123456789") == std::string::npos;
}

// dump() throws on bytes that aren't valid UTF-8. Refusing them here keeps such text out of the
// rows, which are stored and sent back through dump().
bool isUtf8Text(const std::string& s) {
  try {
    (void)json(s).dump();
    return true;
  } catch (const json::exception&) {
    return false;
  }
}

bool passes(const Rule& rule, const std::string& v) {
  switch (rule.kind) {
    case Rule::Number:
    case Rule::Whole: {
      auto d = decimal(v);
      // A whole number equals itself with the fraction cut off: 7.0 passes, 7.5 doesn't.
      return d && *d >= rule.lo && *d <= rule.hi && (rule.kind == Rule::Number || *d == std::trunc(*d));
    }
    case Rule::Text: return v.size() <= rule.maxBytes && isUtf8Text(v);
    case Rule::Id: return isDigits(v);
    case Rule::Ids: {
      if (v.size() > rule.maxBytes) return false;
      std::stringstream ss(v);
      // An empty item between commas fails ("12,,5"). An empty list passes, and so does a single
      // trailing comma, because getline yields no item after it.
      for (std::string id; std::getline(ss, id, ',');)
        if (!isDigits(id)) return false;
      return true;
    }
    case Rule::Mode: return v == "global" || v == "friends";
  }
  return false;
}

// The first key whose value breaks its rule; nothing when all pass.
std::optional<std::string> badKey(const PeerRequest& r) {
  // Goes in the order of the rules, so with several bad values the first rule's key is named. Each
  // repeat of a key is checked, and a key that is missing or has no rule passes.
  for (const auto& rule : rulesOf(r.path))
    for (const auto& [k, v] : r.fields)
      if (k == rule.key && !passes(rule, v)) return k;
  return std::nullopt;
}

}  // namespace

// --- state in SQLite -------------------------------------------------------

namespace {
// Runs sql with the texts bound in order; rows as lists of texts.
std::vector<std::vector<std::string>> rowsOf(sqlite3* db, const std::string& sql,
                                             const std::vector<std::string>& args = {}) {
  // Also used for writes, which return no rows. SQL that can't be prepared gives an empty list,
  // the same as a query without matches.
  sqlite3_stmt* st = nullptr;
  std::vector<std::vector<std::string>> rows;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) return rows;
  // SQLite numbers parameters from 1, hence i + 1. SQLITE_TRANSIENT makes it take its own copy of
  // the text.
  for (std::size_t i = 0; i < args.size(); ++i)
    sqlite3_bind_text(st, static_cast<int>(i + 1), args[i].c_str(), -1, SQLITE_TRANSIENT);
  while (sqlite3_step(st) == SQLITE_ROW) {
    std::vector<std::string> row;
    for (int c = 0; c < sqlite3_column_count(st); ++c) {
      auto* t = sqlite3_column_text(st, c);
      row.emplace_back(t ? reinterpret_cast<const char*>(t) : "");
    }
    rows.push_back(std::move(row));
  }
  sqlite3_finalize(st);
  return rows;
}
}  // namespace

// Opens a read-only connection of its own, so a test can look into the file without the peer's
// handle or mutex. A database that can't be opened gives no rows.
std::vector<std::vector<std::string>> AppServerPeer::rowsIn(const std::string& database, const std::string& sql) {
  sqlite3* db = nullptr;
  std::vector<std::vector<std::string>> rows;
  if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) rows = rowsOf(db, sql);
  // Needed after a failed open too, since SQLite usually hands out a handle even then; closing
  // null does nothing.
  sqlite3_close(db);
  return rows;
}

// The methods here don't lock: callers hold mu. The constructor is the exception, as it runs its
// SQL before any route exists.
struct AppServerPeer::State {
  std::string secret;
  sqlite3* db = nullptr;
  mutable std::mutex mu;
  // Path to reply. An entry serves each request to its path until it is replaced or cleared.
  std::map<std::string, Reply> scripted;
  // Paths whose requests wait in answer() until release().
  std::set<std::string> held;
  std::condition_variable heldCv;
  std::size_t waiting = 0;  // requests waiting for a release
  // Set by the destructor so that waiting handlers return even though their path is still held.
  bool stopping = false;
  std::map<std::string, std::string> pictures;  // id -> bytes

  void exec(const std::string& sql) {
    char* err = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
      // The message belongs to SQLite, so it is copied and freed before the throw.
      std::string e = err ? err : "?";
      sqlite3_free(err);
      throw std::runtime_error("peer database: " + e);
    }
  }
  std::vector<std::vector<std::string>> query(const std::string& sql, const std::vector<std::string>& args = {}) {
    return rowsOf(db, sql, args);
  }

  // Nothing when the key is unknown. A row that isn't valid JSON comes back as a discarded value
  // instead of an exception.
  std::optional<json> player(const std::string& key) {
    auto rows = query("SELECT row FROM players WHERE key = ?", {key});
    if (rows.empty()) return std::nullopt;
    return json::parse(rows[0][0], nullptr, false);
  }
  void putPlayer(const std::string& key, const json& row) {
    query("INSERT OR REPLACE INTO players(key, row) VALUES(?, ?)", {key, row.dump()});
  }
  // Leaves out rows that aren't JSON objects, so the ranking code can look up keys in each one.
  std::vector<json> players() {
    std::vector<json> out;
    for (auto& r : query("SELECT row FROM players")) {
      json row = json::parse(r[0], nullptr, false);
      if (row.is_object()) out.push_back(std::move(row));
    }
    return out;
  }
};

// The tables must exist before the routes are added, because a routed request may use them. An
// existing database keeps its rows, which lets a new peer carry on from an earlier one.
AppServerPeer::AppServerPeer(const std::string& secret, const std::string& database)
    : state_(std::make_unique<State>()) {
  state_->secret = secret;
  if (sqlite3_open(database.c_str(), &state_->db) != SQLITE_OK) throw std::runtime_error("cannot open " + database);
  // A write-ahead journal synced at checkpoints: a write costs no sync of
  // its own, and a killed peer still leaves every committed write whole.
  state_->exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;");
  // The unique pairs are what INSERT OR REPLACE relies on: one writing per player and letter, one
  // result per player and minigame.
  state_->exec(
      "CREATE TABLE IF NOT EXISTS players(key TEXT PRIMARY KEY, row TEXT NOT NULL);"
      "CREATE TABLE IF NOT EXISTS writings(id INTEGER PRIMARY KEY AUTOINCREMENT, player TEXT, letter TEXT,"
      " points TEXT, accurate REAL, speed REAL, UNIQUE(player, letter));"
      "CREATE TABLE IF NOT EXISTS minigames(player TEXT, game TEXT, accurate REAL, speed REAL,"
      " PRIMARY KEY(player, game));"
      "CREATE TABLE IF NOT EXISTS names(name TEXT PRIMARY KEY);");
  for (const char* p : {"/social/loadranks/", "/social/getranks/", "/social/getrank/", "/social/getletterranks/",
                        "/social/getletterrank/", "/social/getminigameranks/", "/social/getminigamerank/",
                        "/social/savewriting/", "/social/saveminigame/", "/social/geteventrank/", "/reporterror/",
                        "/checkupdate/"})
    route("POST", p);
  for (const char* p : {"/social/getdrawpoints/", "/leaderboard/checkname/", "/leaderboard/loadranks/",
                        "/leaderboard/timeleft/"})
    route("GET", p);
}

AppServerPeer::~AppServerPeer() {
  {
    // The flag is changed under the mutex so that a handler between its test and its wait can't
    // miss the wake-up below.
    std::lock_guard<std::mutex> lock(state_->mu);
    state_->stopping = true;
  }
  state_->heldCv.notify_all();
  http_.release();
  sqlite3_close(state_->db);
}

std::string AppServerPeer::url() const { return http_.url(); }
int AppServerPeer::port() const { return http_.port(); }

void AppServerPeer::route(const std::string& method, const std::string& path) {
  http_.on(method, path, [this](const RecordedRequest& r) { return answer(r); });
  // The other method gets the same answer (a scripted reply, or a 405 from the peer's own).
  http_.on(method == "GET" ? "POST" : "GET", path, [this](const RecordedRequest& r) { return answer(r); });
}

std::vector<PeerRequest> AppServerPeer::requests() const {
  std::vector<PeerRequest> out;
  for (const auto& r : http_.requests()) out.push_back(decode(r));
  return out;
}

std::vector<PeerRequest> AppServerPeer::requestsTo(const std::string& path) const {
  std::vector<PeerRequest> out;
  // requests() returns a fresh list, so moving out of it leaves the recorded requests untouched.
  for (auto& r : requests())
    if (r.path == path) out.push_back(std::move(r));
  return out;
}

// A scripted reply goes out as given, without the checks of secret, values or method. It is looked
// up after a hold ends, so a script set while a request waits still decides its answer.
void AppServerPeer::script(const std::string& path, Reply reply) {
  std::lock_guard<std::mutex> lock(state_->mu);
  state_->scripted[path] = std::move(reply);
}

// Call it before the request is sent; heldNow() then tells when the request has arrived.
void AppServerPeer::hold(const std::string& path) {
  std::lock_guard<std::mutex> lock(state_->mu);
  state_->held.insert(path);
}

void AppServerPeer::clearScript(const std::string& path) {
  std::lock_guard<std::mutex> lock(state_->mu);
  state_->scripted.erase(path);
}

// An empty path releases all the held ones.
void AppServerPeer::release(const std::string& path) {
  {
    std::lock_guard<std::mutex> lock(state_->mu);
    if (path.empty()) state_->held.clear();
    else state_->held.erase(path);
  }
  // Waiters for different paths share one condition variable, so all are woken and each tests its
  // own path again.
  state_->heldCv.notify_all();
}

// Takes a JSON object with a facebookId, which may be text or a number: "12" and 12 are both filed
// under the key 12. Text that isn't JSON throws.
void AppServerPeer::addPlayer(const std::string& jsonRow) {
  std::lock_guard<std::mutex> lock(state_->mu);
  json row = json::parse(jsonRow);
  state_->putPlayer(row.value("facebookId", json("0")).is_string() ? row["facebookId"].get<std::string>()
                                                                    : row["facebookId"].dump(),
                    row);
}

// Replaces the player's earlier writing of the same letter. The numbers are bound as text, and the
// REAL columns turn them back into numbers. The rules for sent values are not applied here.
void AppServerPeer::addWriting(const std::string& player, long letterId, const std::string& points,
                               double accurate, double speed) {
  std::lock_guard<std::mutex> lock(state_->mu);
  state_->query("INSERT OR REPLACE INTO writings(player, letter, points, accurate, speed) VALUES(?, ?, ?, ?, ?)",
                {player, std::to_string(letterId), points, std::to_string(accurate), std::to_string(speed)});
}

// Serves the picture at two paths. The bytes are looked up at each request, so a later call with
// the same id changes what is served.
void AppServerPeer::setPicture(const std::string& id, const std::string& bytes) {
  {
    std::lock_guard<std::mutex> lock(state_->mu);
    state_->pictures[id] = bytes;
  }
  auto picture = [this, id](const RecordedRequest& r) {
    std::string bytes;
    {
      std::lock_guard<std::mutex> lock(state_->mu);
      // Scripts go by the requested path, so "/ID/picture" and "/pictures/ID" are scripted
      // separately. Holds aren't consulted for pictures.
      auto s = state_->scripted.find(r.path);
      if (s != state_->scripted.end()) return s->second;
      bytes = state_->pictures[id];
    }
    // With redirect=false the caller gets JSON with the picture's direct URL; otherwise the bytes
    // come at once.
    auto red = r.params.find("redirect");
    if (red != r.params.end() && red->second == "false")
      return jsonReply({{"data", {{"url", url() + "/pictures/" + id}}}});
    return Reply{.status = 200, .body = bytes, .contentType = "image/png"};
  };
  http_.on("GET", "/" + id + "/picture", picture);
  http_.on("GET", "/pictures/" + id, picture);
}

// From now on checkname answers "Reject" for this name; taking it twice changes nothing.
void AppServerPeer::takeName(const std::string& name) {
  std::lock_guard<std::mutex> lock(state_->mu);
  state_->query("INSERT OR IGNORE INTO names(name) VALUES(?)", {name});
}

// A plain opaque picture of the colour 0xRRGGBB. It goes through a temporary file because writePng
// writes to a path.
std::string AppServerPeer::pngBytes(int w, int h, unsigned rgb) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  // The fill takes a raw pixel; with ARGB8888 the top byte is the alpha, so 0xff makes it opaque.
  SDL_FillRect(s, nullptr, 0xff000000u | rgb);
  auto path = makeTempDir("peer-png") / "p.png";
  writePng(*s, path);
  SDL_FreeSurface(s);
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Lets a test wait until a held request has really arrived before it acts and releases it.
std::size_t AppServerPeer::heldNow() const {
  std::lock_guard<std::mutex> lock(state_->mu);
  return state_->waiting;
}

// --- the peer's own answers ----------------------------------------------------

Reply AppServerPeer::answer(const RecordedRequest& rec) {
  PeerRequest r = decode(rec);
  // A unique_lock because the wait below has to give the mutex up. Afterwards it stays locked to
  // the end, so each answer sees and changes the database without another in between.
  std::unique_lock<std::mutex> lock(state_->mu);
  if (state_->held.count(r.path)) {
    ++state_->waiting;
    // While this waits the mutex is free, so the test can still add players, set scripts or
    // release the path.
    state_->heldCv.wait(lock, [&] { return state_->stopping || !state_->held.count(r.path); });
    --state_->waiting;
  }
  if (auto s = state_->scripted.find(r.path); s != state_->scripted.end()) return s->second;
  // Wrapped in a lambda so that each return inside still passes the method check at the end.
  Reply out = [&]() -> Reply {
    auto& st = *state_;
    // The event rank is the one /social/ path that needs no secret.
    const bool social = r.path.rfind("/social/", 0) == 0 && r.path != "/social/geteventrank/";
    if (social) {
      auto h = r.headers.find("x-app-secret");
      // The form field wins over the header when both are sent.
      const std::string given = r.value("secret").value_or(h != r.headers.end() ? h->second : "");
      if (given != st.secret) return jsonReply({{"result", 403}}, 403);
    }
    // Comes before the branches, so a request with one bad value stores nothing at all.
    if (auto key = badKey(r)) return jsonReply({{"result", 400}, {"message", "bad value: " + *key}}, 400);
    const std::string me = r.value("facebookId").value_or("0");
    // Players by falling score. In friends mode others are removed before the positions are given,
    // so a player who is 5th of all can be 1st among friends.
    auto ranked = [&](const std::string& mode) {
      std::vector<json> rows = st.players();
      if (mode == "friends") {
        std::set<std::string> ids{me};
        std::stringstream ss(r.value("friendsId").value_or(""));
        for (std::string id; std::getline(ss, id, ',');) ids.insert(id);
        std::erase_if(rows, [&](const json& p) {
          // An id may be stored as text or as a number; both are compared as text.
          const std::string id = p["facebookId"].is_string() ? p["facebookId"].get<std::string>() : p["facebookId"].dump();
          return !ids.count(id);
        });
      }
      // Equal scores keep the database's order and still get different positions: 90, 90, 70
      // become 1, 2, 3. Rows written by /leaderboard/loadranks/ hold a highscore but no score and
      // count as 0.
      std::stable_sort(rows.begin(), rows.end(), [](const json& a, const json& b) {
        return stored(a, "score") > stored(b, "score");
      });
      for (std::size_t i = 0; i < rows.size(); ++i) rows[i]["position"] = i + 1;
      return rows;
    };
    // Best accuracy first, and among equals the lower speed value. A writing whose player has no
    // row is still listed, with an empty name.
    auto letterRows = [&](const std::string& letter) {
      std::vector<json> rows;
      for (auto& w : st.query("SELECT id, player, points, accurate, speed FROM writings WHERE letter = ? "
                              "ORDER BY accurate DESC, speed ASC",
                              {letter})) {
        json p = st.player(w[1]).value_or(json::object());
        // The size is read before the row is added, so the first gets position 1. A missing speed
        // counts as 999999, the highest value the rules allow.
        rows.push_back({{"id", w[0]}, {"facebookId", w[1]}, {"name", p.value("name", json("")).is_string() ? p.value("name", std::string()) : std::string()},
                        {"letterId", stored(letter)}, {"accurate", stored(w[3])}, {"speed", stored(w[4], 999999)},
                        {"avatarIndex", stored(p, "aindex")}, {"position", rows.size() + 1}});
      }
      return rows;
    };
    const std::string& p = r.path;
    if (p == "/social/loadranks/") {
      auto old = st.player(me);
      // Starts from the stored row, so keys this request doesn't carry, such as aindex, survive.
      json row = old.value_or(json::object());
      row["facebookId"] = me;
      for (const char* k : {"name"}) row[k] = r.value(k).value_or("");
      // Overwritten at each call: a key that isn't sent is stored as 0 and doesn't keep its old
      // value.
      for (const char* k : {"score", "highscore", "stars", "location", "rank"}) row[k] = number(r.value(k));
      // Level and exp are taken from the request only at registration. Later the stored ones stand
      // and are sent back: with level 5 stored, a request with level 1 is answered with 5.
      if (!old) {
        row["level"] = number(r.value("level"), 1);
        row["exp"] = number(r.value("exp"));
      }
      st.putPlayer(me, row);
      if (!old) return jsonReply({{"action", "register"}});
      return jsonReply({{"action", "save"}, {"level", row["level"]}, {"exp", row["exp"]}});
    }
    if (p == "/social/getranks/") return jsonReply(ranked(r.value("mode").value_or("global")));
    if (p == "/social/getrank/") {
      for (auto& row : ranked(r.value("mode").value_or("global")))
        if (row["facebookId"] == me)
          return jsonReply({{"position", row["position"]}, {"name", row["name"]}, {"score", row["score"]}});
      // Position 0 tells that the player isn't in the list.
      return jsonReply({{"position", 0}, {"name", ""}, {"score", 0}});
    }
    if (p == "/social/getletterranks/") return jsonReply(letterRows(r.value("letterId").value_or("")));
    if (p == "/social/getletterrank/") {
      for (auto& row : letterRows(r.value("letterId").value_or("")))
        if (row["facebookId"] == me) return jsonReply(row);
      return jsonReply(json::object());
    }
    if (p == "/social/getminigameranks/") return jsonReply(json::array());
    if (p == "/social/getminigamerank/") return jsonReply(json::object());
    if (p == "/social/getdrawpoints/") {
      // lettersId is the id of a writing, as the letter rank lists give it, not the letter's code
      // point.
      auto rows = st.query("SELECT points FROM writings WHERE id = ?", {r.value("lettersId").value_or("")});
      return jsonReply({{"drawpoints", rows.empty() ? "" : rows[0][0]}});
    }
    if (p == "/social/savewriting/") {
      const std::string letter = r.value("letterId").value_or("");
      // Must be read before the insert, or each save would report "updated".
      const bool had = !st.query("SELECT id FROM writings WHERE player = ? AND letter = ?", {me, letter}).empty();
      // Replacing deletes the old row, and the new one gets a new id, so an id from an earlier
      // rank list no longer finds the points.
      st.query("INSERT OR REPLACE INTO writings(player, letter, points, accurate, speed) VALUES(?, ?, ?, ?, ?)",
               {me, letter, r.value("points").value_or(""), r.value("accurate").value_or("0"),
                r.value("speed").value_or("999999")});
      return jsonReply({{"result", 200}, {"message", had ? "updated" : "added"}});
    }
    if (p == "/social/saveminigame/") {
      st.query("INSERT OR REPLACE INTO minigames(player, game, accurate, speed) VALUES(?, ?, ?, ?)",
               {me, r.value("gameId").value_or(""), r.value("accurate").value_or("0"),
                r.value("speed").value_or("999999")});
      return jsonReply({{"result", 200}});
    }
    if (p == "/social/geteventrank/") return jsonReply({{"position", 7}});
    if (p == "/reporterror/") return jsonReply({{"action", "sent"}});
    if (p == "/checkupdate/") return jsonReply({{"name", "9.9.9"}});
    if (p == "/leaderboard/checkname/") {
      const std::string name = r.value("name").value_or("");
      // The comparison is exact, including upper and lower case.
      bool taken = !st.query("SELECT name FROM names WHERE name = ?", {name}).empty();
      return jsonReply({{"message", taken ? "Reject" : "Accept"}});
    }
    if (p == "/leaderboard/loadranks/") {
      const std::string id = r.value("id").value_or("");
      // Shares the players table with the social rows, but is keyed by the leaderboard's own id.
      json row{{"userId", id},
               {"facebookId", r.value("fbid").value_or("0")},
               {"name", r.value("name").value_or("")},
               {"highscore", number(r.value("score"))},
               {"aindex", number(r.value("aindex"))},
               {"level", number(r.value("level"), 1)},
               {"exp", number(r.value("exp"))}};
      // Replaces the whole row; unlike /social/loadranks/ nothing of an earlier one is kept.
      st.putPlayer(id, row);
      // Saving a score also takes the name, so a later checkname rejects it.
      st.query("INSERT OR IGNORE INTO names(name) VALUES(?)", {row["name"].get<std::string>()});
      return jsonReply({{"result", 200}});
    }
    if (p == "/leaderboard/timeleft/") return jsonReply({{"seconds", 3600}});
    return Reply{.status = 404, .body = "not found"};
  }();
  // The /leaderboard/ paths and getdrawpoints expect GET, the rest POST: a POST to
  // /leaderboard/timeleft/ ends as 405. Only a 200 is turned, so a 400 or 403 keeps its own
  // status.
  if (out.status == 200 && rec.method != (r.path.rfind("/leaderboard/", 0) == 0 || r.path == "/social/getdrawpoints/"
                                              ? "GET"
                                              : "POST"))
    return Reply{.status = 405, .body = "wrong method"};
  return out;
}

}  // namespace testing_support
