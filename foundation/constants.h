#pragma once
// Shared constants of both programs: economy and scoring numbers, the
// enumerations of modes and states, timings and tracing geometry, colours,
// fonts, image paths, the Thai letter lists, sound ids with their files and
// channels, and analytics event names.
//
// The service settings (server address, social-page links, the developer
// token and key hash) are not here: they are read from the configuration
// file at start-up (foundation/config.h), never compiled in.
//
// Names keep the spelling the screens use, odd ones included
// (SCORE_MULIPLY, INDICATOR_SWTICHING, SECONARY_FONT, INVITE_FRINEDS).

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/values.h"

struct Device;

// --- economy, scoring and counts ---------------------------------------
inline constexpr int GROWTH_RATE = 30;            // factor of the experience curve
inline constexpr int COINS_RATE = 1000;           // coins per level in the level reward
inline constexpr int EXP_MULTIPLE = 2;            // experience multiplier of the writing game
inline constexpr Coins TRAIN_COINS_REWARD = 300;  // coins for free practice
inline constexpr Stars MINIGAME_STARS_REWARD = 5;  // stars handed to the reward wheel
inline constexpr int SCORE_MULIPLY = 5;           // multiplier of the accuracy percentage
inline constexpr int COINS_PER_HIT = 10;          // points per checkpoint hit
inline constexpr int MAX_SCORE = 1000;            // cap of one letter's writing score
inline constexpr int UNLOCK_SCORE = 3;            // earned stars per step of egg numbers
inline constexpr Coins MAX_COINS = 9999999;       // cap of the player's coins
inline constexpr Stars MAX_STARS = 9999;          // cap of stars and earned stars
inline constexpr int WRITE_TIME_DEFAULT = 999999; // speed of a record without a time yet
inline constexpr Coins COINS_VOTE_REWARD = 30000;  // coins for rating or visiting the page
inline constexpr Stars STARS_VOTE_REWARD = 10;
inline constexpr Coins COINS_BEGIN_REWARD = 200000; // welcome coins
inline constexpr Stars STARS_BEGIN_REWARD = 100;  // welcome stars
inline constexpr int MAP_COUNT = 7;               // letter maps
inline constexpr int WRITE_WORD_GAME_ID = 8;      // minigame id of word writing
inline constexpr std::string_view DEFAULT_NAME = "Guest";

// --- enumerations --------------------------------------------------------
inline constexpr int WRITE_LETTER_MODE = 1, WRITE_WORD_MODE = 2;

// States of the server activity indicator.
inline constexpr int INDICATOR_LOADING = 1, INDICATOR_LOADED = 2, INDICATOR_SAVING = 3, INDICATOR_SAVED = 4,
                     INDICATOR_CANCELING = 5, INDICATOR_CANCELED = 6, INDICATOR_FAIL = 7,
                     INDICATOR_SWTICHING = 8, INDICATOR_REQUEST = 9, INDICATOR_RECEIVE = 10;

inline constexpr int PLAYER_WALKER = 1, FRIENDS_WALKER = 2;

inline constexpr int ANIMATED_SLIDE_FROM_TOP = 1, ANIMATED_SLIDE_FROM_BOTTOM = 2, ANIMATED_SLIDE_FROM_LEFT = 3,
                     ANIMATED_SLIDE_FROM_RIGHT = 4, ANIMATED_SLIDE_TO_TOP = 5, ANIMATED_SLIDE_TO_BOTTOM = 6,
                     ANIMATED_SLIDE_TO_LEFT = 7, ANIMATED_SLIDE_TO_RIGHT = 8, ANIMATED_ZOOM_IN = 9,
                     ANIMATED_ZOOM_OUT = 10;

inline constexpr int STATE_WRITING = 1, STATE_SHOW_PHOTO = 2, STATE_SCORE_ANIMATE = 3,
                     STATE_SCORE_PLAY_SOUND = 4, STATE_SCORE_WAIT_COMMAND = 5;

// Checkpoint marks while tracing (the game's displayMode setting).
inline constexpr int DISPLAY_NUMBER = 1, DISPLAY_ARROW = 2, DISPLAY_MIX = 3;
inline constexpr int AUTO_SCALE_ON = 1, AUTO_SCALE_OFF = 2;
inline constexpr int ROTATE_MANUAL = 1, ROTATE_AUTO = 2;
inline constexpr int ROTATE_HORIZONTAL = 1, ROTATE_VERTICAL = 2;
// Tracing tolerance levels; the older tracing screen allows MIN_FLEX * (level + 1) px.
inline constexpr int FLEX_LOW = 1, FLEX_MED = 2, FLEX_HIGH = 3;
inline constexpr int MIN_FLEX = 15;

