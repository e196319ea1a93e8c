#pragma once
// The pictures and sounds the start screens, the main menu and its panels
// name, in one place: the screens build their paths from these, and the
// resource test checks every one of them against the resource pack.
//
// A picture with words exists once per language: the name below is the
// Thai one; the English one has "2" before ".png" (ForLanguage).

#include <string>
#include <vector>

#include "foundation/language.h"

namespace shell::pictures {

// --- start screens --------------------------------------------------------------
inline constexpr const char* kFlagCodes[] = {"th", "en"};  // "images/flags/" + code + ".png"
inline constexpr const char* kMakerLogo = "images/tollbrook.png";
inline constexpr const char* kPartnerLogos[] = {"images/partner-logo1.png", "images/partner-logo2.png"};
inline constexpr const char* kLoadingBackground = "images/loader/loadingbg.png";
inline constexpr const char* kLoadingBackgroundTablet = "images/loader/loadingbg@ipad.png";
inline constexpr const char* kBigLogo = "images/zozuzade-logo.png";  // per language

// --- main menu ------------------------------------------------------------------------
// The row, left to right: gallery, train, play, minigame, memorize (per language).
inline constexpr const char* kRow[] = {"images/menuscene/gallery-menu.png", "images/menuscene/menu-train.png",
                                       "images/menuscene/menu-play.png", "images/menuscene/minigame-menu.png",
                                       "images/menuscene/chant-menu.png"};
inline constexpr const char* kMediumLogo = "images/zozuzade-medium-logo.png";  // per language
inline constexpr const char* kTouchSign = "images/menuscene/touch-alert.png";  // per language
inline constexpr const char* kRankingButton = "images/menuscene/ranking-menu.png";  // per language
inline constexpr const char* kConnectButton = "images/menuscene/menu-connect.png";  // per language
inline constexpr const char* kInstruction = "images/instruction.png";  // per language
inline constexpr const char* kTabletBackground = "images/main-menu@ipad.png";
inline constexpr const char* kKindleBackground = "images/main-menu@kindle.png";
inline constexpr const char* kPhoneBackground = "images/main-menu@phone.png";  // the phones, cropped to fit
inline constexpr const char* kSettingsButton = "images/buttons/white-setting-button.png";
inline constexpr const char* kHelpButton = "images/buttons/white-help-button.png";
inline constexpr const char* kCloseButton = "images/buttons/white-close-btn.png";
inline constexpr const char* kLikeButton = "images/menuscene/like-button.png";
inline constexpr const char* kRateButton = "images/menuscene/rate-button.png";
inline constexpr const char* kRatePicture = "images/menuscene/rate-zozuzade.png";
inline constexpr const char* kRateStoreBadge = "images/rate-google.png";  // under it on Android
inline constexpr const char* kStarIcon = "images/star-16.png";
inline constexpr const char* kCoinIcon = "images/coins-16.png";
inline constexpr const char* kDownArrow = "images/down-arrow.png";  // the what's-new notice scrolls

// --- settings panel -------------------------------------------------------------------
inline constexpr const char* kSettingBackground = "images/setting-bg.png";
inline constexpr const char* kOverlayButton = "images/buttons/white-benchmark-button.png";
inline constexpr const char* kOptionArrow = "images/buttons/forward-arrow.png";
inline constexpr const char* kOptionMask = "images/gallery-menu-mask.png";
inline constexpr const char* kNetworkIcon = "images/network-icon.png";

// The name of a per-language picture in that language.
std::string ForLanguage(const char* thaiName, Language language);

// Every picture above (per-language ones in both languages) and the files
// of the sounds these screens play (the menu song, the wink, the pop).
std::vector<std::string> ScreenResources();

}  // namespace shell::pictures
