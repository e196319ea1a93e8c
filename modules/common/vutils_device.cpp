// vutils: the game entry's small dialogs, and questions about the device and the app.

#include <ctime>
#include <iostream>
#include <algorithm>
#include <cctype>

#include <nlohmann/json.hpp>

#include "engine/core/runtime.h"
#include "engine/display/fonts.h"
#include "engine/display/image.h"
#include "engine/display/text.h"
#include "engine/native/device.h"
#include "engine/native/native.h"
#include "engine/net/http.h"
#include "engine/widget/scroll_view.h"
#include "foundation/config.h"
#include "foundation/constants.h"
#include "foundation/gametext.h"
#include "modules/common/network.h"
#include "modules/common/safe.h"
#include "modules/common/sprite_helper.h"
#include "modules/common/text.h"
#include "modules/common/utils.h"
#include "modules/common/vutils.h"
#include "modules/common/vutils_display.h"
#include "modules/common/vutils_dialogs.h"
#include "modules/common/vutils_device.h"
#include "foundation/hooks/dialogs.h"
#include "foundation/hooks/log.h"
#include "foundation/hooks/net.h"
#include "foundation/hooks/sound.h"
#include "foundation/global.h"

namespace vutils {

namespace {

// commonColours puts these three on every request in this part of the module; showErrorDialog then
// replaces the first one with its own.
constexpr const char* kTitleColor = "303030";
constexpr const char* kButtonColor = "f4f4f4";
constexpr const char* kButtonStroke = "bcbcbc";

Language lang() { return Global().settings.lang(); }
std::string tx(const TextPair& t) { return std::string(Tx(t, lang())); }

// Null when no message dialog is installed, so a caller that uses the handle checks it first. A
// request with showLater set also needs a show() call, which showInputDialog and showLikeDialog
// make once their extra parts are in place.
std::shared_ptr<DialogHandle> messageDialog(const MessageDialogRequest& s) {
  auto& hook = hooks::dialogs().showMessageDialog;
  return hook ? hook(s) : nullptr;
}

// Overwrites all three colours, so a dialog with a colour of its own must set it after this call,
// as showErrorDialog does.
void commonColours(MessageDialogRequest& s) {
  s.color = kTitleColor;
  s.buttonColor = kButtonColor;
  s.buttonStrokeColor = kButtonStroke;
}

void playWink() {
  if (auto& p = hooks::sound().soundPlayer) p->playOnChannel(WINK_SOUND, EFX_CHANNEL2, nullptr);
}

// Outside links open behind the parental gate, which only an Android device
// with NO_PARENT_GATE set skips (the same rule as the entry's ShowParentGate).
void behindParentGate(std::function<void()> onSuccess) {
  if (Config().NO_PARENT_GATE && device().isAndroid) return onSuccess();
  // With no gate installed onSuccess is dropped, so the link stays shut instead of opening without
  // the gate.
  if (auto& gate = hooks::dialogs().showParentGate) gate(std::move(onSuccess));
}

void savePlayerNow() {
  // Does nothing without a player, and a failed write is not reported to the caller.
  if (Global().player) savePlayer(*Global().player);
}

// Weak, so a closed dialog is not kept alive from here; lock() then gives null and there is
// nothing to remove.
std::weak_ptr<DialogHandle> g_success;
// Input dialogs on screen: each lives until its dialog has closed.
std::vector<std::shared_ptr<InputDialog>> g_inputDialogs;

}  // namespace

void GiveReward(const RewardRequest& r) {
  if (auto& hook = hooks::dialogs().giveReward) return hook(r);
  // r is captured by copy because the caller's request is often a local that is gone by the next
  // frame. onCredited is not called here, since nothing was credited.
  engine::later([r] {
    if (r.onClose) r.onClose();
    if (r.onClosed) r.onClosed();
  });
}

// --- input dialog ---------------------------------------------------------------

void InputDialog::enable() {
  // The box and the dialog come from separate hooks and either may be null, so each is checked by
  // itself.
  if (inputTf) inputTf->setEnabled(true);
  if (dialog) dialog->enableButtons();
}

void InputDialog::disable() {
  if (inputTf) inputTf->setEnabled(false);
  if (dialog) dialog->disableButtons();
}

void InputDialog::close(std::function<void()> done) {
  // The dialog takes over done; without a dialog it runs at once, so a caller waiting for the
  // close still goes on.
  if (dialog) dialog->closeDialog(std::move(done));
  else if (done) done();
}

// Builds the text box, wraps it in a message dialog, adds a hidden busy sprite and shows the
// result. The returned object is never null, but its dialog, inputTf and loadingSprite may be, so
// callers test them.
std::shared_ptr<InputDialog> showInputDialog(InputDialogOptions o) {
  auto d = std::make_shared<InputDialog>();
  TextBoxRequest tb;
  tb.hint = o.hint.value_or(tx(INPUT_TEXT_HINT));
  tb.text = o.text;
  tb.label = o.label;
  tb.inputType = o.inputType;
  tb.upperCase = o.upperCase;
  // The handlers below are given to parts that the InputDialog itself owns. A shared pointer in
  // them could make a cycle that keeps all of it alive, so they hold a weak one and lock it when
  // called.
  std::weak_ptr<InputDialog> weak = d;
  tb.onTouch = [weak, onTouch = o.onTouchText] {
    if (onTouch) return onTouch();
    if (auto self = weak.lock(); self && self->dialog) self->dialog->setTop(ContentBounds().top);
  };
  if (auto& make = hooks::dialogs().newTextBox) d->inputTf = make(tb);

  auto body = engine::Group::make();
  body->setAnchorChildren(true);
  if (d->inputTf)
    if (auto v = d->inputTf->view()) body->insert(v);

  MessageDialogRequest s;
  s.labels = o.labels.value_or(std::vector<std::string>{tx(BUTTON_OK), tx(BUTTON_CANCEL)});
  s.body = body;
  s.yBodyShift = -3 - 5;  // 3 up, and 5 more once made
  s.useOldFilm = o.useOldFilm;
  s.title = o.title;
  s.buttonWidth = 160;
  commonColours(s);
  s.width = 380;
  s.height = 195;
  // Showing is left to the show() call at the end, after the dialog's bounds have been used to
  // place the busy sprite.
  s.showLater = true;
  // The caller's handler runs first, before the box is cleaned here.
  s.onClosing = [weak, onClosing = o.onClosing] {
    if (onClosing) onClosing();
    if (auto self = weak.lock(); self && self->inputTf) self->inputTf->clean();
  };
  // Taking the dialog off the list drops the reference that kept it alive while on screen. This
  // comes before onClosed, so the caller's handler already finds it unlisted.
  s.onClose = [weak, onClosed = o.onClosed] {
    if (auto self = weak.lock()) std::erase(g_inputDialogs, self);
    if (onClosed) onClosed();
  };
  s.listener = [weak, onButton = o.onButton](int index, DialogHandle&) {
    auto self = weak.lock();
    if (!self) return;
    // The typed text is accepted before the box is disabled, and an old info text goes now, so
    // that onButton can put up a new one.
    if (auto& t = self->inputTf) {
      t->accept();
      t->clean();
      t->removeInfoText();
    }
    self->disable();
    engine::rt().kit().performWithDelay(33, [weak, onButton, index] {
      // Locked again because the dialog may have closed and been freed during the 33 ms; the
      // button is then ignored.
      auto me = weak.lock();
      if (me && onButton) onButton(index, *me);
    });
  };
  d->dialog = messageDialog(s);
  {
    spriteHelper::StripOptions so;
    so.name = "registerLoader";
    so.imagePath = std::string(LOADING_SPRITE_INFO.imagePath);
    so.imageWidth = LOADING_SPRITE_INFO.imageWidth;
    so.imageHeight = LOADING_SPRITE_INFO.imageHeight;
    so.frameWidth = LOADING_SPRITE_INFO.frameWidth;
    so.frameHeight = LOADING_SPRITE_INFO.frameHeight;
    so.msPerFrame = 700;
    if (auto busy = spriteHelper::newSprite(so)) {
      busy->setXScale(0.9);
      busy->setYScale(0.9);
      busy->setAlpha(0);
      // Anchor (1, 0) is the sprite's top right corner, which lands on the dialog's right edge, 3
      // above its top. Content bounds are stage coordinates, hence the insertion into the stage
      // and not into the dialog.
      busy->setAnchor(1, 0);
      if (d->dialog)
        if (auto v = d->dialog->view()) {
          auto b = v->contentBounds();
          busy->setPosition(b.xMax, b.yMin - 3);
          if (auto* st = v->stage()) st->insert(busy);
        }
      d->loadingSprite = busy;
    }
  }
  // Listed only with a dialog, because only the dialog's onClose takes the entry off again.
  // Without one the caller's pointer is the sole owner.
  if (d->dialog) {
    g_inputDialogs.push_back(d);
    d->dialog->show();
  }
  return d;
}

// --- notices ------------------------------------------------------------------------

void showSuccessDialog(NoticeOptions o) {
  // The old dialog goes before the new one is made, so two never overlap.
  if (auto old = g_success.lock()) old->removeDialog();
  MessageDialogRequest s;
  s.title = o.title.value_or("");
  s.message = o.message.value_or("");
  s.messageIcon = o.icon.value_or("images/accept.png");
  s.labels = {tx(BUTTON_OK)};
  s.iconGap = 15;
  s.paddingSize = 12;
  s.xBodyShift = 5;
  commonColours(s);
  s.onClose = o.onClose;
  auto d = messageDialog(s);
  g_success = d;
  playWink();
}

void showErrorDialog(NoticeOptions o) {
  MessageDialogRequest s;
  s.title = o.title.value_or(tx(EXCEPTION_TITLE));
  s.message = o.message.value_or("");
  s.messageIcon = o.icon.value_or("images/error.png");
  commonColours(s);
  // Must follow commonColours, which would set the plain title colour again.
  s.color = "ed1c24";
  s.textWidth = 500;
  s.iconAlignment = "top";
  s.onClose = o.onClose;
  messageDialog(s);
}

// --- subscription -------------------------------------------------------------------

void showSubscribeDialog(SubscribeOptions o) {
  // Shared by the callbacks below, which outlive this call: the policy group while it is on
  // screen, and whether onComplete has been used up.
  struct State {
    std::shared_ptr<engine::DisplayObject> policy;
    double policyY = 0;
    bool completed = false;
  };
  auto st = std::make_shared<State>();
  const auto& cb = ContentBounds();
  if (auto& make = hooks::dialogs().createPolicyGroup) st->policy = make(tx(EMAIL_POLICY));
  if (st->policy) {
    // The resting place is read before the group is moved. It then waits half its height below the
    // visible area: with the bottom at 320 and a height of 40, at y 340.
    st->policyY = st->policy->y();
    st->policy->setY(cb.bottom + st->policy->contentHeight() / 2);
    std::weak_ptr<engine::DisplayObject> weak = st->policy;
    const double to = st->policyY;
    // By the time this runs the dialog has been made and shown, so toFront lifts the policy text
    // above it. The weak pointer skips the slide if the group is gone.
    engine::rt().kit().performWithDelay(100, [weak, to] {
      if (auto p = weak.lock()) {
        p->toFront();
        engine::rt().kit().to(p, engine::TweenParams{}.y(to).withTime(300));
      }
    });
  }
  auto hidePolicy = [st] {
    // Moving the pointer out makes a second call do nothing, which matters because both a button
    // and the later close call this. The tween's callback keeps the group alive until it has slid
    // out and is removed.
    auto p = std::move(st->policy);
    if (!p) return;
    const double to = ContentBounds().bottom + p->contentHeight() / 2;
    engine::rt().kit().to(p, engine::TweenParams{}.y(to).withTime(300).then([p] { SafeRemove(p); }));
  };
  auto complete = [st, hidePolicy, onComplete = o.onComplete] {
    // Reached from the dialog's onClosed, or directly when no dialog could be made; the flag keeps
    // onComplete to one call.
    hidePolicy();
    if (st->completed) return;
    st->completed = true;
    if (onComplete) onComplete();
  };

  InputDialogOptions in;
  in.title = tx(REGISTER_TEXT);
  in.label = tx(EMAIL_TEXT);
  in.hint = tx(EMAIL_HINT);
  in.labels = std::vector<std::string>{tx(BUTTON_OK), tx(BUTTON_SKIP)};
  in.inputType = "email";
  if (Global().isSimulator) in.text = Config().SIMULATOR_TEST_EMAIL;
  in.onClosed = complete;
  // onTouchText has to be set before the dialog exists, so it reads the dialog through this
  // holder, which is filled once showInputDialog returns.
  auto holder = std::make_shared<std::weak_ptr<InputDialog>>();
  in.onTouchText = [holder] {
    auto d = holder->lock();
    auto& home = Global().homeButton;
    // Replaces the default move to the top of the screen: the dialog's top goes 10 above the home
    // button's lower edge. Without a home button the dialog stays put.
    if (d && d->dialog && home) d->dialog->setTop(home->contentBounds().yMax - 10);
  };
  const std::string product = o.product;
  in.onButton = [hidePolicy, product](int index, InputDialog& d) {
    // Button 1 is OK and 2 is Skip. Skipping only closes the dialog; onComplete then follows
    // through onClosed.
    if (index != 1) {
      hidePolicy();
      d.close();
      return;
    }
    if (d.inputTf) d.inputTf->addInfoText("");
    const auto address = isProperEmailFormat(d.inputTf ? d.inputTf->value() : std::string());
    if (!address) {
      if (d.inputTf) d.inputTf->addInfoText(tx(INVALID_EMAIL));
      // showInputDialog disabled the box and buttons before calling this handler, so they must be
      // turned on again for another try.
      d.enable();
      return;
    }
    hidePolicy();
    auto busy = d.loadingSprite;
    if (busy) {
      busy->setAlpha(1);
      if (auto hs = std::dynamic_pointer_cast<spriteHelper::HelperSprite>(busy); hs && hs->sprite) hs->sprite->play();
    }
    auto stopBusy = [busy] {
      if (!busy) return;
      busy->setAlpha(0);
      if (auto hs = std::dynamic_pointer_cast<spriteHelper::HelperSprite>(busy); hs && hs->sprite) hs->sprite->pause();
    };
    SubscribeRequest req;
    req.email = *address;
    req.product = product;
    // The reply comes after this handler has returned, when the reference d may no longer be
    // valid. The callbacks therefore hold the handles themselves.
    auto dialog = d.dialog;
    auto box = d.inputTf;
    const std::string email = *address;
    req.onComplete = [stopBusy, dialog, email] {
      stopBusy();
      // The address is stored only after the server has accepted it. Closing the dialog then leads
      // to onComplete, while the thank-you message stands on its own.
      Global().settings.email = email;
      records::saveTable(Global().settings, "settings.json");
      if (dialog) dialog->closeDialog();
      MessageDialogRequest s;
      s.title = tx(SUBSCRIBE_SUCCESS_TITLE);
      s.message = tx(SUBSCRIBE_SUCCESS_MESSAGE);
      s.labels = {tx(BUTTON_OK)};
      s.messageIcon = "images/zozuzade-ok.png";
      s.iconGap = 15;
      s.paddingSize = 12;
      s.xBodyShift = 5;
      messageDialog(s);
      playWink();
    };
    req.onError = [stopBusy, dialog, box] {
      stopBusy();
      if (box) {
        // The dialog stays open with the text still in place, so the player can try again or skip.
        box->addInfoText(tx(SERVER_ERROR));
        box->setEnabled(true);
      }
      if (dialog) dialog->enableButtons();
    };
    if (auto& sub = hooks::dialogs().subscribe) sub(req);
    else req.onError();
  };
  auto d = showInputDialog(in);
  *holder = d;
  if (!d->dialog) complete();  // no dialog could show: the caller goes on
}

// --- social-page invitation and welcome reward ----------------------------------------

void showLikeDialog() {
  auto& p = Global().player;
  if (!p) return;
  auto openPage = [] {
    if (engine::Runtime::hasCurrent()) engine::Native::of(engine::rt()).openURL(Config().FANPAGE_URL);
    FlurryLog("VISIT FANPAGE");
  };
  // After the first visit the page opens straight behind the gate, with no invitation and no
  // second reward.
  if (p->isLiked.value_or(false)) {
    behindParentGate(openPage);
    return;
  }
  const bool thai = lang() == Language::Thai;
  MessageDialogRequest s;
  s.title = "ZozuZade Club";
  s.messageIcon = "images/zozuzade-facebook-icon.png";
  s.icons = {"images/like-16.png"};
  // The figures are the reward's own: 10 stars and 30,000 coins.
  s.message = thai ? "สามารถติดตามกิจกรรมและการอัพเดทได้ที่แฟนเพจของเรา;(    +10,   +30,000 )"
                   : "You can follow our activity and updates at our page.;(    +10,   +30,000 )";
  s.labels = {thai ? "เยี่ยมชมแฟนเพจ" : "Visit Fanpage"};
  s.buttonWidth = thai ? 180 : 160;
  s.autoSizeButton = true;
  s.height = 210;
  s.iconGap = 15;
  s.textAlign = "center";
  s.showLater = true;
  s.listener = [openPage](int, DialogHandle& d) {
    d.removeDialog();
    behindParentGate([openPage] {
      openPage();
      auto& pl = Global().player;
      if (!pl) return;
      // Both flags are saved before the delay, so a kill during that second leaves "player.json"
      // saying that the reward is still due. onCredited below clears the flag.
      pl->isWaitForLikeReward = true;
      pl->isLiked = true;
      savePlayerNow();
      engine::rt().kit().performWithDelay(1000, [] {
        RewardRequest r;
        r.coins = 30000;
        r.stars = 10;
        r.keepRank = true;
        // Cleared in the save that keeps the new amounts: never paid twice.
        r.onCredited = [] {
          if (auto& pl2 = Global().player) pl2->isWaitForLikeReward = false;
        };
        GiveReward(r);
      });
    });
  };
  auto d = messageDialog(s);
  if (!d) return;
  if (auto v = d->view()) {
    // Only a group can take the two icons; with any other view the dialog shows without them.
    if (auto* g = dynamic_cast<engine::Group*>(v.get())) {
      if (auto star = engine::Image::make("images/star-16.png")) {
        // The icons are laid over the message text, whose length differs between the languages, so
        // each language has its own x.
        star->setPosition(thai ? 263 : 298, 57);
        g->insert(star);
      }
      if (auto coin = engine::Image::make("images/coins-16.png")) {
        coin->setPosition(thai ? 329 : 363, 58);
        g->insert(coin);
      }
    }
  }
  d->show();
  // Set only when a dialog was really made, so a missing dialog hook does not count as having
  // asked.
  p->isLikeAsked = true;
  savePlayerNow();
}

void giveBeginningReward(std::function<void()> done) {
  // Stays set through the picture and the reward, and is cleared only after done has run, so done
  // itself still runs with the back button off.
  Global().backButtonDisabled = true;
  engine::rt().kit().performWithDelay(300, [] {
    if (auto& sp = hooks::sound().soundPlayer) sp->playOnChannel(ROOSTER_SOUND, EFX_CHANNEL, nullptr);
  });
  ImageDialogRequest s;
  s.picture = "images/welcome" + utils::getLSuffix() + ".png";
  s.duration = 300;
  s.scaleRatio = 1;
  s.noCloseBtn = true;
  if (isSmallScreen()) s.smallScreenScale = 0.9;
  s.onClosed = [done] {
    RewardRequest r;
    r.coins = COINS_BEGIN_REWARD;
    r.stars = STARS_BEGIN_REWARD;
    r.keepRank = true;
    r.onClosed = [done] {
      // Marked once the reward has closed, not when the picture appears, so a player who quits in
      // between is not recorded as rewarded.
      if (auto& p = Global().player) p->isRewarded = true;
      savePlayerNow();
      if (done) done();
      Global().backButtonDisabled = false;
    };
    GiveReward(r);
  };
  // Without a picture dialog the same handler runs later, so the reward and done still follow.
  if (auto& show = hooks::dialogs().showImageDialog) show(s);
  else engine::later(s.onClosed);
}

// --- device functions -----------------------------------------------------------------

std::string getDeviceId() { return engine::device().deviceId; }

std::string getCountry() {
  const auto& c = engine::device().localeCountry;
  return c.empty() ? "en" : c;
}

bool checkInternetConnection() { return TestTcpConnection(Config().ONLINE_TEST_HOST, 80, 2000); }

std::optional<std::string> VersionFromPage(const std::string& page, bool apple) {
  const std::string start = apple ? "What's New in Version" : "softwareVersion";
  const std::string open = apple ? "Version " : ">";
  const std::string close = "<";
  const auto s = page.find(start);
  if (s == std::string::npos) return std::nullopt;
  // The search starts at the start marker, not after it, because on the Apple page "Version " is
  // the tail of that marker. "What's New in Version 1.2<" gives "1.2"; on the other page
  // "softwareVersion"> 1.2 <" gives the same after trimming.
  const auto o = page.find(open, s);
  if (o == std::string::npos) return std::nullopt;
  const auto from = o + open.size();
  const auto c = page.find(close, from);
  if (c == std::string::npos) return std::nullopt;
  std::string v = Trim(page.substr(from, c - from));
  if (v.empty()) return std::nullopt;
  return v;
}

void getCurrentVersion(std::function<void(const VersionResult&)> done) {
  // The timer and the download race to report. Whichever comes first sets reported, and the other
  // then has no effect.
  struct State {
    bool reported = false;
    engine::Handle timeout;
  };
  auto st = std::make_shared<State>();
  const std::string fallback = Config().GAME_VERSION;
  auto report = [st, done](const std::string& v) {
    if (st->reported) return;
    st->reported = true;
    if (done) done({v});
  };
  const auto& dev = engine::device();
  const bool android = dev.platformName == "Android", apple = dev.platformName == "iPhone OS";
  auto* http = hooks::net().http ? hooks::net().http : NetworkHttp();
  // These cases have no store page to read or no means to fetch it. done is then called before
  // this function returns, so callers must be ready for that.
  if ((android && dev.storeName == "amazon") || (!android && !apple) || !http) return report(fallback);
  const auto& c = Config();
  const std::string url = android ? c.STORE_HOST_ANDROID + "/store/apps/details?id=" + EscapeQueryValue(c.ANDROID_ID)
                                  : c.STORE_HOST_APPLE + "/th/app/zozuzade/id" + EscapeQueryValue(c.APPLE_ID) + "?mt=8";
  if (!IsAllowedServiceAddress(url)) return report(fallback);
  const auto dest = engine::io::documentsDir() / "version.txt";
  st->timeout = engine::rt().timers().performWithDelay(2000, [report, fallback] { report(fallback); });
  http->download(url, dest, [st, report, fallback, dest, apple](const engine::net::Response& r) {
    // Cancelled first, so the timer cannot fire after a reply; a reply that comes after the timer
    // is dropped by the next check.
    engine::rt().timers().cancel(st->timeout);
    if (st->reported) return;
    if (r.isError || !engine::io::fileExists(dest)) return report(fallback);
    auto page = engine::io::readFile(dest);
    // An unreadable file or a page without the markers ends in the fallback, just as a failed
    // download does.
    auto v = page ? VersionFromPage(*page, apple) : std::nullopt;
    report(v.value_or(fallback));
  });
}

namespace {

// A small cursor over a date text.
struct Reader {
  // Only a reference: the text must outlive the reader.
  const std::string& s;
  std::size_t i = 0;
  void blanks() {
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
  }
  // Reads at most maxN digits and fails below minN. The digits already read stay consumed on
  // failure, so callers give up instead of trying another form.
  bool digits(std::size_t minN, std::size_t maxN, int& out) {
    std::size_t n = 0;
    out = 0;
    while (i < s.size() && n < maxN && std::isdigit(static_cast<unsigned char>(s[i]))) out = out * 10 + (s[i++] - '0'), ++n;
    return n >= minN;
  }
  bool letters(std::size_t n, std::string& out) {
    out.clear();
    while (i < s.size() && out.size() < n && std::isalpha(static_cast<unsigned char>(s[i]))) out += s[i++];
    return out.size() == n;
  }
  // Moves on only when the character matches, so alternatives can be tried in turn, as with the
  // zone below.
  bool lit(char c) {
    if (i < s.size() && s[i] == c) return ++i, true;
    return false;
  }
  bool word() {  // one or more non-blanks
    const std::size_t from = i;
    while (i < s.size() && !std::isspace(static_cast<unsigned char>(s[i]))) ++i;
    return i > from;
  }
};

bool clock(Reader& r, std::tm& tm) {
  // The hour may have one digit, minutes and seconds need two: "9:05:00" is read, "9:5:00" is not.
  return r.digits(1, 2, tm.tm_hour) && r.lit(':') && r.digits(2, 2, tm.tm_min) && r.lit(':') &&
         r.digits(2, 2, tm.tm_sec);
}

bool isEmailChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '%' || c == '+' || c == '-';
}

}  // namespace

