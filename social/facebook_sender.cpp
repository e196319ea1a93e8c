#include "social/facebook_sender.h"

#include <algorithm>
#include <vector>

#include "engine/backend/capture.h"
#include "engine/core/runtime.h"
#include "engine/display/image.h"
#include "engine/display/shapes.h"
#include "engine/io/files.h"
#include "engine/native/text_field.h"
#include "foundation/constants.h"
#include "foundation/gametext.h"
#include "modules/common/network.h"
#include "modules/script/thai_text.h"
#include "modules/common/layout.h"
#include "modules/common/safe.h"
#include "social/lib_facebook.h"
#include "social/social_common.h"
#include "foundation/hooks/dialogs.h"
#include "foundation/hooks/social.h"
#include "foundation/hooks/sound.h"
#include "foundation/global.h"

namespace facebook_sender {

namespace {

constexpr const char* kTitleIcon = "images/facebook/logo.png";

Language lang() { return Global().language; }
std::string tx(const TextPair& t) { return std::string(Tx(t, lang())); }

engine::Runtime& rt() { return engine::Runtime::current(); }

std::shared_ptr<ThaiText> text(engine::Group& parent, const std::string& s, const std::string& font, double size,
                               double x, double y) {
  return social::PlacedText(parent, s, font, size, x, y);
}

// Anchored at its top left, so x and y are the picture's corner. Null when the picture can't be
// made; callers that need its size must allow for that.
std::shared_ptr<engine::Image> image(engine::Group& parent, const std::string& path, double x, double y) {
  auto img = engine::Image::make(path);
  if (!img) return nullptr;
  img->setAnchor(0, 0);
  img->setPosition(x, y);
  parent.insert(img);
  return img;
}

// A dialog through the game entry's hook; without one a stand-in whose
// show callbacks still come, so a flow that waits for them goes on.
std::shared_ptr<DialogHandle> openDialog(MessageDialogRequest r) {
  auto& hook = hooks::dialogs().showMessageDialog;
  if (auto d = hook ? hook(r) : nullptr) return d;
  auto d = std::make_shared<DialogHandle>();
  // The callbacks are posted, not called here, so the caller has stored the returned handle before
  // onShow runs. A showLater request gets none.
  if (!r.showLater)
    social::Later([d, r] {
      if (r.onShow) r.onShow(*d);
      if (r.onShowed) r.onShowed(*d);
    });
  return d;
}

void removeNow(const std::shared_ptr<DialogHandle>& d) {
  if (!d) return;
  d->stopBlinkIcon();
  d->removeDialog();
}

// The progress dialog opened last, by whichever flow. Weak, so that it doesn't keep a finished
// dialog alive.
std::weak_ptr<DialogHandle> g_progress;

class Session;
// The owning references. newSession() adds one, end() erases it on a later turn and dropSessions()
// empties the list.
std::vector<std::shared_ptr<Session>> g_sessions;

class Session : public std::enable_shared_from_this<Session> {
 public:
  explicit Session(SessionOptions o) : o_(std::move(o)) {}

  void start() {
    auto self = shared_from_this();
    // The gate comes first: no login, post or dialog of the network without it.
    social::BehindParentGate([self] { self->begin(); }, [self] { self->end(self->o_.onCancel); });
  }

  // Ends the session with no callback and takes its dialogs off the screen.
  void drop() {
    // Set before the dialogs go: should their removal set off a close handler, end() returns at
    // once and the caller hears nothing.
    ended_ = true;
    removeTextBox();
    removeCurrent();
  }

 private:
  std::weak_ptr<Session> weak() { return weak_from_this(); }
  // Wraps f so that it gets the session first and the event's own arguments after it. The lock
  // holds the session for the whole call, even if f ends it.
  template <class F>
  auto guarded(F f) {
    return [w = weak(), f](auto&&... args) {
      if (auto s = w.lock()) f(*s, args...);
    };
  }

  // f(session) ms later on the kit, unless the session has gone.
  template <class F>
  void after(double ms, F f) {
    rt().kit().performWithDelay(ms, std::function<void()>([w = weak(), f] {
      if (auto s = w.lock()) f(*s);
    }));
  }

