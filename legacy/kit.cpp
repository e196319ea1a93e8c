// The legacy kit's host scenes and its game starter.

#include "legacy/kit.h"

#include <algorithm>

#include "engine/core/runtime.h"
#include "engine/physics/physics.h"
#include "foundation/constants.h"
#include "foundation/global.h"
#include "foundation/hooks/speech.h"
#include "foundation/xml_loader.h"
#include "foundation/values.h"
#include "legacy/builders.h"
#include "legacy/kit_internal.h"
#include "legacy/minigame_template.h"
#include "modules/common/safe.h"
#include "modules/common/tables.h"
#include "modules/script/utf8.h"

namespace legacy {

// Registers one scene per legacy game with the older scene manager and builds the game when its
// scene is entered. A name leads to a KitGame, letters or words are read from the XML lists, and a
// shuffled few go to the matching part of the shared minigame object. The order counts: New
// prepares the engine in the scene's view, create fills it, startGame comes last. Leaving or
// retrying cancels what runs on kit(), stops the game and then cleans it. A name added to this
// list also needs an entry in kitGameOf, whose result registerLegacyScenes dereferences.
const std::vector<std::string>& legacyGameNames() {
  static const std::vector<std::string> names{"words", "vowels", "guessing", "flip", "lines", "matching"};
  return names;
}
std::string legacySceneName(const std::string& game) { return "legacy-" + game; }
std::optional<KitGame> kitGameOf(const std::string& game) {
  static const std::pair<const char*, KitGame> games[] = {
      {"words", KitGame::Words}, {"vowels", KitGame::Vowels}, {"guessing", KitGame::Guessing},
      {"flip", KitGame::Flip},   {"lines", KitGame::Lines},   {"matching", KitGame::Matching}};
  for (const auto& [name, g] : games)
    if (game == name) return g;
  return std::nullopt;
}
int legacyGameId(const std::string& game) {
  auto g = kitGameOf(game);
  return g ? static_cast<int>(*g) : 9;
}

std::vector<LetterEntry> consonantLetters() {
  std::vector<LetterEntry> out;
  auto doc = xmlLoader::tryLoadXML("consonants.xml");
  if (!doc) return out;
  if (const auto* f = doc->field("letter"))
    for (const auto& r : f->items()) {
      LetterEntry e;
      e.id = std::stol(r.textOr("id", "0"));
      e.key = r.textOr("key", "");
      e.text = r.textOr("text", "");
      if (e.id) out.push_back(e);
    }
  return out;
}

namespace {
// Turns each row of words.xml into at most one entry: the first character that fits becomes the
// key and the search stops there. For vowels a character fits when it is in VOWELS and below 3656,
// otherwise when it equals the row's label. Rows without a fit are left out, and a missing file
// gives an empty list.
std::vector<WordEntry> wordsWhere(bool vowels) {
  std::vector<WordEntry> out;
  auto doc = xmlLoader::tryLoadXML("words.xml");
  if (!doc) return out;
  const auto* f = doc->field("word");
  if (!f) return out;
  for (const auto& r : f->items()) {
    WordEntry e;
    e.text = r.textOr("text", "");
    e.pronoun = r.textOr("pronoun", e.text);
    const auto chars = Utf8Chars(e.text);
    std::optional<long> sprite;
    if (auto s = r.text("spriteId")) sprite = std::stol(*s);
    for (std::size_t i = 0; i < chars.size(); ++i) {
      const LetterCode cp = CodeFromUTF8(chars[i]).value_or(0);
      const bool isVowel = contains(VOWELS, static_cast<int>(cp)) && cp < 3656;  // vowel signs, not tone marks
      const bool match = vowels ? isVowel : chars[i] == r.textOr("label", "");
      if (!match) continue;
      e.key = chars[i];
      // The offset counts characters, not bytes, from 1: a fit at i = 2 gives "3".
      e.offset = std::to_string(i + 1);
      // The id differs by list: the row's own id for vowels, the code point of the matched
      // character for consonants.
      e.id = vowels ? std::stol(r.textOr("id", "0")) : cp;
      e.spriteId = sprite;
      out.push_back(e);
      break;
    }
  }
  return out;
}
}  // namespace

std::vector<WordEntry> consonantWords() { return wordsWhere(false); }
std::vector<WordEntry> vowelWords() { return wordsWhere(true); }

namespace {

// A scene that sets the engine up in its view, builds its game and starts it.
class LegacyGameScene : public engine::OldScene {
 public:
  explicit LegacyGameScene(KitGame game) : game_(game) {}

  void enterScene(engine::OldSceneEvent&) override { build(); }
  void exitScene(engine::OldSceneEvent&) override {
    kit().cancelAll();
    minigame().stopGame();
  }
  void didExitScene(engine::OldSceneEvent&) override { minigame().clean(); }

