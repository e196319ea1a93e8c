/*
 * Drives a photo share from start to finish and checks three things: the dialogs on screen, the
 * callbacks that fire and the requests that reach the scripted graph peer. The flow passes the
 * parental gate, the online check, login and the profile, then the message box, the capture, the
 * upload and a closing dialog. A typical test builds a SocialWorld, starts a session whose
 * callbacks count into a Counts, and alternates presses with w.run(). Nothing advances between
 * runs because the clock is virtual, so the wait lengths decide which step has been reached. A
 * peer reply has to be scripted before the step that asks for it.
 */
#include "social/facebook_sender.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/io/files.h"
#include "engine/native/text_field.h"
#include "modules/script/thai_text.h"
#include "tests/social/social_fixture.h"
#include "tests/support/golden.h"
#include "engine/backend/software_renderer.h"
#include "foundation/global.h"

using social_test::SocialWorld;
using testing_support::Reply;

namespace {

// Tallies how often each session callback fired, with the message and id last given to
// onBeforeCapture. Tests compare exact counts, so a callback fired twice fails as surely as one
// that never came.
struct Counts {
  int show = 0, close = 0, cancel = 0, posted = 0, before = 0, after = 0;
  std::string msg, id;
};

// The callbacks keep a reference to c, so c must outlive whatever the session may still call.
// Tests change single fields of the result before handing it to newSession.
facebook_sender::SessionOptions options(Counts& c, const std::string& file = "3585.png") {
  facebook_sender::SessionOptions o;
  o.fileName = file;
  o.enableShadow = true;
  o.onShow = [&c] { ++c.show; };
  o.onClose = [&c] { ++c.close; };
  o.onCancel = [&c] { ++c.cancel; };
  o.onPostSuccess = [&c] { ++c.posted; };
  o.onBeforeCapture = [&c](const facebook_sender::CaptureInfo& i) { ++c.before, c.msg = i.msg, c.id = i.facebookId; };
  o.onAfterCapture = [&c](const facebook_sender::CaptureInfo&) { ++c.after; };
  return o;
}

// Types into the message box's field.
void type(SocialWorld& w, const std::string& text) {
  auto* f = w.h.find<engine::TextField>("shareMessage");
  // A failed ASSERT returns from this helper only. The calling test is marked failed but runs on.
  ASSERT_TRUE(f);
  f->setText(text);
}

// Runs a flow to the shown message box.
void toMessageBox(SocialWorld& w, Counts& c, facebook_sender::SessionOptions o) {
  ASSERT_TRUE(facebook_sender::newSession(o));
  // 1500 ms of virtual time covers the gate, the online check, login and the box's opening.
  w.run(1500);
  ASSERT_TRUE(w.h.find("shareMessage"));
}

}  // namespace

TEST(Sharing, FromTheMessageBoxToTheSuccessDialog) {
  SocialWorld w;
  Counts c;
  toMessageBox(w, c, options(c));
  EXPECT_EQ(w.gates, 1);
  EXPECT_EQ(c.show, 2);  // at the start and when the message box showed
  EXPECT_EQ(w.shown().size(), 1u);
  // The player's picture came from the peer into the frame and the cache.
  EXPECT_TRUE(std::filesystem::exists(w.h.documentsDir() / "1001.jpg"));
  type(w, "ก ไก่ ของฉัน");
  w.press(w.top(), 1);
  w.run(1000);
  EXPECT_EQ(c.before, 0);  // the capture waits 1600 ms behind the saving notice
  // 1000 + 700 = 1700 ms since the press, just past the 1600 ms wait.
  w.run(700);
  EXPECT_EQ(c.before, 1);
  EXPECT_EQ(c.after, 1);
  EXPECT_EQ(c.msg, "ก ไก่ ของฉัน");
  EXPECT_EQ(c.id, "1001");
  EXPECT_TRUE(std::filesystem::exists(w.h.documentsDir() / "3585.png"));
  // The capture and the upload are separate steps: the file is already on disk while nothing has
  // been posted yet.
  EXPECT_TRUE(w.peer.requestsTo("/me/photos").empty());
  w.run(1700);
  auto photos = w.peer.requestsTo("/me/photos");
  ASSERT_EQ(photos.size(), 1u);
  EXPECT_EQ(photos[0].params["message"], "ก ไก่ ของฉัน");
  // A PNG starts with the byte 0x89 and then the letters PNG, so the comparison skips the first
  // byte.
  EXPECT_EQ(photos[0].files["source"].substr(1, 3), "PNG");
  EXPECT_EQ(c.posted, 1);
  ASSERT_TRUE(w.h.find("postedText"));
  ASSERT_EQ(w.shown().size(), 1u);  // the success dialog took the progress dialog's place
  // onPostSuccess comes with the answer to the upload, but onClose waits until the player
  // dismisses the success dialog.
  EXPECT_EQ(c.close, 0);
  w.press(w.top(), 1);
  w.run(600);
  EXPECT_EQ(c.close, 1);
  EXPECT_EQ(c.cancel, 0);
  EXPECT_EQ(c.show, 2);
  EXPECT_TRUE(w.shown().empty());
  EXPECT_EQ(w.peer.requestsTo("/login").size(), 1u);
  for (const auto& r : w.peer.requests()) EXPECT_EQ(r.params.count("access_token"), 0u) << r.path;
}

