#pragma once
// What every sharing path of the social library has in common: the one
// parental-gate rule, the refused-word test of a text before it is posted,
// the social login, and the player pictures of the social network.

#include <functional>
#include <memory>
#include <string>

#include "foundation/hooks/dialogs.h"
#include "foundation/hooks/social.h"

namespace engine {
class Group;
class Image;
}  // namespace engine
class ThaiText;

namespace social {

// Every login, post and invitation passes the parental gate first. One rule:
// only an Android device with NO_PARENT_GATE set goes through at once;
// otherwise the gate (hooks::dialogs().showParentGateOr, else showParentGate) runs
// onSuccess when passed and onNotPassed when failed or cancelled. Without a
// gate the way stays closed: onNotPassed on a later frame.
void BehindParentGate(std::function<void()> onSuccess, std::function<void()> onNotPassed = {});

// True when the text may be posted: the refused-word filter finds nothing
// in it (a blank or empty text is refused by the filter too).
bool MayBePosted(const std::string& text);
// The refusal under a refused text, in the language of the game.
std::string RefusedWordText();

// The social login: hooks::social().facebookLogin when installed, else through the
// wrapper (with the permission to publish, then "me"), given up after the
// setting TIMEOUT_MSEC with onError. A social id that is not all digits is
// passed on empty.
void SocialLogin(const SocialLoginRequest& r);

// Limit of a player picture's bytes.
inline constexpr std::size_t kMaxPictureBytes = std::size_t{2} << 20;

// The player picture of a social id, cached in the documents directory as
// the id followed by ".jpg": the cached file when it decodes, else asked of
// the picture endpoint (the setting "socialPicture", else "social"): "/",
// the id, "/picture" with type and redirect=false answers the picture's
// address, which is taken only over https (http only on loopback, as every
// address of the engine), fetched up to kMaxPictureBytes and kept only when
// it decodes. fn(picture, fetched): null when there is none; always on a
// later frame or later. Ids that are not all digits fetch nothing.
void LoadSocialPicture(const std::string& id, const std::string& type,
                       std::function<void(std::shared_ptr<engine::Image>, bool fetched)> fn);

// A Thai text with its top-left corner at (x, y) in parent, in the colour (0..1).
std::shared_ptr<ThaiText> PlacedText(engine::Group& parent, const std::string& s, const std::string& font, double size,
                                     double x, double y, double r = 0, double g = 0, double b = 0);

// A function run on the next frame (at once without a runtime).
void Later(std::function<void()> fn);

}  // namespace social
