/*
 * Builds the modal dialogs by stacking a dimming film and a dialog widget on the stage and
 * chaining their callbacks, so that a close runs in a fixed order: back key returned, widget gone,
 * film faded, caller told. The ready-made dialogs fill in options and go through the same builder.
 * Where a callback needs the dialog it belongs to, it reads a shared weak pointer that is filled
 * once the builder has returned. The parental gate and the lock popup stand apart, with their own
 * widgets and their own way of blocking the screen.
 */
#include "shell/message_dialogs.h"

#include <nlohmann/json.hpp>

#include <random>

#include "engine/core/runtime.h"
#include "engine/scene/layers.h"
#include "foundation/config.h"
#include "foundation/constants.h"
#include "foundation/gametext.h"
#include "modules/common/layout.h"
#include "modules/common/tables.h"
#include "modules/common/utils.h"
#include "shell/back_key.h"
#include "shell/shell_state.h"
#include "shell/social_connection.h"
#include "shell/stand_ins.h"
#include "ui/flag.h"
#include "ui/lock_popup.h"
#include "ui/server_indicator.h"
#include "ui/vbutton.h"
#include "ui/vparentgate.h"
#include "foundation/hooks/dialogs.h"
#include "foundation/hooks/entry.h"
#include "foundation/hooks/online.h"
#include "foundation/hooks/scenes.h"
#include "foundation/hooks/sound.h"
#include "foundation/hooks/texts.h"
#include "foundation/global.h"