// Both forms fill the same tm, which mktime then reads as local time. "Sat Mar 15 22:57:04
// GMT+08:00 2014" becomes month 2, day 15, 22:57:04 and year 114.
std::optional<double> makeTimeStamp(const std::string& text, const std::string& kind) {
  std::tm tm{};
  Reader r{text};
  r.blanks();
  if (kind == "ctime") {
    static const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::string day, mon;
    if (!r.letters(3, day)) return std::nullopt;
    r.blanks();
    if (!r.letters(3, mon)) return std::nullopt;
    tm.tm_mon = -1;
    for (int i = 0; i < 12; ++i)
      if (mon == months[i]) tm.tm_mon = i;
    if (tm.tm_mon < 0) return std::nullopt;
    r.blanks();
    if (!r.digits(1, 2, tm.tm_mday)) return std::nullopt;
    r.blanks();
    if (!clock(r, tm)) return std::nullopt;
    r.blanks();
    if (!r.word()) return std::nullopt;  // the zone name and offset: read, not applied
    r.blanks();
    int year = 0;
    if (!r.digits(4, 4, year)) return std::nullopt;
    tm.tm_year = year - 1900;
  } else {
    int year = 0, mon = 0;
    if (!(r.digits(4, 4, year) && r.lit('-') && r.digits(2, 2, mon) && r.lit('-') && r.digits(2, 2, tm.tm_mday)))
      return std::nullopt;
    // Any letter may part the date from the time, not just "T".
    if (r.i >= text.size() || !std::isalpha(static_cast<unsigned char>(text[r.i]))) return std::nullopt;
    ++r.i;
    if (!clock(r, tm)) return std::nullopt;
    if (r.lit('.')) {
      int frac = 0;
      // Nine digits at most, so the value fits an int; the fraction is checked but left out of the
      // result.
      if (!r.digits(1, 9, frac)) return std::nullopt;
    }
    if (!(r.lit('Z') || r.lit('+') || r.lit('-'))) return std::nullopt;  // the zone: read, not applied
    // tm counts years from 1900 and months from 0, so 2014-03 becomes 114 and 2.
    tm.tm_year = year - 1900;
    tm.tm_mon = mon - 1;
  }
  // Negative lets mktime find out whether daylight saving time applies on that date.
  tm.tm_isdst = -1;
  const std::time_t t = std::mktime(&tm);
  if (t == static_cast<std::time_t>(-1)) return std::nullopt;
  return static_cast<double>(t);
}