  // The first call wins. A cancel followed by a dialog's onClose, for example, reaches the caller
  // as the cancel alone. Dialogs are not removed here.
  void end(const std::function<void()>& cb) {
    if (ended_) return;
    ended_ = true;
    removeTextBox();
    if (cb) cb();
    // Erased on a later turn, because end() runs inside the session's own callbacks; the captured
    // self keeps the object alive until then.
    auto self = shared_from_this();
    social::Later([self] { std::erase(g_sessions, self); });
  }

  // Clears current_ alone. progress_ or messageBox_ may still point to the dialog just removed, so
  // a non-null handle does not mean that it is on screen.
  void removeCurrent() {
    removeNow(current_);
    current_ = nullptr;
  }

  MessageDialogRequest base() const {
    MessageDialogRequest r;
    r.noFilm = true;
    r.enableShadow = true;
    return r;
  }

  void begin() {
    if (o_.showNoBonus) return showNoBonus();
    if (o_.onShow) o_.onShow();
    connectionTest();
  }

  // Button 1 goes on to the connection test; another button closes the notice, and its onClose
  // ends the session.
  void showNoBonus() {
    auto body = std::make_shared<engine::Group>();
    auto pic = image(*body, "images/facebook-warn-big.png", 0, 0);
    auto lines = std::make_shared<engine::Group>();
    lines->setPosition((pic ? pic->width() : 0) + 15, -10);
    body->insert(lines);
    text(*lines, tx(FB_NO_BONUS_LINE1), std::string(PRIMARY_FONT), 30, 0, 0);
    auto l2 = text(*lines, tx(FB_NO_BONUS_LINE2), std::string(PRIMARY_FONT), 30, 0, 35);
    // Only the Thai wording has a star set into its second line. The line starts at y 35, so with
    // a height of 40 the star goes to 35 + 20 - 2 = 53.
    if (lang() == Language::Thai)
      if (auto star = engine::Image::make("images/star-16.png")) {
        star->setPosition(126, 35 + l2->height() / 2 - 2);
        lines->insert(star);
      }
    auto r = base();
    r.titleIcon = kTitleIcon;
    r.body = body;
    r.labels = Tx(FB_NO_BONUS_BUTTON, lang());
    r.xBodyShift = 5;
    r.yBodyShift = -5;
    r.onClose = guarded([](Session& s) { s.end(s.o_.onClose); });
    r.listener = guarded([](Session& s, int index, DialogHandle& d) {
      if (index == 1) {
        d.disableButtons();
        s.connectionTest();
      } else {
        d.closeDialog();
      }
    });
    current_ = noBonus_ = openDialog(r);
  }

  // The test starts from the dialog's onShowed plus 33 ms, so the progress dialog is up before any
  // network work. removeCurrent() is needed first for the notice, since prepareProgressDialog()
  // replaces only a progress dialog.
  void connectionTest() {
    removeCurrent();
    current_ = progress_ = prepareProgressDialog(tx(FB_PROG_TEST), "images/internet-iconx36.png", guarded([](Session& s) {
      s.after(33, ([](Session& s2) {
        // The online test runs beside the frames: the screen goes on meanwhile.
        OnlineTestOptions t;
        t.timeout = 10;
        t.onComplete = s2.guarded([](Session& s3) { s3.loginStep(); });
        t.onError = s2.guarded([](Session& s3) { s3.errorDialog(tx(FB_ERR_TITLE), tx(FB_ERR_NETWORK_MSG)); });
        TestIfOnline(t);
      }));
    }));
  }

  void errorDialog(const std::string& title, const std::string& message) {
    auto r = base();
    r.title = title;
    r.message = message;
    r.messageIcon = "images/error.png";
    r.labels = {tx(BUTTON_OK)};
    // The dialog before this one goes only once this one shows. That is why the handle is kept in
    // error_ and not in current_: removeCurrent() would otherwise take away the error dialog
    // itself.
    r.onShow = guarded([](Session& s, DialogHandle&) { s.removeCurrent(); });
    r.onClose = guarded([](Session& s) { s.end(s.o_.onClose); });
    error_ = openDialog(r);
  }

