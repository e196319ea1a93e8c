#pragma once
// The Thai word layout renderer: a Thai word as a grid of square letter
// cells, 238 px a side, each with a faint card behind it and a glyph in it.
// Consonants and the vowels written on the line stand side by side in the
// base row; a vowel or mark written above or below a consonant goes into the
// cell straight above or below that consonant's cell.
//
// Two layouts follow the same rules:
// - blocks (newBlock), arranged by the word object (newWord), which can also
//   hold a puzzle block for the player to complete and replays the letters'
//   strokes through the drawing engine;
// - letters (newLetter), arranged by the letter rows (newWord2) of
//   thai/thairender_letters.h, whose quiz letters the word-completion game
//   solves.
//
//   auto w = thairender::newWord("น้ำ");
//   w->setBlockAlpha(0);                   // no cards
//   w->setLinesFromString(strokes, 0);     // the child's strokes, glyphs hidden
//   w->animateDrawing({.onComplete = [](auto&) { ... }});
//
// Glyphs: consonants and the vowels on the line are text in the glyph font;
// marks, sara am, the tower vowels and tho than are pictures
// ("images/mini/thairender/<code point>.png", white, tinted to the word's
// colour). A picture that cannot be loaded is replaced by the character as
// text, centred in its cell like a consonant, so the character still shows.
// Characters with no glyph form of their own (space, digits and other
// characters outside the Thai table, ฺ and ๎) are text too.
//
// Timers and transitions run on the kit. The drawing replay goes through
// AnimateDrawing / SkipAnimateDrawing (foundation/global.h); the word relies
// on the replay's contract: it builds the drawing at once, as the newest
// child of the canvas (the block), and calls onComplete once after the last
// point, or inside SkipAnimateDrawing.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/display/display_object.h"
#include "engine/time/timers.h"
#include "foundation/constants.h"
#include "foundation/hooks/drawing.h"
#include "foundation/values.h"
#include "modules/script/stroke.h"
#include "modules/script/thai_cut.h"

