// One picture of each piece of the game interface kit, caught mid-action,
// on two pages compared with the goldens tests/golden/ui/kit-contact-sheet*.png
// (random picks seeded).

#include <gtest/gtest.h>

#include "engine/backend/software_renderer.h"
#include "engine/display/shapes.h"
#include "engine/display/text.h"
#include "foundation/constants.h"
#include "foundation/global.h"
#include "foundation/hooks/level.h"
#include "modules/common/tables.h"
#include "tests/support/golden.h"
#include "tests/support/harness.h"
#include "tests/ui/channel_recorder.h"
#include "ui/badges.h"
#include "ui/cards.h"
#include "ui/clouds.h"
#include "ui/vbackground.h"
#include "ui/vimagedialog.h"
#include "ui/zozuzade_ui.h"
#include "ui/counter_bars.h"
#include "ui/event_scoreboard.h"
#include "ui/flip_cards.h"
#include "ui/game_ui.h"
#include "ui/lock_popup.h"
#include "ui/progress_bars.h"
#include "ui/result_panels.h"
#include "ui/server_indicator.h"
#include "ui/toast.h"

using testing_support::Harness;
using testing_support::HarnessOptions;

// The pieces are built and placed first, then started together, so their animations share one
// starting moment. The picture is taken 100 + 200 + 40 = 340 ms after it, and a change to those
// waits changes what each piece shows.
TEST(KitContactSheet, OneOfEachPiece) {
  HarnessOptions ho;
  // The same size as the renderer's surface below; the two must be changed together, and the
  // positions on the page are laid out for it.
  ho.width = 1280;
  ho.height = 960;
  ho.renderer = std::make_unique<engine::SoftwareRenderer>(1280, 960);
  Harness h(std::move(ho));
  AppRandom().seed(1);
  // Installing the recorder also resets the globals, so the language has to be set after this line
  // or it would be lost.
  ChannelRecorder::install();
  Global().language = Language::English;
  Global().settings.language = Language::English;
  hooks::level().getCoinBonus = [] { return 25.0; };
  h.stage().setBackground(0.55, 0.75, 0.9);
  auto& gui = ui::game_ui();
  auto caption = [&](const std::string& t, double x, double y) {
    auto c = engine::Text::make(t, "Loma", 18);
    c->setFillColor(0.1, 0.1, 0.2);
    c->setPosition(x, y);
    h.stage().insert(c);
  };

  // Row 1: result panels, the badge, the coin and star bars.
  auto score = gui.createWriteResultGroup();
  score->setPosition(170, 60);
  score->setBestScore(120);
  // 180 beats the best score of 120 set just before, which gives animateNewRecord a record to
  // celebrate.
  score->setScore(180);
  caption("score panel, new record counting", 170, 110);
  auto speed = gui.createTimeResultGroup();
  speed->setPosition(440, 60);
  speed->setSpeed(2345);
  caption("speed panel", 440, 110);
  auto badge = gui.createWriteTimeGroup(12500);
  badge->setPosition(560, 26);
  caption("writing-time badge", 644, 110);
  auto coins = ui::textbar::New({.defaultImage = "images/coin-bar.png", .max = static_cast<double>(MAX_COINS), .text = 1000, .x = 880, .y = 50});
  auto stars = ui::multi_textbar::New({.defaultImage = "images/star-bar.png", .max = static_cast<double>(MAX_STARS), .x = 1090, .y = 50});
  stars->setText(10, 50);
  caption("coin bar counting / star bar", 985, 110);

  // Row 2: flip cards, one face down, one turning, one face up with its sign.
  auto down = gui.createFlipableCard("ก", {.colorIndex = 1});
  down->setPosition(110, 300);
  down->setXScale(0.6), down->setYScale(0.6);
  auto turning = gui.createFlipableCard("ข", {.colorIndex = 4});
  turning->setPosition(260, 300);
  turning->setXScale(0.6), turning->setYScale(0.6);
  // Made without its content, which addContent puts in before showFront turns up the face. The
  // sign comes later, from animateCorrect.
  auto up = gui.createFlipableCard("ฐ", {.colorIndex = 5, .addContentLater = true});
  up->setPosition(410, 300);
  up->setXScale(0.6), up->setYScale(0.6);
  up->addContent();
  up->showFront();
  caption("flip cards: down, turning, up with the correct sign", 260, 400);
  // The second string of each pair is the letter's Unicode number in decimal: ค is U+0E04, or
  // 3588, and ง is U+0E07, or 3591.
  auto grid = gui.getSomethingAwesome({{"ค", "3588"}, {"ง", "3591"}}, {.cardColorIndex = 2, .cardColorIndex2 = 6, .columns = 2});
  grid->setPosition(800, 300);
  grid->setXScale(0.35), grid->setYScale(0.35);
  grid->showFront();
  caption("twin-card grid", 800, 400);

  // Row 3: progress bar, busy bar, the event scoreboard, the lock popup.
  auto progress = ui::VProgressBar::New({.color = 2});
  progress->setPosition(240, 470);
  progress->setPercent(60);
  caption("progress bar 60%", 240, 500);
  auto busy = ui::loading_bar::New(500, 470, 80, 44);
  busy->setColor("f172ac", "c74982");
  caption("busy bar (pink)", 530, 500);
  ui::ScoreboardOptions so;
  so.fullMode = true;
  auto board = gui.createTogglableScoreboard(so);
  board->setPosition(680, 440);
  board->setScore(12345);
  board->setRank(7);
  board->setTime(90061);
  caption("event scoreboard", 840, 520);
  auto lock = ui::lock_popup::New({.x = 1040, .y = 600});

  // Row 4: indicator, toast, bonus pill, reward icons, frame, policy pill, OK button.
  auto ind = gui.createLoadIndicator();
  ind->setPosition("center");
  // Comes after the named position, which sets x and y together; this keeps the centred x and
  // moves the indicator down to its row.
  ind->setY(640);
  ind->setLoadType(INDICATOR_SAVING);
  auto toast = gui.createAlertDialog("กำลังเชื่อมต่อ...", "images/internet-icon.png", 260, 760);
  auto pill = gui.createCoinsBonusGroup();
  int i = 0;
  for (const char* k : {"+", "-", "!"}) {
    auto r = gui.createRewardIcon(k);
    // i goes up once per icon, so the icons stand at x = 480, 580 and 680, with their shared
    // caption at the middle one.
    r->setPosition(480 + 100 * i++, 760);
  }
  caption("reward icons", 580, 820);
  auto framed = gui.createFrameForImage(engine::Rect::make(60, 60), {.frameColor = "fff3e0", .borderWidth = 6});
  framed->setPosition(820, 720);
  caption("picture frame", 855, 820);
  auto policy = gui.createPolicyGroup();
  // Neither the policy pill nor the button is given a position here: both stay where the kit puts
  // them.
  auto ok = gui.createGreenOkButton({});

  // Set things going.
  score->animateNewRecord();
  // With ten steps of 60 ms, 340 ms is enough for five of them, so the coin bar is caught near
  // 1,125 on its way to 1,250.
  coins->setText(1250, {.animate = true});
  stars->setText(12, 60, {.animate = true});
  busy->play();
  ind->show();
  toast->show();
  pill->show();
  ok->show();
  lock->show(1500);
  up->animateCorrect();
  // Lasts 600 ms, so the picture finds it a little past halfway.
  gui.showBlinkEffect(1180, 760, {.duration = 600, .scale = 2});
  h.advance(100);
  // Started 100 ms after the others, so the card is caught 240 ms into its turn; a longer wait
  // afterwards could show it already face up.
  turning->frontFlip({}, true);
  h.advance(200);
  // The indicator has been up for 300 ms when it is told that loading is over, and the picture
  // follows 40 ms later, showing the saved state.
  ind->loaded(100000);
  caption("server indicator (saved)", 640, 680);
  caption("toast", 260, 820);
  caption("coin-bonus pill", 120, 900);
  caption("lock popup", 1040, 660);
  caption("blink", 1180, 840);
  h.advance(40);

  EXPECT_TRUE(testing_support::matchesGolden(h.picture().get(), "ui/kit-contact-sheet"));
}