TEST(Sharing, ABlankOrRefusedMessageStaysInTheBox) {
  for (Language lang : {Language::Thai, Language::English}) {
    SocialWorld w({}, lang);
    Counts c;
    toMessageBox(w, c, options(c));
    for (const char* refused : {"   ", "you shit", "SHIT!"}) {
      type(w, refused);
      w.press(w.top(), 1);
      // Longer than the 1600 ms capture wait, so a count of 0 below means that no capture was
      // started, not that one is still pending.
      w.run(2000);
      auto* err = w.h.find<ThaiText>("shareRefused");
      ASSERT_TRUE(err);
      EXPECT_TRUE(err->isVisible()) << refused;
      EXPECT_EQ(err->getText(), lang == Language::English ? "Bad word" : "พบคำไม่เหมาะสม");
      EXPECT_EQ(c.before, 0);
      EXPECT_EQ(w.h.find<engine::TextField>("shareMessage")->text(), refused);  // kept for another try
    }
    type(w, "my letter");
    w.press(w.top(), 1);
    // One run for both waits: the first test needs 1700 ms to pass the capture and 1700 ms more to
    // see the post, 3400 in all.
    w.run(3500);
    EXPECT_EQ(c.posted, 1);
    EXPECT_EQ(w.peer.requestsTo("/me/photos").at(0).params["message"], "my letter");
  }
}

TEST(Sharing, AnEmptyMessageWithConfirmationAsksFirst) {
  SocialWorld w;
  Counts c;
  auto o = options(c);
  o.sendNoTextConfirm = true;
  toMessageBox(w, c, o);
  w.press(w.top(), 1);
  w.run(400);
  auto confirm = w.top();
  ASSERT_TRUE(confirm);
  // The order of the labels gives the button numbers pressed below: 1 confirms, 2 cancels.
  EXPECT_EQ(confirm->request.labels, (std::vector<std::string>{"ยืนยัน", "ยกเลิก"}));
  w.press(confirm, 2);  // cancel: the message box again, with an empty field
  w.run(600);
  // Two calls came on the way to the first message box; the box's return adds the third.
  EXPECT_EQ(c.show, 3);
  ASSERT_TRUE(w.h.find<engine::TextField>("shareMessage"));
  EXPECT_EQ(w.h.find<engine::TextField>("shareMessage")->text(), "");
  w.press(w.top(), 1);
  w.run(400);
  w.press(w.top(), 1);  // confirm
  w.run(3500);
  EXPECT_EQ(c.posted, 1);
  EXPECT_EQ(w.peer.requestsTo("/me/photos").at(0).params["message"], "");
}

TEST(Sharing, ACancelledOrFailedLoginOrAClosedGate) {
  {
    SocialWorld w;
    // A reply marked as cancelled ends the flow quietly through onCancel, with no error dialog and
    // no profile request.
    w.peer.on("POST", "/login", Reply{401, R"({"cancelled":true})"});
    Counts c;
    ASSERT_TRUE(facebook_sender::newSession(options(c)));
    w.run(1500);
    EXPECT_EQ(c.cancel, 1);
    EXPECT_EQ(c.close, 0);
    EXPECT_TRUE(w.shown().empty());
    EXPECT_TRUE(w.peer.requestsTo("/me").empty());
  }
  {
    SocialWorld w;
    // A failed login, unlike a cancelled one, shows an error dialog and ends in onClose once that
    // is dismissed.
    w.peer.on("POST", "/login", Reply{500, ""});
    Counts c;
    ASSERT_TRUE(facebook_sender::newSession(options(c)));
    w.run(1500);
    ASSERT_EQ(w.shown().size(), 1u);
    EXPECT_EQ(w.top()->request.message, Tx(FACEBOOK_ERROR_MSG, Language::Thai));
    w.press(w.top(), 1);
    w.run(600);
    EXPECT_EQ(c.close, 1);
    EXPECT_EQ(c.cancel, 0);
  }
  {
    SocialWorld w;
    w.gatePasses = false;
    Counts c;
    ASSERT_TRUE(facebook_sender::newSession(options(c)));
    w.run(1500);
    EXPECT_EQ(w.gates, 1);
    EXPECT_EQ(c.cancel, 1);
    EXPECT_EQ(c.show, 0);
    // Not even the online check was sent, so the gate comes before any network use.
    EXPECT_EQ(w.peer.requestCount(), 0u);
  }
  {
    SocialWorld w;
    w.peer.on("GET", "/online", Reply{200, "", "text/plain", false, true});  // no connection
    Counts c;
    ASSERT_TRUE(facebook_sender::newSession(options(c)));
    w.run(1500);
    ASSERT_TRUE(w.top());
    EXPECT_EQ(w.top()->request.message, Tx(FB_ERR_NETWORK_MSG, Language::Thai));
    // The online check comes before login, so a dropped connection there keeps login from being
    // asked.
    EXPECT_TRUE(w.peer.requestsTo("/login").empty());
  }
}

