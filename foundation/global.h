#pragma once
// App-wide state: the device table, the visible content rectangle, and
// `Global`, the one GlobalState object alive for the whole run.
//
// The libraries call services that an entry or a later subsystem defines
// (showing a message dialog, logging an analytics event, playing a sound by
// id). Each is a hook here with a safe default; the owner installs the real
// one at start-up. A library never links against an entry.
//
// Both entries fill the fields they use; the chart entry leaves the game's
// fields at their defaults. The language is a Language everywhere
// (foundation/language.h); only the record files number it.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "engine/display/geometry.h"
#include "engine/scene/scene_params.h"
#include "foundation/records.h"

namespace engine {
class DisplayObject;
class Group;
namespace audio {
struct Sound;
}
class OldSceneManager;
class Text;
namespace prefs {
class Store;
}
namespace physics {
class World;
}
namespace net {
class Http;
}
}  // namespace engine

// The device table of device detection; every flag false until it runs.
class AssetLoader;

struct Device {
  bool isApple = false;      // an Apple device
  bool isAndroid = false;    // any other device
  bool isGoogle = false;
  bool isKindleFire = false;
  bool isNook = false;
  bool is_iPad = false;      // an Apple tablet
  bool isTall = false;
  bool isSimulator = false;  // running in the desktop simulator
  bool isiPhoneX = false;
  std::string model;
  // Longer side of the display in inches; 0 when the system gives none.
  double displayInches = 0;
};
Device& device();

// The visible rectangle of the letterboxed content area (content px).
struct ContentRect {
  double top = 0, left = 0, bottom = 0, right = 0, width = 0, height = 0;
};
ContentRect& ContentBounds();

// Letterbox margins: half the difference between content and visible size.
struct Bleed {
  double x = 0, y = 0;
};
Bleed& Bleeds();

// The settings record (foundation/records.h): the fields the libraries read
// are language, subtitleMode, sfxVolume and bgmVolume.
using SettingsFields = SettingsRecord;

// What the libraries ask of the sound player (foundation/sound_player.h
// derives from it). The defaults do nothing, so a library may call them
// before any player exists.
class SoundPlayerService {
 public:
  virtual ~SoundPlayerService() = default;
  // Plays an effect or music track by sound id (1..24).
  virtual void play(int soundId) = 0;
  // An effect by id on a channel, with a completion (never inside this call).
  virtual void playOnChannel(int soundId, int channel, std::function<void()> onComplete) { play(soundId); }
  // A sound the caller loaded, on a channel; the channel is stopped first.
  virtual void playEffect(const std::shared_ptr<engine::audio::Sound>& sound, int channel,
                          std::function<void()> onComplete) {}
  virtual void stopChannel(int channel) {}
  // Ramps the channel's volume to volume (0..1) over ms.
  virtual void fade(int channel, double ms, double volume) {}
  virtual bool isChannelPlaying(int channel) const { return false; }
  // Loads a sound file of the resource directory for playEffect; null when
  // it cannot be read (or there is no audio).
  virtual std::shared_ptr<engine::audio::Sound> loadSound(const std::string& path) { return nullptr; }
  // Removes the music's track-name notice at once (nothing when none shows).
  virtual void removeTrackNameDisplay() {}
};

// What the libraries ask of the speech module (recorded clips). Without one
// nothing is said and each completion runs on a later frame.
class SpeechService {
 public:
  virtual ~SpeechService() = default;
  virtual void sayLetter(const std::string& ch, std::function<void()> onComplete, bool noSub) = 0;
  // A vowel or tone mark by record number or by its text.
  virtual void sayVowel(const std::variant<int, std::string>& v, std::function<void()> onComplete, bool noSub) = 0;
  virtual void sayWord(const std::string& text, std::function<void()> onComplete, bool noSub) = 0;
  // The initial sound the letter shares with others.
  virtual void pronounceLetter(const std::string& ch, std::function<void()> onComplete) = 0;
  virtual bool isSpeaking() const = 0;
  // A digit by its value ("0" to "9") with its number clip. Default: as a letter.
  virtual void sayNumber(const std::string& digit, std::function<void()> onComplete) {
    sayLetter(digit, std::move(onComplete), true);
  }
  // Stops what is said (its completion does not run). Default: nothing.
  virtual void cancel() {}
  // Volume 0..1 of the speech channels. Default: nothing.
  virtual void setVolume(double volume) {}
};