namespace shell {

namespace {

Language lang() { return Global().language; }
std::string tx(const TextPair& t) { return std::string(Tx(t, lang())); }

// The layer for the lock popup. Dialogs, their films and the parental gate go on the stage itself,
// which places them above this layer.
engine::Group& top() { return engine::topLayer(engine::rt().stage()); }

// The gate ShowParentGate put up last, while it lives.
std::weak_ptr<ui::ParentGate>& shownGate() {
  // Weak, so remembering the gate does not keep it alive. Once the gate is destroyed the pointer
  // locks to null and a later cancel finds nothing to close.
  static std::weak_ptr<ui::ParentGate> g;
  return g;
}

}  // namespace

ui::DialogOptions MessageDialogOptions::defaults() {
  // The labels are emptied so that "none given" can be told apart from a caller's choice.
  // ShowMessageDialog then fills in the close caption in the language current at that moment.
  ui::DialogOptions d;
  d.title = "ข้อความจากระบบ";
  d.enableShadow = true;
  d.labels.clear();
  return d;
}

std::shared_ptr<MessageDialog> ShowMessageDialog(MessageDialogOptions o) {
  auto md = std::make_shared<MessageDialog>();
  md->name = "messageDialog";
  // The callbacks below are stored inside the widget, which this group owns. A shared pointer in
  // them would form a cycle and the dialog would never be freed, so they lock this weak one each
  // time.
  std::weak_ptr<MessageDialog> weak = md;

  // 1. The film, hidden; the latest film of the shell.
  FilmOptions fo;
  fo.duration = 300;
  // Made even with noFilm, because the caller's onClosed is run from the completion of the film's
  // hide().
  auto film = CreateFilmRect(0.7, fo);
  // On the stage itself, over everything shown (also a dialog of the
  // level system, which stands on the stage above the top layer).
  engine::rt().stage().insert(film);
  md->filmRect = film;
  Global().filmRect = film;

  // 2. The widget with the wrapped callbacks.
  ui::DialogOptions d = o.dialog;
  if (d.labels.empty() && !d.noButton) d.labels = {tx(BUTTON_CLOSE)};
  // The position wanted for the widget is given to the surrounding group instead, and the widget
  // sits at the group's origin. Scaling the group further down then grows or shrinks the dialog
  // about its own place rather than about the screen's corner.
  const double cx = d.x.value_or(engine::rt().contentWidth() / 2.0);
  const double cy = d.y.value_or(engine::rt().contentHeight() / 2.0);
  d.x = 0;
  d.y = 0;
  const bool noFilm = o.noFilm;
  d.onShow = [film, noFilm, cb = o.onShow](ui::DialogEvent& e) {
    if (!noFilm) film->show();
    if (cb) cb(e);
  };
  d.onShowed = o.onShowed;
  d.onCreate = o.onCreate;
  // Also covers a close that starts in the widget and not in closeDialog(): the flag makes later
  // closeDialog() calls do nothing. The back key is given back as the closing starts, so a press
  // during the animation goes to the handler from before.
  d.onClosing = [weak, cb = o.onClosing](ui::DialogEvent& e) {
    if (auto m = weak.lock()) {
      m->closing_ = true;
      RestoreBackDeviceHandler(m->backKey);
    }
    if (cb) cb(e);
  };
  // The group leaves the stage first, then the film begins to fade, then onClose runs; onClosed
  // waits for the end of the fade. The film and both caller callbacks are captured by value
  // because the group may be freed before the fade is over.
  d.onClose = [weak, film, onClose = o.onClose, onClosed = o.onClosed](ui::Dialog* closed) {
    if (!closed) return;  // hardClose: no close callbacks
    if (auto m = weak.lock()) {
      m->closing_ = true;
      m->removeSelf();
    }
    film->hide([onClosed] {
      if (onClosed) onClosed();
    });
    if (onClose) onClose();
  };
  // Without a listener of the caller's, a press on whichever button closes the dialog. A caller's
  // listener replaces this, and must then close the dialog itself.
  if (!o.dialog.listener) {
    d.listener = [weak](ui::DialogEvent&) {
      if (auto m = weak.lock()) m->closeDialog();
    };
  }
  md->dialog = ui::vdialog::New(d);
  md->insert(md->dialog);
  md->setPosition(cx, cy);
  // The group goes on the stage right below, even with showLater, so the widget is kept out of
  // sight until show(). The group is inserted after the film and so lies above it.
  md->dialog->setVisible(false);
  engine::rt().stage().insert(md);

  // 3. Every touch that reaches the dialog stops there.
  md->dialog->onTouch([](engine::TouchEvent&) { return true; });

  // Small screens: the share of the viewable area the dialog may take. On
  // any screen a dialog wider or taller than the viewable area is scaled
  // down to fit (its text was cut at the screen's edges).
  const bool tooBig =
      md->dialog->width() > ViewableContentWidth() || md->dialog->height() > ViewableContentHeight();
  // A normal screen with an oversized dialog uses 0.95 of the area; a small screen uses the
  // caller's ratio.
  if (isSmallScreen() || tooBig) {
    auto s = scaleByScreen(md->dialog.get(), isSmallScreen() ? o.scaleRatio : 0.95, true);
    // A small screen enlarges a dialog but does not shrink one that already fits. With a result of
    // 1.2 it opens at 1.2; with 0.9 it stays at 1, unless it was too big, when 0.9 is applied. No
    // result leaves it at 1 as well.
    if (s && ((isSmallScreen() && *s > 1) || tooBig)) {
      md->setXScale(*s);
      md->setYScale(*s);
      md->dialog->setScaleRatio(*s);
    }
  }

  // 4. The back key closes it.
  md->backKey = SetBackDeviceHandler(
      [weak] {
        if (auto m = weak.lock()) m->closeDialog();
      },
      "CloseMessageDialog");

  if (o.onCreate) {
    ui::DialogEvent e;
    e.dialog = e.target = md->dialog.get();
    o.onCreate(e);
  }
  // 5. Shown unless showLater.
  if (!o.showLater) md->show();
  return md;
}

void MessageDialog::show() {
  // With showLater other objects may have been put on the stage since the dialog was built, so the
  // group is raised first. The film is not raised with it.
  toFront();
  dialog->show();
}

void MessageDialog::closeDialog(std::function<void()> done) {
  // A second call while closing is dropped together with its done, so an action handed over as
  // done runs for the first call and not again for a repeated press.
  if (closing_) return;
  closing_ = true;
  // The widget's onClose takes the group off the stage, which can release the last reference to
  // it. This one, held by the completion, keeps the object alive until done has run.
  auto keep = std::static_pointer_cast<MessageDialog>(shared_from_this());
  dialog->close([keep, done] {
    if (done) done();
  });
}

void MessageDialog::removeDialog(bool keepFilm) {
  // The hard close skips the closing callback that would set the flag and return the back key, so
  // both are done here by hand. onClosed does not run either, since the film is removed without
  // hide().
  closing_ = true;
  RestoreBackDeviceHandler(backKey);
  dialog->hardClose(true);
  removeSelf();
  // With keepFilm the film stays on the stage, and whoever asked for that has to take it away
  // later.
  if (!keepFilm && filmRect) filmRect->removeSelf();
}

void MessageDialog::disableButtons() { dialog->disableButtons(); }
void MessageDialog::enableButtons() { dialog->enableButtons(); }
// The group is placed by its centre, so half the height is added: y 30 with a height of 200 puts
// the centre at 130.
void MessageDialog::setTop(double y) { setY(y + contentHeight() / 2); }

// Copies a field over the default only when the request sets it; an empty string, list or optional
// means "keep the default". Message, size, body and the plain flags are copied as they are.
std::shared_ptr<DialogHandle> ShowMessageDialogFor(const MessageDialogRequest& r) {
  MessageDialogOptions o;
  auto& d = o.dialog;
  if (!r.labels.empty()) d.labels = r.labels;
  if (!r.title.empty()) d.title = r.title;
  d.message = r.message;
  d.messageIcon = r.messageIcon;
  d.body = r.body;
  if (!r.color.empty()) d.color = r.color;
  if (!r.buttonColor.empty()) d.buttonColor = r.buttonColor;
  if (!r.buttonStrokeColor.empty()) d.buttonStrokeColor = r.buttonStrokeColor;
  if (r.buttonWidth) d.buttonWidth = *r.buttonWidth;
  d.width = r.width;
  d.height = r.height;
  if (!r.textAlign.empty()) d.textAlign = r.textAlign;
  if (!r.iconAlignment.empty()) d.iconAlign = r.iconAlignment;
  if (r.iconGap) d.iconGap = *r.iconGap;
  if (r.paddingSize) d.paddingSize = *r.paddingSize;
  if (r.xBodyShift) d.xBodyShift = *r.xBodyShift;
  if (r.yBodyShift) d.yBodyShift = *r.yBodyShift;
  d.autoSizeButton = r.autoSizeButton;
  d.icons = r.icons;
  if (!r.titleIcon.empty()) d.titleIcon = r.titleIcon;
  if (!r.buttonAlignment.empty()) d.buttonAlignment = r.buttonAlignment;
  d.noButton = r.noButton;
  d.noCloseButton = r.noCloseButton;
  if (r.enableShadow) d.enableShadow = *r.enableShadow;
  o.noFilm = r.noFilm;
  o.showLater = true;  // shown below, once the handle is known to the callbacks
  // The callbacks are built before the dialog exists, so they share this cell, filled after
  // ShowMessageDialog returns. Until then, and after the dialog is freed, lock() gives null and
  // the caller's function is skipped.
  auto holder = std::make_shared<std::weak_ptr<MessageDialog>>();
  // The caller's show callbacks get the dialog as its handle.
  auto asHandle = [holder](const std::function<void(DialogHandle&)>& fn) -> ui::DialogCallback {
    if (!fn) return {};
    return [holder, fn](ui::DialogEvent&) {
      if (auto m = holder->lock()) fn(*m);
    };
  };
  o.onShow = asHandle(r.onShow);
  o.onShowed = asHandle(r.onShowed);
  // Left unset when the request has no listener, so that ShowMessageDialog installs its closing
  // one. A listener gets the button's index and the handle, through which it can close the dialog.
  if (r.listener) {
    d.listener = [holder, fn = r.listener](ui::DialogEvent& e) {
      if (auto m = holder->lock()) fn(e.index, *m);
    };
  }
  o.onClosing = [fn = r.onClosing](ui::DialogEvent&) {
    if (fn) fn();
  };
  o.onClose = r.onClose;
  auto md = ShowMessageDialog(std::move(o));
  *holder = md;
  if (!r.showLater) md->show();
  return md;
}

std::shared_ptr<MessageDialog> ShowExitDialogNow() {
  // The sound player is an optional hook; without one the dialog opens silently.
  if (auto& p = hooks::sound().soundPlayer) p->play(MENU_POP_SOUND);
  MessageDialogOptions o;
  o.dialog.height = 185;
  o.dialog.title = tx(EXIT_TITLE);
  o.dialog.messageIconObject = DialogIcon("images/door-icon.png");
  o.dialog.message = tx(EXIT_MSG);
  o.dialog.labels = {tx(EXIT_OK), tx(EXIT_CANCEL)};
  o.dialog.autoSizeButton = true;  // "Keep playing" is wider than a 128 px button
  o.dialog.yBodyShift = -6;
  o.scaleRatio = 0.66;
  auto holder = std::make_shared<std::weak_ptr<MessageDialog>>();
  o.dialog.listener = [holder](ui::DialogEvent& e) {
    // Button indexes count from 1. Every index other than the first closes the dialog.
    if (e.index == 1) return Exit();
    if (auto m = holder->lock()) m->closeDialog();
  };
  auto md = ShowMessageDialog(std::move(o));
  *holder = md;
  // A further press leaves; closing gives back the handler from before the dialog.
  Global().onDeviceBackBtn = ExitHandler();
  return md;
}

namespace {
// The icon at (0, 5) and, 20 px right of it, the lines 40 px apart.
std::shared_ptr<engine::Group> iconAndLines(const std::string& icon, const std::vector<std::string>& lines) {
  // The picture is placed by its centre, hence the half sizes: its left edge lands at 0 and its
  // top at 5. With an icon 100 px wide, three lines start at x 120 and at y 0, 40 and 80. A
  // finished group 320 px wide is then moved to x -160.
  auto g = std::make_shared<engine::Group>();
  auto pic = DialogIcon(icon);
  pic->setPosition(pic->contentWidth() / 2, 5 + pic->contentHeight() / 2);
  g->insert(pic);
  const double x = pic->contentWidth() + 20;
  double y = 0;
  for (const auto& line : lines) {
    auto t = NewText(line, std::string(PRIMARY_FONT), 30);
    t->setFillColor(engine::Color{0, 0, 0, 1});
    t->setAnchor(0, 0);
    t->setPosition(x, y);
    g->insert(t);
    y += 40;
  }
  // The dialog centres a body only vertically when it has buttons: centred
  // on its origin here.
  g->setX(-g->contentWidth() / 2);
  return g;
}
}  // namespace

std::shared_ptr<MessageDialog> ShowNetworkErrorDialogNow(std::function<void()> onClosed) {
  MessageDialogOptions o;
  o.dialog.color = "303030";
  o.dialog.title = tx(NETWORK_ERROR_TITLE);
  o.dialog.body = iconAndLines("images/network-error-icon.png", Tx(NETWORK_ERROR_LINES, lang()));
  o.dialog.body->translate(7, 0);  // the body's shift of 7 px to the right
  o.dialog.labels = {tx(BUTTON_OK)};
  o.dialog.buttonColor = "f4f4f4";
  o.dialog.buttonStrokeColor = "bcbcbc";
  o.dialog.xBodyShift = 7;
  o.dialog.yBodyShift = -7;
  o.scaleRatio = 0.9;
  // Runs after the film has faded, so a caller that opens its next dialog from here does not
  // overlap this one.
  o.onClosed = std::move(onClosed);
  return ShowMessageDialog(std::move(o));
}

std::string LanguageDemoParams(const std::string& key, const std::function<int(int, int)>& rnd) {
  static const char* const keys[] = {"th", "en", "cn", "jp", "kr", "la"};
  // Counts from 1 in the order of the keys, which is also the order of the samples in the text:
  // "jp" gives 4, the fourth sample. 0 means no match, so an unknown key ends up with a random
  // sample just as "rn" does.
  int index = 0;
  for (int i = 0; i < 6; ++i)
    if (key == keys[i]) index = i + 1;
  if (key == "rn" || index == 0) index = rnd(1, 6);
  nlohmann::json p = {{"text", "ก,  A, 車, あ, ㅎ, ກ"}, {"showFlag", 1}, {"loopWrite", 1}, {"letterIndex", index}};
  return p.dump();
}

std::shared_ptr<MessageDialog> ShowLanguageDialog(LanguageDialogOptions lo) {
  static const char* const keys[] = {"th", "en", "cn", "jp", "kr", "la", "rn"};
  auto holder = std::make_shared<std::weak_ptr<MessageDialog>>();
  std::vector<std::shared_ptr<engine::DisplayObject>> flags;
  auto body = std::make_shared<engine::Group>();
  for (const char* key : keys) {
    ui::FlagOptions fo;
    fo.fontColor = "000000";
    auto flag = ui::flag::New(key, fo);
    ui::ButtonOptions bo;
    bo.body = flag;
    bo.downForce = 2;
    bo.onRelease = [holder, lo, k = std::string(key)](ui::ButtonEvent&) {
      // The caller's function takes over completely: the picker stays open and no scene change
      // follows unless the caller arranges it.
      if (lo.onFlagClick) return lo.onFlagClick(k);
      const std::string params = LanguageDemoParams(k, [](int a, int b) {
        return std::uniform_int_distribution<int>(a, b)(AppRandom());
      });
      // Run as the completion of the close, so the scene changes after the dialog has shrunk away.
      // A second flag tapped meanwhile finds the dialog closing and its change is dropped.
      auto go = [lo, params] {
        if (lo.beforeChangeScene) lo.beforeChangeScene();
        ChangeToWriteWordScene(engine::makeParams(nlohmann::json::parse(params)));
      };
      auto m = holder->lock();
      if (!lo.keepDialog && m) m->closeDialog(go);
      else go();
    };
    auto b = ui::vbutton::New(bo);
    b->name = std::string("flag-") + key;
    body->insert(b);
    flags.push_back(b);
  }
  ArrangeOptions ao;
  ao.columns = 4;
  ao.xSpacing = 20;
  ao.ySpacing = 10;
  AutoArrangeObjects(flags, ao);
  MessageDialogOptions o;
  o.dialog.color = "3b5a9b";
  o.dialog.title = "Select Language";
  o.dialog.width = 640;
  o.dialog.body = body;
  // Also keeps ShowMessageDialog from adding the default close button. The picker is left through
  // a flag, the close button unless noCloseButton is set, or the back key.
  o.dialog.noButton = true;
  o.dialog.noCloseButton = lo.noCloseButton;
  o.dialog.xBodyShift = 7;
  o.dialog.yBodyShift = -7;
  o.onShow = lo.onShow;
  o.onClosing = lo.onClosing;
  o.onClosed = lo.onClosed;
  auto md = ShowMessageDialog(std::move(o));
  *holder = md;
  return md;
}

void ShowFacebookConnectDialog(FacebookConnectOptions fo) {
  // Shared by the callbacks below, which run at different times and partly after the dialog is
  // gone. The dialog is held weakly, because its own callbacks hold this state.
  struct State {
    std::weak_ptr<MessageDialog> dialog;
    bool failed = false;  // this dialog's own connection failed
  };
  auto st = std::make_shared<State>();
  MessageDialogOptions o;
  o.dialog.color = "3b5a9b";
  o.dialog.title = tx(SOCIAL_TITLE);
  std::vector<std::string> lines;
  {
    // Splits the text at semicolons: "a;b;c" gives three lines, a text without one gives a single
    // line. What follows the last semicolon is added even when empty.
    const std::string text = tx(SOCIAL_LINES);
    std::size_t from = 0;
    for (std::size_t at; (at = text.find(';', from)) != std::string::npos; from = at + 1)
      lines.push_back(text.substr(from, at - from));
    lines.push_back(text.substr(from));
  }
  o.dialog.body = iconAndLines("images/facebook-icon.png", lines);
  o.dialog.body->translate(7, 0);
  o.dialog.labels = Tx(SOCIAL_BUTTON_CAPTION, lang());
  o.dialog.autoSizeButton = true;
  o.dialog.yBodyShift = -2;
  o.scaleRatio = 0.9;
  // After a failure onClosed is handed on to the network error dialog, so it runs once, when the
  // last of the two has gone.
  o.onClosed = [st, onClosed = fo.onClosed] {
    if (st->failed) return void(ShowNetworkErrorDialogNow(onClosed));
    if (onClosed) onClosed();
  };
  o.dialog.listener = [st, fo](ui::DialogEvent& e) {
    auto d = st->dialog.lock();
    if (!d) return;
    if (e.index != 1) {
      // The 500 ms start when the dialog has finished closing, not at the press.
      d->closeDialog([onCancel = fo.onCancel] {
        if (onCancel) engine::rt().timers().performWithDelay(500, onCancel);
      });
      return;
    }
    // Hidden instead of closed, because closing would fade the film and run onClosed before the
    // outcome is known. Each outcome below closes it, which then sets both off.
    d->dialog->setVisible(false);  // hidden; its film stays
    auto join = [st, fo] {
      auto ind = LoadIndicator();
      if (ind) {
        ind->setPosition("center");
        if (fo.yIndicator) ind->setY(*fo.yIndicator);
        ind->setLoadType(INDICATOR_LOADING);
        ind->onHide = [](ui::ServerIndicator&) {};
        ind->show();
      }
      auto close = [st] {
        if (auto m = st->dialog.lock()) m->closeDialog();
      };
      ConnectOptions co;
      co.onComplete = [st, ind, close, fo] {
        close();
        if (ind) ind->loaded(2000);
        if (fo.onComplete) engine::rt().timers().performWithDelay(2600, fo.onComplete);
      };
      // The flag is set before the close, since the dialog's onClosed reads it to choose between
      // the error dialog and the caller's onClosed.
      co.onError = [st, ind, close] {
        st->failed = true;
        close();
        if (ind) ind->fail(2000);
      };
      // A connection the player breaks off is neither a failure nor a "not now": onCancel of the
      // options is not called, and the caller hears of it through onClosed.
      co.onCancel = [ind, close] {
        close();
        if (ind) ind->hide();
      };
      Connect(co);
      if (fo.onOK) fo.onOK();
    };
    // For a gate failed or cancelled: the hidden dialog still has to be closed, or its film would
    // stay over the screen.
    auto closeIt = [st] {
      if (auto m = st->dialog.lock()) m->closeDialog();
    };
    if (device().isAndroid && Config().NO_PARENT_GATE) join();
    else ShowParentGate(join, {.onFail = closeIt, .onCancel = closeIt, .onFilm = true});
  };
  auto md = ShowMessageDialog(std::move(o));
  st->dialog = md;
  // Marked when the offer is shown, whatever the answer, so a player who dismisses it counts as
  // asked too.
  if (auto& p = Global().player) {
    p->isJoinAsked = true;
    SaveProfile();
  }
}

void ShowParentGate(std::function<void()> onSuccess, ParentGateCallbacks o) {
  // Here onSuccess runs before this function returns, with no gate made or remembered. Callers
  // must be ready for both orders.
  if (device().isAndroid && Config().NO_PARENT_GATE) {
    if (onSuccess) onSuccess();
    return;
  }
  ui::ParentGateOptions po;
  po.onSuccess = std::move(onSuccess);
  po.onFail = std::move(o.onFail);
  po.onCancel = std::move(o.onCancel);
  auto gate = ui::vparentgate::New(po);
  // Over everything on screen, also a dialog shown on the stage itself.
  engine::rt().stage().insert(gate);
  gate->show(o.onFilm);
  // Replaces the gate remembered before, so CancelShownParentGate() reaches the latest one.
  shownGate() = gate;
}

void CancelShownParentGate() {
  if (auto g = shownGate().lock()) g->closeNow();
  shownGate().reset();
}

void ShowLockPopupNow(double points) {
  auto& rt = engine::rt();
  auto sheet = engine::Rect::make(rt.contentWidth(), rt.contentHeight());
  sheet->setFillColor(engine::Color{0, 0, 0, 1});
  sheet->setAlpha(0.5);
  sheet->setPosition(rt.contentWidth() / 2.0, rt.contentHeight() / 2.0);
  sheet->name = "lockPopupSheet";
  // Returning true ends the touch here, so nothing under the sheet reacts. The sheet is inserted
  // before the popup, which therefore lies above it and still gets its own touches.
  sheet->onTouch([](engine::TouchEvent&) { return true; });
  top().insert(sheet);
  ui::LockPopupOptions lo;
  // Popup and sheet go together; a sheet left behind would keep blocking the screen. The popup
  // comes as the argument and is not captured, which avoids a cycle with its own callback.
  lo.onClose = [sheet](ui::LockPopup& p) {
    p.removeSelf();
    sheet->removeSelf();
  };
  auto popup = ui::lock_popup::New(lo);
  top().insert(popup);
  popup->show(points);
}

}  // namespace shell
