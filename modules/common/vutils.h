#pragma once
// vutils: the shared utility module of both entries (published to the
// screens as myUtils). Plain functions in four groups:
//   records and files (this header's first part), display functions,
//   the minigame kit, and device functions. Dialogs that need the widget
//   kit go through hooks of Global().

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "data/minigames.h"
#include "engine/io/files.h"
#include "foundation/hooks/dialogs.h"
#include "engine/time/timers.h"
#include "foundation/records.h"
#include "foundation/values.h"
#include "foundation/xml_loader.h"

namespace engine {
class DisplayObject;
class Group;
class Image;
class Text;
}  // namespace engine

namespace vutils {

// --- records and files ------------------------------------------------------

// New records, seeded from the preference store (Global().preference) when
// there is one; nothing is saved.
SettingsRecord loadDefaultSettings();
PlayerRecord loadDefaultPlayerData();
LetterRecord createDefaultLetterData(LetterCode code);
MinigameRecord loadDefaultMinigameData(const data::MinigameEntry& entry);

// A record file is named by its id: a letter's code point (1..0x10FFFF) or
// a minigame's id (1 and up). A record whose id is no such number is not
// saved (false), and a loaded record takes the id of the file it came from,
// so a file whose "id" says another letter never writes over that letter.
// False also when the file could not be written.
bool saveLetter(const LetterRecord& r);        // "<id>.json"
std::optional<LetterRecord> loadLetter(LetterCode code);
bool saveMinigame(const MinigameRecord& r);    // "minigame<id>.json"
std::optional<MinigameRecord> loadMinigame(int gameId);
bool savePlayer(const PlayerRecord& r);        // "player.json"
std::optional<PlayerRecord> loadPlayer();
// A letter record and the player record as one step (records::saveTogether):
// a kill leaves both saved or neither, so a gain is never counted twice or
// lost. Without a player only the letter. False when nothing or not all was written.
bool saveLetterAndPlayer(const LetterRecord& letter, const PlayerRecord* player);
// "<code>.json", or "" when the id is no code point.
std::string letterFileName(LetterCode id);

// Moves the preference store's per-letter results into letter records (the
// letters of "consonants.xml" that have an "s" key), once: it marks the
// documents directory when done ("letters-transferred.json"), and a letter
// that already has a file there is left as it is.
void transferLetterData();
// Recomputes and saves every letter record's score; their sum.
Score caculateTotalWriteScore();
// Score of a tracing: ceil((accuracy + max(0, checkpoints - seconds)) x 100).
double WriteScore(double accurate, double speedMs, int checkpoints);

// The player the star and coin functions work on: Global().player, else
// "player.json" loaded into it; null when there is neither.
PlayerRecord* playerRecord();
// Nothing when the player has no friends; otherwise whether facebookId is not the number 0.
std::optional<bool> isFacebookRegistered();


// From now on the first record save that cannot be written (a full disk, a
// read-only or unwritable documents directory) tells the player, once, in
// their language, that progress cannot be kept (a message dialog on the
// next frame). The game entry installs it at start-up.
void InstallSaveFailureNotice();
// Tells the player, in their language, that the letter of code cannot be
// shown (its stroke data "data/<code>.xml" is missing or broken): a message
// dialog on the next frame, whose closing calls onClosed. Without the game
// entry's dialogs nothing is shown and onClosed is not called.
void TellLetterCannotBeShown(LetterCode code, std::function<void()> onClosed);

struct StartupRecords {
  bool firstRun = false;
  bool firstAfterUpdate = false;
};
// The game entry's start-up: makes or loads "settings.json" and "player.json"
// into Global(), moves the preference store's results over on a first run,
// refreshes the minigame records after an update, fills a missing score.
StartupRecords LoadOrMigrateRecords();

}  // namespace vutils

namespace engine {
class ScrollView;
struct ScrollEvent;
}  // namespace engine

