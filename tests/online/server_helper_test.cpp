// The app-server client against the loopback peer: each call's request as
// the peer receives it, the time-out, undecodable and hostile replies.
#include "online/server_helper.h"

#include <gtest/gtest.h>

#include <functional>

#include <nlohmann/json.hpp>

#include "engine/io/files.h"
#include "foundation/records.h"
#include "modules/common/vutils.h"
#include "tests/online/online_fixture.h"
#include "foundation/hooks/level.h"
#include "foundation/hooks/log.h"
#include "foundation/global.h"

using namespace online;
using online_test::kNow;
using online_test::OnlineFixture;
using testing_support::PeerRequest;
using testing_support::Reply;
using Strings = std::vector<std::string>;

namespace {

// Drives the app-server client against a peer in the same process and checks both directions: the
// request as the peer got it, and what the client makes of the reply. A test scripts or holds a
// path on the peer, makes the call with counting() as its callbacks, runs the loop with settle()
// or until(), then reads the counters and the last event. Requests are asynchronous, so the
// counters mean nothing before that wait. Replies that touch the player are also checked in the
// global player and in the saved file.
struct ServerHelperTest : OnlineFixture {
  int completes = 0, errors = 0;
  ServerEvent last;
  // Both callbacks write the same last event, so it holds the latest outcome of either kind. They
  // capture the fixture, so a request must be finished or cancelled before the test ends.
  Callbacks counting() {
    return {.onComplete = [this](const ServerEvent& e) { ++completes, last = e; },
            .onError = [this](const ServerEvent& e) { ++errors, last = e; }};
  }
  // Expects exactly one request to the path. With none it fails the test but still returns an
  // empty request, so the checks that follow can run without reading past the end of the list.
  PeerRequest only(const std::string& path) {
    auto rs = peer.requestsTo(path);
    EXPECT_EQ(rs.size(), 1u) << path;
    return rs.empty() ? PeerRequest{} : rs[0];
  }
};

TEST_F(ServerHelperTest, EachCallSendsItsKeysToItsPath) {
  AppConfig c = Config();
  c.REPORT_ERROR = true;
  SetConfig(c);
  Global().player->friends = "11,22";
  // saveWriting sends a stored letter, not arguments, so the record has to be on disk before the
  // table runs. Its points, 87 and 4200 are looked for in the request further down.
  LetterRecord letter;
  letter.id = 3585;
  letter.accurate = 87;
  letter.speed = 4200;
  letter.drawPoints = "1,2;3,4|";
  vutils::saveLetter(letter);
  const std::string ts = std::to_string(kNow);
  // These lists are compared with r.keys() as whole vectors, so the order of the keys counts as
  // well as their names, and a key sent twice must be listed twice, as version is for
  // getdrawpoints.
  const Strings rankKeys{"facebookId", "friendsId", "mode", "version", "secret", "timestamp"};
  const Strings letterKeys{"facebookId", "friendsId", "letterId", "mode", "version", "secret", "timestamp"};
  const Strings gameKeys{"facebookId", "friendsId", "gameId", "mode", "version", "secret", "timestamp"};
  struct Case {
    std::function<void()> call;
    std::string method, path;
    Strings keys;
  } cases[] = {
      {[&] { server().save(counting()); }, "POST", "/social/loadranks/",
       {"facebookId", "score", "highscore", "name", "level", "exp", "location", "stars", "rank", "version", "secret",
        "timestamp"}},
      {[&] { server().getRanks("global", counting()); }, "POST", "/social/getranks/", rankKeys},
      {[&] { server().getRank("friends", counting()); }, "POST", "/social/getrank/", rankKeys},
      {[&] { server().getLetterRanks(3585, "global", counting()); }, "POST", "/social/getletterranks/", letterKeys},
      {[&] { server().getLetterRank(3585, "global", counting()); }, "POST", "/social/getletterrank/", letterKeys},
      {[&] { server().getMinigameRanks(4, "global", counting()); }, "POST", "/social/getminigameranks/", gameKeys},
      {[&] { server().getMinigameRank(4, "global", counting()); }, "POST", "/social/getminigamerank/", gameKeys},
      {[&] { server().getDrawPoints("17", counting()); }, "GET", "/social/getdrawpoints/",
       {"lettersId", "version", "version", "timestamp"}},
      {[&] { server().reportError("boom\nbang", "menuscene", counting()); }, "POST", "/reporterror/",
       {"message", "location", "model", "platform", "architectureInfo", "secret", "timestamp"}},
      {[&] { server().checkUpdate(counting()); }, "POST", "/checkupdate/", {"os", "secret", "timestamp"}},
      {[&] { server().saveWriting(counting()); }, "POST", "/social/savewriting/",
       {"facebookId", "letterId", "points", "accurate", "speed", "version", "secret", "timestamp"}},
      {[&] { server().saveMinigame([] { MinigameRecord r; r.id = 4; return r; }()); }, "POST", "/social/saveminigame/",
       {"facebookId", "gameId", "accurate", "speed", "version", "secret", "timestamp"}},
      {[&] { server().getEventRank(counting()); }, "POST", "/social/geteventrank/", {"uuid", "timestamp"}},
      {[&] { server().leaderboardRequest("timeleft/", {}, counting(), false); }, "GET", "/leaderboard/timeleft/", {}},
  };
  // Each call is settled before the next one starts, and each path stands in the table once;
  // only() depends on that. A second row for the same path would fail its count.
  for (const auto& c : cases) {
    c.call();
    settle();
    auto r = only(c.path);
    EXPECT_EQ(r.method, c.method) << c.path;
    EXPECT_EQ(r.keys(), c.keys) << c.path;
    // Not every call sends the three common keys, so their values are checked just where they are
    // present; whether they should be there is already settled by the comparison of the key lists.
    if (r.count("timestamp")) {
      EXPECT_EQ(r.value("timestamp"), ts) << c.path;
    }
    if (r.count("version")) {
      EXPECT_EQ(r.value("version"), "1.3.5") << c.path;
    }
    if (r.count("secret")) {
      EXPECT_EQ(r.value("secret"), online_test::kSecret) << c.path;
    }
    // No secret in any address, no token before a connect.
    EXPECT_EQ(r.method == "GET" ? r.raw.find("secret") : 0, r.method == "GET" ? std::string::npos : 0) << c.path;
    EXPECT_FALSE(r.count("token")) << c.path;
  }
  EXPECT_EQ(errors, 0);
  EXPECT_EQ(completes, 13);  // every call with callbacks but saveMinigame

  // The one GET that needs the secret carries it in a header.
  auto draw = only("/social/getdrawpoints/");
  EXPECT_EQ(draw.headers["x-app-secret"], online_test::kSecret);
  // The last argument of leaderboardRequest was false for this call: it goes out with no keys at
  // all, and with no secret header either.
  EXPECT_FALSE(only("/leaderboard/timeleft/").headers.count("x-app-secret"));
  // Values as sent.
  auto save = only("/social/loadranks/");
  EXPECT_EQ(save.value("name"), "นิด");
  EXPECT_EQ(save.value("highscore"), "1200");
  EXPECT_EQ(save.value("rank"), "30");
  EXPECT_EQ(save.value("location"), "3585");
  EXPECT_EQ(only("/social/getranks/").value("friendsId"), "11,22");
  auto report = only("/reporterror/");
  EXPECT_EQ(report.value("message"), "boom\nbang");  // Base64 on the wire, decoded by the peer
  EXPECT_EQ(report.value("secret"), online_test::kSecret);
  EXPECT_EQ(only("/checkupdate/").value("os"), "Simulator");
  // The last event still belongs to the table's final row, timeleft/. A row added after that one
  // would change what is compared here.
  EXPECT_EQ(last.data ? last.data->dump() : "", "{\"seconds\":3600}");
  auto writing = only("/social/savewriting/");
  EXPECT_EQ(writing.value("points"), "1,2;3,4|");
  EXPECT_EQ(writing.value("accurate"), "87");
  EXPECT_EQ(writing.value("speed"), "4200");
  auto game = only("/social/saveminigame/");  // no record: no accuracy, no time
  EXPECT_EQ(game.value("accurate"), "0");
  EXPECT_EQ(game.value("speed"), "999999");
  EXPECT_EQ(only("/social/geteventrank/").value("uuid"), "uuid-1");
}

TEST_F(ServerHelperTest, ValuesArePercentEncodedByteByByte) {
  const std::string name = "นิด & co=1+2%";
  server().leaderboardRequest("checkname/", {{"name", name}}, counting());
  settle();
  auto r = only("/leaderboard/checkname/");
  // Without the false argument, leaderboardRequest puts version and timestamp after the caller's
  // own keys.
  EXPECT_EQ(r.keys(), (Strings{"name", "version", "timestamp"}));
  EXPECT_EQ(r.value("name"), name);
  // rfind with position 0 tests for a prefix. Each Thai character is three UTF-8 bytes and so
  // three escapes, น becoming %e0%b8%99; the hex digits are lower case, a blank is %20 and not a
  // plus, and the plus in the name itself becomes %2b.
  EXPECT_EQ(r.raw.rfind("name=%e0%b8%99%e0%b8%b4%e0%b8%94%20%26%20co%3d1%2b2%25&version=1.3.5&timestamp=1767225600", 0), 0u) << r.raw;
  EXPECT_FALSE(r.headers.count("x-app-secret"));
  // The picture lookup sends exactly its two keys.
  server().request({.path = "/1234/picture",
                    .query = {{"type", std::string("square")}, {"redirect", std::string("false")}},
                    .noTimestamp = true});
  settle();
  EXPECT_EQ(peer.requests().back().raw, "type=square&redirect=false");
}

// Found by a hostile tester: 25 of 26 calls sent the secret on to a second
// server a redirect named (a 307 with the POST body, a 302 with the header).
TEST_F(ServerHelperTest, ARedirectToAnotherServerNeverCarriesTheSecret) {
  testing_support::LoopbackHttp other;
  // The target answers both methods, because a client that follows a 302 may turn the POST into a
  // GET while a 307 repeats the POST. Either way a followed redirect would be answered, counted
  // and seen below.
  for (const char* m : {"GET", "POST"}) other.on(m, "/stolen", Reply{.body = "{\"result\":200}"});
  auto redirect = [](int status, const std::string& to) {
    Reply r;
    r.status = status;
    r.headers = {{"Location", to}};
    return r;
  };
  auto away = [&](int status) { return redirect(status, other.url("/stolen")); };
  peer.script("/social/getranks/", away(307));
  peer.script("/social/savewriting/", away(302));
  peer.script("/social/getdrawpoints/", away(302));
  peer.script("/checkupdate/", away(308));
  // saveWriting sends nothing when the letter has no record. Without this letter its error would
  // come from that check, and the redirect would not be tested.
  LetterRecord letter;
  letter.id = 3585;
  letter.drawPoints = "1,2|";
  vutils::saveLetter(letter);
  server().getRanks("global", counting());
  server().saveWriting(counting());
  server().getDrawPoints("17", counting());
  server().checkUpdate(counting());
  settle();
  EXPECT_EQ(errors, 4);
  EXPECT_EQ(completes, 0);
  EXPECT_EQ(other.requestCount(), 0u);
  // A redirect within the server is followed, secret and all.
  peer.script("/social/getrank/", redirect(307, peer.url() + "/social/getranks/"));
  // The path was scripted above to redirect away; it has to answer normally again to serve as the
  // target of the redirect within the server.
  peer.clearScript("/social/getranks/");
  errors = 0;
  server().getRank("global", counting());
  settle();
  EXPECT_EQ(completes, 1);
  EXPECT_EQ(errors, 0);
  // The list also holds the first getranks request, the one that was answered with the 307, so the
  // redirected one is the last.
  EXPECT_EQ(peer.requestsTo("/social/getranks/").back().value("secret"), online_test::kSecret);
}

TEST_F(ServerHelperTest, NoReplyWithinFiveSecondsIsAnErrorAndTheLateReplyIsDropped) {
  peer.hold("/social/getrank/");
  server().getRank("global", counting());
  // The request has to reach the peer before the harness clock is moved; otherwise the time-out
  // could be reached with nothing yet sent. The two advances then stand on either side of the five
  // seconds: 4900 gives no error, 5100 does.
  until([&] { return peer.requestCount() == 1; });
  h.advance(4900);
  EXPECT_EQ(errors, 0);
  h.advance(200);
  EXPECT_EQ(errors, 1);
  EXPECT_TRUE(last.isError);
  EXPECT_TRUE(last.timedOut);
  peer.release("/social/getrank/");
  // Waits until the peer has really answered. The frames after it give the client its chance to
  // deliver that answer, so the unchanged counters show that it was dropped and not merely still
  // on its way.
  ASSERT_TRUE(peer.http().waitForAnswers(1));
  for (int i = 0; i < 20; ++i) h.frame();
  EXPECT_EQ(completes, 0);
  EXPECT_EQ(errors, 1);
}

TEST_F(ServerHelperTest, UndecodableRepliesAreErrorsWithTheRawText) {
  struct Case {
    std::string body;
    bool ok;
  } cases[] = {{"<html>502 Bad Gateway</html>", false}, {"", false}, {"null", false},
               {"false", false},                        {"[]", true},  {"{\"position\":3}", true},
               // Nesting past the records' depth limit, up to 8 MB of it (once 297 MB parsed).
               {std::string(64, '[') + std::string(64, ']'), true},
               {std::string(65, '[') + std::string(65, ']'), false},
               {std::string((std::size_t{8} << 20) - 64, '['), false}};
  // The texts null and false are valid JSON and still count as failures, while an empty array
  // passes. Depth is cut between 64 and 65 nested brackets.
  for (const auto& c : cases) {
    peer.script("/social/getrank/", Reply{.body = c.body});
    completes = errors = 0;
    server().getRank("global", counting());
    until([&] { return completes + errors > 0; });
    EXPECT_EQ(completes, c.ok ? 1 : 0) << c.body;
    // isError is about the transport. A reply that arrived but could not be used goes to onError
    // with isError false, the raw text in response and no data; only the dropped connection below
    // sets the flag.
    EXPECT_FALSE(last.isError) << c.body;
    EXPECT_EQ(last.response, c.body);
    EXPECT_EQ(last.data != nullptr, c.ok) << c.body;
  }
  // A network failure: isError.
  Reply drop;
  drop.drop = true;
  peer.script("/social/getrank/", drop);
  errors = 0;
  server().getRank("global", counting());
  until([&] { return errors > 0; });
  EXPECT_TRUE(last.isError);
}

TEST_F(ServerHelperTest, SaveTakesOnlyWellFormedLevelsAndExperience) {
  std::vector<std::string> events;
  hooks::log().flurryLog = [&](const std::string& n) { events.push_back(n); };
  // The first save gets the peer's own reply and logs REGISTER. It runs before the table so that
  // the scripted replies meet a player who is already registered.
  server().save(counting());  // the first save registers
  settle();
  EXPECT_EQ(events, Strings{"REGISTER"});
  struct Case {
    std::string reply;
    double level, exp;
  } cases[] = {
      {R"({"action":"save","level":"7","exp":"120"})", 7, 120},
      {R"({"action":"save","level":"NaN","exp":"nan"})", 3, 45},
      {R"({"action":"save","level":1e999,"exp":-5})", 3, 45},  // does not decode: an error
      {R"({"action":"save","level":2.5,"exp":"12abc"})", 3, 45},
      {R"({"action":"save","level":0,"exp":[1]})", 3, 45},
      {R"({"action":"save","level":"100","exp":null})", 3, 45},
      {R"({"action":"other","level":9,"exp":9})", 3, 45},
  };
  for (const auto& c : cases) {
    // Each row starts again from level 3, experience 45 and no file, so a value that was not
    // accepted shows as 3 and 45. Numbers may come as text: "7" and "120" are taken, while "NaN",
    // "12abc", 2.5, 0 and "100" are not.
    Global().player->level = 3;
    Global().player->exp = 45;
    engine::io::removeFile(engine::io::documentsDir() / "player.json");
    peer.script("/social/loadranks/", Reply{.body = c.reply});
    completes = errors = 0;
    server().save(counting());
    until([&] { return completes > 0 || errors > 0; });
    // Just one row holds 1e999, a number too large for a double, so its whole reply fails to
    // decode and onError is called. The others complete even when none of their values is taken.
    const bool decodes = c.reply.find("1e999") == std::string::npos;
    EXPECT_EQ(completes, decodes ? 1 : 0) << c.reply;  // onComplete whatever the action
    EXPECT_EQ(Global().player->level, c.level) << c.reply;
    EXPECT_EQ(Global().player->exp, c.exp) << c.reply;
    auto file = vutils::loadPlayer();
    EXPECT_EQ(file.has_value(), c.level == 7) << c.reply;  // written only when changed
    if (file) {
      EXPECT_EQ(file->level, 7);
    }
  }
}

TEST_F(ServerHelperTest, SaveWritingNeedsAnAcceptedReply) {
  LetterRecord letter;
  letter.id = 3585;
  letter.drawPoints = "1,2|";
  vutils::saveLetter(letter);
  server().saveWriting(counting());
  settle();
  ASSERT_EQ(completes, 1);
  EXPECT_EQ(ReplyText(*last.data, "message"), "added");
  // The message is the same as in the accepted reply, so it is the result of 500 that makes this a
  // failure.
  peer.script("/social/savewriting/", Reply{.body = R"({"result":500,"message":"added"})"});
  server().saveWriting(counting());
  settle();
  EXPECT_EQ(errors, 1);
  ASSERT_TRUE(last.data);  // the refusal carries what decoded
  Global().player->writingId = 3586;  // no record of that letter: nothing is sent
  server().saveWriting(counting());
  // One frame is enough, as no network is involved: the error comes from the absent record. The
  // peer's count stays at the two requests made before.
  h.frame();
  EXPECT_EQ(errors, 2);
  EXPECT_EQ(peer.requestsTo("/social/savewriting/").size(), 2u);
}

TEST_F(ServerHelperTest, CancelAllSilencesTheRequestsInFlight) {
  peer.hold("/social/getranks/");
  server().getRanks("global", counting());
  server().getRanks("friends", counting());
  EXPECT_EQ(server().handleCount(), 2u);
  server().cancelAll();
  EXPECT_EQ(server().handleCount(), 0u);
  peer.release();
  // 6000 ms is past the five-second limit, so this covers both ways a cancelled request could
  // still call back: the late reply and the time-out.
  h.advance(6000);
  EXPECT_EQ(completes + errors, 0);
  server().getRank("global", counting());
  EXPECT_EQ(server().handleCount(), 1u);
  // Lets the new request finish while the fixture its callbacks point to still exists.
  settle();
}

TEST_F(ServerHelperTest, RankRowsTakeTheirDefaultsForWrongFields) {
  auto rows = ReadRankList(nlohmann::json::parse(R"([
    {"facebookId":1234,"name":"A","score":"900","level":"NaN","location":0,"accurate":140,"speed":"fast"},
    {"facebookId":"../x","name":["x"],"score":-1,"level":5,"avatarIndex":3,"position":"2"},
    "not a row"])"));
  ASSERT_TRUE(rows);
  // The third element is text and not an object; it is dropped and the rest of the list is kept.
  ASSERT_EQ(rows->size(), 2u);
  const auto& a = (*rows)[0];
  // An id sent as a number becomes text, and a score sent as text becomes a number. Values out of
  // range or of the wrong kind take the field's default: accurate 140 gives 0, speed "fast" gives
  // 999999, location 0 gives 3585.
  EXPECT_EQ(a.facebookId, "1234");
  EXPECT_EQ(a.score, 900);
  EXPECT_EQ(a.level, 1);
  EXPECT_EQ(a.location, 3585);
  EXPECT_EQ(a.accurate, 0);
  EXPECT_EQ(a.speed, 999999);
  const auto& b = (*rows)[1];
  // The id is kept as it came. It is refused later, when ProfilePictureName is asked to make a
  // file name of it.
  EXPECT_EQ(b.facebookId, "../x");
  EXPECT_EQ(b.name, "");
  EXPECT_EQ(b.score, 0);
  EXPECT_EQ(b.level, 5);
  EXPECT_EQ(b.avatarIndex, 3);
  EXPECT_EQ(b.position, 2);
  // The top level must be an array: an object gives no list at all, which differs from an empty
  // list.
  EXPECT_FALSE(ReadRankList(nlohmann::json::parse(R"({"rows":[]})")));
  // Social ids name files only when all digits.
  for (const char* bad : {"../x", "", "0", "12a", "1/2", "-5", "1e3"}) EXPECT_FALSE(ProfilePictureName(bad, true)) << bad;
  // The flag picks the square picture, kept under its own name with -s so that it does not
  // overwrite the full one.
  EXPECT_EQ(ProfilePictureName("1234", true), "1234-s.jpg");
  EXPECT_EQ(ProfilePictureName("1234", false), "1234.jpg");
}

// Each number of a rank row is held to its range: one step outside takes
// the default, the edges themselves are kept.
TEST_F(ServerHelperTest, RankRowValuesJustOutsideTheirRangesTakeTheirDefaults) {
  using Field = std::function<double(const RankEntry&)>;
  // Turns a pointer to a member of whatever number type into a function returning double, so that
  // one table can hold fields of different types.
  auto num = [](auto RankEntry::*f) { return Field([f](const RankEntry& e) { return static_cast<double>(e.*f); }); };
  struct Case {
    const char* row;
    Field field;
    double expected;
  } cases[] = {
      {R"({"level":0})", num(&RankEntry::level), 1},       {R"({"level":1})", num(&RankEntry::level), 1},
      {R"({"level":99})", num(&RankEntry::level), 99},     {R"({"level":100})", num(&RankEntry::level), 1},
      {R"({"accurate":100})", num(&RankEntry::accurate), 100}, {R"({"accurate":101})", num(&RankEntry::accurate), 0},
      {R"({"avatarIndex":6})", num(&RankEntry::avatarIndex), 6}, {R"({"avatarIndex":7})", num(&RankEntry::avatarIndex), 0},
      {R"({"avatarIndex":-1})", num(&RankEntry::avatarIndex), 0}, {R"({"stars":-1})", num(&RankEntry::stars), 0},
      {R"({"score":-1})", num(&RankEntry::score), 0},
  };
  for (const auto& c : cases) {
    auto rows = ReadRankList(nlohmann::json::parse(std::string("[") + c.row + "]"));
    ASSERT_TRUE(rows && rows->size() == 1) << c.row;
    EXPECT_EQ(c.field((*rows)[0]), c.expected) << c.row;
  }
  auto zero = ReadRankList(nlohmann::json::parse(R"([{"position":0}])"));
  ASSERT_TRUE(zero);
  // Unlike the other numbers, position has no default number: it is left empty, and 0 counts as
  // absent.
  EXPECT_FALSE((*zero)[0].position) << "position 0 is no position";
}

TEST_F(ServerHelperTest, TheEventRankHookGivesAPositionOrNothing) {
  InstallServerHooks();
  struct Case {
    std::string body;
    std::optional<double> position;
  } cases[] = {{R"({"position":7})", 7}, {R"({"position":"12"})", 12}, {R"({"position":"NaN"})", std::nullopt},
               {R"({"position":0})", std::nullopt}, {"<html>", std::nullopt}};
  for (const auto& c : cases) {
    peer.script("/social/geteventrank/", Reply{.body = c.body});
    // Two levels: the outer one tells whether the callback has run, the inner one is the position
    // it gave. A plain optional could not tell "no answer yet" from "answered with nothing".
    std::optional<std::optional<double>> got;
    GetEventRank([&](std::optional<double> p) { got = p; });
    until([&] { return got.has_value(); });
    EXPECT_EQ(*got, c.position) << c.body;
  }
}

// Adds counters for picture loads. Its counting() hides the one of the base, so inside these tests
// the name gives picture options and not Callbacks.
struct PictureTest : ServerHelperTest {
  int loaded = 0, failed = 0;
  ProfileImageOptions counting() {
    // A completion with a null image is not counted as loaded, so it cannot pass for a success.
    return {.onComplete = [this](std::shared_ptr<engine::Image> img) { loaded += img ? 1 : 0; },
            .onError = [this](const ServerEvent&) { ++failed; }};
  }
  bool cached(const std::string& name) { return engine::io::fileExists(engine::io::documentsDir() / name); }
};

TEST_F(PictureTest, ThePictureLookupSavesTheSquarePictureUnderTheId) {
  peer.setPicture("1234", testing_support::AppServerPeer::pngBytes(8, 8, 0x3366cc));
  server().loadFacebookProfileImage("1234", counting());
  until([&] { return loaded + failed > 0; });
  EXPECT_EQ(loaded, 1);
  EXPECT_TRUE(cached("1234-s.jpg"));
  auto lookup = peer.requestsTo("/1234/picture");
  ASSERT_EQ(lookup.size(), 1u);
  // The lookup carries neither version, secret nor timestamp.
  EXPECT_EQ(lookup[0].keys(), (Strings{"type", "redirect"}));
}

TEST_F(PictureTest, HostileIdsAddressesAndPicturesChangeNothing) {
  // An id that is not all digits: no request, no file.
  server().loadFacebookProfileImage("../x", counting());
  h.frame();
  EXPECT_EQ(failed, 1);
  EXPECT_EQ(peer.requestCount(), 0u);
  // A picture address that is not https (nor a loopback peer).
  for (const char* url : {"file:///etc/passwd", "http://example.com/a.png", "ftp://example.com/a.png"}) {
    // The lookup's reply names the picture's address under data.url; here that address is replaced
    // by one the client must refuse.
    peer.script("/1234/picture", Reply{.body = nlohmann::json{{"data", {{"url", url}}}}.dump()});
    server().loadFacebookProfileImage("1234", counting());
    until([&] { return failed > 0; });
    failed = 0;
  }
  // Bytes that are no picture are not kept; nor is a picture past the size cap.
  peer.setPicture("555", "<html>not a picture</html>");
  server().loadFacebookProfileImage("555", counting());
  until([&] { return failed > 0; });
  // Ten bytes over the limit.
  peer.setPicture("556", std::string(kMaxPictureBytes + 10, 'x'));
  server().loadFacebookProfileImage("556", counting());
  until([&] { return failed > 1; });
  EXPECT_EQ(loaded, 0);
  for (const char* f : {"1234-s.jpg", "555-s.jpg", "556-s.jpg", "../x-s.jpg"}) EXPECT_FALSE(cached(f)) << f;
  // The peer's own picture path was not asked for either, so the refused addresses led to no
  // download.
  EXPECT_TRUE(peer.requestsTo("/pictures/1234").empty());
}

}  // namespace