// A picture button as the libraries need one (the widget kit's button
// installs the real maker): the picture, a push-down offset in px, and the
// action on release inside the button.
struct ImageButtonRequest {
  std::string image;
  double pushDown = 0;
  std::function<void()> onRelease;
};

// --- what the libraries ask the game entry's dialogs for -------------------

// A dialog the entry made; every operation does nothing by default.
class DialogHandle {
 public:
  virtual ~DialogHandle() = default;
  virtual void show() {}
  virtual void closeDialog(std::function<void()> done = {}) {}
  virtual void removeDialog(bool keepFilm = false) {}
  virtual void disableButtons() {}
  virtual void enableButtons() {}
  // Moves the dialog so that its top edge is at y (content px).
  virtual void setTop(double y) {}
  virtual std::shared_ptr<engine::DisplayObject> view() { return nullptr; }
  // The message and its icon replaced; the message icon's blinking.
  virtual void setContent(const std::string& message, const std::string& icon = {}) {}
  virtual void startBlinkIcon() {}
  virtual void stopBlinkIcon() {}
  // Shrinks it out of sight without closing it (show() brings it back).
  virtual void hide() {}
};

// Options of the game entry's ShowMessageDialog that the libraries use;
// an unset optional takes the dialog's own default.
struct MessageDialogRequest {
  std::vector<std::string> labels{};
  std::string title{}, message{}, messageIcon{};
  std::shared_ptr<engine::DisplayObject> body{};
  std::string color{}, buttonColor{}, buttonStrokeColor{};
  std::optional<double> buttonWidth{}, width{}, height{}, textWidth{};
  std::string textAlign{}, iconAlignment{};
  std::optional<double> iconGap{}, paddingSize{}, xBodyShift{}, yBodyShift{};
  bool autoSizeButton = false;
  std::vector<std::string> icons{};
  bool showLater = false, useOldFilm = false;
  std::function<void(int index, DialogHandle& dialog)> listener{};  // a button: its number from 1
  std::function<void()> onClosing{}, onClose{};
  // The social sharing's dialogs.
  std::string titleIcon{};            // image in the title band, beside the title
  std::string buttonAlignment{};      // "center", "left" or "right"
  bool noFilm = false, noButton = false, noCloseButton = false;
  std::optional<bool> enableShadow{};
  std::function<void(DialogHandle& dialog)> onShow{}, onShowed{};  // each show; its animation ended
};

// The image dialog (a prepared picture over a film).
struct ImageDialogRequest {
  std::string picture{};
  double duration = 300;      // ms of the opening
  double scaleRatio = 1;
  bool noCloseBtn = false;
  std::optional<double> smallScreenScale{};  // scale where the screen is small
  std::function<void()> onClosed{};
};

// A text box inside a dialog.
class TextBoxHandle {
 public:
  virtual ~TextBoxHandle() = default;
  virtual std::string value() const { return {}; }
  virtual void accept() {}          // closes the native field, shows its value
  virtual void clean() {}           // removes the native field
  virtual void addInfoText(const std::string&) {}
  virtual void removeInfoText() {}
  virtual void setEnabled(bool) {}
  virtual std::shared_ptr<engine::DisplayObject> view() { return nullptr; }
};
struct TextBoxRequest {
  std::string hint{}, text{}, label{}, mode = "static", inputType{};
  double width = 340;
  bool upperCase = false;
  std::function<void()> onTouch{};  // a touch on the box
};

