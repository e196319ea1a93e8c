// One picture of each widget family, side by side, compared with the golden
// tests/golden/ui/contact-sheet.png (the gate's shapes are drawn at random:
// the generator is seeded).

#include <gtest/gtest.h>

#include "engine/backend/software_renderer.h"
#include "engine/display/shapes.h"
#include "engine/display/text.h"
#include "foundation/global.h"
#include "foundation/hooks/maps.h"
#include "modules/common/tables.h"
#include "tests/support/golden.h"
#include "tests/support/harness.h"
#include "ui/flag.h"
#include "ui/gamewatch.h"
#include "ui/progress_bar.h"
#include "ui/scoreframe.h"
#include "ui/spinner.h"
#include "ui/threestars.h"
#include "ui/timebar.h"
#include "ui/vbutton.h"
#include "ui/vdialog.h"
#include "ui/vmenu.h"
#include "ui/voption.h"
#include "ui/vparentgate.h"
#include "ui/vscoreboard.h"
#include "ui/vtextbox.h"

using testing_support::Harness;
using testing_support::HarnessOptions;

// One stage holds the widgets and one clock drives them, so the widgets started before the first
// advance are drawn 3500 ms into their animations. Changing an option, a position or either
// advance changes the picture and calls for a new golden. Positions are chosen by hand so that
// neighbours do not overlap.
TEST(ContactSheet, OneOfEachFamily) {
  const int W = 1600, H = 1200;
  HarnessOptions ho;
  ho.width = W;
  ho.height = H;
  // The renderer gets the same width and height as the harness; the two sizes must be changed
  // together.
  ho.renderer = std::make_unique<engine::SoftwareRenderer>(W, H);
  Harness h(std::move(ho));
  ResetGlobal();
  // The seed has to be set before the gate is created and shown. Random draws added between this
  // line and the gate would shift its shapes.
  AppRandom().seed(1);
  // The language is set after ResetGlobal() so that the reset cannot undo it, and both copies of
  // it are kept equal.
  Global().language = Language::English;
  Global().settings.language = Language::English;
  h.stage().setBackground(0.93, 0.93, 0.88);
  auto caption = [&](const std::string& t, double x, double y) {
    auto c = engine::Text::make(t, "Loma", 20);
    c->setFillColor(0.2, 0.2, 0.2);
    c->setPosition(x, y);
    h.stage().insert(c);
  };

  // Side menu, shown, at the left edge.
  ui::MenuOptions mo;
  mo.width = 300;
  mo.height = 420;
  mo.y = 0;
  // Unlike the other widgets, the menu is not inserted into the stage by this test.
  auto menu = ui::vmenu::New(mo);
  menu->addItem("Hide ads", "images/star-icon-white.png", "f39390");
  menu->addItem("Instructions", "images/help-icon-white.png", "89c6e8");
  menu->addItem("ภาษา", "images/flag-icon-white.png", "65c23a");
  menu->addBottom("version 1.3.5");
  menu->setVisible(true);
  menu->filmRect->setWidth(300);
  // 150 is half of the 300 px width: a rectangle placed by its middle then covers 0 to 300, the
  // menu's own width.
  menu->filmRect->setX(150);
  caption("side menu", 150, 440);

  // Buttons: drawn with an icon, drawn and pressed, and an image body.
  ui::ButtonOptions bo;
  bo.label = "Play";
  bo.icon = "images/dot.png";
  bo.autoSize = true;
  auto drawn = ui::vbutton::New(bo);
  drawn->setPosition(420, 60);
  h.stage().insert(drawn);
  ui::ButtonOptions po;
  po.label = "ปิด";
  po.downForce = 3;
  po.enableAlpha = true;
  auto pressed = ui::vbutton::New(po);
  // Still unpressed here. The touch that holds it down comes after the last advance.
  pressed->setPosition(420, 130);
  h.stage().insert(pressed);
  ui::ButtonOptions io;
  io.bodyImage = "images/correct-sign.png";
  auto img = ui::vbutton::New(io);
  img->setPosition(560, 95);
  h.stage().insert(img);
  caption("buttons (one pressed)", 480, 190);

  // Flags.
  double fx = 700;
  // The flags stand at 700, 840 and 980, so the caption at 840 is under the middle one.
  for (const char* code : {"th", "en", "jp"}) {
    auto f = ui::flag::New(code, {.font = "", .fontSize = 20, .fontColor = "636363"});
    f->setPosition(fx, 90);
    h.stage().insert(f);
    fx += 140;
  }
  caption("language flags", 840, 190);

  // Option selector in page mode, between its arrows.
  ui::OptionOptions oo;
  oo.defaultImage = "images/arrow-white-128.png";
  oo.pageNums = 3;
  oo.width = 260;
  oo.bgAlpha = 0.8;
  oo.bgColor = "89c6e8";
  auto opt = ui::voption::New(oo);
  opt->nextBtn->setXScale(0.4), opt->nextBtn->setYScale(0.4);
  opt->prevBtn->setXScale(0.4), opt->prevBtn->setYScale(0.4);
  opt->setPosition(1330, 90);
  h.stage().insert(opt);
  // Moves the selector one step, so the picture is not of its starting state.
  opt->forward();
  caption("option selector", 1330, 190);

  // Message dialog with two buttons.
  ui::DialogOptions dop;
  dop.title = "Save your writing";
  // The semicolon splits the message into two lines, "Keep this letter" and "in your gallery?".
  dop.message = std::string("Keep this letter;in your gallery?");
  dop.messageIcon = "images/star.png";
  dop.labels = {"Yes", "No"};
  dop.x = 520;
  dop.y = 380;
  dop.enableShadow = true;
  dop.shadowColor = "000000";
  auto dialog = ui::vdialog::New(dop);
  h.stage().insert(dialog);
  dialog->show();

  // Text box with typed Thai.
  ui::TextBoxOptions to;
  to.label = "Name:";
  to.width = 300;
  auto tb = ui::vtextbox::New(to);
  tb->setPosition(820, 260);
  h.stage().insert(tb);
  tb->setInputText("สมชาย");
  tb->addInfoText("taken");
  caption("text box", 970, 350);

  // Game clock, spinner, stars.
  ui::GameWatchOptions go;
  // By the time of the picture 3.5 s have run and 5 s were added: 90 - 3.5 + 5 = 91.5, which the
  // clock floors to 1:31.
  go.timeOutSec = 90;
  auto clock = ui::gamewatch::New(go);
  clock->setPosition(1200, 240);
  h.stage().insert(clock);
  clock->start();
  caption("game clock", 1290, 340);
  ui::SpinnerOptions so;
  so.background = true;
  so.backgroundType = "circle";
  so.second = 9;
  so.x = 1490;
  so.y = 290;
  auto spin = ui::spinner::New(so);
  h.stage().insert(spin);
  spin->spin();
  caption("spinner", 1490, 370);

  // Time gauges and progress row.
  auto mini = ui::timebar_mini::New({.timeOutSec = 10, .noSound = true});
  mini->setPosition(930, 430);
  h.stage().insert(mini);
  mini->start();
  auto older = ui::timebar::New({.timeOutSec = 10});
  older->setPosition(1040, 400);
  h.stage().insert(older);
  older->start();
  caption("time gauges", 1100, 480);
  auto row = ui::progress_bar::New({.barsCount = 5});
  row->setPosition(1320, 415);
  h.stage().insert(row);
  // Three results go into a row made for five, so the picture also has places not yet filled.
  row->push(1);
  row->push(0);
  row->push(1);
  row->blink();
  caption("progress row", 1440, 480);

  // Score frame with the gauge, caption, buttons and a body.
  ui::ScoreFrameOptions sfo;
  sfo.caption = "01:24";
  sfo.buttons = {"images/buttons/close-button.png", "images/mini/wheel-ok.png"};
  sfo.x = 330;
  sfo.y = 860;
  auto frame = ui::scoreframe::New(sfo);
  frame->setXScale(0.9), frame->setYScale(0.9);
  h.stage().insert(frame);
  frame->setStarCount(2);
  auto word = engine::Text::make("ก ไก่", "Loma", 90);
  word->setFillColor(0.3, 0.45, 0.7);
  frame->setBody(word);

  // Parental gate and a score board.
  auto gate = ui::vparentgate::New();
  h.stage().insert(gate);
  gate->show(true);
  auto board = ui::vscoreboard::New({.score = 12340, .rank = 100});
  board->load();
  h.stage().insert(board);
  board->setXScale(1.4), board->setYScale(1.4);
  board->setPosition(1300, 1120);
  // The board starts with rank 100 and gets 40 before the clock is advanced, so the change has the
  // full 3500 ms to settle.
  board->setRank(std::optional<long>(40), true);
  caption("score board", 1300, 1170);

  // Three-star gauge at 60 %.
  auto stars = ui::threestars::New();
  stars->setPosition(1200, 520);
  h.stage().insert(stars);
  stars->setPercent(60);
  caption("three-star gauge 60%", 1340, 620);

  // The time is split in two so that addTime() acts on a running clock. Its green flash fades in
  // 600 ms and is gone after the second part.
  h.advance(1200);
  clock->addTime(5);
  h.advance(2300);
  // The bounds are read just before the touch and their middle is pressed. No touchEnded follows,
  // so the button is still held when the picture is taken.
  auto p = pressed->body()->contentBounds();
  h.touchBegan((p.xMin + p.xMax) / 2, (p.yMin + p.yMax) / 2);
  // The board and the stars were inserted after the gate, so it has to be raised above them. No
  // advance follows, so no animation step can replace this scale and position.
  gate->toFront();
  gate->setXScale(0.75), gate->setYScale(0.75);
  gate->setPosition(1010, 850);
  // An EXPECT rather than an ASSERT, so the focus check below still runs when the picture differs.
  EXPECT_TRUE(testing_support::matchesGolden(h.picture().get(), "ui/contact-sheet"));
  EXPECT_TRUE(pressed->isFocus);
}
