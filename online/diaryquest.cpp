/*
 * Builds the quest dialog in one pass and returns it unshown, leaving the caller to show it. Title
 * and icon go straight into the dialog, while the heading and rows share one group with its own
 * origin, inserted last. Texts and the title picture follow the language read at the time of the
 * call, so an open dialog keeps its language until a new one is made. A picture that cannot be
 * made is skipped along with whatever is placed relative to it.
 */
#include "online/diaryquest.h"

#include "engine/core/runtime.h"
#include "engine/display/image.h"
#include "engine/display/text.h"
#include "foundation/constants.h"
#include "foundation/gametext.h"
#include "foundation/global.h"
#include "foundation/hooks/log.h"
#include "foundation/hooks/texts.h"
#include "modules/common/layout.h"
#include "modules/script/thai_text.h"
#include "modules/common/touch.h"
#include "modules/common/utils.h"
#include "modules/common/vutils_display.h"

namespace online::diaryquest {

namespace {
constexpr const char* kAccent = "f49ac1";
// Row centres are relative to the list group: the third row (k = 2) is at 2 * 42 + 26 = 110, which
// is 185 in the dialog.
constexpr double kListX = 25, kListY = 75, kRowGap = 42, kFirstRow = 26;
}  // namespace

void onRewardButton(ui::ButtonEvent& e) {
  dbg("quest reward button " + std::string(e.button ? e.button->name : ""));
}

std::shared_ptr<ui::ImageDialog> New(Options o) {
  ui::ImageDialogOptions io;
  io.background = "images/diaryquest/bg.png";
  io.padding = 15;
  io.onOkButton = true;  // no OK button
  io.closeBtnSrc = "images/leaderboard/close-button.png";
  io.onShowed = o.onShow;
  io.onClosed = o.onClose;
  auto d = ui::VImageDialog::New(io);
  d->name = "questDiary";
  const double w = d->background->width();
  const Language lang = Global().language;

  auto title = engine::Image::make("images/diaryquest/title" + utils::getLSuffix() + ".png");
  if (title) {
    title->setAnchor(0.5, 0);
    title->setPosition(w / 2, 25);
    d->insert(title);
    if (auto icon = engine::Image::make("images/diaryquest/icon.png")) {
      icon->setAnchor(1, 0);
      // The title is anchored at its top centre, so x minus half its width is its left edge; the
      // icon ends 10 short of that.
      icon->setPosition(title->x() - title->width() / 2 - 10, 30);
      d->insert(icon);
    }
  }
  const auto& quests = Tx(QUEST_TEXTS, lang);
  auto list = engine::Group::make();
  list->setPosition(kListX, kListY);
  std::shared_ptr<engine::DisplayObject> firstBox;
  for (std::size_t k = 0; k < quests.size(); ++k) {
    const double y = k * kRowGap + kFirstRow;
    auto box = engine::Image::make("images/diaryquest/progress-bg.png");
    if (box) {
      box->setAnchor(0, 0.5);
      box->setPosition(0, y);
      list->insert(box);
      if (!firstBox) firstBox = box;
      auto pct = NewText("12%", SECONARY_FONT(), 32);
      pct->setFillColor(ConvHexColorRGBA(kAccent));
      pct->setPosition(box->width() / 2, y);
      list->insert(pct);
    }
    auto q = NewThaiText(quests[k], 100, y, SECONARY_FONT(), 36);
    q->setAnchor(0, 0.5);
    q->setPosition(100, y);
    q->setFillColor(ConvHexColorRGBA("333333"));
    // 305 units from x = 100 end at 405, 70 short of the button column at 475.
    vutils::autoResize(*q, 475 - 100 - 70);
    list->insert(q);
    ui::ButtonOptions bo;
    bo.bodyImage = "images/diaryquest/reward-button.png";
    bo.downForce = 2;
    bo.onRelease = onRewardButton;
    auto b = ui::vbutton::New(bo);
    b->name = std::to_string(k + 1);  // the row number
    auto cap = NewText(std::string(Tx(QUEST_BUTTON_TEXT, lang)), SECONARY_FONT(), 28);
    cap->setFillColor(ConvHexColorRGBA(kAccent));
    cap->setPosition(14, 3);
    // The caption is centred 14 right of the button's middle, so the room is twice the distance to
    // the right edge, less 10 a side: a button 120 wide gives 2 * (60 - 14) - 20 = 72.
    vutils::autoResize(*cap, 2 * (b->width() / 2 - 14) - 20);  // clear of the coin and the edge
    b->insert(cap);
    b->setPosition(475 + b->width() / 2, y);
    // No quest has progress yet: every reward button is off.
    b->disable(true);
    b->setAlpha(0.5);
    list->insert(b);
  }
  if (firstBox) {
    auto heading = NewText(std::string(Tx(QUEST_PROGRESS_TEXT, lang)), SECONARY_FONT(), 36);
    heading->setFillColor(ConvHexColorRGBA("333333"));
    heading->setAnchor(0, 1);
    // Anchored by its bottom edge, the heading rests on the top of the first box; a box 30 high
    // puts it at 26 - 15 = 11.
    heading->setPosition(0, firstBox->y() - firstBox->height() / 2);
    vutils::autoResize(*heading, firstBox->width());
    list->insert(heading);
  }
  d->insert(list);
  setThroughTouchPrevent(*d);
  return d;
}

}  // namespace online::diaryquest