namespace vutils {

// --- display functions -------------------------------------------------------
// Sizes are content px; an object's width and height are its own unscaled
// size, its content width and height its size on screen after all scales.

// Fades obj to alpha over ms after delay on the shared kit, then calls done;
// without an object, calls done at once.
void fadeTo(const std::shared_ptr<engine::DisplayObject>& obj, double alpha, double ms, double delay = 0,
            std::function<void()> done = {});

// One uniform scale (set, not multiplied) that fits the object into the box.
// A missing bound does not limit. Without force it only shrinks.
void autoResize(engine::DisplayObject& obj, std::optional<double> maxWidth, std::optional<double> maxHeight = {},
                bool force = false);
// When the longer side exceeds maximum, scales uniformly so that it equals
// maximum; a square object keeps its scale.
void limitSize(engine::DisplayObject& obj, double maximum);
// Moves obj into parent (default the stage, expected at the origin without
// scale), keeping where and how large it shows. reference "topLeft" sets the
// anchor to (0, 0), "center" to (0.5, 0.5); anything else leaves it.
void ungroup(const std::shared_ptr<engine::DisplayObject>& obj, engine::Group* parent = nullptr,
             const std::string& reference = "topLeft");
struct ScreenBounds {
  double left = 0, top = 0, right = 0, bottom = 0;
};
// Whether the object's rectangle on screen overlaps bounds (touching edges count).
bool isObjectOnScreen(const engine::DisplayObject& obj, const ScreenBounds& bounds);
// Visible and at alpha exactly 1.
bool isOnScreen(const engine::DisplayObject& obj);

struct ScrollViewOptions {
  double scrollTop = 0;
  double scrollWidth = 0, scrollHeight = 0;  // the visible size
  bool horizontalScrollDisabled = false;
  bool hideScrollBar = false;
  std::function<bool(engine::ScrollEvent&)> listener{};
};
// The content in a vertical scroll view centred horizontally on the content
// area, as high as its content; no background. The view's scrollHeight and
// scrollWidth are its visible size (viewHeight / viewWidth).
std::shared_ptr<engine::ScrollView> createScrollView(const std::shared_ptr<engine::DisplayObject>& content,
                                                     const ScrollViewOptions& o);
// Gives each button the view, so a vertical drag over a button scrolls (any
// type with a weak `scrollView` field, as the widget kit's buttons have).
template <class B>
void handOverToScrollView(const std::vector<std::shared_ptr<B>>& buttons,
                          const std::shared_ptr<engine::ScrollView>& view) {
  for (auto& b : buttons)
    if (b) b->scrollView = std::static_pointer_cast<engine::DisplayObject>(view);
}

// A black copy of the text (a Thai text of font and size) behind it at
// (x + offset, y + offset) with alpha; kept in shadowOf(text).
std::shared_ptr<engine::Text> addTextShadow(const std::shared_ptr<engine::Text>& text, double offset, double alpha,
                                            const std::string& font, double size);
std::shared_ptr<engine::Text> shadowOf(const engine::Text& text);

class ShadowText : public engine::Group {
 public:
  std::shared_ptr<engine::Text> txt, shadowTxt;
};
std::shared_ptr<ShadowText> createShadowText(const std::string& text, double x, double y, const std::string& font,
                                             double size, double offset = 2, double alpha = 0.12);

struct MultiLineOptions {
  std::string fontName{};  // default PRIMARY_FONT
  double fontSize = 30;
  double fontColor = 0;    // grey level
  double lineHeight = 33;
};
// One line per part between ";", anchored top-left at y = (n - 1) x lineHeight.
std::shared_ptr<engine::Group> createMultiLineText(const std::string& text, const MultiLineOptions& o = {});

// Red, green and blue 0..1 of six hex digits; anything else reads as black.
std::array<double, 3> convertHexColor(const std::string& hex);

// Pulses alpha from its present value to alpha x factor and back, without
// end (kit transition; cancel the returned handle to stop).
engine::Handle blink(const std::shared_ptr<engine::DisplayObject>& obj, double time = 500, double factor = 2);
double startAlphaOf(const engine::DisplayObject& obj);
// Rocks the object about its bottom centre without end. The handle of the
// running step is in shakeOf(obj); cancelling it (or stopShake) stops it.
void startShake(const std::shared_ptr<engine::DisplayObject>& obj);
engine::Handle shakeOf(const engine::DisplayObject& obj);
void stopShake(const engine::DisplayObject& obj);
// Moves the object just past the edge of the visible area on side "right",
// "left", "top" or "bottom" over time ms; any other side does nothing.
engine::Handle slideOut(const std::shared_ptr<engine::DisplayObject>& obj, const std::string& side = "right",
                        double time = 800);
// Tints pictures (and the pictures inside a group) grey (level, level, level), or back to white.
void blackOut(engine::DisplayObject& obj, double level = 0.8);
void resetColor(engine::DisplayObject& obj);
// The first character upper case when it is a lower-case (ASCII) letter.
std::string upperCaseFirstLetter(const std::string& text);
// A rectangle of the object's size at its position, alpha 0.3, in parent.
std::shared_ptr<engine::DisplayObject> showOutline(const engine::DisplayObject& obj, engine::Group* parent = nullptr);
// "" for Thai, "2" for English, the game's second language (appended to picture names).
std::string getLSuffix();

}  // namespace vutils

namespace engine::physics {
struct CollisionEvent;
}

