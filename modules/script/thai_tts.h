#pragma once
// Speech from recorded clips.
//
// The app speaks Thai only from recorded clips under "modules/voices/" in
// the resource directory: a letter, a word, a vowel or tone mark, a numeral
// or an initial sound, on speech channels 31 and 32. It shows the matching
// subtitle when subtitles are on and calls the caller back when the clip
// ends unless speech was cancelled meanwhile.
//
// There is one module object (thaiTTS()); its cancel mark, its cached lists
// and its reading position are shared by every caller.
//
// A clip that is missing or cannot be played completes at once: its
// completion runs on a later frame as if a clip of no length had played
// (the cancel mark is cleared as for a real clip, and a cancel before that
// frame suppresses the callback as usual). Flows that wait for speech, such
// as the chart's automatic reading, therefore never hang on a missing file.
//
// Completions always arrive on a later frame, also for a clip that was
// stopped, never inside the call that stopped it; so cancel() has set its
// mark before the completions of the clips it stopped are handled.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/audio/audio.h"
#include "modules/script/thai_cut.h"

class XmlRecord;
namespace data {
struct PronounceRow;
}

namespace thai_tts {

inline constexpr int kSpeechChannel1 = 31;
inline constexpr int kSpeechChannel2 = 32;

// What a subtitle shows, from a word, vowel or number record or a row of
// the pronunciation catalogue.
struct SubtitleRecord {
  std::optional<std::string> th, pronoun, text, translation, en2, en;
  static SubtitleRecord from(const XmlRecord& r);
  static SubtitleRecord from(const data::PronounceRow& r);
};

// The subtitle box, as the speech module uses it (the box itself lives
// above this library and is installed with setSubtitle()).
class SubtitleService {
 public:
  virtual ~SubtitleService() = default;
  // No record: 0 and no change. Else a new box; returns its id.
  virtual int showFromData(const SubtitleRecord* record, bool autoHide) = 0;
  // The box of one catalogued letter: its id; nothing for one letter
  // without a row; 0 for any other text.
  virtual std::optional<int> show(std::string_view ch, bool autoHide) = 0;
  // Fades out the box when it is still the current one.
  virtual void hide(int id) = 0;
  // Removes the current box at once.
  virtual void clean() = 0;
};

using Callback = std::function<void()>;

struct SpeakOptions {
  Callback onComplete;    // when the clip ends (unless cancelled)
  bool subtitle = false;  // show the row's subtitle whatever the settings say
};

class ThaiTTS {
 public:
  ThaiTTS();

  // The module object itself.
  ThaiTTS& newThaiTTS() { return *this; }

  // The audio the clips play on; without one every clip counts as missing.
  void setAudio(engine::audio::Audio* audio) { audio_ = audio; }
  engine::audio::Audio* audio() const { return audio_; }
  // The subtitle box; without one no subtitle shows.
  void setSubtitle(std::shared_ptr<SubtitleService> s) { subtitle_ = std::move(s); }
  SubtitleService* subtitle() const { return subtitle_.get(); }

  void setSpeakChannel(int channel) { speakChannel_ = channel; }
  int speakChannel() const { return speakChannel_; }
  // True while the speak channel plays (channel 32 is not looked at).
  bool isSpeaking() const;
  // Volume 0..1 of channels 31 and 32.
  void setVolume(double v);
  void stopSpeakChannel();
  // Stops channels 31 and 32, sets the cancel mark, removes the subtitle at once.
  void cancel();
  void cleanSubtitle();
  // The cancel mark: true after cancel(), false once a say... call starts a
  // clip, nothing after playSound() starts one.
  std::optional<bool> cancelled() const { return cancelled_; }

  // The reading position of textToSpeech.
  int getSpeakingIndex() const { return speakingIndex_; }
  const std::vector<std::string>& getReadWords() const { return readWords_; }
  const std::string& getReadedWordStr() const { return readText_; }
  std::string getReadingWord() const;

  // 31 when idle, else 32 when idle, else stops 31 and gives 31.
  int getIdleChannel();

  // One letter: "consonants/<code point>.mp3", else "letters/<SHA-1>.mp3".
  // Not exactly one character: onComplete at once, nothing plays.
  void sayLetter(std::string_view ch, Callback onComplete = {}, bool noSub = false);
  // Word record id of "words.xml": "words/<id>.mp3" on the speak channel.
  void sayWord(int id, Callback onComplete = {}, bool noSub = false);
  // A vowel or tone mark by record number of "data/vowels.xml", or by its
  // text (the record whose text without "-" equals it).
  void sayVowel(std::variant<int, std::string> v, Callback onComplete = {}, bool noSub = false);
  // The initial sound of the letter's group in "minigame10.xml" (0: none).
  // Calls onComplete at the end even when cancelled.
  void pronounceLetter(std::string_view ch, Callback onComplete = {});
  // A numeral 0..9, by value or digits: "numbers/<n>.mp3" on the speak channel.
  void sayNumber(std::variant<int, std::string> n, Callback onComplete = {});
  // Reads a text word by word: word clips where the cutter finds them,
  // letter clips for the rest; a mai yamok repeats the word before it.
  // onClipStart runs as each clip starts, onComplete after the last.
  void textToSpeech(std::string_view text, Callback onClipStart = {}, Callback onComplete = {});
  // Plays a clip the caller loaded (null counts as missing). A cancel
  // suppresses one completion and is then used up.
  void playSound(const engine::audio::SoundHandle& clip, Callback onComplete = {});
  // A catalogued consonant through its row's clip; anything else does nothing.
  void speak(std::string_view ch, SpeakOptions options = {});

  // The word cutter textToSpeech reads with (tests replace its dictionary).
  thai_cut::ThaiCut& cutter() { return cutter_; }

  // Forgets the lists read so far (tests).
  void resetLists();

 private:
  struct Lists;
  engine::audio::SoundHandle load(const std::string& rel);
  bool subtitlesOn() const;
  void completeLater(std::function<void()> fn);
  int play(const engine::audio::SoundHandle& clip, int channel, std::function<void()> onEnd);
  void hideLater(std::optional<int> box, double ms);
  // What a spoken clip runs at its end: onComplete unless the speech was
  // cancelled, then the subtitle *box (set once it shows) hidden hideMs later.
  std::function<void()> whenSpoken(Callback onComplete, std::shared_ptr<std::optional<int>> box, double hideMs);
  void nextReadingStep();
  Lists& lists();

  // Held only by this object (a copy gets its own): a clip that ends, or a
  // later frame that comes, after the module has gone finds it expired and
  // calls nothing of it.
  struct Alive {
    std::shared_ptr<int> token = std::make_shared<int>(0);
    Alive() = default;
    Alive(const Alive&) {}
    Alive& operator=(const Alive&) { return *this; }
  };
  Alive alive_;
  // fn, called only while this module is alive.
  std::function<void()> whileAlive(std::function<void()> fn) const;

  engine::audio::Audio* audio_ = nullptr;
  std::shared_ptr<SubtitleService> subtitle_;
  int speakChannel_ = kSpeechChannel1;
  std::optional<bool> cancelled_ = false;
  std::shared_ptr<Lists> lists_;
  thai_cut::ThaiCut cutter_;

  struct Entry {
    std::string clip;  // resource path
    std::string word;
  };
  std::vector<Entry> playList_;
  std::vector<std::string> readWords_;
  std::string readText_;
  int speakingIndex_ = 0;
  std::uint64_t reading_ = 0;  // the reading in progress; a new one supersedes it
  Callback readingClipStart_, readingComplete_;
};

// The one module object.
ThaiTTS& thaiTTS();

}  // namespace thai_tts