namespace thairender {

inline constexpr double CELL_SIZE = 238;  // px, square; columns and rows are one cell apart
inline constexpr std::string_view GLYPH_FONT = PRIMARY_FONT;
// px. The brand face (Loma in the font table) at 300 px has the cell's
// proportions: its x-height is 169 px and its widest consonants about
// 230 px, so neighbours never touch, and a text glyph centred 25 px above
// the cell's centre has its ink centred in the cell. The mark pictures are
// drawn at the same size (tools/make_mark_pictures.py).
inline constexpr double GLYPH_SIZE = 300;
inline constexpr const char* CARD_IMAGE = "images/mini/card-bg.png";  // 238 x 238
inline constexpr double CARD_ALPHA = 0.3;
inline constexpr const char* MARK_PICTURES = "images/mini/thairender/";  // + code point + ".png" or "-small.png"
inline constexpr double STACKED_RAISE = 109;  // px a stacked tone mark stands above an upper mark

// Placement codes: where a character stands relative to the one before it.
inline constexpr int POS_BESIDE = 1;   // the next column of the base row
inline constexpr int POS_ABOVE = 2;    // the leader's column, the row above
inline constexpr int POS_STACKED = 3;  // the leader's column, the row above, small and raised
inline constexpr int POS_BELOW = 4;    // the leader's column, the row below

// The placement code of a follower of class follower after a leader of class
// leader (character classes 1 to 17); beside for anything out of range.
int GetPosition(int leader, int follower);

// The characters of a text in order, and its clusters (the word cutter's).
std::vector<std::string> wordExplode(std::string_view text);
thai_cut::Split wordSplit(std::string_view text);

// What a word or a letter row holds; each flag is set when at least one of
// its characters passes the test.
struct ContentFlags {
  bool isContainWithBelowVowel = false;  // a below mark (ุ ู ฺ)
  bool isContainToneVowel = false;       // a tone mark, ์ or ํ
  bool isContainAboveVowelChar = false;  // an upper mark (classes 11 to 16)
  bool isContainWithAboveVowel = false;  // a tone mark or an upper mark
  bool isContainTowerConsonant = false;  // ป ฝ ฟ ฬ
  bool isContainTowerVowel = false;      // โ ใ ไ
};
// Sets the flags for one character.
void typeChecking(ContentFlags& flags, std::string_view ch);

enum class GlyphType { Text, Image };
using RefPoint = DrawingReplayRequest::RefPoint;

// The glyph of a character: its text or picture (the small picture when
// small is set and the character is not ๋), black. Its type tells which it
// became; a missing picture gives text.
std::shared_ptr<engine::DisplayObject> makeGlyph(std::string_view ch, bool small, GlyphType& type);
// Gives every glyph, text or picture, the colour.
void tintGlyph(engine::DisplayObject& glyph, double r, double g, double b);
// The card picture, or a white cell-sized rectangle when it is missing.
std::shared_ptr<engine::DisplayObject> makeCard();
// The letter's animated picture with its sound; null when the letter has
// no data (the caller shows a dash instead).
std::shared_ptr<engine::DisplayObject> makeLetterPicture(LetterCode code);

struct LinesRenderOptions {
  bool animate = false;            // replay point by point; else drawn at once, onComplete before returning
  std::string lineColor = "ffffff";
  double bgAlpha = 0;              // the glyph's alpha while its strokes show ("-" blocks: 1)
  std::function<void(const DrawingProgress&)> onDrawing{}, onComplete{};
};

class Block;

struct BlockOptions {
  int keyPos = POS_BESIDE;              // the placement code: the small form and a tone mark's height
  std::shared_ptr<Block> lastBox{};     // the block of the previous character; null for the first
  bool puzzleMode = false;              // the block the player must complete
  std::string puzzleType = "consonants";  // "consonants": the letter's picture in the cell; else a dash
  bool addTextLater = false;            // the glyph stays out of the block until addText
};

// One character of a word in its cell. The group stays at the word's
// origin; every part is placed in the word's coordinates.
class Block : public engine::Group {
 public:
  std::string str;  // the character
  LetterCode code = 0;    // its code point
  int type = 1;     // its character class
  std::shared_ptr<engine::DisplayObject> background;  // the card, by its top-left corner
  std::shared_ptr<engine::DisplayObject> text;        // the glyph
  GlyphType textType = GlyphType::Text;
  std::shared_ptr<engine::DisplayObject> sprite;  // puzzle of kind "consonants": the letter's picture
  std::shared_ptr<engine::DisplayObject> dash;    // puzzle of any other kind (or no picture): 140 x 15
  bool addTextLater = false;
  int positionKey = POS_BESIDE;  // the word sets it
  RefPoint refPoint = RefPoint::Center;  // how the glyph (and its replay) is placed
  double xText = 0, yText = 0;           // the glyph's reference position for stroke replay
  std::optional<double> xRear;           // where marks of the following blocks end on the right
  bool isSmall = false;                  // a stacked tone mark in its small form
  double cellX = 0, cellY = 0;           // the cell's top-left corner
  double startAlpha = CARD_ALPHA;        // the card's resting alpha (setBlockAlpha)

  // Stroke replay state.
  Drawing linePoints;  // strokes of at least two points each
  int pointCount = 0;
  std::shared_ptr<engine::DisplayObject> animateGroup;  // the drawing made in the block

  // Places the cell with its top-left corner at (x, y) of the word.
  void setLocation(double x, double y);
  // Loads the block's strokes from stroke text; "-" or "" loads none. A
  // stroke of one point (a tap) becomes two equal points, so it shows as a
  // dot. For ำ the second stroke moves onto the ring's place.
  void initDrawLine(const std::string& strokeText);
  void removeDrawLine();
  // Replays the block's strokes in the block at the glyph's place. A block
  // without strokes keeps its glyph as it is and completes at once.
  void linesRender(const LinesRenderOptions& o);
  // Puts a glyph held out by addTextLater into the block and shows it.
  void addText();
  bool hasStrokes() const { return pointCount > 0; }

