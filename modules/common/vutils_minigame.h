#pragma once
// vutils' minigame kit: letter and sound-quiz cards, sensors, speech, list
// picks (the module's other groups: modules/common/vutils.h).

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/display/display_object.h"
#include "foundation/xml_loader.h"
#include "foundation/values.h"

namespace engine {
class Text;
}  // namespace engine

namespace engine::physics {
struct CollisionEvent;
}

namespace vutils {

// --- the minigame kit --------------------------------------------------------

// A card's kind: a vowel card shows its text by the vowel rule
// (VowelCardText) and is said as a vowel. The minigame catalogue names the
// kind in a row's game type; CardKindOf converts that text ("vowel"; any
// other, or none, is a letter) where the row is read.
enum class CardKind { Letter, Vowel };
constexpr CardKind CardKindOf(std::string_view text) { return text == "vowel" ? CardKind::Vowel : CardKind::Letter; }

// A letter card the child drags: the tile, the text, a hidden wrong-drop mark.
class LetterCard : public engine::Group {
 public:
  std::shared_ptr<engine::DisplayObject> background;  // "images/mini/block-bg.png", centred
  std::string id;                                     // a code point or another key of the caller's
  std::optional<double> fontSize;
  CardKind cardType = CardKind::Letter;
  std::string str;                                    // the text shown (after the vowel rule)
  std::shared_ptr<engine::Text> text;
  std::shared_ptr<engine::DisplayObject> lockImage;   // "images/mini/cancel.png", alpha 0
  std::string key;                                    // str, once addCollisionDetect ran
  std::shared_ptr<engine::DisplayObject> sensor;      // addSensor's
  std::optional<double> xStart, yStart;               // home, set by the caller

  // The text: primary font at fontSize, else 100 limited to the tile's width
  // (72 for a vowel); colour 707070, centred at (0, -7).
  void addText();
  void hideBackground();
  // Releases the touch focus and goes home (or stays where it is without a
  // home): animated over 100 ms (plain transition) with done at its end, or
  // at once without done. The sensor jumps there at once.
  void restore(std::function<void()> done = {}, bool animate = false);
  void addImages();
  // A 60 x 60 sensor body on the tile; its collisions call listener.
  void addCollisionDetect(std::function<void(LetterCard&, engine::physics::CollisionEvent&)> listener);
};

struct CardOptions {
  std::string id{};
  std::optional<double> fontSize{};
  CardKind cardType = CardKind::Letter;
};
// For a vowel card whose text holds no "-" and is not U+0E24 or U+0E26
// (which stand alone), the consonant's place: after a leading vowel, before
// any other.
std::string VowelCardText(const std::string& text);
std::shared_ptr<LetterCard> createLetterCard(const std::string& text, const CardOptions& o = {});

struct QuizSolveOptions {
  bool noSfx = false;
};
struct QuizReplayOptions {
  std::function<void()> onComplete{};
  bool noWait = false, noSound = false, recoverText = false;
};
// A sound-quiz card: "?" over a tile; a release speaks it (or replays it
// once solved); solve reveals the letter's picture and the text.
class VoiceQuizCard : public engine::Group {
 public:
  std::shared_ptr<engine::DisplayObject> background;  // "images/mini/block-alpha.png"
  std::shared_ptr<engine::Group> container;           // clips to the tile
  CardKind cardType = CardKind::Letter;
  std::string id, str;
  std::shared_ptr<engine::DisplayObject> quizSprite;  // letter cards with a picture: the sprite
  std::shared_ptr<engine::Text> quizTxt, text;
  std::shared_ptr<engine::DisplayObject> speakerImg;
  bool solved = false;
  bool isBusy = false, isDone = false;

  using SolveOptions = QuizSolveOptions;
  using ReplayOptions = QuizReplayOptions;
  std::pair<double, double> getActualSize() const;
  void addText();
  void addImage(engine::Group* parent = nullptr);
  void speak(std::function<void()> done = {}, bool noSubtitle = false);
  void solve(std::function<void()> done = {}, SolveOptions o = {});
  void reset();
  void hint();
  void replay(ReplayOptions o = {});
  // What a release does: replay with recoverText when solved, else speak without subtitle.
  void release();