  // Keeps the connection test's progress dialog and changes only its content, then uses the stored
  // account or asks for a login.
  void loginStep() {
    if (progress_) {
      progress_->setContent(tx(FB_CONNECTING), "images/facebookx32.png");
      progress_->startBlinkIcon();
    }
    after(33, ([](Session& s) {
      auto& p = Global().player;
      std::string id;
      if (p && p->facebookId) {
        // The stored id is a string or a number. A number must lie between 0 and 1e18, which fits
        // a long long and also rules out NaN; 12345.0 becomes "12345". Otherwise id stays empty
        // and the check below sends the player to the login.
        if (auto* t = std::get_if<std::string>(&*p->facebookId)) id = *t;
        else if (double v = std::get<double>(*p->facebookId); v > 0 && v < 1e18) id = std::to_string((long long)v);
      }
      if (hooks::social().isConnected && lib_facebook::isSafeSocialId(id))
        return s.messageBox(id, p && p->name ? *p->name : "");
      SocialLoginRequest r;
      r.onComplete = s.guarded([](Session& s2, const SocialLoginResult& res) { s2.messageBox(res.facebookId, res.facebookName); });
      r.onError = s.guarded(
          [](Session& s2, const std::string&) { s2.errorDialog(tx(FB_ERR_TITLE), tx(FACEBOOK_ERROR_MSG)); });
      // end() leaves dialogs alone and no other dialog follows a cancel, so the progress dialog
      // has to be removed here.
      r.onCancel = s.guarded([](Session& s2) {
        s2.removeCurrent();
        s2.end(s2.o_.onCancel);
      });
      social::SocialLogin(r);
    }));
  }

  // Reached with a stored account or after a login. An id that is not 1 to 64 digits is replaced
  // by an empty one, and the flow goes on with it.
  void messageBox(const std::string& id, const std::string& name) {
    facebookId_ = lib_facebook::isSafeSocialId(id) ? id : "";
    facebookName_ = name;
    removeCurrent();
    box_ = buildMessageBoxBody();
    auto r = base();
    r.titleIcon = kTitleIcon;
    r.title = "";
    r.width = 570;
    r.height = 285;
    r.labels = Tx(FB_SEND_BUTTON, lang());
    r.buttonAlignment = "right";
    r.body = box_.group;
    r.yBodyShift = 18;
    r.onShow = guarded([](Session& s, DialogHandle& d) {
      d.setTop(ContentBounds().top);
      if (s.o_.onShow) s.o_.onShow();
    });
    // The editable field exists only while the box is fully shown: made once it is up, removed as
    // soon as it starts to close.
    r.onShowed = guarded([](Session& s, DialogHandle&) { s.makeTextBox(); });
    r.onClosing = guarded([](Session& s) { s.removeTextBox(); });
    r.onClose = guarded([](Session& s) { s.end(s.o_.onClose); });
    r.listener = guarded([](Session& s, int index, DialogHandle& d) {
      engine::setKeyboardFocus(nullptr);
      if (index == 1) s.send();
      else d.closeDialog();
    });
    current_ = messageBox_ = openDialog(r);
    // Asked for after current_ and messageBox_ are set, because the callback compares them. Once
    // capture() has cleared messageBox_ and put its progress dialog in current_, a late picture no
    // longer matches and is dropped.
    social::LoadSocialPicture(facebookId_, "normal", guarded([](Session& s, std::shared_ptr<engine::Image> img, bool fetched) {
      if (img && s.box_.frame && s.current_ == s.messageBox_) s.box_.setAvatar(img, fetched);
    }));
  }

  // Removing the old field first means a repeated onShowed replaces the field instead of stacking
  // a second one.
  void makeTextBox() {
    removeTextBox();
    textBox_ = box_.makeTextField("shareMessage");
  }

  // May be called at any stage, with or without a field. The focus is given up before the field
  // goes.
  void removeTextBox() {
    if (!textBox_) return;
    engine::setKeyboardFocus(nullptr);
    SafeRemove(textBox_);
    textBox_ = nullptr;
  }

  // An empty text, or no field at all, leads to the FB_SEND_TEXT caption, after a confirmation if
  // the caller wants one. The text is copied first because removeTextBox() destroys the field it
  // comes from.
  void send() {
    const std::string t = textBox_ ? textBox_->text() : "";
    if (t.empty()) {
      removeTextBox();
      if (messageBox_) messageBox_->hide();
      if (o_.sendNoTextConfirm) return confirmNoText();
      return capture(std::string(Tx(FB_SEND_TEXT, lang())));
    }
    // A refused text leaves the box and its field in place, so the player can edit it and send
    // again.
    if (!social::MayBePosted(t)) return box_.showValidateErrorText(social::RefusedWordText(), 570);
    box_.hideValidateErrorText();
    removeTextBox();
    if (messageBox_) messageBox_->hide();
    capture(t);
  }