 private:
  friend std::shared_ptr<Block> newBlock(const std::string& ch, const BlockOptions& o);
  std::weak_ptr<Block> lastBox_;
  bool textAdded_ = true;
};

std::shared_ptr<Block> newBlock(const std::string& ch, const BlockOptions& o = {});

struct WordOptions {
  double x = 0, y = 0;       // the top-left corner of the first block's cell
  std::optional<long> id{};  // the word's number
  std::string pronoun{};
  // Puzzle: comma-separated candidate characters and their 1-based indices,
  // index by index; or one character and its index ("0" or no number: none).
  std::string keys{}, offsets{};
  bool puzzleRandom = false;  // with keys and offsets: one candidate at random
  std::string key{}, offset{};
  std::string puzzleType = "consonants";  // "consonants": picture in the cell; else a dash; "vowels" adds the word picture
  std::optional<LetterCode> spriteId{};         // the letter addSprite shows (kind "vowels")
  bool addTextLater = false;
};

struct TextAlphaOptions {
  std::optional<long> ignore{};        // a code point whose glyphs keep their alpha
  bool animate = false;                // over 360 ms, else at once
  std::function<void()> onComplete{};  // 400 ms later when animated, else at once
};

// One record per replay of a word, passed to every callback, updated in place.
struct ReplayProgress {
  int totalPoints = 0;
  int letterIndex = 0;  // the block (from 1) being started or just finished
  int drawIndex = 0;    // points drawn so far in this replay
  double drawProgress = 0;  // drawIndex / totalPoints
};

struct WordLinesOptions {
  std::string lineColor = "ffffff";
  double bgAlpha = 0;
  std::function<void(const DrawingProgress&)> onDrawing{};  // never called
  std::function<void(const DrawingProgress&)> onComplete{};  // once per block drawn
};

struct AnimateOptions {
  std::function<void(const ReplayProgress&)> onStartDrawLetter{}, onDrawing{}, onFinishLetter{}, onComplete{};
  double bgAlpha = 0;
  std::string lineColor = "ffffff";
};

class Word : public engine::Group, public ContentFlags {
 public:
  std::vector<std::shared_ptr<Block>> blocks;  // in character order
  std::vector<std::string> series;             // the characters
  std::optional<long> id;
  std::optional<LetterCode> spriteId;
  std::string pronoun;
  std::string key;             // the puzzle character, with a puzzle block
  std::optional<int> offset;   // its 1-based index
  std::vector<std::string> keys;
  std::vector<int> offsets;
  std::shared_ptr<Block> puzzleBlock;
  std::shared_ptr<engine::DisplayObject> highlighter, dash, quizText, sprite;
  // The drop sensor (addSensor): a vutils::Sensor of type "answer" whose
  // id is the word's key and whose owner is the word.
  std::shared_ptr<engine::DisplayObject> sensor;
  double xChoice = 0, yChoice = 0;
  int totalPoints = 0;
  bool shouldSkip = false;  // for good once the replay was skipped

  void addText();
  // Places every block again from (x, y), the first cell's top-left corner.
  void setLocation(double x, double y);
  // Every glyph, text or picture, takes the six-digit hex colour.
  void setTextColor(const std::string& hex);
  // Every glyph (but those of the ignored code point) takes the alpha.
  void setTextAlpha(double alpha, TextAlphaOptions o = {});
  // One stroke text per block ("-" or "" for none). A list of another length
  // is refused ("data number mismatch." to the debug log). With an alpha,
  // the glyph of every block with strokes takes it.
  void setLines(const std::vector<std::string>& list, std::optional<double> alpha = std::nullopt);
  void setLinesFromString(const std::string& text, std::optional<double> alpha = std::nullopt);
  // Draws every block's strokes at once, "-" blocks excepted.
  void linesRender(const WordLinesOptions& o = {});
  void clearDrawLine();
  // Replays the letters one after another, each starting when the one
  // before has completed.
  void animateDrawing(AnimateOptions o = {});
  // Ends the running replay at once: the remaining letters complete without
  // animation (onFinishLetter still runs for each, onComplete once), and
  // every letter is drawn again in white.
  void skipAnimateDrawing();
  // A hidden drop sensor over the puzzle block's card, in group; nothing
  // without a puzzle block.
  void addSensor(engine::Group& group);
  // The big word picture left of the word.
  void addSprite(LetterCode letterId);
  // The letter's picture kept as sprite, in no group.
  void addSprite2(LetterCode letterId);
  // 238, plus 238 with an upper mark, plus 238 with a lower mark.
  double getActualHeight() const;
  bool isPuzzleBlockBelow() const;
  void removeBlockBackground();
  // Every card takes the alpha and keeps it as its resting alpha.
  void setBlockAlpha(double alpha);

 protected:
  // Removing the word removes sprite too (addSprite2 keeps it outside).
  void onRemoved() override;

 private:
  struct Replay;
  void replayFrom(const std::shared_ptr<Replay>& run);
  std::shared_ptr<Replay> replay_;
  engine::Handle alphaTimer_;
};

// The word laid out from its top-left corner at (o.x, o.y), in no parent.
std::shared_ptr<Word> newWord(const std::string& text, const WordOptions& o = {});

}  // namespace thairender