 private:
  void build() {
    auto* view = viewPtr().get();
    if (!view) return;
    auto& m = minigame();
    NewOptions o;
    o.sceneGroup = view;
    o.gameId = static_cast<int>(game_);
    o.timeOutSec = game_ == KitGame::Flip ? 60 : 30;
    // A retry runs the leaving steps inside the same scene, empties the view from the last child
    // down and builds anew, so the words or letters are drawn afresh.
    o.onRetry = [this] {
      kit().cancelAll();
      minigame().stopGame();
      minigame().clean();
      if (auto* v = viewPtr().get())
        while (v->numChildren()) v->child(v->numChildren() - 1)->removeSelf();
      build();
    };
    // False on the first build of this scene object and true on later ones, since the flag is set
    // only after it is read here.
    o.useOldBgColor = retried_;
    retried_ = true;
    m.New(o);
    auto finish = [] { minigame().showScoreFrame(engine::Group::make()); };
    const auto v = Visible();
    if (game_ == KitGame::Words || game_ == KitGame::Vowels) {
      auto list = game_ == KitGame::Words ? consonantWords() : vowelWords();
      Shuffle(list);
      if (list.size() > 4) list.resize(4);
      WordCompletionOptions wo;
      wo.words = list;
      wo.successGoal = static_cast<int>(list.size());
      wo.puzzleMode = game_ == KitGame::Vowels ? "vowels" : "";
      // Four cards of 105 with three gaps of 23 and 20 to spare need a width of 509; below that
      // they stand in two rows of two.
      const int cols = v.width >= 4 * 105 + 3 * 23 + 20 ? 4 : 2;
      wo.choiceColumns = cols;
      wo.xChoices = ContentW() / 2 - (cols * 105 + (cols - 1) * 23) / 2.0;
      // The card rows end above the gauges at the bottom.
      const int rows = 4 / cols;
      wo.yChoices = std::min(v.bottom - 135, v.bottom - GaugeRoom() - (rows * 105 + (rows - 1) * 23));
      wo.onGameFinish = finish;
      m.wordCompletion().create(wo);
    } else if (game_ == KitGame::Guessing || game_ == KitGame::Flip || game_ == KitGame::Lines) {
      auto all = consonantLetters();
      auto pick = all;
      Shuffle(pick);
      // The size is capped by what was loaded, since a plain resize to 4 would pad a short list
      // with empty letters.
      pick.resize(std::min<std::size_t>(pick.size(), 4));
      if (game_ == KitGame::Guessing) m.letterGuessing().create({pick, all, 5, finish});
      else if (game_ == KitGame::Flip) m.cardFlip().create({pick, std::nullopt, {}});
      else m.lineMatching().create({pick, finish});
    } else if (game_ == KitGame::Matching) {
      auto all = consonantLetters();
      Shuffle(all);
      all.resize(std::min<std::size_t>(all.size(), 3));
      MultiDragOptions mo;
      // Three cells and 40 for the gaps are centred. A cell is 109 wide from a visible width of
      // 427 up and narrower below: at 320, (320 - 40) / 3 - 20 gives about 73.
      const double cell = std::min(109.0, (v.width - 40) / 3 - 20);
      mo.choiceWidth = mo.answerWidth = 109, mo.choiceHeight = mo.answerHeight = 110;
      mo.choicesColumns = mo.answerColumns = 3;
      mo.xChoices = mo.xAnswers = ContentW() / 2 - (3 * cell + 40) / 2;
      mo.choiceWidth = mo.answerWidth = cell;
      mo.yAnswers = v.top + v.height * 0.3;
      mo.yChoices = v.top + v.height * 0.65;
      for (auto& l : all) {
        mo.choices.push_back(m.createLetterCard(l.key, l.text, l.id));
        auto vc = m.createVoiceCard(l.key);
        vc->addSpeakerImage(0.8);
        mo.answers.push_back(vc);
      }
      mo.successGoal = static_cast<int>(all.size());
      mo.onGameFinish = finish;
      m.dragMatching().create(mo);
    }
    m.startGame();
  }
  KitGame game_;
  bool retried_ = false;
};

}  // namespace

void registerLegacyScenes(engine::OldSceneManager& sb) {
  auto& g = Global();
  // A world made earlier is kept with its own gravity; only one made here gets zero. It has to
  // exist before the isRunning test below.
  if (!g.physics) {
    g.physics = std::make_shared<engine::physics::World>(engine::rt());
    g.physics->setGravity(0, 0);
  }
  if (!g.physics->isRunning()) g.physics->start();
  if (!hooks::speech().speakLetter)
    hooks::speech().speakLetter = [](const std::string& letter, std::function<void()> done, bool noSub) {
      minigame().speakLetter(letter, std::move(done), noSub);
    };
  for (const auto& name : legacyGameNames())
    sb.addScene(legacySceneName(name), [game = *kitGameOf(name)] { return std::make_shared<LegacyGameScene>(game); });
  // The template is not in legacyGameNames and has no KitGame, so it is registered apart.
  // startLegacyGame still finds it, as it tests only for the scene.
  sb.addScene(legacySceneName("template"), [] { return std::make_shared<MinigameTemplate>(); });
}

bool startLegacyGame(const std::string& game) {
  auto sb = Global().storyboard;
  const std::string scene = legacySceneName(game);
  if (!sb || !sb->hasScene(scene)) return false;
  sb->gotoScene(scene);
  return true;
}

}  // namespace legacy