  void confirmNoText() {
    auto r = base();
    r.noFilm = false;  // this one dims the screen
    r.titleIcon = kTitleIcon;
    r.title = "";
    r.message = lang() == Language::English ? "Send the picture without a message?" : "ต้องการส่งภาพแบบไม่ใส่ข้อความ?";
    r.messageIcon = "images/picture-error.png";
    r.labels = {tx(BUTTON_CONFIRM), tx(BUTTON_CANCEL)};
    r.xBodyShift = 5;
    // send() has hidden the message box; closing this dialog brings it back.
    r.onClose = guarded([](Session& s) {
      if (s.messageBox_) s.messageBox_->show();
    });
    r.listener = guarded([](Session& s, int index, DialogHandle& d) {
      if (index == 1) {
        d.removeDialog();
        s.capture(std::string(Tx(FB_SEND_TEXT, lang())));
      } else {
        d.closeDialog();
      }
    });
    confirm_ = showAlert(r);
  }

  // Swaps the message box for a progress dialog and takes the shot 1600 ms later. The message is
  // kept in message_ for postStep().
  void capture(const std::string& message) {
    message_ = message;
    removeCurrent();
    messageBox_ = nullptr;
    current_ = progress_ = prepareProgressDialog(tx(FB_SAVING), "images/picture-add.png", nullptr);
    progress_->startBlinkIcon();
    after(1600, ([](Session& s) {
      auto view = s.progress_ ? s.progress_->view() : nullptr;
      // The film and the progress dialog are hidden before onBeforeCapture, so the caller prepares
      // the scene as it will be shot. Both come back after the capture, whether or not it
      // succeeded.
      if (s.o_.filmRect) s.o_.filmRect->setVisible(false);
      if (view) view->setVisible(false);
      if (s.o_.onBeforeCapture) s.o_.onBeforeCapture({s.facebookId_, s.facebookName_, s.message_});
      if (auto& p = hooks::sound().soundPlayer) p->playOnChannel(CAMERA_SOUND, EFX_CHANNEL2, nullptr);
      // Without a screenGroup the whole stage is taken, so anything still visible on it ends up in
      // the picture.
      engine::DisplayObject& what = s.o_.screenGroup ? *s.o_.screenGroup : rt().stage();
      // A failed capture is only noted here. postStep() reports it, after the screen has been
      // restored.
      s.captured_ = engine::captureToFile(what, (engine::io::documentsDir() / s.o_.fileName).string());
      if (s.o_.filmRect) s.o_.filmRect->setVisible(true);
      if (s.o_.onAfterCapture) s.o_.onAfterCapture({s.facebookId_, "", ""});
      if (view) {
        view->setVisible(true);
        view->toFront();
      }
      s.postStep();
    }));
  }

  void postStep() {
    if (progress_) {
      progress_->stopBlinkIcon();
      progress_->setContent(tx(FB_PUBLISHING), "images/facebook-post.png");
    }
    after(1600, ([](Session& s) {
      // The filter again, on the very text that goes out.
      if (!s.captured_ || (!s.message_.empty() && !social::MayBePosted(s.message_)))
        return s.errorDialog(tx(FB_ERR_TITLE), tx(FACEBOOK_ERROR_MSG));
      lib_facebook::Params params{{{"message", s.message_}}, engine::io::documentsDir() / s.o_.fileName};
      // With a source file set, the wrapper posts a photo with its message. If the publish
      // permission is missing it logs in again first, and a failed login arrives here as an error
      // event. onPostSuccess runs only for a reply without an error, before the success dialog
      // opens.
      lib_facebook::libFacebook().request("me/photos", "POST", params, s.guarded([](Session& s2, const lib_facebook::Event& e) {
        if (e.isError) return s2.errorDialog(tx(FB_ERR_TITLE), e.errorMessage);
        if (s2.o_.onPostSuccess) s2.o_.onPostSuccess();
        s2.successDialog();
      }));
    }));
  }

  void successDialog() {
    auto r = base();
    r.titleIcon = kTitleIcon;
    r.title = "";
    r.body = buildSuccessBody(o_.coinBonusAfterPosted);
    r.labels = {tx(BUTTON_CLOSE)};
    // As in errorDialog(), the progress dialog goes once this one shows, so the handle must stay
    // out of current_.
    r.onShow = guarded([](Session& s, DialogHandle&) { s.removeCurrent(); });
    r.onClose = guarded([](Session& s) { s.end(s.o_.onClose); });
    success_ = openDialog(r);
  }

