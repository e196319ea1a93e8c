#pragma once
// The quest diary: a picture dialog listing the player's quests, one row
// each, with a progress box and a reward button. The quests have no progress
// yet: every box shows the same text and every reward button is off.
//
//   auto d = online::diaryquest::New({.onClose = [] { ... }});
//   d->show(false, {.forceScale = true});   // fits the phones too
//
// The film and the back key close it; it swallows every touch on it.

#include <functional>
#include <memory>

#include "ui/vbutton.h"
#include "ui/vimagedialog.h"

namespace online::diaryquest {

struct Options {
  std::function<void()> onClose{}, onShow{};
};

std::shared_ptr<ui::ImageDialog> New(Options o = {});
// The reward buttons' handler: the row number to the debug log.
void onRewardButton(ui::ButtonEvent& e);

}  // namespace online::diaryquest
