// The loopback app-server peer (also the program README's "Online play on
// one machine" runs) checks what it is sent as a real server would: a bad
// value is refused with a 400 and nothing of it is stored.
#include <gtest/gtest.h>

#include <csignal>
#include <set>

#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "engine/io/codec.h"
#include "engine/io/data.h"
#include "tests/online/online_fixture.h"

using online_test::OnlineFixture;
using testing_support::LoopbackHttp;

namespace {

struct PeerTest : OnlineFixture {
  // The status and body of a request sent as the game sends it.
  std::pair<int, std::string> send(const std::string& method, const std::string& path, const std::string& fields) {
    std::optional<engine::net::Response> got;
    engine::net::RequestOptions o;
    std::string url = peer.url() + path;
    const std::string keys = fields + "&secret=" + engine::io::formEscape(online_test::kSecret);
    if (method == "GET") {
      url += "?" + keys;
    } else {
      o.body = keys;
      o.headers = {{"Content-Type", "application/x-www-form-urlencoded"}};
    }
    http.request(method, url, o, [&](const engine::net::Response& r) { got = r; });
    EXPECT_TRUE(h.pollUntil([&] { return got.has_value(); }));
    return got ? std::pair{got->status, got->response} : std::pair{0, std::string()};
  }
  int status(const std::string& method, const std::string& path, const std::string& fields) {
    return send(method, path, fields).first;
  }
  // The global ranking as the peer answers it (its status must be 200).
  nlohmann::json ranks() {
    auto [code, body] = send("POST", "/social/getranks/", "facebookId=111&mode=global");
    EXPECT_EQ(code, 200) << body;
    return engine::io::parseJson(body).value_or(nlohmann::json());
  }
};

// Found by a hostile tester: one "score=nan" made getranks and getrank answer
// 500 for everyone from then on, "accurate=abc" broke that letter's ranks,
// and negative scores were taken.
TEST_F(PeerTest, BadValuesAreRefusedAndNothingOfThemIsStored) {
  const std::string save = "facebookId=111&name=Nok&highscore=10&stars=1&rank=1&exp=0&level=2&location=3585&score=";
  const std::string writing = "facebookId=111&letterId=3585&points=1,2|&speed=4000&accurate=";
  struct Case {
    const char* method;
    const char* path;
    std::string fields;
  } refused[] = {
      {"POST", "/social/loadranks/", save + "nan"},
      {"POST", "/social/loadranks/", save + "-5"},
      {"POST", "/social/loadranks/", save + "inf"},
      {"POST", "/social/loadranks/", save + "1e999"},
      {"POST", "/social/loadranks/", save + "0x10"},
      {"POST", "/social/loadranks/", save + "12abc"},
      {"POST", "/social/loadranks/", save + "100&level=abc"},
      {"POST", "/social/loadranks/", save + "100&location=2.5"},
      {"POST", "/social/loadranks/", save + "100&name=%ff%fe"},  // no UTF-8
      {"POST", "/social/loadranks/", save + "100&name=" + std::string(300, 'x')},
      {"POST", "/social/loadranks/", "facebookId=../x&score=1"},
      {"POST", "/social/getranks/", "facebookId=111&mode=everyone"},
      {"POST", "/social/getranks/", "facebookId=111&mode=friends&friendsId=1,x"},
      {"POST", "/social/savewriting/", writing + "abc"},
      {"POST", "/social/savewriting/", writing + "101"},
      {"POST", "/social/savewriting/", writing + "50&speed=-1"},
      {"POST", "/social/savewriting/", writing + "50&letterId=nan"},
      {"POST", "/social/saveminigame/", "facebookId=111&gameId=0&accurate=1&speed=1"},
      {"GET", "/social/getdrawpoints/", "lettersId=abc"},
      {"GET", "/leaderboard/loadranks/", "id=u1&fbid=0&name=Nok&score=-1&aindex=1&level=1&exp=0"},
      {"GET", "/leaderboard/loadranks/", "id=u1&fbid=0&name=Nok&score=1&aindex=9&level=1&exp=0"},
  };
  for (const auto& c : refused) EXPECT_EQ(status(c.method, c.path, c.fields), 400) << c.path << " " << c.fields;
  // Nothing was stored: the rankings answer everyone, and are empty.
  EXPECT_EQ(ranks(), nlohmann::json::array());
  EXPECT_EQ(status("POST", "/social/getrank/", "facebookId=222&mode=global"), 200);
  EXPECT_EQ(send("POST", "/social/getletterranks/", "facebookId=111&letterId=3585&mode=global").second, "[]");
  // Good values are taken as before.
  EXPECT_EQ(status("POST", "/social/loadranks/", save + "900"), 200);
  EXPECT_EQ(status("POST", "/social/savewriting/", writing + "87.5"), 200);
  auto rows = ranks();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0]["score"], 900);
  auto letter = engine::io::parseJson(send("POST", "/social/getletterranks/", "facebookId=111&letterId=3585&mode=global").second);
  ASSERT_TRUE(letter && letter->size() == 1u);
  EXPECT_EQ((*letter)[0]["accurate"], 87.5);
}

