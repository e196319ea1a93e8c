#pragma once
// SoundDigest (game 10): groups of consonants that share one initial sound,
// each on a voice card with one of its letters hidden behind an underline;
// a tap on a voice card says the group's initial sound. The hidden letters
// lie below as letter cards with one lure from a group not on the board,
// and the child drags each letter onto its group. The game never fails:
// the clock counts up, there is no time limit and no failure band.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/display/text.h"
#include "foundation/xml_loader.h"
#include "minigames/drop_play.h"
#include "modules/common/layout.h"
#include "modules/common/vutils_display.h"

namespace minigames {

struct VoiceCardOptions {
  std::string pronoun;               // the group's sound, shown upper-cased
  std::string letterClass;           // "low", "mid" or "high"
  std::vector<std::string> letters;  // the group's consonants
  std::size_t hideIndex = 0;         // from 0: the letter hidden behind the underline
};

// A group's card: its letters in a row, one hidden; a tap says the initial sound.
class VoiceCard : public DropSlot {
 public:
  std::shared_ptr<engine::DisplayObject> background;
  std::vector<std::shared_ptr<vutils::ShadowText>> members;
  std::shared_ptr<GridGroup> memberGroup;
  std::shared_ptr<vutils::ShadowText> quizTxt;  // the hidden member
  std::string quizStr;                          // its letter
  std::shared_ptr<engine::DisplayObject> underLine;
  std::shared_ptr<engine::Text> caption;
  // Says the hidden letter's initial sound, then done.
  void speak(std::function<void()> done = {});
  // The underline fades out and the hidden letter in (1000 ms); then the sound; then done.
  void solve(std::function<void()> done = {});
  // The letters fade in (800 ms); then the sound; then done.
  void replay(std::function<void()> done = {});
  void setTextColor(const std::string& hex);
};
using VoiceCardPtr = std::shared_ptr<VoiceCard>;
std::shared_ptr<VoiceCard> createVoiceCard(const VoiceCardOptions& o);

// The caption of a group: "KH (ต่ำ)" in Thai, "KH (low)" in English.
std::string voiceCaption(const std::string& pronoun, const std::string& letterClass, Language lang);

class SoundDigest : public DropGame {
 public:
  std::vector<XmlRecord> letters;   // the groups drawn, in draw order
  std::vector<XmlRecord> drawn_;    // drawn by prepare for build
  std::vector<VoiceCardPtr> answers;  // one voice card per group, in draw order
  std::shared_ptr<engine::Group> reviewGroup;

  // The groups of "minigame10.xml" (list letters, items letter), read once.
  static std::vector<XmlRecord>& gameData();
  // The list shuffled in place: its first goals records and the lure (record goals + 1).
  virtual std::vector<XmlRecord> getRandom();

  std::vector<DropSlot*> places() override;

 protected:
  GameOptions prepare(const GameOptions& o) override;
  void build() override;
  void onBegin() override;
  void ending() override;
  void onReport() override;
  void onSkipEnding() override;
  std::shared_ptr<engine::DisplayObject> getScoreFrameContent() override;
  bool failsFor(FailReason) const override { return false; }  // it never fails
  void disposeBoard() override;
  void onRight(DropCard& card, DropSlot& slot) override;
  void replayPlace(std::size_t i) override;
};

}  // namespace minigames