 private:
  friend std::shared_ptr<VoiceQuizCard> createVoiceQuizCard(const std::string&, const CardOptions&);
  void playSprite(bool noSound, std::function<void()> done);
  void spriteToStart();
  std::uint64_t replayRun_ = 0;
  bool pressed_ = false;
};
std::shared_ptr<VoiceQuizCard> createVoiceQuizCard(const std::string& text, const CardOptions& o = {});

// An invisible sensor on the stage over obj (moves with obj when the drag
// support moves it along).
class Sensor : public engine::Group {
 public:
  std::string id, stype;
  std::weak_ptr<engine::DisplayObject> owner;
};
struct SensorOptions {
  std::optional<double> size{}, width{}, height{};
  std::shared_ptr<engine::DisplayObject> body{};
  std::function<void(Sensor&, engine::physics::CollisionEvent&)> onCollision{};
  std::string id{}, stype{};
};
// The sensor is kept in sensorOf(obj) (a letter card's also in its field).
std::shared_ptr<Sensor> addSensor(const std::shared_ptr<engine::DisplayObject>& obj, SensorOptions o = {});
std::shared_ptr<Sensor> sensorOf(const engine::DisplayObject& obj);
void removeSensor(engine::DisplayObject& obj);
inline void removeCollisionDectector(engine::DisplayObject& obj) { removeSensor(obj); }

// How a text is said: a letter's name, a vowel, a word (a number too), a
// letter's sound. SpeakKindOf converts a kind's text ("letter", "vowel",
// "word", "number", "initial") where it comes from outside; any other text is
// Unknown, which says nothing.
enum class SpeakKind { Letter, Vowel, Word, Number, Initial, Unknown };
constexpr SpeakKind SpeakKindOf(std::string_view text) {
  if (text == "letter") return SpeakKind::Letter;
  if (text == "vowel") return SpeakKind::Vowel;
  if (text == "word") return SpeakKind::Word;
  if (text == "number") return SpeakKind::Number;
  if (text == "initial") return SpeakKind::Initial;
  return SpeakKind::Unknown;
}

struct SpeakOptions {
  SpeakKind speakType = SpeakKind::Letter;
  bool noSubtitle = false;
  std::function<void()> onComplete{};
};
// Ducks the music to a tenth of its play level (bgmVolume x 0.3) and speaks
// 100 ms later; a call within those 100 ms replaces the pending one, which
// says nothing but whose onComplete comes on the next frame (a chain waiting
// on it goes on; a kit cancel-all drops the pending call with no onComplete). When the speech ends: onComplete, and the
// music back unless speech goes on. An unknown type speaks nothing and
// brings the music back.
void speak(const std::string& text, SpeakOptions o = {});

// The records of one tag of a list file at the top of the resources (none,
// with a note on the debug log, when the file cannot be read).
std::vector<XmlRecord> loadRecords(const std::string& file, const std::string& tag);
// Shuffles the list in place and gives its first n records (all of a
// shorter list).
std::vector<XmlRecord> drawFirst(std::vector<XmlRecord>& list, std::size_t n);

// Random picks from the cached lists of "vowels.xml" ("vowel"),
// "minigame3.xml" and "minigame4.xml" ("word"); each pick shuffles the cache.
std::vector<XmlRecord> getRandomVowels(std::size_t n);
std::vector<XmlRecord> getAllWords();
std::vector<XmlRecord> getRandomWords(std::size_t n);
std::vector<XmlRecord> getRandomLetters(std::size_t n);
// Forgets the cached lists (tests; a new resource pack).
void clearMinigameCaches();

// Sorts by the number in each item's field: "asc" (any case) or none
// ascending, anything else descending.
template <class T, class F>
void sortByField(std::vector<T>& list, F field, const std::string& order = "asc") {
  std::string o;
  for (char c : order) o += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  const bool asc = o == "asc";
  std::stable_sort(list.begin(), list.end(), [&](const T& a, const T& b) {
    return asc ? field(a) < field(b) : field(b) < field(a);
  });
}
template <class T>
std::map<T, bool> createSet(const std::vector<T>& list) {
  std::map<T, bool> s;
  for (const auto& v : list) s[v] = true;
  return s;
}
// "CN", "KR", "JP", "LA", "TH", "EN" or "Not Defined" by the first character.
std::string detectLanguage(const std::string& text);
// UTF-8 characters of a text; 0 for anything else.
std::size_t getLength(const std::string& text);
template <class T>
std::size_t getLength(const T&) {
  return 0;
}

// The minigame menu scene as the kit reaches it: prepares the reward wheel.
class RouletteScene {
 public:
  virtual ~RouletteScene() = default;
  virtual void loadRoulette(int stars) = 0;
};
struct ReturnOptions {
  int starCount = 0;
  GameId gameId{1};
};
// Shows the loading badge, hides the back button, and goes to
// "minigame-scene" (flipFadeOutIn, 300 ms) with previousStars and
// previousGameId, preparing its wheel first when stars were won.
void returnToMinigameMenu(ReturnOptions o = {});

}  // namespace vutils