// A database an earlier peer wrote may hold such rows already: they rank as 0.
TEST_F(PeerTest, StoredRowsWithBadNumbersRankAsZero) {
  peer.addPlayer(R"({"facebookId":"9","name":"old","score":null})");
  peer.addPlayer(R"({"facebookId":"8","name":"older","score":"abc"})");
  peer.addPlayer(R"({"facebookId":"7","name":"fine","score":50})");
  auto rows = ranks();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0]["name"], "fine");
  EXPECT_EQ(status("POST", "/social/getrank/", "facebookId=9&mode=global"), 200);
}

// Found by a hostile tester: the peer kept every request in memory. It keeps
// the latest ones and counts them all.
TEST(LoopbackPeer, KeepsOnlyTheLatestRequests) {
  testing_support::Harness h;
  LoopbackHttp peer("127.0.0.1", 5);
  engine::net::Http http(h.rt());
  peer.on("GET", "/n", testing_support::Reply{200, "ok"});
  int done = 0;
  for (int i = 1; i <= 12; ++i)
    http.get(peer.url("/n?i=" + std::to_string(i)), [&](const engine::net::Response&) { ++done; });
  ASSERT_TRUE(h.pollUntil([&] { return done == 12; }));
  EXPECT_EQ(peer.requestCount(), 12u);
  auto kept = peer.requests();
  ASSERT_EQ(kept.size(), 5u);
  std::set<std::string> numbers;
  for (const auto& r : kept) numbers.insert(r.params.at("i"));
  EXPECT_EQ(numbers.size(), 5u);
}

}  // namespace

// Found by a hostile tester: the peer's database took one sync of the disk
// per write (p50 893 ms under 50 clients). It keeps a write-ahead journal,
// and a peer killed outright leaves its committed writes whole.
TEST(LoopbackPeer, KeepsAWriteAheadJournalThatSurvivesAKill) {
  const auto dir = testing_support::makeTempDir("peer-wal");
  const std::string db = (dir / "peer.db").string();
  const pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    {
      testing_support::AppServerPeer peer("s", db);
      for (int i = 1; i <= 20; ++i)
        peer.addPlayer(R"({"facebookId":")" + std::to_string(i) + R"(","name":"p","score":)" + std::to_string(i) + "}");
      ::kill(::getpid(), SIGKILL);  // no close, no checkpoint
    }
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  using testing_support::AppServerPeer;
  EXPECT_EQ(AppServerPeer::rowsIn(db, "PRAGMA journal_mode"), (std::vector<std::vector<std::string>>{{"wal"}}));
  EXPECT_EQ(AppServerPeer::rowsIn(db, "SELECT count(*) FROM players"), (std::vector<std::vector<std::string>>{{"20"}}));
  EXPECT_EQ(AppServerPeer::rowsIn(db, "PRAGMA integrity_check"), (std::vector<std::vector<std::string>>{{"ok"}}));
  { AppServerPeer again("s", db); }  // started again on it, and stopped
  EXPECT_EQ(AppServerPeer::rowsIn(db, "SELECT count(*) FROM players"), (std::vector<std::vector<std::string>>{{"20"}}));
}
