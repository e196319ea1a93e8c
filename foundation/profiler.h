#pragma once
// The player-profile store of the older screens: typed getters and setters
// over the preference store (engine/prefs), each value written at once.
// Its keys are the one list of preference keys of the whole system (letter
// keys end in the decimal code point, minigame keys in the game id); the
// record files (foundation/records.h) are seeded from them on a first start.

#include <memory>
#include <optional>
#include <string>

#include "engine/prefs/prefs.h"
#include "foundation/checked_number.h"
#include "foundation/language.h"
#include "foundation/values.h"

class Profiler {
 public:
  explicit Profiler(std::shared_ptr<engine::prefs::Store> store) : store_(std::move(store)) {}
  engine::prefs::Store& store() { return *store_; }

  void set(const std::string& key, const engine::prefs::Value& v);
  // The stored value; def when the key is absent or holds false.
  engine::prefs::Value get(const std::string& key, const engine::prefs::Value& def = engine::prefs::Absent{});
  // The stored value as a number (a stored text is converted); def otherwise.
  double getNumber(const std::string& key, double def);
  std::optional<std::string> getText(const std::string& key);

  // Counts are stored as the numbers they are; a stored fraction is cut off.
  Stars getStars() { return countOf<Stars>(getNumber("stars", 0)); }
  void setStar(Stars v) { set("stars", static_cast<double>(v)); }
  Stars getRank();  // "ranks", else the stars
  void setRank(Stars v) { set("ranks", static_cast<double>(v)); }
  Coins getCoins() { return countOf<Coins>(getNumber("coins", 0)); }
  void setCoins(Coins v) { set("coins", static_cast<double>(v)); }
  void increaseCoins(Coins amount);  // capped at MAX_COINS
  void increaseStars(Stars amount);  // stars and earned stars, each capped at MAX_STARS
  void decreaseStars(Stars amount);  // not below 0; earned stars unchanged

  double getWriteAccuracy(LetterCode code) { return getNumber(numberedKey("s", code), 0); }
  void setWriteAccuracy(double accuracy, LetterCode code) { set(numberedKey("s", code), accuracy); }
  void setWriteAccuracyIfGreaterThan(double accuracy, LetterCode code);
  std::optional<std::string> getWriteData(LetterCode code) { return getText(numberedKey("p", code)); }
  void setWriteData(const std::string& strokeText, LetterCode code) { set(numberedKey("p", code), strokeText); }
  engine::prefs::Value getLetterShared(LetterCode code) { return get(numberedKey("f", code)); }
  void setLetterShared(LetterCode code, double value) { set(numberedKey("f", code), value); }
  double getWriteTime(LetterCode code) { return getNumber(numberedKey("t", code), 0); }
  void setWriteTime(double ms, LetterCode code) { set(numberedKey("t", code), ms); }

  double getMapIndex() { return getNumber("mapIndex", 1); }
  void setMapIndex(double v) { set("mapIndex", v); }
  double getBgmVolume() { return getNumber("bgmVolume", 80) / 100; }
  double getFxVolume() { return getNumber("fxVolume", 80) / 100; }
  engine::prefs::Value getFacebookId() { return get("FBID", 0.0); }
  void setFacebookId(const engine::prefs::Value& id) { set("FBID", id); }
  double getLocation() { return getNumber("writingLetterId", 3585); }
  void setLocation(LetterCode code) { set("writingLetterId", static_cast<double>(code)); }
  std::optional<std::string> getName() { return getText("playerName"); }
  void setName(const std::string& v) { set("playerName", v); }
  std::optional<std::string> getUserId() { return getText("UUID"); }
  void setUserId(const std::string& v) { set("UUID", v); }
  engine::prefs::Value getAvatarIndex() { return get("avatarIndex"); }
  void setAvatarIndex(double v) { set("avatarIndex", v); }
  bool isLoggedIn() { return truthy("isLoggedIn"); }
  // 1 sets it; nothing clears it.
  void setIsLoggedIn(bool on) { set("isLoggedIn", on ? engine::prefs::Value(1.0) : engine::prefs::Absent{}); }
  bool isJoinAsked() { return truthy("isJoinAsked"); }
  void setIsJoinAsked(double v) { set("isJoinAsked", v); }
  bool isRateAsked() { return truthy("isRateAsked"); }
  void setIsRateAsked(double v) { set("isRateAsked", v); }
  bool isAdShowed() { return truthy("isAdShowed"); }
  void setIsAdShowed(double v) { set("isAdShowed", v); }
  bool isSpeedBugFixed() { return truthy("isSpeedBugFixed"); }
  void setSpeedBugFixed() { set("isSpeedBugFixed", 1.0); }
  double getSensorDisplayMode() { return getNumber("displayMode", 3); }
  void setSensorDisplayMode(double v) { set("displayMode", v); }
  // Stored as the game numbers it (1 Thai, 2 English); Thai when absent or another number.
  Language getLanguage() { return kGameLanguageNumbers.decode(getNumber("language", 1)).value_or(Language::Thai); }
  void setLanguage(Language l) { set("language", static_cast<double>(kGameLanguageNumbers.encode(l))); }
  double getSubtitleMode() { return getNumber("subtitleMode", 1); }
  void setSubtitleMode(double v) { set("subtitleMode", v); }
  Score getEventScore() { return countOf<Score>(getNumber("eventScore", 0)); }
  void setEventScore(Score v) { set("eventScore", static_cast<double>(v)); }
  engine::prefs::Value getPreviousWriteId() { return get("lastWriteId"); }
  void setPreviousWriteId(LetterCode code) { set("lastWriteId", static_cast<double>(code)); }
  bool isStartupRewardShowUp() { return truthy("isStartupRewardShowUp"); }
  void setStartupRewardShowUpFlag(bool v) { set("isStartupRewardShowUp", v); }
  bool isInstructionShowUp(int gameId) { return truthy(numberedKey("isInstructionShowUp", gameId)); }
  void setInstructionShowUp(int gameId) { set(numberedKey("isInstructionShowUp", gameId), 1.0); }
  double getPlayerLevel() { return getNumber("playerLevel", 1); }
  void setPlayerLevel(double v) { set("playerLevel", v); }
  double getPlayerExp() { return getNumber("playerExp", 0); }
  void setPlayerExp(double v) { set("playerExp", v); }
  std::optional<std::string> getFriendsId() { return getText("friendsId"); }
  void setFriendsId(const std::string& v) { set("friendsId", v); }
  std::string getRankMode() { return getText("rankMode").value_or("global"); }
  void setRankMode(const std::string& v) { set("rankMode", v); }
  // The stored social id is present and not 0.
  bool isRegistered();
  // A friends list is stored and the stored social id is not 0.
  bool isFacebookRegistered();

 private:
  // The key of one letter or game: the prefix, then the number ("s3585").
  static std::string numberedKey(std::string prefix, long n) {
    prefix += std::to_string(n);  // appended: GCC 12 at -O3 misreports "s" + std::to_string(n) (-Wrestrict)
    return prefix;
  }
  bool truthy(const std::string& key);
  std::shared_ptr<engine::prefs::Store> store_;
};

// Whether a preference value is absent, false or the number 0.
bool IsZeroOrAbsent(const engine::prefs::Value& v);
// A preference value as a number: a number, a text that is one number whole
// ("12.5", not "12 px"), or a flag (true 1, false 0); nothing otherwise.
std::optional<double> StoredNumber(const engine::prefs::Value& v);
// A preference value as a text: a text, or a number written out (a whole
// number without a fraction); nothing otherwise.
std::optional<std::string> StoredText(const engine::prefs::Value& v);