std::optional<std::string> isProperEmailFormat(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  const std::string& s = *text;
  // For each "@": the longest run of address characters before it, and after
  // it a run that ends in a dot and two to four letters or digits.
  for (std::size_t at = s.find('@'); at != std::string::npos; at = s.find('@', at + 1)) {
    std::size_t b = at;
    while (b > 0 && isEmailChar(s[b - 1])) --b;
    // Nothing usable stands before this "@", so the search goes on with the next one.
    if (b == at) continue;
    std::size_t e = at + 1;
    while (e < s.size() && isEmailChar(s[e])) ++e;
    // The domain part s[at+1, e): find the longest prefix ending ".xx"..".xxxx".
    for (std::size_t end = e; end > at + 1; --end) {
      std::size_t tld = 0;
      while (tld < 4 && end - tld > at + 1 && std::isalnum(static_cast<unsigned char>(s[end - 1 - tld]))) ++tld;
      for (std::size_t k = tld; k >= 2; --k) {
        const std::size_t dot = end - k - 1;
        // The dot must lie beyond at + 1, so at least one character stands between "@" and the
        // dot.
        if (dot > at + 1 && s[dot] == '.') return s.substr(b, end - b);
      }
    }
  }
  return std::nullopt;
}

std::optional<std::string> fileToString(const std::string& name, engine::io::Dir dir) {
  if (name.empty()) return std::nullopt;
  auto path = engine::io::pathFor(name, dir);
  if (!path) return std::nullopt;
  auto lines = engine::io::readLines(*path);
  if (!lines || lines->empty()) return std::nullopt;
  std::string out;
  // The separator goes before each line but the first: lines "a" and "b" give "a;b", which
  // createMultiLineText can split again.
  for (std::size_t i = 0; i < lines->size(); ++i) out += (i ? ";" : "") + (*lines)[i];
  return out;
}

