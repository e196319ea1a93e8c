// The minigame kit: cards, sensors on the physics layer, ducked speech,
// random picks, and the return to the minigame menu.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/display/shapes.h"
#include "engine/display/text.h"
#include "engine/io/files.h"
#include "engine/physics/physics.h"
#include "engine/scene/old_scene_manager.h"
#include "engine/time/timers.h"
#include "foundation/constants.h"
#include "foundation/global.h"
#include "foundation/hooks/sound.h"
#include "foundation/hooks/speech.h"
#include "modules/common/vutils_minigame.h"
#include "tests/modules/png.h"
#include "tests/support/harness.h"

namespace {

namespace fs = std::filesystem;
using namespace vutils;

// Speech that ends when the test says so.
struct FakeSpeech : SpeechService {
  // A log of calls in order, each as a kind and a value, such as "letter ข". An entry is made when
  // the service is called, so a speak call still waiting out its delay leaves no trace here.
  std::vector<std::string> said;
  // One entry for each logged call, empty callbacks included. They wait here until finishAll,
  // which is how a test keeps speech going for as long as it needs.
  std::vector<std::function<void()>> pending;
  // Set by hand and independent of pending: neither add nor finishAll touches it, so a test can
  // pretend that other speech is still running.
  bool speaking = false;
  void sayLetter(const std::string& ch, std::function<void()> done, bool) override { add("letter " + ch, done); }
  void sayVowel(const std::variant<int, std::string>& v, std::function<void()> done, bool) override {
    // The variant holds a number or a string, and both are logged in the same form, so the log
    // does not tell which one was passed.
    add("vowel " + (v.index() ? std::get<1>(v) : std::to_string(std::get<0>(v))), done);
  }
  void sayWord(const std::string& t, std::function<void()> done, bool) override { add("word " + t, done); }
  void pronounceLetter(const std::string& ch, std::function<void()> done) override { add("initial " + ch, done); }
  bool isSpeaking() const override { return speaking; }
  void add(std::string s, std::function<void()> done) {
    said.push_back(std::move(s));
    pending.push_back(std::move(done));
  }
  // The list is moved out before the callbacks run, because a callback may speak again and add to
  // pending during the loop. Such new entries stay for the next finishAll. The clear puts the
  // moved-from vector into a known empty state.
  void finishAll() {
    auto p = std::move(pending);
    pending.clear();
    for (auto& f : p)
      if (f) f();
  }
};

// Records the channel and target volume of fades and drops their middle argument, so tests can
// check how far the music is lowered but not how fast.
struct FakePlayer : SoundPlayerService {
  std::vector<std::pair<int, double>> fades;  // channel, volume
  void play(int) override {}
  void fade(int channel, double, double volume) override { fades.emplace_back(channel, volume); }
};

struct Kit : ::testing::Test {
  // Declared first and so destroyed last, after the other members.
  testing_support::Harness h;
  fs::path res = testing_support::makeTempDir("kit-res");
  std::shared_ptr<FakeSpeech> speech = std::make_shared<FakeSpeech>();
  std::shared_ptr<FakePlayer> player = std::make_shared<FakePlayer>();
  // The word lists are cached across calls, so the caches are emptied both here and in TearDown;
  // otherwise a test could see the lists of the one before it.
  void SetUp() override {
    ResetGlobal();
    clearMinigameCaches();
    engine::io::setResourceDir(res);
    // The 120 pixel tile is the base of later numbers: card text must fit 120, and a card's
    // default sensor is 60 wide.
    test_png::write(res / "images/mini/block-bg.png", 120, 120);
    test_png::write(res / "images/mini/block-alpha.png", 120, 120);
    test_png::write(res / "images/mini/cancel.png", 30, 30);
    hooks::speech().speech = speech;
    hooks::sound().soundPlayer = player;
    // At full volume the fades can be read directly: 0.03 while speech lowers the music and 0.3
    // once it is restored.
    Global().settings.bgmVolume = 1;
  }
  void TearDown() override {
    ResetGlobal();  // the world and the scene manager go before the runtime
    clearMinigameCaches();
    engine::io::setResourceDir({});
    fs::remove_all(res);
  }
  void writeWords(const std::string& file, int n) {
    // The minigame lists live at the top of the resource directory.
    fs::create_directories(res);
    std::ofstream f(res / file);
    f << "<words>";
    for (int i = 1; i <= n; ++i) f << "<word id='" << i << "'/>";
    f << "</words>";
  }
};

TEST_F(Kit, VowelCardsMarkTheConsonantsPlace) {
  struct Case {
    const char* text;
    const char* shown;
  } cases[] = {
      {"ะ", "-ะ"},      // a following vowel: the consonant goes before
      {"เ", "เ-"},      // a leading vowel: after
      {"ไ", "ไ-"},
      {"เ-ีย", "เ-ีย"},  // already marked
      {"ฤ", "ฤ"},       // stands alone
      {"ฦ", "ฦ"},
  };
  for (const auto& c : cases) {
    auto card = createLetterCard(c.text, {.id = "1", .cardType = CardKind::Vowel});
    EXPECT_EQ(card->str, c.shown) << c.text;
  }
  EXPECT_EQ(createLetterCard("ะ")->str, "ะ");  // letter cards are shown as given
}

TEST_F(Kit, LetterCardTextFitsTheTile) {
  auto card = createLetterCard("ก");
  ASSERT_TRUE(card->background && card->text && card->lockImage);
  // The extra half pixel over the 120 tile leaves room for rounding in the measured text width.
  EXPECT_LE(card->text->contentWidth(), 120.5);
  EXPECT_DOUBLE_EQ(card->text->y(), -7);
  // The lock image exists from the start and is hidden through its alpha, so showing it needs no
  // new object.
  EXPECT_DOUBLE_EQ(card->lockImage->alpha(), 0);
  // A given font size is taken as it is: the text keeps scale 1 and is not shrunk to the tile.
  auto sized = createLetterCard("ก", {.fontSize = 40});
  EXPECT_DOUBLE_EQ(sized->text->xScale(), 1);
}

TEST_F(Kit, RestoreJumpsWithoutDoneOrAnimatesWithIt) {
  auto card = createLetterCard("ก");
  h.stage().insert(card);
  card->xStart = 100;
  card->yStart = 200;
  card->setPosition(400, 400);
  int done = 0;
  // Without the second argument the card jumps at once and the callback is dropped, so a caller
  // must not wait for it.
  card->restore([&] { ++done; });
  EXPECT_DOUBLE_EQ(card->x(), 100);
  h.advance(500);
  EXPECT_EQ(done, 0);

  card->setPosition(400, 400);
  card->restore([&] { ++done; }, true);
  // The animated return is still running after 50 ms and over by 150 ms, and the callback comes
  // once at its end.
  h.advance(50);
  EXPECT_EQ(done, 0);
  h.advance(100);
  EXPECT_EQ(done, 1);
  EXPECT_DOUBLE_EQ(card->y(), 200);
}

TEST_F(Kit, SensorsOnTheStageReportDropsAndGoWithTheirCard) {
  auto world = std::make_shared<engine::physics::World>(h.rt());
  // Without gravity the bodies stay where they are put, so contacts come from the moves made
  // below.
  world->setGravity(0, 0);
  world->start();
  // addSensor is not handed a world; it works through the global one, which therefore has to be
  // set first.
  Global().physics = world;

  auto target = engine::Rect::make(100, 100);
  h.stage().insert(target);
  target->setPosition(600, 600);
  std::vector<std::string> hits;
  addSensor(target, {.size = 80, .onCollision = [&](Sensor& s, engine::physics::CollisionEvent& e) {
                       hits.push_back(s.id + " " + engine::physics::collisionPhaseName(e.phase));
                     }, .id = "slot1", .stype = "slot"});
  auto slot = sensorOf(*target);
  ASSERT_TRUE(slot);
  // The sensor sits on the stage beside its target, not inside it, so it does not follow when the
  // target moves. It points back to the target through a weak owner.
  EXPECT_EQ(slot->parent(), &h.stage());
  EXPECT_FALSE(slot->isVisible());
  EXPECT_DOUBLE_EQ(slot->width(), 80);
  EXPECT_EQ(slot->owner.lock(), target);

  auto card = createLetterCard("ก");
  h.stage().insert(card);
  card->setPosition(100, 100);
  card->xStart = 100;
  card->yStart = 100;
  addSensor(card);
  ASSERT_TRUE(card->sensor);
  EXPECT_DOUBLE_EQ(card->sensor->width(), 60);  // half the card's width
  // This frame runs while the two are well apart: the card's sensor spans 70 to 130 and the slot
  // 560 to 640. The move then brings them together.
  h.frame();
  // The drag support moves the card's sensor along with it.
  card->setPosition(600, 600);
  card->sensor->setPosition(600, 600);
  h.advance(50);
  // The contact is reported once when it begins, not again on the frames while both still overlap.
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0], "slot1 began");
  // Restoring the card also takes its sensor back to the start position, which is what ends the
  // contact with the slot.
  card->restore();
  EXPECT_DOUBLE_EQ(card->sensor->x(), 100);
  h.advance(50);
  EXPECT_EQ(hits.back(), "slot1 ended");

  // A second sensor replaces the first; removing clears the card's field.
  auto first = card->sensor;
  addSensor(card, {.size = 20});
  EXPECT_TRUE(first->isRemoved());
  removeSensor(*card);
  EXPECT_FALSE(card->sensor);
  EXPECT_FALSE(sensorOf(*card));
  EXPECT_FALSE(world->hasBody(first.get()));
}

