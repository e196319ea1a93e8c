/*
 * Keeps the debug log as one growing string and shows its tail in a label over a dimming film.
 * Messages arrive from the debug hook and from unhandled errors, are redacted and numbered in log,
 * and then refresh picks the part that fits the screen. A single instance lives in slot, and its
 * hook and listeners hold plain pointers to it, so the destructor has to detach them.
 */
#include "foundation/debugger.h"

#include <algorithm>

#include "engine/core/runtime.h"
#include "engine/display/shapes.h"
#include "engine/display/text.h"
#include "engine/scene/layers.h"
#include "foundation/debug_console.h"
#include "foundation/device.h"
#include "foundation/hooks/log.h"

namespace {
std::unique_ptr<Debugger>& slot() {
  static std::unique_ptr<Debugger> d;
  return d;
}
}  // namespace

Debugger& Debugger::load() {
  // The constructor is private, so std::make_unique could not call it.
  if (!slot()) slot().reset(new Debugger());
  return *slot();
}

Debugger* Debugger::loaded() { return slot().get(); }

void Debugger::unload() { slot().reset(); }

Debugger::Debugger() {
  engine::Runtime& rt = engine::rt();
  const double W = rt.contentWidth(), H = rt.contentHeight();
  auto& top = engine::topLayer(rt.stage());
  film = engine::Rect::make(W, H);
  film->setFillColor(0, 0, 0);
  film->setAlpha(0.5);
  film->setPosition(W / 2, H / 2);
  film->name = "debugger.film";
  top.insert(film);
  label = engine::Text::make("", "", kFontSize);
  label->setFillColor(1, 1, 1);
  label->setAnchor(0, 1);
  label->name = "debugger.text";
  top.insert(label);
  refresh();
  frameId_ = rt.addEnterFrame([this](engine::FrameEvent&) {
    // The film comes forward first and the label second, so the text stays above the film.
    film->toFront();
    label->toFront();
  });
  errorId_ = rt.addEventListener("unhandledError", [this](engine::Event& e) {
    if (auto* err = dynamic_cast<engine::ErrorEvent*>(&e)) log(err->errorMessage);
    return false;  // logged, not handled
  });
  hooks::log().dbg = [this](const std::string& m) { log(m); };
}

Debugger::~Debugger() {
  if (engine::Runtime::hasCurrent()) {
    engine::rt().removeEnterFrame(frameId_);
    engine::rt().removeEventListener(errorId_);
  }
  if (film) film->removeSelf();
  if (label) label->removeSelf();
  hooks::log().dbg = nullptr;
}

void Debugger::log(const std::string& message) {
  const std::string line = "\n " + std::to_string(++count_) + " | " + debugger::Redact(message) + " ";
  text_ += line;
  // Breaks inside the message count too, so a message of two lines uses two of the kept lines but
  // one number.
  breaks_ += static_cast<std::size_t>(std::count(line.begin(), line.end(), '\n'));
  if (breaks_ > kKeptLines) {
    // Drop whole lines from the front: text_ starts with a break, so cut
    // just before the (breaks_ - kKeptLines + 1)-th one.
    std::size_t at = 0;
    // With 502 breaks, drop starts at 2 and the search, starting past the leading break, stops at
    // the third; erasing before it leaves 500.
    for (std::size_t drop = breaks_ - kKeptLines; drop > 0; --drop) at = text_.find('\n', at + 1);
    text_.erase(0, at);
    breaks_ = kKeptLines;
  }
  refresh();
}

void Debugger::clear() {
  text_.clear();
  breaks_ = 0;
  count_ = 0;
  refresh();
}

// Only the newest lines that fit above the bottom edge are drawn.
void Debugger::refresh() {
  if (!label || !engine::Runtime::hasCurrent()) return;
  const ContentRect& cb = ContentBounds();
  const double H = engine::rt().contentHeight();
  const double left = cb.width > 0 ? cb.left : 0, bottom = cb.height > 0 ? cb.bottom : H;
  // A line is taken as 1.25 times the font size, 22.5 px, so a height of 768 fits 34 lines. At
  // least one is shown.
  const std::size_t fit = static_cast<std::size_t>(std::max(1.0, H / (kFontSize * 1.25)));
  std::size_t at = text_.size(), lines = 0;
  while (at > 0 && lines < fit) {
    // Walks backwards one break at a time, so the cost depends on the lines shown, not on the
    // length of the log.
    at = text_.rfind('\n', at - 1);
    if (at == std::string::npos) {
      at = 0;
      break;
    }
    ++lines;
  }
  std::string shown = text_.substr(at);
  // Without this the leading break would show as a blank first line.
  if (!shown.empty() && shown[0] == '\n') shown.erase(0, 1);
  label->setText(shown);
  label->setPosition(left + 4, bottom - 4);
}

void Debugger::setShown(bool on) {
  if (film) film->setVisible(on);
  if (label) label->setVisible(on);
}

// The film stands for both objects, as setShown switches them together.
bool Debugger::shown() const { return film && film->isVisible(); }

void ToggleDebug() {
  if (auto* d = Debugger::loaded()) d->toggle();
}