// The social login of the app-server client (online play): the player's
// identity on the social network, or why there is none.
struct SocialLoginResult {
  std::string facebookId, facebookName;
};
struct SocialLoginRequest {
  std::function<void(const SocialLoginResult&)> onComplete{};
  std::function<void(const std::string& message)> onError{};  // also when the login times out
  std::function<void()> onCancel{};                           // the player gave up the login
};

// A reward (coins and stars) for the player, with the popup.
struct RewardRequest {
  double coins = 0, stars = 0;
  bool keepRank = false;  // the stars are not added to ranks
  std::function<void()> onClose{}, onClosed{};
  bool keepFilm = false;            // the popup's film stays after the reward
  std::function<void()> onClosing{};  // as the badges start to shrink
};

// An e-mail subscription at the app server.
struct SubscribeRequest {
  std::string email{}, product{};
  std::function<void()> onComplete{};
  std::function<void()> onError{};
};

// A replay of a drawing by the pen and drawing engine, as the Thai word
// renderer asks for it. The drawing engine installs the real replay
// (Global().animateDrawing); unset, nothing is drawn and onComplete comes on
// a later frame, so a caller that waits for it goes on.
using DrawingPoint = engine::Point;  // x, y
struct DrawingProgress {
  int totalPoints = 0;
  int drawIndex = 0;
};
struct DrawingReplayRequest {
  // Strokes, each at least two points; at least one stroke.
  std::vector<std::vector<DrawingPoint>> linePoints{};
  std::string lineColor = "ffffff";   // six-digit hex
  double lineWidth = 9;               // lines are drawn twice this wide
  std::optional<std::string> fillColor{};  // default: the line colour
  int delay = 1;                      // ms between points
  bool keepPrevious = false;          // earlier drawings stay
  std::shared_ptr<engine::Group> canvas{};  // receives the drawing; null: the stage
  // Scale factor; when absent 1, or limitHeight / the drawing's height, or
  // limitWidth / its width, at most limitScale.
  std::optional<double> scaling{}, limitHeight{}, limitWidth{}, limitScale{};
  enum class RefPoint { TopLeft, Center };
  RefPoint refPoint = RefPoint::Center;  // which point of the drawing is placed at (x, y)
  double x = 0, y = 0;
  std::function<void(const DrawingProgress&)> onDrawing{}, onComplete{};
};

// --- what the writing game asks of online play and sharing --------------

// The per-letter ranking strip of online play (rankconsole). Every
// operation does nothing by default.
class RankConsoleHandle {
 public:
  virtual ~RankConsoleHandle() = default;
  // Reloads the letter's rankings; silent: without the loading blink and entry animation.
  virtual void start(bool silent) {}
  // Grows or fades the strip in over ms, then starts it.
  virtual void showAndStart(double ms) {}
  // Releases the focused entry; a pending load of another player's drawing is ignored.
  virtual void cancel() {}
  virtual void hideBg() {}
  // Stops it for good: later replies are ignored.
  virtual void kill() {}
  // The strip on the screen; null: nothing to place.
  virtual std::shared_ptr<engine::DisplayObject> view() { return nullptr; }
  // Set: the new-record badge blinks after the entries show.
  bool isNewRecord = false;
};
// A tapped ranker's drawing (or the own one while offline).
struct RankerDrawing {
  std::string drawPoints{}, color = "000000", id{};
  double speed = 0, accurate = 0;
  bool offline = false;
};
struct RankConsoleRequest {
  long letterId = 0;
  std::string mode = "global";
  std::function<void(const RankerDrawing&)> onLoadLetterComplete{};
  std::function<void()> onLoadLetter{};
};