// --- timings (ms) and tracing geometry (content px) --------------------
inline constexpr int LOADING_DELAY = 33;        // between two preload steps
inline constexpr int ANIMATION_DELAY = 300;     // each step of the older guide animation
inline constexpr int MAX_ERROR_DISTANCE = 45;   // beyond this the pen is in error
inline constexpr int SENSOR_RADIUS = 12;        // checkpoint sensor
inline constexpr int MICROS_SENSOR_RADIUS = 3;  // small sensor at a checkpoint's centre
inline constexpr int SCORE_SENSOR_RADIUS = 3;   // scoring-point sensor
inline constexpr int MAX_SCALE_RATIO = 3;       // largest scale of the writing board
inline constexpr int MIN_SCALE_PERCENTAGE = 33; // smallest scale, per cent
inline constexpr int DEFAULT_FONT_SIZE = 48;
inline constexpr std::string_view DISPLAY_MODE = "both";
inline constexpr int PHOTO_FRAME_WIDTH = 320, PHOTO_FRAME_HEIGHT = 490;

// --- colours (six hex digits, see ConvHexColor) ------------------------
inline constexpr std::array<std::string_view, 10> CHECKPOINT_COLORS = {
    "b5fd61", "fed865", "f7a471", "f36d73", "ed85bd", "c686bd", "a087bd", "5b91c4", "5cb9e0", "5cc6b7"};
inline constexpr std::array<std::string_view, 5> BACKGROUND_COLORS = {"65e533", "eca21e", "33b4ff", "e681a9",
                                                                      "9681b6"};
// Colour numbers (1-based positions in CHECKPOINT_COLORS) of the free tracing screen.
inline constexpr std::array<int, 5> SENSOR_COLORS_INDEX = {1, 2, 9, 5, 7};
inline constexpr bool MULTIPLE_COLORS = true;

// --- fonts (an empty name is the system's default font) ----------------
inline constexpr std::string_view PRIMARY_FONT = "Zozu Zade";
inline constexpr std::string_view ENGLISH_FONT = "VAG Round";
inline constexpr std::string_view LAOS_FONT = "Phetsarath OT";
inline constexpr std::string_view NUMBER_FONT = "";
inline constexpr std::string_view ENG_SUBTITLE_FONT = "";
// The decorative display font: " OT" is appended on Apple devices that are
// not the simulator. Fixed the first time it is asked for, from the device
// table as it is then.
const std::string& TAVRIN_FONT();
const std::string& SECONARY_FONT();
std::string TavrinFontFor(bool isApple, bool isSimulator);

// --- image paths ---------------------------------------------------------
inline constexpr std::string_view IMG_DIR = "images/";
inline constexpr std::string_view BUTTON_DIR = "images/buttons/";
inline constexpr std::string_view LETTER_DIR = "images/letters/";
inline constexpr std::string_view MAP_DIR = "images/map/";
inline constexpr std::string_view SCOREFRAME_IMG_SRC = "images/scoreframe.png";
inline constexpr std::string_view STAR_IMG_SRC = "images/star.png";
inline constexpr std::string_view CAMERA_BUTTON_SRC = "images/buttons/camera-big.png";
inline constexpr std::string_view FACEBOOK_BUTTON_SRC = "images/buttons/facebook-big.png";
inline constexpr std::string_view RESET_BUTTON_SRC = "images/buttons/reset-big.png";
inline constexpr std::string_view NEXT_BUTTON_SRC = "images/buttons/next-big.png";
inline constexpr std::string_view HOME_BUTTON_SRC = "images/buttons/home-big.png";
inline constexpr std::string_view HOME_SMALL_BUTTON_SRC = "images/buttons/home.png";
inline constexpr std::string_view CLOSE_ICON_SRC = "images/white-cross.png";
inline constexpr std::string_view GRAY_EGG_SRC = "images/egg-gray.png";
inline constexpr std::string_view PINK_EGG_SRC = "images/egg-pink.png";
inline constexpr std::string_view EGG_STAR_BG_SRC = "images/egg-star-bg.png";
inline constexpr std::string_view EGG_STAR_SRC = "images/egg-star.png";
inline constexpr std::string_view WALKER_SRC = "images/sprite.png";
inline constexpr std::string_view COIN_SCORE_SRC = "images/coinscore.png";
// File extension of screen captures; the game entry may set ".jpg" on some devices.
inline std::string ScreenCaptureExtension = ".png";

// A sprite strip for the sprite factory.
struct SpriteStripInfo {
  std::string_view imagePath;
  int imageWidth, imageHeight, frameWidth, frameHeight;
  int msPerFrame;
};
inline constexpr SpriteStripInfo LOADING_SPRITE_INFO{"images/leaderboard/loader.png", 248, 31, 31, 31, 800};
inline constexpr SpriteStripInfo LOADING_SPRITE_INFO2{"images/leaderboard/loader2.png", 1100, 38, 220, 19, 600};

inline constexpr std::string_view MAP_SCENE = "mapscene";
inline constexpr std::string_view MENU_SCENE = "menuscene";
inline constexpr std::string_view DEFAULT_ORIENTAL = "landscapeRight";