void tprint(const nlohmann::json& table, int indent) {
  // Anything but an object at the top prints nothing, while an array inside one is dumped on its
  // key's line.
  if (!table.is_object()) return;
  for (auto it = table.begin(); it != table.end(); ++it) {
    const std::string pad(static_cast<std::size_t>(indent), ' ');
    if (it.value().is_object()) {
      dbg(pad + it.key() + ": ");
      tprint(it.value(), indent + 1);
    } else {
      // Strings are taken out as they are, since dump() would put quotes around them.
      dbg(pad + it.key() + ": " + (it.value().is_string() ? it.value().get<std::string>() : it.value().dump()));
    }
  }
}

std::shared_ptr<engine::DisplayObject> fontTest() {
  auto names = engine::fonts::installedFaces();
  auto list = engine::Group::make();
  double y = 0;
  for (const auto& n : names) {
    dbg(n);
    auto t = engine::Text::make(n, engine::fonts::kSystemFont, 16);
    t->setAnchor(0, 0);
    t->setPosition(0, y);
    y += 20;
    list->insert(t);
  }
  auto& rt = engine::rt();
  ScrollViewOptions o;
  o.scrollWidth = rt.contentWidth();
  o.scrollHeight = rt.contentHeight();
  auto v = createScrollView(list, o);
  rt.stage().insert(v);
  return v;
}

}  // namespace vutils
