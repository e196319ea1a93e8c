#pragma once
// The social tests' world: a harness on the virtual clock, the scripted
// graph peer (which also answers the online test), the runtime's HTTP
// client, the wrapper on the engine's social client, the game entry's
// message dialogs made from the widget kit's vdialog, and a parental gate
// that passes or not.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/backend/software_renderer.h"
#include "engine/display/shapes.h"
#include "engine/io/files.h"
#include "engine/net/http.h"
#include "engine/services/social.h"
#include "foundation/config.h"
#include "foundation/gametext.h"
#include "foundation/global.h"
#include "foundation/hooks/dialogs.h"
#include "foundation/hooks/net.h"
#include "modules/common/network.h"
#include "social/lib_facebook.h"
#include "tests/support/graph_peer.h"
#include "tests/support/harness.h"
#include "ui/vdialog.h"

namespace social_test {

// ShowMessageDialog as the game entry makes it, on ui::vdialog.
class KitDialog : public DialogHandle {
 public:
  std::weak_ptr<ui::Dialog> dialog;
  std::weak_ptr<engine::DisplayObject> film;
  std::weak_ptr<engine::Group> holder;  // scales the dialog on small screens
  double scale = 1;
  MessageDialogRequest request;
  bool removed = false, closed = false;

  void show() override {
    if (auto d = dialog.lock()) d->show();
  }
  void closeDialog(std::function<void()> done) override {
    if (auto d = dialog.lock()) d->close(std::move(done));
  }
  void removeDialog(bool) override {
    removed = true;
    if (auto d = dialog.lock()) d->hardClose(true);
    if (auto f = film.lock()) f->removeSelf();
    if (auto g = holder.lock()) g->removeSelf();
  }
  void disableButtons() override {
    if (auto d = dialog.lock()) d->disableButtons();
  }
  void enableButtons() override {
    if (auto d = dialog.lock()) d->enableButtons();
  }
  void setTop(double y) override {
    auto d = dialog.lock();
    auto g = holder.lock();
    if (d && g) d->setY((y - g->y()) / scale + d->borderRect->height() / 2 + 6);
  }
  std::shared_ptr<engine::DisplayObject> view() override { return dialog.lock(); }
  void setContent(const std::string& m, const std::string& icon) override {
    if (auto d = dialog.lock()) d->setContent(m, icon);
  }
  void startBlinkIcon() override {
    if (auto d = dialog.lock()) d->startBlinkIcon();
  }
  void stopBlinkIcon() override {
    if (auto d = dialog.lock()) d->stopBlinkIcon();
  }
  void hide() override {
    if (auto d = dialog.lock()) d->hide();
  }
  bool onScreen() const {
    auto d = dialog.lock();
    return d && d->parent() && d->isVisible() && !removed && !closed;
  }
};

inline std::shared_ptr<KitDialog> makeKitDialog(engine::Stage& stage, const MessageDialogRequest& r) {
  auto h = std::make_shared<KitDialog>();
  h->request = r;
  std::weak_ptr<KitDialog> wh = h;
  ui::DialogOptions o;
  o.title = r.title.empty() && r.titleIcon.empty() ? std::string("ข้อความจากระบบ") : r.title;
  o.titleIcon = r.titleIcon;
  if (r.body) o.body = r.body;
  else o.message = r.message;
  o.messageIcon = r.messageIcon;
  o.iconAlign = "middle";
  o.labels = r.labels.empty() ? std::vector<std::string>{std::string(Tx(BUTTON_CLOSE, Global().language))} : r.labels;
  o.width = r.width;
  o.height = r.height;
  if (!r.buttonAlignment.empty()) o.buttonAlignment = r.buttonAlignment;
  o.xBodyShift = r.xBodyShift.value_or(0);
  o.yBodyShift = r.yBodyShift.value_or(0);
  o.enableShadow = r.enableShadow.value_or(true);
  o.noButton = r.noButton;
  o.noCloseButton = r.noCloseButton;
  o.listener = [wh, r](ui::DialogEvent& e) {
    auto self = wh.lock();
    if (!self) return;
    if (r.listener) r.listener(e.index, *self);
    else self->closeDialog({});
  };
  o.onShow = [wh, r](ui::DialogEvent&) {
    if (auto self = wh.lock(); self && r.onShow) r.onShow(*self);
  };
  o.onShowed = [wh, r](ui::DialogEvent&) {
    if (auto self = wh.lock(); self && r.onShowed) r.onShowed(*self);
  };
  o.onClosing = [r](ui::DialogEvent&) {
    if (r.onClosing) r.onClosing();
  };
  o.onClose = [wh, r](ui::Dialog* d) {
    auto self = wh.lock();
    if (!d || !self) return;  // removed at once: no callbacks
    self->closed = true;
    if (auto f = self->film.lock()) f->removeSelf();
    if (r.onClose) r.onClose();
  };
  if (!r.noFilm) {
    auto& rt = engine::Runtime::current();
    auto film = std::make_shared<engine::Rect>(rt.contentWidth(), rt.contentHeight());
    film->setFillColor(0, 0, 0, 0.7);
    film->setPosition(rt.contentWidth() / 2.0, rt.contentHeight() / 2.0);
    film->addEventListener("touch", [](engine::Event&) { return true; });
    stage.insert(film);
    h->film = film;
  }
  auto d = ui::vdialog::New(o);
  // Small screens get the dialog scaled to fit, about the screen's centre.
  auto& rt = engine::Runtime::current();
  const double cw = rt.contentWidth(), ch = rt.contentHeight();
  const double k = std::min(1.0, (cw - 16) / (d->borderRect->width() + 12));
  auto holder = std::make_shared<engine::Group>();
  holder->setXScale(k);
  holder->setYScale(k);
  holder->setPosition(cw / 2 * (1 - k), ch / 2 * (1 - k));
  stage.insert(holder);
  holder->insert(d);
  h->holder = holder;
  h->scale = k;
  h->dialog = d;
  if (!r.showLater) d->show();
  return h;
}

// The tablet, phone and tall phone shapes (landscape, as the game runs) in
// Thai and English, each with a pixel renderer; tag names the pictures ("phone-th").
inline void forEveryScreen(
    const std::function<void(testing_support::HarnessOptions, Language, const std::string& tag)>& fn) {
  struct Shape {
    const char* name;
    int w, h;
  };
  for (const Shape& d : {Shape{"tablet", 1024, 768}, Shape{"phone", 568, 320}, Shape{"tallphone", 780, 360}})
    for (Language lang : {Language::Thai, Language::English}) {
      testing_support::HarnessOptions o;
      o.width = d.w;
      o.height = d.h;
      o.renderer = std::make_unique<engine::SoftwareRenderer>(d.w, d.h);
      fn(std::move(o), lang, std::string(d.name) + (lang == Language::Thai ? "-th" : "-en"));
    }
}

// A plain sky-blue backdrop over the whole content area.
inline void backdrop(engine::Stage& stage) {
  auto& rt = engine::Runtime::current();
  auto bg = std::make_shared<engine::Rect>(rt.contentWidth(), rt.contentHeight());
  bg->setAnchor(0, 0);
  bg->setFillColor(0.4, 0.75, 0.95);
  stage.insert(bg);
}

struct SocialWorld {
  testing_support::Harness h;
  testing_support::GraphPeer peer;
  engine::net::Http http{h.rt()};
  std::vector<std::shared_ptr<KitDialog>> dialogs;
  int gates = 0;
  bool gatePasses = true;