TEST_F(Kit, SpeakDucksTheMusicAndOnlyTheLastCallWithin100msSpeaks) {
  std::vector<std::string> done;
  speak("ก", {.speakType = SpeakKind::Letter, .onComplete = [&] { done.push_back("first"); }});
  // Half of the 100 ms delay: the first call is still waiting when the second replaces it.
  h.advance(50);
  speak("ข", {.speakType = SpeakKind::Letter, .onComplete = [&] { done.push_back("second"); }});
  h.frame();
  EXPECT_EQ(done, std::vector<std::string>{"first"});  // replaced: told at once, says nothing
  h.advance(150);
  EXPECT_EQ(speech->said, std::vector<std::string>{"letter ข"});
  // Both calls lower the music, but the replaced one must not raise it again, or the second speech
  // would play over loud music.
  ASSERT_EQ(player->fades.size(), 2u);  // ducked twice
  EXPECT_EQ(player->fades[0].first, BGM_CHANNEL);
  EXPECT_NEAR(player->fades[1].second, 0.03, 1e-9);
  speech->finishAll();
  EXPECT_EQ(done, (std::vector<std::string>{"first", "second"}));
  // The end of the speech runs the caller's callback and also brings the music back up.
  EXPECT_NEAR(player->fades.back().second, 0.3, 1e-9);

  // Music stays down while other speech goes on.
  speak("คำ", {.speakType = SpeakKind::Word});
  h.advance(150);
  speech->speaking = true;
  const auto n = player->fades.size();
  // Finishing this speech adds no fade because the service still reports speaking. The flag is
  // cleared afterwards, or the music would stay down in the steps that follow.
  speech->finishAll();
  EXPECT_EQ(player->fades.size(), n);
  speech->speaking = false;

  // A number is spoken through the word call, and "initial" goes to pronounceLetter rather than
  // sayLetter.
  struct Case {
    const char* type;
    const char* said;
  } cases[] = {{"vowel", "vowel 3"}, {"number", "word 3"}, {"initial", "initial 3"}};
  for (const auto& c : cases) {
    speech->said.clear();
    speak("3", {.speakType = SpeakKindOf(c.type)});
    h.advance(150);
    EXPECT_EQ(speech->said, std::vector<std::string>{c.said});
  }
  speech->said.clear();
  // The cases above never finish their speech, so the last fade before this call was the lowering
  // one. The 0.3 below must therefore come from this call itself.
  speak("x", {.speakType = SpeakKindOf("song")});
  h.advance(150);
  EXPECT_TRUE(speech->said.empty());
  EXPECT_NEAR(player->fades.back().second, 0.3, 1e-9);  // an unknown type leaves no music ducked

  // A pending call dropped by a kit cancel-all is not told it is over when replaced.
  done.clear();
  speak("ก", {.speakType = SpeakKind::Letter, .onComplete = [&] { done.push_back("dropped"); }});
  h.rt().kit().cancelAll();
  speak("ข", {.speakType = SpeakKind::Letter});
  // Long enough for the second call to speak. It has no callback of its own, so anything in done
  // would come from the dropped one.
  h.advance(150);
  EXPECT_TRUE(done.empty());
}

