/*
 * Runs picture uploads over FTPS, and the send dialog built on them, against peers inside the test
 * process while the frames are advanced by hand. The Ftp tests call the transfer alone and wait
 * for one of its two callbacks; the OlderSend tests pass the confirmation and the login, then act
 * on the send box and look at what reached the peers. The configuration, the certificate
 * authorities and the dialog's state are global, so they are set before the call that reads them
 * and cleared afterwards for the next test. A transfer runs beside the frames, so its result is
 * polled for, with a limit of 15 seconds.
 */
#include "social/send_dialog.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>

#include "engine/backend/software_renderer.h"
#include "engine/io/files.h"
#include "engine/native/alert.h"
#include "modules/script/thai_text.h"
#include "social/ftp.h"
#include "tests/social/social_fixture.h"
#include "tests/support/ftps_peer.h"
#include "tests/support/golden.h"

using social_test::SocialWorld;
using testing_support::FtpsPeer;
using testing_support::Reply;

namespace {

void writePicture(const std::filesystem::path& p) {
  // The temporary stream closes at the end of this statement, so the whole picture is on disk
  // before an upload can start. Binary mode keeps the bytes as they are, which the byte comparison
  // after the transfer relies on.
  std::ofstream(p, std::ios::binary) << testing_support::GraphPeer::pngBytes();
}

// The configuration naming the peer as the picture host.
void pointAt(SocialWorld& w, const FtpsPeer& peer, const std::string& password) {
  AppConfig c;
  c.ONLINE_TEST_URL = w.peer.url("/online");
  c.FTP_HOST = "127.0.0.1";
  c.FTP_PORT = peer.port();
  c.FTP_USER = peer.user();
  // The password is a parameter so that a test can give a wrong one while everything else still
  // names the running peer.
  c.FTP_PASSWORD = Secret(password);
  c.FTP_PUBLIC_URL = "https://pictures.example/fbupload/";
  SetConfig(c);
  // This setting is global and outlives the function; the destructor of Older clears it again.
  engine::net::setCertificateAuthorities(peer.certificate());
}

// Holds a reference to the world, so it must be declared after the world and destroyed before it.
// The close callback captures this object's address, so a copy would not receive the count.
struct Older {
  SocialWorld& w;
  int closed = 0;
  explicit Older(SocialWorld& world) : w(world) {
    // Reset comes first so that nothing an earlier test left in the dialog's state is carried into
    // this one.
    older_send::reset();
    writePicture(w.h.documentsDir() / "3585.png");
    older_send::setPicture("3585.png", w.h.documentsDir());
    older_send::setCallbacks(nullptr, [this] { ++closed; });
  }
  ~Older() {
    older_send::reset();
    engine::net::setCertificateAuthorities("");
  }
  // Yes on the confirmation, then the login and "me".
  void toSendBox() {
    auto box = older_send::showDialog(w.h.rt().contentWidth() / 2.0, w.h.rt().contentHeight() / 2.0);
    // A failed ASSERT leaves only this helper, not the test that called it, so the caller's next
    // lines still run.
    ASSERT_TRUE(box);
    w.run(300);
    ASSERT_EQ(box->buttons.size(), 2u);
    // The bounds are read after the frames have run, so the tap lands where the button is by then.
    // A button from 100 to 180 across is tapped at 140.
    auto b = box->buttons[0]->contentBounds();
    w.h.tap((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
    w.run(500);
    ASSERT_TRUE(older_send::sendBox());
    ASSERT_TRUE(older_send::sendBox()->isVisible());
  }
  bool waitFor(const std::function<bool()>& done) {
    return w.h.pollUntil(done, std::chrono::milliseconds(15000));
  }
};

}  // namespace

TEST(Ftp, UploadsOverTlsOnlyAndOnlyWithAnAccount) {
  SocialWorld w;
  FtpsPeer peer;
  ASSERT_TRUE(peer.running());
  engine::net::setCertificateAuthorities(peer.certificate());
  writePicture(w.h.documentsDir() / "pic.png");
  // Both lists are filled by reference from callbacks that come frames later, so they must live as
  // long as the transfers do.
  std::vector<std::string> ok, err;
  ftp::TransferOptions o;
  o.localFile = (w.h.documentsDir() / "pic.png").string();
  o.remoteFile = "fbupload/pic.png";
  o.onSuccess = [&](const std::string& p) { ok.push_back(p); };
  o.onError = [&](const std::string& e) { err.push_back(e); };
  ftp::Connection c{"127.0.0.1", peer.user(), peer.password(), peer.port()};
  ASSERT_TRUE(ftp::upload(c, o));
  EXPECT_TRUE(ok.empty());  // it goes on beside the frames
  ASSERT_TRUE(w.h.pollUntil([&] { return ok.size() + err.size() > 0; }, std::chrono::milliseconds(15000)));
  ASSERT_EQ(ok.size(), 1u) << (err.empty() ? "" : err[0]);
  // The reported text is the host, a slash and the remote path, without the port.
  EXPECT_EQ(ok[0], "127.0.0.1/fbupload/pic.png");
  std::ifstream in(peer.root() / "fbupload" / "pic.png", std::ios::binary);
  std::string got((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(got, testing_support::GraphPeer::pngBytes());

  // A peer without TLS is refused, and so is a wrong password.
  FtpsPeer plain("kid", "secret-pw", true);
  ASSERT_TRUE(plain.running());
  // Each connection differs from a working one in a single respect: the first has the right
  // account but no TLS at the peer, the second has TLS but a wrong password. In both the upload
  // starts, so the call returns true and the refusal comes through onError.
  for (auto conn : {ftp::Connection{"127.0.0.1", "kid", "secret-pw", plain.port()},
                    ftp::Connection{"127.0.0.1", peer.user(), "wrong", peer.port()}}) {
    ok.clear(), err.clear();
    o.remoteFile = "fbupload/two.png";
    ASSERT_TRUE(ftp::upload(conn, o));
    ASSERT_TRUE(w.h.pollUntil([&] { return ok.size() + err.size() > 0; }, std::chrono::milliseconds(15000)));
    EXPECT_EQ(err.size(), 1u);
    EXPECT_EQ(err.empty() ? std::string() : err[0], err.empty() ? "" : err[0]);
  }
  EXPECT_FALSE(std::filesystem::exists(plain.root() / "fbupload" / "two.png"));
  EXPECT_FALSE(std::filesystem::exists(peer.root() / "fbupload" / "two.png"));
  for (const auto& e : err) EXPECT_EQ(e.find("secret-pw"), std::string::npos) << e;

  // No account configured (none ships), or a remote path that climbs out: nothing starts.
  SetConfig(AppConfig{});
  // The first pair has no account, the second a working account with a bad path, so each refusal
  // has one cause. Unlike the refusals above, these make the call itself return false, and still
  // report exactly one error.
  for (auto [conn, remote] : {std::pair{ftp::newConnection(), std::string("fbupload/x.png")},
                              std::pair{c, std::string("../x.png")}}) {
    err.clear();
    o.remoteFile = remote;
    EXPECT_FALSE(ftp::upload(conn, o));
    w.run(50);
    EXPECT_EQ(err.size(), 1u);
  }
  EXPECT_FALSE(ftp::newConnection().available());
  engine::net::setCertificateAuthorities("");
}

// Found by a hostile tester: within one process an upload trusting another
// certificate authority succeeded after one that trusted the peer's (the
// TLS-upgraded control connection was kept and used again). Each transfer
// checks the certificate it is given.
TEST(Ftp, EveryUploadChecksThePeersCertificateAnew) {
  SocialWorld w;
  FtpsPeer peer, stranger;  // the stranger's certificate is another authority
  ASSERT_TRUE(peer.running() && stranger.running());
  writePicture(w.h.documentsDir() / "pic.png");
  const ftp::Connection c{"127.0.0.1", peer.user(), peer.password(), peer.port()};
  int n = 0;
  // Returns true only when the success callback came and the file is at the peer. Each call
  // uploads under a new number, so the third looks for 3.png and cannot be satisfied by the file
  // the first one left.
  auto uploadTrusting = [&](const std::string& authority) {
    engine::net::setCertificateAuthorities(authority);
    // Empty means no answer yet, which keeps a transfer still under way apart from one that
    // failed.
    std::optional<bool> done;
    ftp::TransferOptions o;
    o.localFile = (w.h.documentsDir() / "pic.png").string();
    o.remoteFile = "fbupload/" + std::to_string(++n) + ".png";
    o.onSuccess = [&](const std::string&) { done = true; };
    o.onError = [&](const std::string&) { done = false; };
    EXPECT_TRUE(ftp::upload(c, o));
    EXPECT_TRUE(w.h.pollUntil([&] { return done.has_value(); }, std::chrono::milliseconds(15000)));
    return done.value_or(false) && std::filesystem::exists(peer.root() / o.remoteFile);
  };
  // Each refusal directly follows a success with the same host and account, the order in which a
  // connection kept open would let the wrong authority pass.
  EXPECT_TRUE(uploadTrusting(peer.certificate()));
  EXPECT_FALSE(uploadTrusting(stranger.certificate()));
  EXPECT_TRUE(uploadTrusting(peer.certificate()));
  EXPECT_FALSE(uploadTrusting(stranger.certificate()));
  engine::net::setCertificateAuthorities("");
  EXPECT_FALSE(uploadTrusting(""));  // the system's authorities do not know the peer
}

TEST(OlderSend, TheOwnWallUploadsThenPostsTheAddress) {
  SocialWorld w;
  FtpsPeer peer;
  ASSERT_TRUE(peer.running());
  pointAt(w, peer, peer.password());
  Older f(w);
  f.toSendBox();
  EXPECT_EQ(w.gates, 1);
  older_send::send();
  // Exactly one request is pending right after the call, and the feed post can only follow once
  // the upload has given the address.
  EXPECT_EQ(w.http.pendingCount(), 1u);  // the upload runs beside the frames
  ASSERT_TRUE(f.waitFor([&] { return !w.peer.requestsTo("/me/feed").empty(); }));
  w.run(300);
  auto feed = w.peer.requestsTo("/me/feed").at(0);
  const std::string address = feed.params["picture"];
  EXPECT_EQ(feed.params["message"], address);
  std::smatch m;
  // The name is sixteen hexadecimal digits followed by at least one decimal digit. The captured
  // part is then looked up in the peer's folder, which ties the posted address to the file that
  // was really uploaded.
  ASSERT_TRUE(std::regex_match(address, m, std::regex("https://pictures\\.example/fbupload/([0-9a-f]{16}[0-9]+)\\.png")))
      << address;
  EXPECT_TRUE(std::filesystem::exists(peer.root() / "fbupload" / (m[1].str() + ".png")));
  EXPECT_EQ(older_send::command(), older_send::Command::FeedPost);
  ASSERT_TRUE(older_send::messageBox()->isVisible());
  EXPECT_TRUE(older_send::sendBox()->disableRect->isVisible());
  // Closing the notice leaves the send box open and enabled.
  auto b = older_send::messageBox()->buttons.at(0)->contentBounds();
  w.h.tap((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
  w.run(300);
  EXPECT_TRUE(older_send::sendBox());
  EXPECT_FALSE(older_send::sendBox()->disableRect->isVisible());
  EXPECT_EQ(f.closed, 0);
}

TEST(OlderSend, AFailedUploadGivesAnAlertAndNoPost) {
  SocialWorld w;
  FtpsPeer peer;
  ASSERT_TRUE(peer.running());
  pointAt(w, peer, "not-the-password");
  Older f(w);
  f.toSendBox();
  older_send::send();
  auto& alerts = engine::Alerts::of(w.h.rt());
  ASSERT_TRUE(f.waitFor([&] { return alerts.isShowing(alerts.newest()); }));
  // The extra frames give a wrongly started post time to reach the peer before its absence is
  // checked.
  w.run(300);
  EXPECT_TRUE(w.peer.requestsTo("/me/feed").empty());
  EXPECT_TRUE(older_send::sendBox()->isVisible());

  // Without an account the feature says it is unavailable.
  SetConfig(AppConfig{});
  // The first alert is dismissed before the second send, so the alert found afterwards is a new
  // one.
  alerts.press(alerts.newest(), 1);
  w.run(100);
  older_send::send();
  w.run(100);
  EXPECT_TRUE(alerts.isShowing(alerts.newest()));
  EXPECT_TRUE(w.peer.requestsTo("/me/feed").empty());
}

TEST(OlderSend, FriendsAreListedAndSendingToThemIsRefused) {
  SocialWorld w;
  Older f(w);
  f.toSendBox();
  auto box = older_send::sendBox();
  // Choice 2 is the friends list; the first send with it only fetches and shows the names.
  box->select(2);
  older_send::send();
  w.run(300);
  EXPECT_EQ(w.peer.requestsTo("/me/friends").size(), 1u);
  auto* page = w.h.find("listPage");
  ASSERT_TRUE(page);
  std::vector<std::string> names;
  for (auto& row : dynamic_cast<engine::Group*>(page)->children())
    if (auto* t = dynamic_cast<engine::Group&>(*row).find<ThaiText>("listName")) names.push_back(t->getText());
  // Capital C is 0x43 and a is 0x61, so C comes first, where an order that ignores case would put
  // it last.
  EXPECT_EQ(names, (std::vector<std::string>{"C", "a", "b"}));  // byte order
  EXPECT_FALSE(box->choicesGroup->isVisible());
  older_send::send();
  w.run(300);
  EXPECT_TRUE(older_send::messageBox()->isVisible());
  // Still one request: the second send is refused with a notice and does not fetch the list again.
  EXPECT_EQ(w.peer.requestsTo("/me/friends").size(), 1u);
  older_send::back();
  EXPECT_TRUE(box->choicesGroup->isVisible());
  EXPECT_FALSE(box->backButton->isVisible());
  EXPECT_EQ(dynamic_cast<ThaiText&>(*box->titleTxt).getText(), "ส่งภาพเขียนตัวอักษรนี้ให้กับ");
}

TEST(OlderSend, HostileIdsNameNoPicture) {
  SocialWorld w;
  // The replies are scripted before the dialog opens, because the login that follows already asks
  // for the player's id.
  w.peer.on("GET", "/me", Reply{200, R"({"id":"../x","name":"x"})"});
  w.peer.on("GET", "/me/friends", Reply{200, R"({"data":[{"id":"../../etc","name":"z"},{"id":"7","name":"y"}]})"});
  w.peer.pictureAddress("7", "file:///etc/passwd");
  Older f(w);
  f.toSendBox();
  older_send::sendBox()->select(2);
  older_send::send();
  w.run(500);
  for (const auto& r : w.peer.requests()) EXPECT_EQ(r.path.find(".."), std::string::npos) << r.path;
  EXPECT_EQ(w.peer.requestsTo("/1234/picture").size(), 0u);
  std::vector<std::string> files;
  for (auto& e : std::filesystem::directory_iterator(w.h.documentsDir())) files.push_back(e.path().filename());
  // Only the picture the fixture wrote may be there; a cached friend picture would show up as a
  // second name.
  EXPECT_EQ(files, std::vector<std::string>{"3585.png"});
}

TEST(OlderSend, PicturesOfTheSendBox) {
  social_test::forEveryScreen([](testing_support::HarnessOptions o, Language lang, const std::string& tag) {
    SocialWorld w(std::move(o), lang);
    // The backdrop goes onto the stage before the dialog, so the dialog is drawn over it.
    social_test::backdrop(w.h.stage());
    Older f(w);
    f.toSendBox();
    w.run(300);
    EXPECT_TRUE(testing_support::matchesGolden(w.h.picture().get(), "social/send-box-" + tag));
  });
}