// The sharing flow's session (social sharing's newSession). The flow logs
// in, asks for the message, calls onBeforeCapture, captures the whole screen
// to fileName in the documents directory, calls onAfterCapture, posts the
// photo and calls onPostSuccess; onClose when its last dialog closes,
// onCancel when the login is cancelled; onShow when it starts and when its
// message dialog shows.
struct ShareCaptureEvent {
  std::string facebookId{}, facebookName{}, msg{};
};
struct ShareSessionRequest {
  std::function<void()> onShow{}, onAfterCapture{}, onPostSuccess{}, onClose{}, onCancel{};
  std::function<void(const ShareCaptureEvent&)> onBeforeCapture{};
  bool enableShadow = true, showNoBonus = false, coinBonusAfterPosted = false;
  std::string fileName{};  // the capture, in the documents directory
  std::shared_ptr<engine::DisplayObject> filmRect{};
};

// What the word-writing minigame hands to the writing game ("writewordgame").
struct WriteWordRequest {
  std::optional<std::string> text{};  // none: a random word
  int minigameId = 8;
  bool isRetry = true;                // keep backgroundColor
  std::string backgroundColor{};      // six hex digits
  bool forceWriteWord = true;         // a one-character text is written as a word
};

// --- what the letter maps ask of the game entry and the level system --------

// A friend whose last letter is letterId, as the connection lists them (one
// list per letter in GlobalState::walkerDict); the map stands a tile for each.
struct WalkerRecord {
  int type = 2;  // FRIENDS_WALKER
  int colorId = 2;  // 1..7; 1 is the player's own
  std::string facebookId{}, name{};
  long letterId = 3585;
  double score = 0, highscore = 0, stars = 0, level = 1, exp = 0;
  std::optional<double> rank{};
};

// The experience console's add-experience dialog. The default (no hook)
// adds exp to the player record and calls onShown, onClosing and onClosed
// in that order on a later frame.
struct AddExpRequest {
  double exp = 0;
  std::function<void()> onShown{}, onClosing{}, onClosed{};
};

// The coin and star bars and the score board of the game entry counting to
// the player's new values after a reward. The default (no hook) counts
// nothing and calls onCoinsCounted on a later frame.
struct RewardCountRequest {
  double coins = 0;                 // what the coin bar counts to
  double stars = 0, ranks = 0;      // the star bar's two numbers, when starsGain > 0
  double starsGain = 0, scoreGain = 0;
  std::optional<double> rank{};     // the score board's rank, when known
  std::function<void()> onCoinsCounted{};
};

// --- what online play asks of the letter maps and the game entry ----------

// A still avatar tile of the player, as the letter maps draw it (frame,
// picture, marker and gloss), in its offline look and untouchable. The
// experience console shows one.
class AvatarTileHandle {
 public:
  virtual ~AvatarTileHandle() = default;
  // The tile on the screen, anchored at its centre.
  virtual std::shared_ptr<engine::DisplayObject> view() = 0;
  // The anonymous face.
  virtual void loadAnonymous() = 0;
  // The cached social picture (the social id followed by "-s.jpg" in the
  // documents directory), once per tile; nothing when it is missing.
  virtual void loadFromCache() = 0;
  // The cached social picture again, whenever the file exists.
  virtual void refresh() = 0;
  virtual void setFacebookId(const std::string& id) = 0;
};

// The social-network join dialog of the game entry.
struct FacebookConnectRequest {
  std::function<void()> onComplete{};  // after a completed connection
  std::function<void()> onCancel{};    // the player declined
  std::function<void()> onClosed{};    // the dialog (and any error dialog after it) closed
  std::optional<double> yIndicator{};  // the activity indicator's height while connecting
};

// The shell's invite button (made only with the switch INVITE_FREINDS): the
// letter map and the leaderboard show and hide it.
class InviteButtonHandle {
 public:
  virtual ~InviteButtonHandle() = default;
  // Rises and fades in, only while connected and not already showing.
  virtual void show(double delayMs = 0, double timeMs = 200) = 0;
  // Sinks and fades out.
  virtual void hide(double delayMs = 0, double timeMs = 200) = 0;
  // Cancels its running transition and makes it fully transparent.
  virtual void cancelAndClear() = 0;
};

