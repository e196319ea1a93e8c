/*
 * Takes a saved picture from the question whether to share it to a post on the social network. A
 * "yes" in showDialog() passes the parental gate, builds the send box and a hidden message box,
 * and logs in; the box appears once the user's own record has arrived. send() then either fetches
 * a list of friends or groups, or uploads the picture and posts its public address. Steps run in
 * callbacks that meet in one shared Flow, whose command tells the common answer handler which
 * request was made. setPicture() must come before showDialog(), which refuses to open without a
 * file name and folder.
 */
#include "social/send_dialog.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <random>

#include "engine/core/runtime.h"
#include "engine/display/image.h"
#include "engine/display/shapes.h"
#include "engine/native/alert.h"
#include "foundation/config.h"
#include "foundation/constants.h"
#include "foundation/global.h"
#include "foundation/image_button.h"
#include "modules/common/layout.h"
#include "modules/common/safe.h"
#include "modules/script/thai_text.h"
#include "social/ftp.h"
#include "social/lib_facebook.h"
#include "social/social_common.h"

namespace older_send {

namespace {

using facebook_sender::OldBox;

engine::Runtime& rt() { return engine::Runtime::current(); }
bool english() { return Global().language == Language::English; }
// The language is read when the text is fetched, so a box that is already built keeps the wording
// it was built with.
std::string t(const char* th, const char* en) { return english() ? en : th; }

// State shared by the whole sharing run. Callbacks look it up again through flow() when they fire,
// so a late answer sees a null box after closing and can stop.
struct Flow {
  std::string fileName;
  std::filesystem::path dir;
  std::function<void()> onShow, onClose;
  // Set before a request starts: requestListener() picks its success or error branch by it, and
  // SendBox::resize() shows the back button by it.
  Command command = Command::Login;
  std::string userId = "1234";
  std::shared_ptr<SendBox> box;
  std::shared_ptr<OldBox> message, confirm;
  std::shared_ptr<engine::Group> listPage;
};
Flow& flow() {
  static Flow f;
  return f;
}

std::shared_ptr<engine::RoundedRect> rounded(engine::Group& p, double w, double h, const std::string& hex, double alpha = 1) {
  auto r = engine::RoundedRect::make(w, h, 12);
  auto c = ConvHexColor(hex);
  r->setFillColor(c[0], c[1], c[2], alpha);
  p.insert(r);
  return r;
}

std::shared_ptr<engine::DisplayObject> pictureButton(const std::string& image, std::function<void()> fn) {
  ImageButtonRequest r;
  r.image = image;
  r.onRelease = std::move(fn);
  return NewImageButton(r);
}

std::shared_ptr<ThaiText> label(engine::Group& p, const std::string& s, double size) {
  auto x = NewThaiText(s, 0, 0, std::string(PRIMARY_FONT), size);
  x->setFillColor(0, 0, 0);
  p.insert(x);
  return x;
}

std::string choicesHeading() { return t("ส่งภาพเขียนตัวอักษรนี้ให้กับ", "Send this letter picture to"); }

// An empty title keeps the one the box already has. Without a message box, as after the send box
// has closed, the call does nothing.
void showMessage(const std::string& title, const std::string& text) {
  auto& f = flow();
  if (!f.message) return;
  if (!title.empty()) f.message->setTitle(title);
  f.message->setText(text);
  f.message->show();
}

void requestListener(const lib_facebook::Event& e);

// The second leg of logging in: it asks for the user's own record, and the send box stays hidden
// until that answer comes.
void loginListener(const lib_facebook::Event& e) {
  if (e.isError || e.phase != "login") return;  // ends without a message
  flow().command = Command::Login;
  lib_facebook::libFacebook().request("me", "GET", {}, requestListener);
}

// Turns the "data" array of a friends or groups answer into a page. Anything but an array gives an
// empty page, and the box still switches to it.
void showList(const nlohmann::json& data) {
  auto& f = flow();
  if (!f.box) return;
  struct Entry {
    std::string id, name;
  };
  std::vector<Entry> entries;
  if (data.is_array())
    for (const auto& d : data) {
      // Entries that are not objects are dropped; one with a missing or non-text id or name stays,
      // with an empty string in its place.
      if (!d.is_object()) continue;
      Entry en;
      if (d.contains("id") && d["id"].is_string()) en.id = d["id"].get<std::string>();
      if (d.contains("name") && d["name"].is_string()) en.name = d["name"].get<std::string>();
      entries.push_back(en);
    }
  // Sorting comes before the cut to six rows, so the rows shown are the first by name, not the
  // first received. Names compare byte by byte, and equal names keep the order of the answer.
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
  f.box->choicesGroup->setVisible(false);
  // back() merely hides an earlier list page, so it is taken out here before a new one replaces
  // it.
  SafeRemove(f.listPage);
  auto page = std::make_shared<engine::Group>();
  page->name = "listPage";
  for (std::size_t i = 0; i < entries.size() && i < 6; ++i) {
    auto row = std::make_shared<engine::Group>();
    row->setPosition(0, 64.0 * double(i));
    auto sep = std::make_shared<engine::Rect>(508, 1);
    sep->setAnchor(0, 0);
    sep->setPosition(0, 63);
    sep->setFillColor(180 / 255.0, 191 / 255.0, 216 / 255.0);
    row->insert(sep);
    auto pic = engine::Image::make("images/facebook/default_me-50x50.png");
    if (pic) {
      pic->setAnchor(0, 0.5);
      pic->setPosition(6, 32);
      row->insert(pic);
    }
    auto name = label(*row, entries[i].name, 18);
    name->name = "listName";
    name->setAnchor(0, 0.5);
    // Left margin 6, picture 50 and gap 15 put the name at 71.
    name->setPosition(6 + 50 + 15, 32);
    // The picture may arrive after the page is gone. A weak pointer lets the row die, and the
    // callback then drops the image.
    std::weak_ptr<engine::Group> weakRow = row;
    social::LoadSocialPicture(entries[i].id, "square", [weakRow](std::shared_ptr<engine::Image> img, bool) {
      auto r = weakRow.lock();
      if (!img || !r) return;
      img->setAnchor(0, 0.5);
      img->setPosition(6, 32);
      // Fits the picture into 50 by 50 and keeps its proportions: 200 by 100 gives min(0.25, 0.5)
      // = 0.25, so 50 by 25. The max() avoids dividing by zero.
      const double k = std::min(50 / std::max(1.0, img->width()), 50 / std::max(1.0, img->height()));
      img->setXScale(k), img->setYScale(k);
      r->insert(img);
    });
    page->insert(row);
  }
  f.listPage = page;
  // The order matters: resize() places the title, setBody() measures from the title, and
  // setTitle() picks its x by shownPage, which must therefore be set before it.
  f.box->resize(560, 560);
  f.box->setBody(page);
  f.box->previousPage = f.box->choicesGroup;
  f.box->shownPage = page;
  f.box->setTitle(f.command == Command::FriendList ? t("เลือกเพื่อนที่ต้องการส่งให้", "Choose a friend")
                                                   : t("เลือกกลุ่มที่ต้องการส่งให้", "Choose a group"));
}

// Handles the answers to "me", the two lists and the feed post. The event's own request record is
// not consulted; flow().command decides the branch.
void requestListener(const lib_facebook::Event& e) {
  auto& f = flow();
  if (e.isError) {
    switch (f.command) {
      case Command::Login: showMessage("", t("ไม่สามารถล็อคอินได้", "Could not log in.")); break;
      case Command::FriendList:
      case Command::GroupList: showMessage("", t("เกิดข้อผิดพลาดระหว่างการขอรายชื่อ", "Could not get the list.")); break;
      case Command::FeedPost: showMessage("", t("เกิดข้อผิดพลาดระหว่างการส่งรูป", "The picture could not be posted.")); break;
    }
    return;
  }
  // A null response counts as an empty object, so the contains() tests below are false. The
  // conditional yields a temporary, which the reference keeps alive to the end of the function.
  const auto& j = e.response ? *e.response : nlohmann::json::object();
  switch (f.command) {
    case Command::Login: {
      std::string id = j.contains("id") && j["id"].is_string() ? j["id"].get<std::string>() : "";
      f.userId = lib_facebook::isSafeSocialId(id) ? id : "";  // an id that is not all digits names nothing
      if (!f.box) return;
      f.box->show();
      // The box is shown without waiting for the portrait. It may be closed by the time the
      // picture comes, hence the new look at flow().box.
      social::LoadSocialPicture(f.userId, "normal", [](std::shared_ptr<engine::Image> img, bool) {
        if (img && flow().box) flow().box->replaceUserImage(img);
      });
      break;
    }
    case Command::FriendList:
    // A missing "data" becomes a JSON null, which showList() treats as an empty list.
    case Command::GroupList: showList(j.contains("data") ? j["data"] : nlohmann::json()); break;
    case Command::FeedPost: showMessage(t("ข้อความ", "Message"), t("ส่งภาพเรียบร้อยแล้ว", "Picture sent.")); break;
  }
}

void uploadAlert(const std::string& error) {
  engine::Alerts::of(rt()).show(t("อัปโหลดไม่สำเร็จ", "Upload Error"), error, {t("ตกลง", "OK")});
}

void yes() {
  auto& f = flow();
  // The position is copied before the question box is destroyed, so the send box can open in the
  // same place once the gate lets it; without a question box the screen's middle is used.
  const double x = f.confirm ? f.confirm->x() : rt().contentWidth() / 2.0;
  const double y = f.confirm ? f.confirm->y() : rt().contentHeight() / 2.0;
  if (f.confirm) {
    f.confirm->clean();
    SafeRemove(f.confirm);
    f.confirm = nullptr;
  }
  // Logging in and posting wait for the parental gate.
  social::BehindParentGate([x, y] {
    auto& f2 = flow();
    f2.box = createSendDialog(x, y, 560, 360);
    // One message box serves the whole run; showMessage() changes its text. While it is up, the
    // send box is covered. Dismissing it closes the send box if the command is still Login, since
    // there is no user to send for, and otherwise uncovers it.
    f2.message = facebook_sender::createDialog(
        t("เกิดความผิดพลาด!", "Something went wrong!"), 400, 200, t("เกิดข้อผิดพลาดระหว่างการส่ง", "The picture could not be sent."),
        [] {
          if (flow().box) flow().box->disable();
        },
        [] {
          auto& f3 = flow();
          if (f3.command == Command::Login) {
            if (f3.box) f3.box->close();
          } else if (f3.box) {
            f3.box->enable();
          }
        });
    f2.message->setPosition(x, y);
    f2.message->setVisible(false);
    rt().stage().insert(f2.message);
    // Clears the message box and the flow's pointers first, so late answers find nothing to act
    // on, and calls the owner's callback last.
    f2.box->onClose = [] {
      auto& f3 = flow();
      if (f3.message) {
        f3.message->clean();
        SafeRemove(f3.message);
      }
      f3.message = nullptr;
      f3.box = nullptr;
      if (f3.onClose) f3.onClose();
    };
    f2.command = Command::Login;
    // "POST" asks for a login that may publish, which the later feed post needs. Both boxes exist
    // by now, as the answers act on them.
    lib_facebook::libFacebook().login(loginListener, "POST");
  });
}

// A random token of 16 hex digits.
std::string token() {
  std::random_device rd;
  // Both ends are inclusive, so each draw is a valid index into the sixteen digits.
  std::uniform_int_distribution<unsigned> d(0, 15);
  std::string s;
  for (int i = 0; i < 16; ++i) s += "0123456789abcdef"[d(rd)];
  return s;
}

}  // namespace

// --- the send box --------------------------------------------------------------

SendBox::SendBox(double w_, double h_) : w(w_), h(h_) {
  // The constructor creates the parts and leaves most of the placing to resize() at its end. That
  // call uses the frame, panel, strip, title, choices, button row and cover without a test, so
  // they must exist by then; the logo, cross and back button may be null.
  frame = rounded(*this, w, h, "3b5998");
  panel = rounded(*this, w - 12, h - 52, "ffffff");
  // This square strip lies over the top 12 units of the panel and hides its rounded upper corners,
  // so the panel meets the header in a straight line.
  auto st = std::make_shared<engine::Rect>(w - 12, 12);
  st->setFillColor(1, 1, 1);
  insert(st);
  strip = st;
  if ((logo = engine::Image::make("images/facebook/logo.png"))) insert(logo);
  if ((closeCross = pictureButton("images/white-cross.png", [this] { close(); }))) insert(closeCross);
  auto heading = label(*this, choicesHeading(), 32);
  heading->setAnchor(0, 0);
  titleTxt = heading;
  choicesGroup = std::make_shared<engine::Group>();
  choicesGroup->name = "choicesPage";
  auto hl = rounded(*choicesGroup, 170, 100, "e1e6f5");
  highlight = hl;
  const char* labels[3][2] = {{"ฉัน", "Me"}, {"เพื่อน", "Friend"}, {"กลุ่ม", "Group"}};
  const char* pictures[3] = {"images/facebook/default_me.jpg", "images/facebook/friend.png", "images/facebook/group.png"};
  for (int i = 0; i < 3; ++i) {
    auto c = std::make_shared<engine::Group>();
    c->name = std::string("choice") + std::to_string(i + 1);
    auto pic = engine::Image::make(pictures[i]);
    // Stands in for the picture's height when the image does not load, so the label still sits
    // below the place of the picture.
    double ph = 100;
    if (pic) {
      pic->name = "image";
      c->insert(pic);
      ph = pic->height();
    }
    auto l = label(*c, t(labels[i][0], labels[i][1]), 32);
    l->setPosition(0, ph / 2 + 24);
    c->setPosition(148.0 * i, 0);
    // Choices count from 1, and send() relies on it: 2 means friends, 3 groups, and 1 the user's
    // own feed.
    const int index = i + 1;
    c->onTouch([this, index](engine::TouchEvent& e) {
      if (e.phase == engine::TouchPhase::Began) select(index);
      return true;
    });
    choicesGroup->insert(c);
    choices.push_back(c);
  }
  hl->setHeight(choices[0]->contentHeight() + 30);
  // Must follow the loop: select() ignores an index beyond the choices built so far, and measures
  // the choice's picture and label.
  select(1);
  insert(choicesGroup);
  buttonRow = std::make_shared<engine::Group>();
  if ((okButton = pictureButton("images/facebook/ok-button.png", [] { older_send::send(); }))) buttonRow->insert(okButton);
  if ((cancelButton = pictureButton("images/facebook/cancel-button.png", [this] { close(); }))) {
    cancelButton->setX(142);
    buttonRow->insert(cancelButton);
  }
  insert(buttonRow);
  if ((backButton = pictureButton("images/facebook/back-button.png", [] { older_send::back(); }))) insert(backButton);
  // A half-clear sheet that swallows touches while it is visible; disable() and enable() switch
  // it.
  auto cover = rounded(*this, w, h, "ffffff", 0.5);
  cover->onTouch([](engine::TouchEvent&) { return true; });
  cover->setVisible(false);
  disableRect = cover;
  frame->onTouch([](engine::TouchEvent&) { return true; });  // swallows every touch on it
  // Set before resize(), which compares it with choicesGroup to choose the title's x.
  shownPage = choicesGroup;
  resize(w, h);
  setVisible(false);
}

// An index out of range leaves the selection as it was. The bounds are in the choice's own
// coordinates, so its position is added: bounds from -50 to 50 in the choice at x 148 centre the
// highlight at 148.
void SendBox::select(int index) {
  if (index < 1 || index > int(choices.size())) return;
  selectIndex = index;
  // Behind the choice, centred on its picture and label.
  auto& c = choices[index - 1];
  auto b = c->childrenBounds();
  highlight->setPosition(c->x() + (b.xMin + b.xMax) / 2, c->y() + (b.yMin + b.yMax) / 2);
}

// Changes the height alone: the width argument is ignored and w keeps its value from construction.
// With h = 360, top is -180, the panel runs from -134 to 174, and a 46-high header and a 6-wide
// border of the frame stay visible.
void SendBox::resize(double, double height) {
  h = height;
  // Parts are placed about the box's middle (its origin).
  frame->setHeight(h);
  panel->setHeight(h - 52);
  panel->setPosition(0, 20);
  frame->setPosition(0, 0);
  disableRect->setHeight(h);
  const double top = -h / 2;
  strip->setPosition(0, top + 46 + 6);
  if (logo) logo->setPosition(-w / 2 + 12 + 6 + logo->width() / 2, top + 26);
  if (closeCross) closeCross->setPosition(w / 2 - 32 + 10, top + 26);
  titleTxt->setPosition(shownPage == choicesGroup ? -w / 2 + 35 : -w / 2 + 17, top + 46 + 11);
  // Works out to h / 2 - 18: at h = 360 the buttons end at 162, which is 12 above the panel's
  // lower edge.
  const double buttonsBottom = top + 46 + (h - 52) - 12;
  buttonRow->setPosition(-142.0 / 2 - 127.0 / 2 + 127.0 / 2, buttonsBottom - 41 / 2.0);
  // Two buttons 127 wide, at 0 and 142 in the row, span -63.5 to 205.5; x = -71 centres that span
  // in the box.
  buttonRow->setX(-(142 + 127) / 2.0 + 127 / 2.0);
  if (backButton) {
    backButton->setPosition(-w / 2 + 24 + 16, buttonsBottom - 41 / 2.0);
    // The back button belongs to the list pages, and the command stands for the page here. It is
    // therefore updated on each resize, and back() has to hide it afterwards.
    backButton->setVisible(flow().command != Command::Login);
  }
  auto cb = choicesGroup->childrenBounds();
  // Subtracting the bounds puts the group's top edge 120 below the box's top, wherever its
  // children begin.
  choicesGroup->setPosition(-(cb.xMin + cb.xMax) / 2 + 10, top + 120 - cb.yMin);
}

void SendBox::setTitle(const std::string& text) {
  if (auto* x = dynamic_cast<ThaiText*>(titleTxt.get())) x->setText(text);
  titleTxt->setX(shownPage == choicesGroup ? -w / 2 + 30 : -w / 2 + 17);
}

// Call after resize(), as the page hangs 8 below the title's lower edge. Subtracting the bounds
// centres it: a page spanning 0 to 508 gets x = -254.
void SendBox::setBody(const std::shared_ptr<engine::Group>& page) {
  insert(page);
  auto cb = page->childrenBounds();
  page->setPosition(-(cb.xMin + cb.xMax) / 2, titleTxt->y() + titleTxt->height() + 8 - cb.yMin);
}

// Swaps the picture of the first choice. The new one takes the name "image", so a further call
// finds it, and goes in at index 0, before the label. It is fitted into 100 by 100: 200 by 150 is
// scaled by 0.5 to 100 by 75.
void SendBox::replaceUserImage(const std::shared_ptr<engine::DisplayObject>& image) {
  if (!image || choices.empty()) return;
  auto& c = choices[0];
  if (auto* old = c->findByName("image")) old->removeSelf();
  image->name = "image";
  const double k = std::min(100 / std::max(1.0, image->width()), 100 / std::max(1.0, image->height()));
  image->setXScale(k), image->setYScale(k);
  image->setPosition(0, 0);
  c->insertAt(0, image);
}

void SendBox::disable() {
  // Pages are inserted after the cover was made, so it has to be raised above them each time.
  disableRect->toFront();
  disableRect->setVisible(true);
}
void SendBox::enable() { disableRect->setVisible(false); }

void SendBox::show() {
  setAlpha(1), setVisible(true);
  strip->setVisible(true);
  toFront();
  setXScale(0.1), setYScale(0.1), setAlpha(0);
  engine::TweenParams p;
  p.time = 200;
  // Grows to fitScale instead of 1, so that a box shrunk for a small screen stays within it.
  p.xScale(fitScale).yScale(fitScale).alpha(1);
  rt().kit().to(shared_from_this(), p);
}

void SendBox::close() {
  // A second tap during the 200 ms animation would otherwise start another close and run onClose
  // twice.
  if (closing_) return;
  closing_ = true;
  strip->setVisible(false);
  engine::TweenParams p;
  p.time = 200;
  p.xScale(0.1).yScale(0.1).alpha(0);
  // The animation's callback holds the box weakly: if the box is destroyed first, onClose does not
  // run.
  std::weak_ptr<SendBox> self = std::static_pointer_cast<SendBox>(shared_from_this());
  p.onComplete = [self] {
    // The locked pointer keeps the box alive through onClose, which drops the flow's own reference
    // to it.
    auto b = self.lock();
    if (!b) return;
    auto keep = b;
    b->removeSelf();
    if (b->onClose) b->onClose();
  };
  rt().kit().to(shared_from_this(), p);
}

// --- the flow -------------------------------------------------------------------

void setPicture(const std::string& fileName, const std::filesystem::path& dir) {
  // send() reads both values again when it uploads, so a change made while the send box is open
  // changes which file is sent.
  flow().fileName = fileName;
  flow().dir = dir;
}

void setCallbacks(std::function<void()> onShow, std::function<void()> onClose) {
  // showDialog() copies onShow into the box, so it must be set before that call; onClose is looked
  // up at closing time.
  flow().onShow = std::move(onShow);
  flow().onClose = std::move(onClose);
}

std::shared_ptr<OldBox> showDialog(double x, double y) {
  auto& f = flow();
  // Without a picture nothing is built and the caller gets null.
  if (f.fileName.empty() || f.dir.empty()) return nullptr;
  auto box = facebook_sender::createDialog(
      t("ข้อความ", "Message"), 560, 265, "", f.onShow, [] { SafeExecute(flow().onClose); },
      std::vector<facebook_sender::OldButton>{{"images/facebook/yes-button.png", yes},
                                              {"images/facebook/nothanks-button.png", nullptr}});
  box->cleanOnClose = true;
  box->setTitleImg(engine::Image::make("images/facebook/logo.png"));
  auto body = std::make_shared<engine::Group>();
  auto icon = engine::Image::make("images/facebook/fb-icon.png");
  // The text starts 30 to the right of the icon, or at 30 if the icon does not load: a 100-wide
  // icon gives 130.
  double left = 30;
  if (icon) {
    icon->setAnchor(0, 0);
    icon->setPosition(0, 5);
    body->insert(icon);
    left += icon->width();
  }
  const std::string lines[3] = {t("ระบบได้ทำการบันทึกภาพเรียบร้อยแล้ว", "Your picture is saved."),
                                t("ต้องการแบ่งปันภาพนี้ให้กับเพื่อนด้วยหรือไม่?", "Would you like to share it with your friends?"),
                                t("(คุณจะได้รับ    +1 จากการร่วมแบ่งปันนี้ด้วย)", "(You get    +1 for sharing it)")};
  for (int i = 0; i < 3; ++i) {
    auto l = label(*body, lines[i], 30);
    l->setAnchor(0, 0);
    l->setPosition(left, 40.0 * i);
  }
  if (auto star = engine::Image::make("images/star-24x24.png")) {
    star->setAnchor(0, 0);
    // The star fills the run of spaces before "+1" in the third line, which starts at y 80. The
    // offset depends on the wording and the font size, so a change to either needs a new one.
    star->setPosition(left + (english() ? 98 : 200), 85);
    body->insert(star);
  }
  box->setBody(body, 70);
  box->setPosition(x, y);
  rt().stage().insert(box);
  box->setVisible(false);
  box->show();
  f.confirm = box;
  return box;
}

std::shared_ptr<SendBox> createSendDialog(double x, double y, double width, double height) {
  // The height check below uses 560, the height showList() gives the box, not the height passed
  // in, so the list fits too. A 480 by 320 screen gives min(1, 464/560, 304/560), about 0.54.
  auto b = std::make_shared<SendBox>(width, height);
  b->setPosition(x, y);
  // A screen smaller than the box gets it scaled to fit.
  const double k = std::min({1.0, (rt().contentWidth() - 16.0) / width, (rt().contentHeight() - 16.0) / 560.0});
  b->setXScale(k), b->setYScale(k);
  b->fitScale = k;
  rt().stage().insert(b);
  return b;
}

// Makes the remote name from a random token, the whole milliseconds and the extension. "photo.jpg"
// at 1234.7 gives sixteen hex digits, then "1234.jpg". The last four characters must be exactly
// ".png" or ".jpg"; others, such as ".JPG", and names of four characters or fewer get ".png".
std::string uploadName(const std::string& pictureName, double ms) {
  std::string ext = pictureName.size() > 4 ? pictureName.substr(pictureName.size() - 4) : "";
  if (ext != ".png" && ext != ".jpg") ext = ".png";
  std::string n = token() + std::to_string(static_cast<long long>(ms));
  n.erase(std::remove(n.begin(), n.end(), '.'), n.end());
  return n + ext;
}

// The OK button. It acts on the choices page; on a list page it just shows a message. The selected
// choice decides between fetching a list and uploading.
void send() {
  auto& f = flow();
  if (!f.box) return;
  if (f.box->shownPage != f.box->choicesGroup) {
    return showMessage(t("พบข้อผิดพลาด", "Error"), t("ไม่สามารถส่งได้ในขณะนี้", "It cannot be sent now."));
  }
  if (f.box->selectIndex == 2 || f.box->selectIndex == 3) {
    const bool friends = f.box->selectIndex == 2;
    f.command = friends ? Command::FriendList : Command::GroupList;
    lib_facebook::Params p;
    if (!friends) p.fields = {{"permissions", "user_groups"}};
    return lib_facebook::libFacebook().request(friends ? "me/friends" : "me/groups", "GET", p, requestListener);
  }
  // Made once, so that the uploaded file and the address in the post carry the same name.
  const std::string name = uploadName(f.fileName, rt().getTimer());
  const std::string publicUrl = Config().FTP_PUBLIC_URL;
  auto c = ftp::newConnection();
  if (!c.available() || publicUrl.empty()) return uploadAlert(t("ยังส่งภาพด้วยวิธีนี้ไม่ได้", "Sending this way is not available."));
  std::string base = publicUrl;
  // back() is valid here because an empty address has already returned above.
  if (base.back() != '/') base += '/';
  const std::string address = base + name;
  ftp::TransferOptions o;
  o.localFile = (f.dir / f.fileName).string();
  o.remoteFile = Config().FTP_REMOTE_FOLDER + "/" + name;
  // The post waits for the upload, since it refers to the picture by its address. That address is
  // captured by value because send() has returned by then.
  o.onSuccess = [address](const std::string&) {
    // The post's message is the picture's address: it passes the filter like every post.
    if (!social::MayBePosted(address)) return uploadAlert(t("ส่งภาพไม่ได้", "The picture cannot be sent."));
    flow().command = Command::FeedPost;
    lib_facebook::libFacebook().request("me/feed", "POST", {{{"picture", address}, {"message", address}}, {}},
                                        requestListener);
  };
  o.onError = [](const std::string& error) { uploadAlert(error); };
  ftp::upload(c, o);
}

// Returns from a list to the choices; with no previous page it does nothing. The list page is
// hidden and stays in the box until showList() replaces it.
void back() {
  auto& f = flow();
  if (!f.box || !f.box->previousPage) return;
  f.box->previousPage->setVisible(true);
  if (f.box->shownPage) f.box->shownPage->setVisible(false);
  f.box->shownPage = f.box->previousPage;
  f.box->previousPage = nullptr;
  f.box->resize(f.box->w, 360);
  // Has to follow resize(), which shows the button again because the command still names a list.
  if (f.box->backButton) f.box->backButton->setVisible(false);
  f.box->setTitle(choicesHeading());
  // setTitle() has just moved the heading to the 30 offset; this restores the 35 that resize()
  // gives the choices page.
  f.box->titleTxt->setX(-f.box->w / 2 + 35);
}

std::shared_ptr<SendBox> sendBox() { return flow().box; }
std::shared_ptr<OldBox> messageBox() { return flow().message; }
Command command() { return flow().command; }
// Overwrites the one Flow in place, so references from flow() stay valid. It drops the pointers
// without closing the boxes or calling onClose.
void reset() { flow() = Flow{}; }

}  // namespace older_send