// On a device and on the desktop (the simulator profile) alike: the photo
// goes to the network, and only its answer tells success.
TEST(Sharing, AFailedPostShowsTheNetworksMessage) {
  for (bool simulator : {false, true}) {
    SocialWorld w;
    // Set after the world is built, because its constructor calls ResetGlobal().
    Global().isSimulator = simulator;
    w.peer.on("POST", "/me/photos", Reply{400, R"({"error":{"message":"Picture refused","code":324}})"});
    Counts c;
    toMessageBox(w, c, options(c));
    type(w, "hello");
    w.press(w.top(), 1);
    w.run(3500);
    EXPECT_EQ(w.peer.requestsTo("/me/photos").size(), 1u) << simulator;
    EXPECT_EQ(c.posted, 0) << simulator;
    ASSERT_TRUE(w.top());
    // The text is error.message from the peer's JSON, not one of the game's own.
    EXPECT_EQ(w.top()->request.message, "Picture refused");
    w.press(w.top(), 1);
    w.run(600);
    EXPECT_EQ(c.close, 1);
    Global().isSimulator = false;
  }
}

TEST(Sharing, HostileRepliesChangeNothing) {
  // One bad reply: what names it in a failure's trace, and script installs it on the peer before
  // the session starts.
  struct Case {
    const char* what;
    std::function<void(testing_support::GraphPeer&)> script;
  };
  const std::vector<Case> cases = {
      {"an id that climbs out", [](auto& p) { p.on("GET", "/me", Reply{200, R"({"id":"../x","name":"x"})"}); }},
      {"a file address", [](auto& p) { p.pictureAddress("1001", "file:///etc/passwd"); }},
      {"a plain http address", [](auto& p) { p.pictureAddress("1001", "http://example.com/x.png"); }},
      {"a picture of 100 MB",
       [](auto& p) {
         // 100u << 20 is 104,857,600 bytes, sent with a good status and an image type so that only
         // the size is wrong.
         p.on("GET", "/pictures/huge.png", Reply{200, std::string(100u << 20, 'x'), "image/png"});
         p.pictureAddress("1001", p.url("/pictures/huge.png"));
       }},
      {"a picture that does not decode",
       [](auto& p) {
         // Status and type look right here, so only decoding can reveal the bad bytes.
         p.on("GET", "/pictures/bad.png", Reply{200, "not a picture", "image/png"});
         p.pictureAddress("1001", p.url("/pictures/bad.png"));
       }},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    SocialWorld w;
    k.script(w.peer);
    Counts c;
    toMessageBox(w, c, options(c));
    w.run(500);
    std::vector<std::string> files;
    for (auto& e : std::filesystem::directory_iterator(w.h.documentsDir())) files.push_back(e.path().filename());
    // Checked before the press, since the capture itself writes 3585.png into this directory. The
    // message is evaluated only on failure, when files has a first element.
    EXPECT_TRUE(files.empty()) << files.front();
    // Pictures are kept as the id plus .jpg, so the id ../x would land one directory up as x.jpg.
    EXPECT_FALSE(std::filesystem::exists(w.h.documentsDir().parent_path() / "x.jpg"));
    for (const auto& r : w.peer.requests()) EXPECT_EQ(r.path.find(".."), std::string::npos);
    // The flow goes on with the default picture.
    type(w, "hi");
    w.press(w.top(), 1);
    w.run(3500);
    EXPECT_EQ(c.posted, 1);
  }
}

TEST(Sharing, TheCaptureNameMustBeAPlainPictureName) {
  Counts c;
  // No world exists here, so the name must be refused before the session needs a runtime or a
  // dialog. The names are empty, climbing, in a subdirectory, of another type, and an extension
  // with nothing before it.
  for (const char* bad : {"", "../x.png", "a/b.png", "x.gif", ".png"}) EXPECT_FALSE(facebook_sender::newSession(options(c, bad))) << bad;
}