struct GlobalState {
  SettingsRecord settings;
  // The player record of the game entry; nothing until it is loaded.
  std::optional<PlayerRecord> player;
  // The preference store of the older screens (the profile store reads and
  // writes through it); null until the entry opens it.
  std::shared_ptr<engine::prefs::Store> preference;
  // The language of the foundation's texts: the game entry copies it from
  // the settings at start-up and after a switch (Thai while none is chosen);
  // the chart entry keeps it at its own choice.
  Language language = Language::Thai;
  bool isSimulator = false;
  bool disableRotationFix = false;
  bool backButtonDisabled = false;

  std::shared_ptr<SoundPlayerService> soundPlayer;  // the game entry makes one; the chart none

  // Shared display objects the game entry makes at start-up.
  std::shared_ptr<engine::Group> loadingGroup, backBtnGroup, textBarGroup;
  std::shared_ptr<engine::DisplayObject> homeButton, filmRect;
  // What a release of the shared back button does (each screen sets it).
  std::function<void()> homeButtonOnRelease;
  // The asset preloader (the game entry makes one).
  std::shared_ptr<AssetLoader> loader;
  std::string nextScene, previousScene;
  // The code point of the letter traced last on a tracing screen; 0 for none.
  long previousDrawLetterId = 0;
  // The game entry's physics world (zero gravity) and older scene manager;
  // null until the entry makes them.
  std::shared_ptr<engine::physics::World> physics;
  std::shared_ptr<engine::OldSceneManager> storyboard;

  // The device back key: the entry's key listener calls onDeviceBackBtn
  // when the key is released (unless backButtonDisabled).
  std::function<void()> onDeviceBackBtn;
  // The handler SetBackDeviceHandler replaced last (the top of the stack below).
  std::function<void()> previousBackHandler;
  // One entry per SetBackDeviceHandler not yet given back, innermost last:
  // the handler it installed and the one it replaced.
  struct BackHandlerEntry {
    std::uint64_t token = 0;
    std::function<void()> handler, replaced;
  };
  std::vector<BackHandlerEntry> backHandlerStack;
  std::uint64_t nextBackHandlerToken = 1;

  // --- hooks with safe defaults ------------------------------------------
  // Analytics event by name; the default logs nothing.
  std::function<void(const std::string& name)> flurryLog;
  // The debug log; the default writes nothing.
  std::function<void(const std::string& message)> dbg;
  // The speech module; null: nothing is said.
  std::shared_ptr<SpeechService> speech;
  // The runtime's HTTP client, which the entry makes and owns; null until then.
  engine::net::Http* http = nullptr;
  // The level system's coin bonus in per cent (GetCoinBonus below is the default).
  std::function<double()> getCoinBonus;
  // The app-server client's event-rank query: calls back once with the
  // player's position in the event, or with nothing on a network error or an
  // odd reply. Null: every query fails, on a later frame.
  std::function<void(std::function<void(std::optional<double> position)>)> getEventRank;
  // The older minigame kit's speakLetter (letter, onDone, noSub): the music
  // lowered while the letter is said. Null: the speech module says it as it is.
  std::function<void(const std::string& letter, std::function<void()> onDone, bool noSub)> speakLetter;

  // The game entry's dialogs and services. Unset: no dialog shows (the
  // callers' completions still come where a flow waits for them), no
  // gate opens (an outside link behind it stays closed), nothing is sent.
  std::function<std::shared_ptr<DialogHandle>(const MessageDialogRequest&)> showMessageDialog;
  std::function<void(const ImageDialogRequest&)> showImageDialog;
  std::function<std::shared_ptr<TextBoxHandle>(const TextBoxRequest&)> newTextBox;
  std::function<void(std::function<void()> onSuccess)> showParentGate;
  std::function<void(const RewardRequest&)> giveReward;
  std::function<void(const SubscribeRequest&)> subscribe;
  std::function<void(const ShareSessionRequest&)> newShareSession;
  // The policy notice of the game interface factory for a text.
  std::function<std::shared_ptr<engine::DisplayObject>(const std::string& text)> createPolicyGroup;

