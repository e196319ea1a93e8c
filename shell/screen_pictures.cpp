/*
 * Works out picture names by language and lists the pictures and sounds the screens need.
 * ScreenResources passes the language-dependent names through ForLanguage once for Thai and once
 * for English, so its list does not depend on the language in use.
 */
#include "shell/screen_pictures.h"

#include "foundation/constants.h"

namespace shell::pictures {

// Puts a "2" before the last four characters for English: "logo.png" becomes "logo2.png". The name
// must therefore end in a dot and three letters. Names of four characters or fewer come back
// unchanged.
std::string ForLanguage(const char* thaiName, Language language) {
  const std::string_view s = thaiName;
  if (language != Language::English || s.size() <= 4) return std::string(s);
  return std::string(s.substr(0, s.size() - 4)) + "2" + std::string(s.substr(s.size() - 4));
}

std::vector<std::string> ScreenResources() {
  std::vector<std::string> out;
  for (const char* code : kFlagCodes) out.push_back(std::string("images/flags/") + code + ".png");
  for (const char* p : kPartnerLogos) out.emplace_back(p);
  for (const char* p : {kMakerLogo, kLoadingBackground, kLoadingBackgroundTablet, kTabletBackground, kKindleBackground,
                        kSettingsButton, kHelpButton, kCloseButton, kLikeButton, kRateButton, kRatePicture,
                        kRateStoreBadge, kStarIcon, kCoinIcon, kDownArrow,
                        kSettingBackground, kOverlayButton, kOptionArrow, kOptionMask, kNetworkIcon})
    out.emplace_back(p);
  for (Language l : {Language::Thai, Language::English}) {
    for (const char* p : kRow) out.push_back(ForLanguage(p, l));
    for (const char* p : {kBigLogo, kMediumLogo, kTouchSign, kRankingButton, kConnectButton, kInstruction})
      out.push_back(ForLanguage(p, l));
  }
  for (int sound : {MENU_BGM, WINK_SOUND, MENU_POP_SOUND}) out.emplace_back(*SoundFile(sound));
  return out;
}

}  // namespace shell::pictures