TEST(Sharing, PicturesOfTheMessageBoxAndTheSuccessDialog) {
  // Three screen shapes in two languages give six rounds with two pictures each; the tag phone-th,
  // for example, compares with social/message-box-phone-th.
  social_test::forEveryScreen([](testing_support::HarnessOptions ho, Language lang, const std::string& tag) {
    SocialWorld w(std::move(ho), lang);
    // Inserted before the session starts, so the dialogs come in above it.
    social_test::backdrop(w.h.stage());
    ContentBounds() = {0, 0, double(w.h.rt().contentHeight()), double(w.h.rt().contentWidth()),
                       double(w.h.rt().contentWidth()), double(w.h.rt().contentHeight())};
    Counts c;
    auto o = options(c);
    o.coinBonusAfterPosted = true;
    toMessageBox(w, c, o);
    w.run(500);
    type(w, "   ");  // blank: refused
    w.press(w.top(), 1);
    w.run(1100);  // a second press within the same second does not count
    EXPECT_TRUE(testing_support::matchesGolden(w.h.picture().get(), "social/message-box-" + tag));
    type(w, lang == Language::Thai ? "ก ไก่ ของฉัน" : "My letter");
    w.press(w.top(), 1);
    w.run(3600);
    ASSERT_TRUE(w.h.find("postedText"));
    EXPECT_TRUE(testing_support::matchesGolden(w.h.picture().get(), "social/success-" + tag));
  });
}

TEST(Sharing, TheNoBonusNoticeAndAJpegCapture) {
  {
    SocialWorld w;
    Counts c;
    auto o = options(c);
    o.showNoBonus = true;
    ASSERT_TRUE(facebook_sender::newSession(o));
    w.run(300);
    ASSERT_TRUE(w.top());
    EXPECT_EQ(w.top()->request.labels, Tx(FB_NO_BONUS_BUTTON, Language::Thai));
    EXPECT_EQ(c.show, 0);  // not before the notice is passed
    w.press(w.top(), 2);
    w.run(600);
    EXPECT_EQ(c.close, 1);
    // Leaving at the notice ends the session before any request is made.
    EXPECT_EQ(w.peer.requestCount(), 0u);
  }
  SocialWorld w;
  Counts c;
  auto o = options(c, "levelup.jpg");
  o.showNoBonus = true;
  ASSERT_TRUE(facebook_sender::newSession(o));
  w.run(300);
  w.press(w.top(), 1);
  w.run(1500);
  ASSERT_TRUE(w.h.find("shareMessage"));
  EXPECT_EQ(c.show, 1);  // the message box only
  // Without sendNoTextConfirm an empty field is posted at once, whereas a field of spaces is
  // refused.
  w.press(w.top(), 1);  // an empty message goes without text
  w.run(3500);
  EXPECT_EQ(c.posted, 1);
  std::ifstream in(w.h.documentsDir() / "levelup.jpg", std::ios::binary);
  // Filled with zero bytes, so a missing or short file fails the comparison.
  std::string head(3, '\0');
  in.read(head.data(), 3);
  EXPECT_EQ(head, "\xFF\xD8\xFF");  // a JPEG, as the name says
  EXPECT_EQ(w.peer.requestsTo("/me/photos").at(0).files["source"].substr(0, 3), "\xFF\xD8\xFF");
}

// Found by a hostile tester: the picture was written straight to its name,
// so a crash mid-write left a half picture where the last one was. It is
// saved as the records are: whole under a temporary name, then renamed.
TEST(Sharing, ThePictureIsNeverHalfWrittenAtItsName) {
  SocialWorld w;
  Counts c;
  const auto file = w.h.documentsDir() / "3585.png";
  // The temporary stream closes at the end of this statement, so the old picture is fully on disk
  // before the flow starts.
  std::ofstream(file, std::ios::binary) << "the last picture";
  toMessageBox(w, c, options(c));
  type(w, "my letter");
  std::string tempBytes;
  engine::io::setBeforeRenameHook([&](const std::filesystem::path& temp, const std::filesystem::path& target) {
    // The hook sees every rename made through engine::io; returning true lets the others go ahead.
    if (target != file) return true;
    std::ifstream in(temp, std::ios::binary);
    tempBytes.assign(std::istreambuf_iterator<char>(in), {});
    return false;  // stopped before the rename, as a crash would
  });
  w.press(w.top(), 1);
  w.run(1700);
  // The hook is global and refers to this test's locals, so it is removed before they go.
  engine::io::setBeforeRenameHook(nullptr);
  EXPECT_EQ(c.before, 1);
  EXPECT_EQ(tempBytes.substr(0, 4), "\x89PNG") << "the whole picture was written beside its name";
  std::ifstream in(file, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "the last picture");
  // Runs through the time in which a saved picture would have been posted, so the empty list below
  // means the upload was given up.
  w.run(1700);
  EXPECT_TRUE(w.peer.requestsTo("/me/photos").empty()) << "no picture, nothing posted";
}
