#pragma once
// The game's modal messages: ShowMessageDialog puts the titled dialog
// (ui/vdialog.h) over a dimming film, makes it take every touch and the
// device back key while it shows, and on a small screen opens it at the
// scale that fits its share of the viewable area. The standard dialogs are
// built on it: the exit dialog, the network error dialog and the writing
// demo's language picker; ShowParentGate and ShowLockPopup are the two other
// modal helpers.
//
// Timings: the film fades to 0.7 in 300 ms as the dialog starts to show;
// the dialog zooms in from 1 % 33 ms later, in 200 ms. Closing: onClosing,
// 33 ms, a 200 ms shrink, the dialog removed, onClose and the completion;
// the film fades out in 300 ms and goes, then onClosed.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "foundation/back_key.h"
#include "foundation/hooks/dialogs.h"
#include "foundation/hooks/entry.h"
#include "foundation/hooks/online.h"
#include "modules/common/film.h"
#include "ui/vdialog.h"

namespace shell {

struct MessageDialogOptions {
  // Passed to the dialog widget. The shell's defaults: the title
  // "ข้อความจากระบบ", the shadow on, one button BUTTON_CLOSE of the current
  // language when no labels are given (none with noButton).
  ui::DialogOptions dialog = defaults();
  bool noFilm = false;     // the film is made but never shown
  bool showLater = false;  // built (and owning the back key) but not shown: call show()
  double scaleRatio = 0.66;  // share of the viewable area on a small screen
  // Called as in the widget; onClose and onClosed without arguments: onClose
  // as the film starts to fade, onClosed when it is gone.
  ui::DialogCallback onCreate, onShow, onShowed, onClosing;
  std::function<void()> onClose, onClosed;

  static ui::DialogOptions defaults();
};

class MessageDialog : public engine::Group, public DialogHandle {
 public:
  std::shared_ptr<ui::Dialog> dialog;
  std::shared_ptr<FilmRect> filmRect;
  BackHandlerToken backKey = 0;

  void show() override;
  // Closes with the animation, then done.
  void closeDialog(std::function<void()> done = {}) override;
  // At once, without the animation or the close callbacks; the film goes at
  // once too unless keepFilm.
  void removeDialog(bool keepFilm = false) override;
  void disableButtons() override;
  void enableButtons() override;
  void setTop(double y) override;
  std::shared_ptr<engine::DisplayObject> view() override { return dialog; }
  bool isClosing() const { return closing_; }

 private:
  friend std::shared_ptr<MessageDialog> ShowMessageDialog(MessageDialogOptions o);
  bool closing_ = false;
};

std::shared_ptr<MessageDialog> ShowMessageDialog(MessageDialogOptions o);
// The libraries' request (hooks::dialogs().showMessageDialog) as a message dialog.
std::shared_ptr<DialogHandle> ShowMessageDialogFor(const MessageDialogRequest& r);

// The exit dialog: its first button leaves the app, the second closes it; a
// back press while it shows leaves the app.
std::shared_ptr<MessageDialog> ShowExitDialogNow();
std::shared_ptr<MessageDialog> ShowNetworkErrorDialogNow(std::function<void()> onClosed = {});

struct LanguageDialogOptions {
  bool keepDialog = false;   // a flag starts the demo and the picker stays
  bool noCloseButton = false;
  std::function<void(const std::string& key)> onFlagClick;  // replaces the demo
  std::function<void()> beforeChangeScene;
  ui::DialogCallback onShow, onClosing;
  std::function<void()> onClosed;
};
// The writing demo's language picker: seven flags; a flag starts the writing
// game on its sample character in a loop ("rn" a random one of the six).
std::shared_ptr<MessageDialog> ShowLanguageDialog(LanguageDialogOptions o);
// The writing game's parameters for the flag key ("rn" draws with rnd(1..6)).
std::string LanguageDemoParams(const std::string& key, const std::function<int(int, int)>& rnd);

struct FacebookConnectOptions {
  std::function<void()> onComplete;  // 2600 ms after a successful connection
  std::function<void()> onCancel;    // 500 ms after "not now"
  std::function<void()> onClosed;    // when the dialog (and any network error dialog after it) has closed
  std::function<void()> onOK;        // at once when the player joins, while the connection runs
  std::optional<double> yIndicator;  // the indicator's height while connecting
};
// Offers the social connection; marks the player as asked and saves.
void ShowFacebookConnectDialog(FacebookConnectOptions o = {});

struct ParentGateCallbacks {
  std::function<void()> onFail, onCancel;
  bool onFilm = false;  // the caller shows a film already
};
void ShowParentGate(std::function<void()> onSuccess, ParentGateCallbacks o = {});
// A gate still showing (or closing) when its screen is left goes at once,
// with nothing of it left running.
void CancelShownParentGate();
// The lock popup with the points still needed, over a touch-taking black sheet.
void ShowLockPopupNow(double points);

}  // namespace shell
