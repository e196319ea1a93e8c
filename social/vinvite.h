#pragma once
// vinvite: the small button in the bottom-right corner that invites the
// player's friends on the social network. A tap passes the parental gate
// (on unless the owner turns parentCheck off), logs in through the wrapper,
// opens the network's app-request dialog with a friendly invitation, and,
// when the reply names the request and at least one friend it went to,
// logs the analytics event and thanks the player.
//
// The module keeps the callbacks of the most recent New: every button of the
// module answers with those (onShow when the login starts, onCancel for a
// login that failed or was given up or a gate not passed, onClose otherwise).

#include <functional>
#include <memory>
#include <string>

#include "engine/display/display_object.h"
#include "engine/time/timers.h"
#include "foundation/gametext.h"
#include "foundation/language.h"
#include "ui/vbutton.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace vinvite {

// The invitation sent with the app-request dialog, in every language.
inline constexpr const char* INVITE_MESSAGE = "Example message.";

struct Options {
  std::function<void()> onShow, onClose, onCancel;
};

class InviteButton : public engine::Group {
 public:
  InviteButton() = default;
  ui::ButtonPtr button;
  std::shared_ptr<engine::Image> bgImage;
  std::shared_ptr<engine::Text> text;
  Language language = Language::Thai;
  bool isShowing = false;
  engine::Handle transition;
  bool parentCheck = true;  // a tap first passes the parental gate

  // Refits the caption to the game's language when it changed.
  void refresh();
  // Nothing while showing or while the player is not connected.
  void show(double delay = 0, double time = 200);
  void hide(double delay = 0, double time = 200);
  // What a release of the button does.
  void tap();

  void fitCaption();
};

std::shared_ptr<InviteButton> New(const Options& o = {});

}  // namespace vinvite