TEST_F(Kit, ReplayWhileRunningDoesNothing) {
  auto card = createVoiceQuizCard("ก");  // no picture for this letter: text only
  h.stage().insert(card);
  EXPECT_FALSE(card->quizSprite);
  int first = 0, second = 0;
  card->replay({.onComplete = [&] { ++first; }});
  // The busy mark is set within the call, before any speech starts, so a second replay is turned
  // away even during the 100 ms delay. Its callback is dropped, not queued.
  EXPECT_TRUE(card->isBusy);
  card->replay({.onComplete = [&] { ++second; }});
  h.advance(150);
  ASSERT_EQ(speech->said.size(), 1u);
  speech->finishAll();
  h.advance(10);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);
  EXPECT_TRUE(card->isDone);
  EXPECT_FALSE(card->isBusy);
}

TEST_F(Kit, SolvingRevealsTheTextAndSpeaks) {
  auto card = createVoiceQuizCard("ะ", {.id = "12", .cardType = CardKind::Vowel});
  h.stage().insert(card);
  int done = 0;
  // The callback waits for the speech and not just for the reveal: it is counted after finishAll.
  card->solve([&] { ++done; }, {.noSfx = true});
  EXPECT_TRUE(card->solved);
  h.advance(800);
  // The quiz text and the real text swap through their alpha, while the background dims to 0.4.
  // All of it, and the start of the speech, fits within 800 ms.
  EXPECT_DOUBLE_EQ(card->quizTxt->alpha(), 0);
  EXPECT_DOUBLE_EQ(card->text->alpha(), 1);
  EXPECT_NEAR(card->background->alpha(), 0.4, 1e-9);
  ASSERT_EQ(speech->said, std::vector<std::string>{"vowel 12"});  // a vowel card speaks its id
  speech->finishAll();
  EXPECT_EQ(done, 1);
  // A tap on a solved card replays it.
  speech->said.clear();
  h.tap(card->x(), card->y());
  h.advance(150);
  EXPECT_EQ(speech->said.size(), 1u);
  // Still busy, since the replayed speech has not been finished.
  EXPECT_TRUE(card->isBusy);
}