  // The drawing engine's timed replay of a drawing and its skip (silent: no
  // onComplete). See DrawingReplayRequest; AnimateDrawing below is the default.
  std::function<void(const DrawingReplayRequest&)> animateDrawing;
  std::function<void(bool silent)> skipAnimateDrawing;

  // The friends' social ids joined by "," (the player record's friends,
  // kept here by the social connect).
  std::string friendsId;

  // Makes on-screen text that may hold Thai (text, font, size); the Thai
  // text object installs itself here (InstallThaiTextHook). Unset: plain text.
  std::function<std::shared_ptr<engine::Text>(const std::string&, const std::string&, double)> newThaiText;

  // Set while the player is logged in to the social network with the
  // friend list loaded (online play).
  bool isConnected = false;
  // The app-server client's social login. Unset: the social library logs in
  // through its own wrapper (with the publishing permission, then "me").
  std::function<void(const SocialLoginRequest&)> facebookLogin;
  // The parental gate with an outcome for a gate not passed (failed or
  // cancelled). Unset: showParentGate; with neither the gate stays closed
  // and onNotPassed runs on a later frame.
  std::function<void(std::function<void()> onSuccess, std::function<void()> onNotPassed)> showParentGateOr;
  // --- the minigame corner and the game entry's shared bars -----------------
  // The help button beside the home button (alpha 0 until a screen shows it)
  // and what its release does (each screen sets it).
  std::shared_ptr<engine::DisplayObject> helpButton;
  std::function<void()> helpButtonOnRelease;
  // The minigame menu's page (from 1), and the coins and stars the bars
  // showed when the menu was left.
  int miniGamePageIndex = 1;
  double currentCoins = 0, currentStars = 0;
  // The coin bar and the star bar of textBarGroup: show a value (clamped to
  // the bar's maximum), counting up to it with the scoring sound when
  // animated. Unset: nothing shows.
  std::function<void(double coins, bool animate)> setCoinsText;
  std::function<void(double stars, double ranks, bool animate)> setStarsText;
  // Posts the best result in "minigame<id>.json" to the app server; no
  // answer is awaited. Unset: nothing is sent.
  std::function<void(int gameId)> postMinigameResult;
  // --- the writing game's services (game entry, online play, sharing) -----
  // The player's global position (RefreshPlayerRank); none until fetched.
  std::optional<double> currentRank;
  // The writing game's ways out (the letter map and the other targets): the
  // scene, its effect, the time in ms and the parameters handed over.
  // Unset: the older scene manager's gotoScene when the scene is registered.
  std::function<void(const std::string& scene, const std::string& effect, double timeMs,
                     const engine::SceneParams& params)>
      writeGameReturn;
  // The app server's saveWriting: posts the letter record just saved;
  // onDone(ok, the reply's message). Save: sends the player record;
  // onDone(ok). RefreshPlayerRank: fetches currentRank. Unset: a request
  // fails at once (nothing is sent).
  std::function<void(const LetterRecord& letter, std::function<void(bool ok, const std::string& message)>)> saveWriting;
  std::function<void(std::function<void(bool ok)>)> savePlayer;
  std::function<void()> refreshPlayerRank;
  // Makes the letter's ranking strip. Unset: the writing game has none.
  std::function<std::shared_ptr<RankConsoleHandle>(const RankConsoleRequest&)> newRankConsole;
  // --- the game entry's shared state and global functions ------------------
  // Filled by the game entry (shell/); the chart leaves them at their defaults.
  int mapIndex = 1, prevMapIndex = 1;       // current and last letter map, 1..MAP_COUNT
  bool isFirstRun = false;                  // first start of these records
  bool isJustUpdated = false;               // first start after a version change
  double currentRanks = 0;                  // what the star bar shows beside the stars
  // Hooks the game entry installs. Unset: SaveProfile and SaveSettings write
  // the records themselves; ChangeToMiniGameScene and ChangeToWriteWordScene
  // change through `storyboard` themselves; every other scene change and
  // dialog below does nothing.
  std::function<void()> saveProfile, saveSettings;
  std::function<void(engine::SceneParams params)> changeToWriteWordScene;
  std::function<void(const std::string& label)> changeToFreeWriteScene;
  std::function<void(int mapIndex, const std::string& effect)> changeMapScene;
  std::function<void()> changeToMiniGameMenuScene;
  std::function<void(int gameId)> changeToMiniGameScene;
  std::function<void(double stars, int gameId)> returnToMiniGameMenu;
  std::function<void(bool fade)> showBackButton;
  std::function<void()> switchLanguage, showExitDialog, exitApp;
  std::function<void(std::function<void()> onClosed)> showNetworkErrorDialog;
  std::function<void(double points)> showLockPopup;
  // The app server's error report (message, location); the entry calls it
  // only while error reporting is switched on. Unset: nothing is sent.
  std::function<void(const std::string& message, const std::string& location)> reportError;
  // --- the letter maps ---------------------------------------------------
  // The coin-bonus pill the game entry makes (a ui::CoinsBonusGroup); null: none shows.
  std::shared_ptr<engine::DisplayObject> coinsBonusGroup;
  // The shell's score board (a ui::ScoreBoard) and server indicator (a
  // ui::ServerIndicator); null until the game entry builds the shell.
  std::shared_ptr<engine::DisplayObject> scoreboard, loadIndicator;
  // The invite button; null unless the game entry made one.
  std::shared_ptr<InviteButtonHandle> inviteBtn;
  // The level-up dialog's controller while the dialog shows (its view holds
  // only weak references back to it); null otherwise.
  std::shared_ptr<void> openLevelUpDialog;
  // Friends' walker records by letter code point (the connection fills it).
  std::map<long, std::vector<WalkerRecord>> walkerDict;
  // Saving the player: sends the record to the app server while connected.
  // Unset: nothing is sent (the record is on disk already).
  std::function<void()> save;
  // The experience console's dialog (ShowAddExpDialog below is the default).
  std::function<void(const AddExpRequest&)> showAddExpDialog;
  // The bars counting after a reward (CountRewardBars below is the default).
  std::function<void(const RewardCountRequest&)> countRewardBars;
  // --- online play -------------------------------------------------------
  // Makes the player's still avatar tile for a social id (NewAvatarTile
  // below). Unset: the caller shows a plain picture of its own.
  std::function<std::shared_ptr<AvatarTileHandle>(const std::string& facebookId)> newAvatarTile;
  // The social-network join dialog (ShowFacebookConnectDialog below).
  std::function<void(const FacebookConnectRequest&)> showFacebookConnectDialog;
};