  SessionOptions o_;
  // current_ shares its dialog with progress_, noBonus_ or messageBox_. The success, confirm and
  // error dialogs are never put in it.
  std::shared_ptr<DialogHandle> current_, progress_, noBonus_, messageBox_, success_, confirm_, error_;
  // Shares its objects with the message box dialog, so the field and frame can be reached after
  // the dialog is built.
  MessageBoxBody box_;
  std::shared_ptr<engine::TextField> textBox_;
  std::string message_, facebookId_, facebookName_;
  bool ended_ = false, captured_ = false;
};

// Keeps the capture directly inside the documents directory: no separators and no "..", which also
// refuses "a..png".
bool plainCaptureName(const std::string& n) {
  if (n.empty() || n.find('/') != std::string::npos || n.find('\\') != std::string::npos || n.find("..") != std::string::npos)
    return false;
  // The name must be longer than the extension and match its case: "3585.png" passes, ".png" and
  // "a.PNG" do not.
  auto ends = [&](const std::string& e) { return n.size() > e.size() && n.compare(n.size() - e.size(), e.size(), e) == 0; };
  return ends(".png") || ends(".jpg");
}

}  // namespace

// The text is set before the position because right alignment needs its new width: a field at x
// 166, 360 wide, and a text 200 wide give x = 326. The second argument is not used.
void MessageBoxBody::showValidateErrorText(const std::string& s, double) {
  if (!errorTxt) return;
  errorTxt->setText(s);
  // At the right end of the title's row, clear of the field and the buttons.
  errorTxt->setPosition(field->x() + field->width() - errorTxt->width(), (titleHeight - errorTxt->height()) / 2);
  errorTxt->setVisible(true);
}

std::shared_ptr<engine::TextField> MessageBoxBody::makeTextField(const std::string& name) {
  if (!field || !group) return nullptr;
  engine::TextFieldOptions t;
  t.width = field->width() - 5;
  t.height = field->height() - 5;
  // The field is placed by its centre. For an outline of 360 x 100 at (166, 57) it is 355 x 95,
  // centred at (346.5, 106.5).
  t.x = field->x() + 3 + t.width / 2;
  t.y = field->y() + 2 + t.height / 2;
  t.hasBackground = false;
  t.centred = false;
  t.fontSize = 26;
  // The submit key only puts the keyboard away; sending takes the dialog's button.
  t.listener = [](engine::UserInputEvent& e) {
    if (e.phase == "submitted") engine::setKeyboardFocus(nullptr);
  };
  auto f = engine::TextField::make(t);
  f->name = name;
  group->insert(f);
  return f;
}

void MessageBoxBody::hideValidateErrorText() {
  if (errorTxt) errorTxt->setVisible(false);
}

void MessageBoxBody::setAvatar(const std::shared_ptr<engine::DisplayObject>& img, bool fade) {
  if (!img || !frame) return;
  SafeRemove(avatar);
  avatar = img;
  img->setAnchor(0, 0);
  img->setPosition(18, 21);
  // Fills the frame's window (100 x 105) as far as its shape allows.
  double k = std::min(100 / std::max(1.0, img->width()), 105 / std::max(1.0, img->height()));
  img->setXScale(k);
  img->setYScale(k);
  img->setPosition(18 + (100 - img->width() * k) / 2, 21 + (105 - img->height() * k) / 2);
  frame->insert(img);
  if (border) border->toFront();
  if (fade) {
    img->setAlpha(0);
    engine::TweenParams p;
    p.time = 300;
    p.alpha(1);
    rt().transitions().to(img, p);
  }
}

// Everything is stacked from the title's measured height, and the insertion order is the drawing
// order.
MessageBoxBody buildMessageBoxBody() {
  MessageBoxBody b;
  b.group = std::make_shared<engine::Group>();
  b.group->setAnchorChildren(true);  // dialogs centre a body on its origin
  auto title = text(*b.group, tx(FB_SEND_TITLE), SECONARY_FONT(), 30, 0, 0);
  const double th = title->height();
  b.titleHeight = th;
  auto backdrop = image(*b.group, "images/facebook/default_bg.png", 8, th + 13);
  b.frame = std::make_shared<engine::Group>();
  b.frame->setPosition(0, th + 5);
  b.group->insert(b.frame);
  image(*b.frame, "images/facebook/default.png", 18, 21);
  b.border = image(*b.frame, "images/facebook/border.png", 0, 0);
  // Without the backdrop picture the outline falls back to fixed values: a title 40 high puts it
  // at (166, 57).
  const double bx = backdrop ? backdrop->x() + backdrop->width() : 150, by = backdrop ? backdrop->y() : th + 13;
  auto field = std::make_shared<engine::Rect>(360, 100);
  field->setAnchor(0, 0);
  field->setPosition(bx + 16, by + 4);
  auto c = ConvHexColor("a9badd");
  field->setFillColor(c[0], c[1], c[2]);
  field->name = ("shareField");
  b.group->insert(field);
  b.field = field;
  b.errorTxt = text(*b.group, social::RefusedWordText(), std::string(PRIMARY_FONT), 26, 0, 0);
  b.errorTxt->setFillColor(1, 0, 0);
  b.errorTxt->setVisible(false);
  b.errorTxt->name = ("shareRefused");
  return b;
}

std::shared_ptr<engine::Group> buildSuccessBody(bool coinBonus) {
  auto body = std::make_shared<engine::Group>();
  body->setAnchorChildren(true);  // dialogs centre a body on its origin
  auto pic = image(*body, coinBonus ? "images/facebook-ok-big.png" : "images/facebook-ok.png", 0, 0);
  const double pw = pic ? pic->width() : 0;
  if (!coinBonus) {
    text(*body, tx(FB_IMAGE_POSTED), std::string(PRIMARY_FONT), 30, pw + 10, 0)->name = ("postedText");
    return body;
  }
  auto lines = std::make_shared<engine::Group>();
  lines->setPosition(pw + 15, -10);
  body->insert(lines);
  text(*lines, tx(FB_IMAGE_POSTED), std::string(PRIMARY_FONT), 30, 0, 0)->name = ("postedText");
  auto l2 = text(*lines, tx(FB_RECEIVE), std::string(PRIMARY_FONT), 30, 0, 35);
  // The star starts 4 px after the text but never left of a fixed minimum. In English, with a star
  // 16 wide, a text of 120 gives max(135, 132) = 135 and a text of 150 gives 162.
  if (auto star = engine::Image::make("images/star-16.png")) {
    star->name = ("receiveStar");
    // Just after the receive line's number, whatever the language's wording.
    star->setPosition(std::max(lang() == Language::English ? 135.0 : 87.0, l2->width() + 4 + star->width() / 2),
                      35 + l2->height() / 2 - 1);
    lines->insert(star);
  }
  return body;
}

std::shared_ptr<DialogHandle> prepareProgressDialog(const std::string& message, const std::string& icon,
                                                    std::function<void()> onShowed) {
  removeNow(g_progress.lock());
  MessageDialogRequest r;
  r.noFilm = true;
  r.enableShadow = true;
  r.width = 300;
  r.title = tx(FB_PLEASE_WAIT);
  // The player can't dismiss this dialog, so the flow that opened it has to remove or replace it.
  r.noButton = true;
  r.noCloseButton = true;
  r.message = message.empty() ? tx(FB_SAVING) : message;
  r.messageIcon = icon.empty() ? "images/picture-add.png" : icon;
  if (onShowed) r.onShowed = [onShowed](DialogHandle&) { onShowed(); };
  auto d = openDialog(r);
  g_progress = d;
  return d;
}

std::shared_ptr<DialogHandle> showAlert(const MessageDialogRequest& r) { return openDialog(r); }

void dropSessions() {
  // The list is moved out first, so nothing that drop() sets off can change the vector being
  // walked. The sessions are released when the function returns, unless something else still holds
  // them.
  auto sessions = std::move(g_sessions);
  g_sessions.clear();
  for (auto& s : sessions) s->drop();
}

bool newSession(const SessionOptions& o) {
  if (!plainCaptureName(o.fileName)) return false;
  auto s = std::make_shared<Session>(o);
  // Owned before it starts: the callbacks hold weak references and would find no session
  // otherwise.
  g_sessions.push_back(s);
  s->start();
  return true;
}

}  // namespace facebook_sender