// --- Thai letter lists (decimal code points) -----------------------------
// The 44 consonants in alphabet order: U+0E01..U+0E2E without U+0E24 and U+0E26.
inline constexpr std::array<LetterCode, 44> CONSONANTS = {
    3585, 3586, 3587, 3588, 3589, 3590, 3591, 3592, 3593, 3594, 3595, 3596, 3597, 3598, 3599,
    3600, 3601, 3602, 3603, 3604, 3605, 3606, 3607, 3608, 3609, 3610, 3611, 3612, 3613, 3614,
    3615, 3616, 3617, 3618, 3619, 3621, 3623, 3624, 3625, 3626, 3627, 3628, 3629, 3630};
// 21 vowel signs and marks: U+0E30..U+0E39, U+0E40..U+0E44, U+0E47..U+0E4C.
inline constexpr std::array<LetterCode, 21> VOWELS = {3632, 3633, 3634, 3635, 3636, 3637, 3638, 3639, 3640, 3641, 3648,
                                               3649, 3650, 3651, 3652, 3655, 3656, 3657, 3658, 3659, 3660};
// The 63 writable letters in the writing game's next/previous order.
inline constexpr std::array<LetterCode, 63> LETTERS = {
    3585, 3586, 3587, 3588, 3589, 3590, 3591, 3592, 3593, 3594, 3595, 3596, 3597, 3598, 3599, 3600,
    3601, 3602, 3603, 3604, 3605, 3606, 3607, 3608, 3609, 3610, 3611, 3612, 3613, 3614, 3615, 3616,
    3617, 3618, 3619, 3621, 3623, 3624, 3625, 3626, 3627, 3628, 3629, 3630,  // consonants
    3636, 3637, 3638, 3639, 3640, 3641,                                        // U+0E34..U+0E39
    3648, 3649, 3650, 3651, 3652,                                              // U+0E40..U+0E44
    3656, 3657, 3658, 3659,                                                    // tone marks
    3635, 3632, 3634, 3620};

// --- sounds ----------------------------------------------------------------
// A sound id (1..24) indexes SOUNDS; ids below MENU_BGM are effects, the rest music.
inline constexpr int CLICK_SOUND = 1, DROP_SOUND = 2, NORMAL_SOUND = 3, NEGATIVE_SOUND = 4, POSITIVE_SOUND = 5,
                     SCORING_SOUND = 6, COMPLETE_SOUND = 7, WINK_SOUND = 8, ROOSTER_SOUND = 9, FAIL_SOUND = 10,
                     CAMERA_SOUND = 11, DRAWING_SOUND = 12, CASH_SOUND = 13, TICK_SOUND = 14, ALARM_SOUND = 15,
                     HEART_SOUND = 16, POP_SOUND = 17, HIGH_POP_SOUND = 18, MENU_POP_SOUND = 19, BEEP_SOUND = 20,
                     WHISTLE_SOUND = 21, MENU_BGM = 22, MAP_BGM = 23, WRITE_BGM = 24;
// SOUNDS[id - 1] is the file of sound id.
inline constexpr std::array<std::string_view, 24> SOUNDS = {
    "sounds/click.mp3",        "sounds/drop.mp3",        "sounds/hightom.mp3",    "sounds/negativebeep.mp3",
    "sounds/tambourine.wav",   "sounds/score.mp3",       "sounds/success.mp3",    "sounds/wink.mp3",
    "sounds/rooster.mp3",      "sounds/fail.mp3",        "sounds/shutter.mp3",    "sounds/drawing.mp3",
    "sounds/cash.mp3",         "sounds/tick.mp3",        "sounds/alarm-clock.mp3", "sounds/heartbeat.mp3",
    "sounds/normal-pop.mp3",   "sounds/high-pop.mp3",    "sounds/menu-pop.mp3",   "sounds/beep.mp3",
    "sounds/whistle.mp3",      "sounds/songs/menu.mp3",  "sounds/songs/map.mp3",  "sounds/songs/write.mp3"};
// The file of a sound id, or nothing for an id outside 1..24.
std::optional<std::string_view> SoundFile(int soundId);
inline constexpr bool IsMusicId(int soundId) { return soundId >= MENU_BGM; }
// Credit line of a music track (MENU_BGM, MAP_BGM, WRITE_BGM), or nothing.
// The music credit of a track, in Thai or in English.
std::optional<std::string_view> TRACK_NAME(int musicId, bool thai = false);

// Audio channels. Recorded speech plays on channels 31 and 32 of the speech module.
inline constexpr int BGM_CHANNEL = 1, EFX_CHANNEL = 2, EFX_CHANNEL2 = 3, EFX_CHANNEL3 = 4, EFX_CHANNEL4 = 5,
                     SPEAK_CHANNEL = 6;

// --- analytics event names ----------------------------------------------
inline constexpr std::string_view EVENT_REGISTER = "REGISTER";
inline constexpr std::string_view EVENT_SHARE_CONTENT = "SHARE_CONTENT";
inline constexpr std::string_view EVENT_START_UP = "START_UP";
inline constexpr std::string_view EVENT_LEVEL_UP = "LEVEL_UP";
inline constexpr std::string_view EVENT_SHARE_LEVEL_UP = "SHARE_LEVEL_UP";
inline constexpr std::string_view EVENT_INVITE_FRINEDS = "INVITE_FRINEDS";