// The second page: cards, the instruction dialog, the brand builders and the small pieces.
TEST(KitContactSheet, CardsDialogAndBuilders) {
  HarnessOptions ho;
  ho.width = 1280;
  ho.height = 960;
  ho.renderer = std::make_unique<engine::SoftwareRenderer>(1280, 960);
  Harness h(std::move(ho));
  // No recorder is installed in this test, so the reset is called directly, again ahead of the
  // language settings.
  ResetGlobal();
  // Seeded before the first piece is built. Random picks are drawn in the order of the calls, so a
  // new piece placed between others can change the look of those after it.
  AppRandom().seed(1);
  Global().language = Language::English;
  Global().settings.language = Language::English;
  auto& gui = ui::game_ui();
  // Made before everything else on the page so that it lies behind the rest.
  auto bg = ui::vbackground::New({.colorIndex = 3});
  ui::clouds::New({.xMin = 0, .xMax = 1280, .yMin = 0, .yMax = 140});
  // play and stop take no cloud as an argument: they act on state held by the module, not by this
  // test, which is why stop is called before the test ends.
  ui::clouds::play();
  auto caption = [&](const std::string& t, double x, double y) {
    auto c = engine::Text::make(t, "Loma", 18);
    c->setFillColor(0.1, 0.1, 0.2);
    c->setPosition(x, y);
    h.stage().insert(c);
  };

  // Word cards: a consonant with its picture, a word with marks above and
  // below, a vowel with its pronunciation showing.
  auto w1 = gui.createWordCard("กา", {.id = 3585, .raw = true});
  w1->setXScale(0.45), w1->setYScale(0.45);
  w1->setPosition(170, 250);
  w1->word->setBlockAlpha(0.3);
  caption("word card with picture (cells shown)", 170, 370);
  // This word has a vowel sign below ก and a tone mark above it, so one card exercises both
  // directions of stacking.
  auto w2 = gui.createWordCard("กุ้ง", {.raw = true});
  w2->setXScale(0.3), w2->setYScale(0.3);
  w2->setPosition(450, 250);
  w2->word->setBlockAlpha(0.3);
  caption("marks above and below", 450, 370);
  // With isVowel set, id 2 is not a Unicode number like the 3585 of the first card.
  auto w3 = gui.createWordCard("อา", {.id = 2, .pronoun = "สระอา", .isVowel = true, .raw = true});
  w3->setXScale(0.4), w3->setYScale(0.4);
  w3->setPosition(660, 230);
  w3->play({}, true);

  // Letter cards: letter left and picture right, one answered right.
  auto l1 = gui.createLineMatchGameCard(3585, {});
  l1->addText("left");
  l1->addSprite("right", -18);
  l1->setXScale(0.6), l1->setYScale(0.6);
  l1->setPosition(880, 230);
  l1->showCorrect();
  caption("letter card, answered", 880, 320);
  // Four neighbours in the Thai Unicode block, ก ข ฃ ค, each given as a group of its own.
  auto ending = gui.createLetterGameEndingGroup({{3585}, {3586}, {3587}, {3588}});
  ending->setXScale(0.16), ending->setYScale(0.16);
  ending->setPosition(1010, 200);
  caption("ending group", 1150, 320);

  // The brand builders.
  auto photo = ui::zozuzade_ui::newLetterPhoto("ข", 150, 640, 3);
  photo->setXScale(0.55), photo->setYScale(0.55);
  caption("letter photo card", 150, 790);
  auto frame = ui::zozuzade_ui::newScoreFrame(400, 640, "Very good!", 2,
                                              {{"images/buttons/white-close-btn.png", 56, {}},
                                               {"images/mini/wheel-ok.png", 128, {}}});
  frame->setXScale(0.45), frame->setYScale(0.45);
  caption("score frame, two stars", 400, 790);
  auto cf = ui::zozuzade_ui::newColorFrame("e681a9", 400, 880, 220, 80, 14, 12);
  caption("colour frame", 400, 940);

  // The instruction dialog, shown.
  auto dialog = gui.createMiniGameInstructionDialog(4, {.colorIndex = 4});
  dialog->show(true);  // without its film, so the rest of the page stays readable
  h.advance(400);
  // Size and place are set 400 ms after show, so that whatever show sets at its beginning cannot
  // override them.
  dialog->setXScale(0.7), dialog->setYScale(0.7);
  dialog->setPosition(880, 650);
  caption("instruction dialog", 880, 900);
  // Together with the 400 ms above, the word card's play and the clouds have run for 1100 ms when
  // the picture is taken.
  h.advance(700);
  ui::clouds::stop();

  EXPECT_TRUE(testing_support::matchesGolden(h.picture().get(), "ui/kit-contact-sheet-2"));
}