  explicit SocialWorld(testing_support::HarnessOptions o = {}, Language lang = Language::Thai) : h(std::move(o)) {
    ResetGlobal();
    Global().language = lang;
    Global().settings.language = lang;
    hooks::net().http = &http;
    SetNetworkHttp(&http);
    AppConfig c;
    c.ONLINE_TEST_URL = peer.url("/online");
    SetConfig(c);
    peer.on("GET", "/online", testing_support::Reply{200, "ok"});
    peer.pointClient();
    lib_facebook::installWrapper(
        std::make_shared<lib_facebook::Wrapper>(std::make_shared<engine::services::HttpSocial>(h.rt(), http)));
    hooks::dialogs().showMessageDialog = [this](const MessageDialogRequest& r) {
      auto d = makeKitDialog(h.stage(), r);
      dialogs.push_back(d);
      return d;
    };
    hooks::dialogs().showParentGateOr = [this](std::function<void()> ok, std::function<void()> no) {
      ++gates;
      if (auto next = gatePasses ? ok : no) h.rt().post(std::move(next));  // a caller may give no way back
    };
  }
  ~SocialWorld() {
    lib_facebook::installWrapper(nullptr);
    SetNetworkHttp(nullptr);
    SetConfig(AppConfig{});
    ResetGlobal();
  }

  // Moves the virtual clock by ms, frame by frame, letting every network
  // exchange finish before each frame (real time only waits for the peer).
  void run(double ms) {
    const double end = h.rt().getTimer() + ms;
    while (h.rt().getTimer() < end) {
      h.pollUntil([&] { return http.pendingCount() == 0; });
      h.frame();
    }
    h.pollUntil([&] { return http.pendingCount() == 0; });
  }
  // The dialogs on screen now, oldest first.
  std::vector<std::shared_ptr<KitDialog>> shown() const {
    std::vector<std::shared_ptr<KitDialog>> out;
    for (auto& d : dialogs)
      if (d->onScreen()) out.push_back(d);
    return out;
  }
  std::shared_ptr<KitDialog> top() const {
    auto s = shown();
    return s.empty() ? nullptr : s.back();
  }
  // Taps button i (from 1) of the dialog.
  void press(const std::shared_ptr<KitDialog>& d, int i) {
    auto dlg = d->dialog.lock();
    ASSERT_TRUE(dlg);
    ASSERT_GE(int(dlg->buttons.size()), i);
    auto b = dlg->buttons[i - 1]->contentBounds();
    h.tap((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
  }
};

}  // namespace social_test
