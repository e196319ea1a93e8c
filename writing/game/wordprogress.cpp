/*
 * Draws a word twice, faded and then at full strength on top, and shows progress by cutting the
 * upper text to its first characters. completeIndex is the one count of progress, and rerender
 * turns it into what is seen for push, the blink, complete and reset. The blink timer and the
 * delayed count of a burst hold weak references, so neither keeps the strip alive.
 */
#include "writing/game/wordprogress.h"

#include "engine/core/runtime.h"
#include "modules/common/layout.h"
#include "modules/common/safe.h"
#include "modules/script/utf8.h"
#include "modules/common/vutils_display.h"
#include "ui/common.h"

namespace wordprogress {

namespace {
using engine::kit;
}  // namespace

std::shared_ptr<WordProgress> New(const Options& o) {
  auto g = std::make_shared<WordProgress>();
  g->name = "wordprogress";
  g->text = o.text;
  g->wordLength = GetLength(o.text);
  g->background = ui::Picture(BACKGROUND, 480, 140);
  g->insert(g->background);

  g->bgText = NewThaiText(o.text, 0, 0, o.font, FONT_SIZE);
  g->insert(g->bgText);
  g->bgText->setFillColor(ConvHexColorRGBA(o.color));
  g->bgText->setAlpha(0.5);
  vutils::autoResize(*g->bgText, g->background->width() * 0.8);

  // The written part: the same text, size and scale, in the text's own
  // colour, over the faded word from its top-left corner.
  g->doneText = NewThaiText(o.text, 0, 0, o.font, FONT_SIZE);
  g->insert(g->doneText);
  g->doneText->setAnchor(0, 0);
  g->doneText->setXScale(g->bgText->xScale()), g->doneText->setYScale(g->bgText->yScale());
  // Hidden until the first rerender, because at this point it still holds the whole word.
  g->doneText->setVisible(false);

  g->setAnchorChildren(true);
  g->setPosition(o.x, o.y);
  return g;
}

WordProgress::~WordProgress() {
  if (!engine::Runtime::hasCurrent()) return;
  SafeCancel(timer);
  SafeCancel(burst_);
}

void WordProgress::rerender(int n) {
  if (n < 0) n = completeIndex;
  doneText->setText(SubToIndex(text, n));
  // The cut text is pinned to the faded word's top-left corner, taken through bgText's matrix so
  // that its scale and anchor are accounted for.
  engine::Bounds b = bgText->localBounds();
  engine::Point topLeft = bgText->localMatrix().apply(b.xMin, b.yMin);
  doneText->setPosition(topLeft.x, topLeft.y);
  doneText->setVisible(true);
  doneText->setAlpha(1);
}

void WordProgress::push(bool withBurst, bool noBlink) {
  if (!withBurst) {
    if (completeIndex < wordLength) {
      ++completeIndex;
      rerender();
    }
    return;
  }
  stop();
  rerender(completeIndex + 1);
  std::weak_ptr<WordProgress> self = std::static_pointer_cast<WordProgress>(shared_from_this());
  SafeCancel(burst_);
  burst_ = kit().performWithDelay(BLINK_MS, [self, noBlink] {
    auto g = self.lock();
    // The count can change during the delay: after complete it already equals wordLength, and one
    // more would pass the end.
    if (!g || g->completeIndex >= g->wordLength) return;
    ++g->completeIndex;
    if (noBlink) return;  // what shows already matches the count
    g->rerender();
    g->animate();
  });
}

void WordProgress::animate() {
  if (completeIndex >= wordLength) return;
  SafeCancel(timer);
  blinkMade_ = true;
  std::weak_ptr<WordProgress> self = std::static_pointer_cast<WordProgress>(shared_from_this());
  timer = kit().performWithDelay(
      BLINK_MS,
      [self](engine::TimerEvent& e) {
        auto g = self.lock();
        if (!g || g->isRemoved()) return;
        // Ticks count from 1: with completeIndex 2, tick 1 shows three characters, tick 2 shows
        // two, tick 3 three again. The index is read at each tick, so a plain push moves the blink
        // along.
        g->rerender(e.count % 2 == 1 ? g->completeIndex + 1 : g->completeIndex);
      },
      0);
}

void WordProgress::stop() {
  // Before the first animate there is no blink to undo, and rerender would reveal doneText too
  // early.
  if (!blinkMade_) return;
  SafeCancel(timer);
  rerender();
}

void WordProgress::complete() {
  completeIndex = wordLength;
  rerender();
}

void WordProgress::reset(int n) {
  stop();
  completeIndex = n;
  rerender();
}

}  // namespace wordprogress