GlobalState& Global();
// Starts a fresh GlobalState (tests; an entry starting over).
void ResetGlobal();

// The device back key is a stack of handlers, the one mechanism for every
// modal (message dialog, image dialog, parental gate) and screen.
//
// SetBackDeviceHandler makes handler the current one and remembers the one it
// replaces; the token it returns names that entry. Handlers nest: each modal
// that sets one and gives it back on closing brings back the handler of the
// modal (or screen) below it, so a gate over a dialog never restores a
// handler of a dialog already closed. The name goes to the debug log.
using BackHandlerToken = std::uint64_t;  // 0 is none
BackHandlerToken SetBackDeviceHandler(std::function<void()> handler, const std::string& name);
// Gives back the innermost entry: the handler it replaced is current again;
// with none left, a further call leaves the current handler.
void RestoreBackDeviceHandler();
// Gives back that modal's own entry wherever it stands, and clears token.
// The innermost: as above. One further out (the outer modal closed first):
// the current handler stays, and the entry above it will restore what this
// one replaced. 0, or a token already given back, does nothing.
void RestoreBackDeviceHandler(BackHandlerToken& token);

// A picture button: the picture acts on release and moves down by pushDown
// while pressed. Null when the picture is missing.
std::shared_ptr<engine::DisplayObject> NewImageButton(const ImageButtonRequest& req);