namespace vutils {

// --- the minigame kit --------------------------------------------------------

// A letter card the child drags: the tile, the text, a hidden wrong-drop mark.
class LetterCard : public engine::Group {
 public:
  std::shared_ptr<engine::DisplayObject> background;  // "images/mini/block-bg.png", centred
  std::string id;                                     // a code point or another key of the caller's
  std::optional<double> fontSize;
  std::string cardType = "letter";                    // or "vowel"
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
  std::string cardType = "letter";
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
  std::string cardType = "letter";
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

struct SpeakOptions {
  std::string speakType = "letter";  // "letter", "vowel", "word", "number", "initial"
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
  int gameId = 1;
};
// Shows the loading badge, hides the back button, and goes to
// "minigame-scene" (flipFadeOutIn, 300 ms) with previousStars and
// previousGameId, preparing its wheel first when stars were won.
void returnToMinigameMenu(ReturnOptions o = {});

}  // namespace vutils

namespace vutils {

// --- dialogs -------------------------------------------------------------------
// Built on the game entry's message dialog (hooks::dialogs().showMessageDialog);
// texts follow the settings' language (1 Thai, 2 English). Without the
// entry's dialogs nothing shows.

class InputDialog;
struct InputDialogOptions {
  std::string title = "Input", label = "Input";
  std::optional<std::string> hint{};                 // default INPUT_TEXT_HINT
  std::string text{};
  std::optional<std::vector<std::string>> labels{};  // default OK and Cancel
  std::string inputType{};
  bool upperCase = false;
  // Any button: the box and the buttons are disabled, and 33 ms later this
  // runs with the button's number (from 1); the caller then closes the dialog
  // or calls enable().
  std::function<void(int index, InputDialog& dialog)> onButton{};
  std::function<void()> onClosing{}, onClosed{};
  bool useOldFilm = false;
  std::function<void()> onTouchText{};  // default: the dialog's top to the top of the visible area
};
class InputDialog {
 public:
  std::shared_ptr<DialogHandle> dialog;
  std::shared_ptr<TextBoxHandle> inputTf;
  std::shared_ptr<engine::DisplayObject> loadingSprite;  // a busy sprite, alpha 0
  void enable();
  void disable();
  void close(std::function<void()> done = {});
};
std::shared_ptr<InputDialog> showInputDialog(InputDialogOptions o = {});

struct NoticeOptions {
  std::optional<std::string> title{}, message{}, icon{};
  std::function<void()> onClose{};
};
// One success dialog at a time: a new one removes the one still shown.
void showSuccessDialog(NoticeOptions o = {});
void showErrorDialog(NoticeOptions o = {});

struct SubscribeOptions {
  std::function<void()> onComplete{};  // once, whenever the dialog closes
  std::string product{};
};
void showSubscribeDialog(SubscribeOptions o = {});
// The invitation to the product's social page (behind the parental gate),
// with 30000 coins and 10 stars for the first visit.
void showLikeDialog();
// The welcome picture, then the welcome reward, once; done afterwards.
void giveBeginningReward(std::function<void()> done = {});
// The entry's GiveReward (hooks::dialogs().giveReward; progress::PayReward
// pays without a popup). Without one nothing is paid, and onClose and
// onClosed come on the next frame.
void GiveReward(const RewardRequest& r);

// --- device functions ------------------------------------------------------------
std::string getDeviceId();
// The locale's country, or "en" when the platform gives none.
std::string getCountry();
// A TCP connection to the public test host (a setting) on port 80.
bool checkInternetConnection();
struct VersionResult {
  std::string version;
};
// The version live in the store, or GAME_VERSION, reported exactly once
// (2000 ms at most).
void getCurrentVersion(std::function<void(const VersionResult&)> done);
// The version between open and close markers after the start marker; nothing when absent or empty.
std::optional<std::string> VersionFromPage(const std::string& page, bool apple);
// The local-time stamp (s) of "Sat Mar 15 22:57:04 GMT+08:00 2014" (kind
// "ctime") or of an ISO 8601 date and time; the zone is read, not applied.
std::optional<double> makeTimeStamp(const std::string& text, const std::string& kind = "");
// The first run of the text shaped like an e-mail address; nothing without one.
std::optional<std::string> isProperEmailFormat(const std::optional<std::string>& text);
// The lines joined by ";"; nothing for a missing name or file or an empty file.
std::optional<std::string> fileToString(const std::string& name, engine::io::Dir dir = engine::io::Dir::Resource);
// Logs each key on a line (indent blanks, key, ": ", value); objects one level deeper.
void tprint(const nlohmann::json& table, int indent = 0);
// Logs the installed fonts and shows them in a full-screen scroll view.
std::shared_ptr<engine::DisplayObject> fontTest();

}  // namespace vutils