TEST_F(Kit, RandomPicksShuffleTheCachedList) {
  writeWords("minigame3.xml", 8);
  writeWords("minigame4.xml", 2);
  // The pick shuffles the cached list in place and returns its front. The full list read
  // afterwards starts with the same three ids, so callers cannot count on the file's order after a
  // pick.
  auto picked = getRandomWords(3);
  ASSERT_EQ(picked.size(), 3u);
  auto all = getAllWords();
  ASSERT_EQ(all.size(), 8u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(all[i].text("id"), picked[i].text("id"));
  EXPECT_EQ(getRandomLetters(5).size(), 2u);  // more than the list: the whole list
  EXPECT_TRUE(getRandomVowels(2).empty());    // no file: nothing
}

TEST_F(Kit, SortSetLanguageAndLength) {
  struct Item {
    double n;
  };
  std::vector<Item> v{{2}, {9}, {1}};
  sortByField(v, [](const Item& i) { return i.n; }, "DESC");
  EXPECT_EQ(v[0].n, 9);
  // The direction ignores case. An unknown word such as "down" sorts descending, like "DESC".
  sortByField(v, [](const Item& i) { return i.n; }, "Asc");
  EXPECT_EQ(v[0].n, 1);
  sortByField(v, [](const Item& i) { return i.n; }, "down");
  EXPECT_EQ(v[0].n, 9);

  auto s = createSet(std::vector<std::string>{"a", "b"});
  EXPECT_TRUE(s.count("a") && s.count("b") && s.size() == 2);

  // The first character decides: "7up" contains Latin letters but starts with a digit, so it has
  // no language. Empty text gives the same answer.
  struct Case {
    const char* text;
    const char* lang;
  } cases[] = {{"Apple", "EN"}, {"7up", "Not Defined"}, {"ไก่", "TH"}, {"ກ", "LA"},
               {"あ", "JP"},    {"ㄱ", "KR"},          {"中", "CN"},  {"", "Not Defined"}};
  for (const auto& c : cases) EXPECT_EQ(detectLanguage(c.text), c.lang) << c.text;

  // Characters are counted, not bytes: these three Thai letters take nine bytes in UTF-8. A number
  // has no length and gives 0.
  EXPECT_EQ(getLength(std::string("กขค")), 3u);
  EXPECT_EQ(getLength(3.0), 0u);
}

// Both an engine scene and a RouletteScene, so the return code can call loadRoulette on it. It
// records that call and the parameters it is entered with.
struct Menu : engine::OldScene, RouletteScene {
  std::vector<int> roulette;
  nlohmann::json entered;
  void loadRoulette(int stars) override { roulette.push_back(stars); }
  void enterScene(engine::OldSceneEvent& e) override { entered = e.paramsJson(); }
};

TEST_F(Kit, ReturnToTheMinigameMenuPreparesTheWheelOnlyForStars) {
  auto sb = std::make_shared<engine::OldSceneManager>(h.rt());
  auto menu = std::make_shared<Menu>();
  // The factory hands out the same object each time, so the records survive the purge further
  // down.
  sb->addScene("minigame-scene", [menu] { return menu; });
  Global().storyboard = sb;
  Global().loadingGroup = engine::Group::make();
  // Hidden at first, so that finding it visible later proves the return code showed it.
  Global().loadingGroup->setVisible(false);
  Global().backBtnGroup = engine::Group::make();

  returnToMinigameMenu({.starCount = 0, .gameId = GameId(4)});
  // Gives the scene change time to finish, so that enterScene has stored its parameters.
  h.advance(400);
  EXPECT_TRUE(menu->roulette.empty());
  EXPECT_EQ(Global().previousScene, "minigame4");
  EXPECT_EQ(Global().nextScene, "minigame-scene");
  EXPECT_TRUE(Global().loadingGroup->isVisible());
  EXPECT_FALSE(Global().backBtnGroup->isVisible());
  EXPECT_EQ(menu->entered["previousStars"], 0);
  EXPECT_EQ(menu->entered["previousGameId"], 4);

  sb->purgeScene("minigame-scene");
  // The wheel is prepared within the call itself: the stars are checked with no time advanced.
  returnToMinigameMenu({.starCount = 2, .gameId = GameId(3)});
  EXPECT_EQ(menu->roulette, std::vector<int>{2});
}

}  // namespace