// The coin bonus in per cent: the installed hook, else 100 for a player above
// level 98 and the player's level otherwise (0 without a player record).
double GetCoinBonus();
// The event-rank query through the installed hook (see getEventRank).
void GetEventRank(std::function<void(std::optional<double> position)> onDone);
// The letter said with the music lowered, through the installed hook (see speakLetter).
void SpeakLetter(const std::string& letter, std::function<void()> onDone, bool noSub = false);

// Logs an analytics event through the installed hook.
void FlurryLog(const std::string& name);
// The debug log (also spelled Dbg and DBG by the screens).
void dbg(const std::string& message);

// Hides the shared back-and-help button group and the loading badge.
void HideBackButton();

// A drawing replayed through Global().animateDrawing; without it nothing is
// drawn and onComplete (with totalPoints and drawIndex 0) comes on a later frame.
void AnimateDrawing(const DrawingReplayRequest& req);
// Skips the running replay through Global().skipAnimateDrawing; nothing without it.
void SkipAnimateDrawing(bool silent = false);

// Text that may hold Thai through Global().newThaiText, or a plain text.
std::shared_ptr<engine::Text> NewText(const std::string& text, const std::string& font, double size);

// Shows the shared back-and-help group at its place, upright and opaque (from
// alpha 0 over 300 ms with fade), and hides the loading badge; nothing when
// the group is gone. Through Global().showBackButton when set.
// The minigame of that id ("minigame<id>"): 33 ms later its scene is loaded
// (created) and changed to with "flipFadeOutIn" over 300 ms; the back-button
// group and the bars hide. Through Global().changeToMiniGameScene when set.
void ChangeToMiniGameScene(int gameId);
// The writing game with the request's parameters (ChangeToWriteWordScene
// below with them as a JSON object).
void ChangeToWriteWordScene(const WriteWordRequest& req);
// --- the game entry's global functions, through the hooks above -------------
// The player record to "player.json", the settings record to "settings.json".
void SaveProfile();
void SaveSettings();
// The writing game with its parameters (a JSON object; a text stands for
// {"text": text}): 33 ms later "writewordgame" is changed to with
// "zoomOutInFade" over 300 ms. Through Global().changeToWriteWordScene when set.
void ChangeToWriteWordScene(engine::SceneParams params);
void ChangeToFreeWriteScene(const std::string& label);
// The map transition through the hook; by default prevMapIndex takes
// mapIndex, mapIndex takes index, nextScene "mapswiper", and the scene
// "mapswiper" is entered at once with {effect}, when registered.
void ChangeMapScene(int mapIndex, const std::string& effect);
void ChangeToMiniGameMenuScene();
void ReturnToMiniGameMenu(double stars, int gameId);
void ShowBackButton(bool fade = false);
// The loading badge shown at full opacity, or hidden.
void ShowLoadingGroup();
void HideLoadingGroup();
void SwitchLanguage();
void ShowExitDialog();
void ShowNetworkErrorDialog(std::function<void()> onClosed = {});
void ShowLockPopup(double points);
// Ends the app (the game entry's Exit); nothing without the entry.
void Exit();
// The writing game with a letter or text: ChangeToWriteWordScene with {text}.
void ChangeToWriteWordScene(const std::string& text);
// Save through the hook; nothing without one.
void Save();
// The experience console's dialog through the hook, or the default (see AddExpRequest).
void ShowAddExpDialog(const AddExpRequest& req);
// The reward counters through the hook, or the default (see RewardCountRequest).
void CountRewardBars(const RewardCountRequest& req);
// The avatar tile through the hook; null without one.
std::shared_ptr<AvatarTileHandle> NewAvatarTile(const std::string& facebookId);
// The join dialog through the hook; without one no dialog shows and
// onCancel, then onClosed, come on a later frame.
void ShowFacebookConnectDialog(const FacebookConnectRequest& req);
