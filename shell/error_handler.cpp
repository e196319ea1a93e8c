#include "shell/error_handler.h"

#include <cstdio>
#include <cstdlib>

#include "engine/core/runtime.h"
#include "engine/io/files.h"
#include "engine/scene/old_scene_manager.h"
#include "engine/services/social.h"
#include "foundation/config.h"
#include "foundation/gametext.h"
#include "foundation/global.h"
#include "foundation/hooks/entry.h"
#include "online/server_helper.h"
#include "shell/message_dialogs.h"
#include "shell/shell_state.h"
#include "shell/stand_ins.h"

namespace shell {

namespace {

void replaceAll(std::string& s, const std::string& what, const std::string& with) {
  if (what.empty()) return;
  for (std::size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + with.size()))
    s.replace(at, what.size(), with);
}

void reportAndExit() {
  auto& s = Shell();
  if (s.exitScheduled) return;
  s.exitScheduled = true;
  if (Config().REPORT_ERROR && hooks::entry().reportError) {
    const std::string location = Global().storyboard ? Global().storyboard->currentName() : "";
    hooks::entry().reportError(ScrubReport(s.ErrorMsg), location);
  }
  engine::rt().timers().performWithDelay(33, [] { Exit(); });
}

void errorDialogClosed() {
  auto& st = Shell();
  st.ErrorDialogNums -= 1;
  if (st.ErrorDialogNums <= 0 || st.ErrorDialogNums > 2) reportAndExit();
}

// Cancelling the kit stops the red dialogs already open wherever their
// animations were: one still zooming in would stay invisible and take no
// tap, one shrinking would never close (and the app never leave). They are
// brought to their end at once: open ones at full size, closing ones closed.
void settleErrorDialogs() {
  auto& st = Shell();
  for (auto& weak : st.errorDialogs) {
    auto d = weak.lock();
    if (!d || d->isRemoved()) continue;
    if (d->isClosing()) {
      d->removeDialog();
      errorDialogClosed();
      continue;
    }
    d->dialog->setXScale(1);
    d->dialog->setYScale(1);
    d->dialog->setAlpha(1);
    if (d->filmRect->isVisible()) d->filmRect->setAlpha(0.7);
  }
}

}  // namespace

std::string ScrubSecrets(const std::string& message) {
  std::string out = message;
  const AppConfig& c = Config();
  for (const Secret* secret : {&c.APP_SECRET, &c.FB_ACCESS_TOKEN, &c.KEY_HASH, &c.ANALYTICS_KEY_ANDROID,
                               &c.ANALYTICS_KEY_APPLE, &c.ANALYTICS_KEY_TECH_DEMO_ANDROID, &c.AD_UNIT_BANNER, &c.AD_UNIT_INTERSTITIAL, &c.AD_UNIT_VIDEO,
                               &c.FTP_PASSWORD})
    replaceAll(out, secret->reveal(), "(hidden)");
  // The social network's access token of the present login, as the app
  // server's client keeps it and as the social client holds it.
  const auto& server = online::server();
  if (const auto& token = server.token()) replaceAll(out, *token, "(hidden)");
  if (server.social) replaceAll(out, server.social->accessToken(), "(hidden)");
  return out;
}

std::string ScrubReport(const std::string& message) {
  std::string out = ScrubSecrets(message);
  replaceAll(out, engine::io::documentsDir().string(), "<documents>");
  if (const char* home = std::getenv("HOME"); home && std::string(home).size() > 1) replaceAll(out, home, "~");
  if (const auto& p = Global().player; p && p->name && p->name->size() > 1) replaceAll(out, *p->name, "<player>");
  if (const auto& s = Global().settings.email; s && !s->empty()) replaceAll(out, *s, "<email>");
  if (out.size() > 4000) out.resize(4000);
  return out;
}

bool OnUnhandledError(const std::string& message) {
  auto& s = Shell();
  // The local line and the dialog never show a secret either.
  const std::string shown = ScrubSecrets(message);
  std::fprintf(stderr, "[ERROR] %s\n", shown.c_str());
  if (!s.ErrorMsg.empty()) s.ErrorMsg += "\n";
  s.ErrorMsg += message;
  engine::rt().kit().cancelAll();
  settleErrorDialogs();
  s.ErrorDialogNums += 1;

  MessageDialogOptions o;
  o.dialog.color = "ed1c24";
  o.dialog.title = std::string(Tx(EXCEPTION_TITLE, Global().settings.lang()));
  o.dialog.message = shown;
  o.dialog.messageIconObject = DialogIcon("images/error.png");
  o.dialog.labels = {std::string(Tx(BUTTON_CLOSE, Global().language))};
  o.dialog.buttonColor = "f4f4f4";
  o.dialog.buttonStrokeColor = "bcbcbc";
  o.onClose = errorDialogClosed;
  auto dialog = ShowMessageDialog(std::move(o));
  dialog->name = "errorDialog";
  s.errorDialogs.push_back(dialog);
  if (s.ErrorDialogNums > 3) reportAndExit();
  return true;
}

}  // namespace shell
