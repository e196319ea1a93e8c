// The instruction pages, their sample cards and labels, and the first-run
// chain into the view-mode choice and the banner.

#include "chart/instruction.h"

#include "chart/dialogs.h"
#include "engine/display/text.h"

#include <sstream>
#include "tests/chart/screen_fixture.h"

using namespace chart_test;

namespace {

struct Instruction : ScreenTest {
  using ScreenTest::ScreenTest;
  std::vector<std::string> shownLabels() {
    std::vector<std::string> out;
    auto sc = screen()->instruction.sampleCard;
    if (!sc) return out;
    for (auto& l : sc->labels)
      if (l->isVisible() && l->parent()) out.push_back(l->text->text());
    return out;
  }
  ui::DotMenu* dots() { return screen()->instruction.dots.get(); }
  // The app on the case's device and language, with page c.index showing
  // and its labels faded in.
  void showPage(const ScreenCase& c) {
    bannerAvailable = false;
    launch(caseSettings(c));
    screen()->showInstruction();
    h.advance(1600);
    if (c.index > 1) {
      tapAt(*dots()->dots[static_cast<std::size_t>(c.index - 1)]);
      h.advance(1600);
    }
    ASSERT_EQ(dots()->index, std::max(1, c.index));
  }
};

}  // namespace

TEST_F(Instruction, PagesShowTheirSampleCardsLabelsAndTurnBothWays) {
  launch();
  screen()->showInstruction();
  ASSERT_NE(dots(), nullptr);
  EXPECT_EQ(dots()->title->text(), "CONSONANTS");
  EXPECT_EQ(shownLabels().size(), 6u);
  EXPECT_EQ(screen()->instruction.sampleCard->card->utterance, card(1, 1)->utterance);
  struct Page {
    int index;
    const char* title;
    std::vector<std::string> labels;
  };
  const std::vector<Page> pages = {
      {2, "VOWELS", {"Name(Thai)", "Symbol", "Name(RTGS)", "Length", "Pronunciation(IPA)"}},
      {3, "TONES", {"Name(Thai)", "Symbol", "Name(RTGS)"}},
      {4, "NUMBERS", {"Name(Thai)", "Meaning", "Symbol", "Name(RTGS)"}},
      {1, "CONSONANTS",
       {"Name(Thai)", "Meaning", "Symbol", "Name(RTGS)", "Class", "Initial/Final(RTGS)"}},  // wraps
  };
  for (const auto& p : pages) {
    h.tap(384, 300);  // a tap on the film: the next page
    h.advance(200);
    EXPECT_EQ(dots()->index, p.index);
    EXPECT_EQ(dots()->title->text(), p.title);
    EXPECT_EQ(shownLabels(), p.labels) << p.title;
  }
  // A right swipe on page 1 goes to page 4.
  h.drag(200, 300, 400, 300, 6, 100);
  h.advance(200);
  EXPECT_EQ(dots()->index, 4);
  // A dot goes to its page.
  h.advance(1000);
  tapAt(*dots()->dots[1]);
  h.advance(200);
  EXPECT_EQ(dots()->index, 2);
  EXPECT_EQ(screen()->instruction.sampleCard->card->kind, ChartKind::Vowels);
}

TEST_F(Instruction, LabelsFadeInAndTheCloseButtonSlidesInOnAPlainTransition) {
  launch();
  const double t0 = h.rt().getTimer();
  screen()->showInstruction();
  auto& label = *screen()->instruction.sampleCard->labels[0];
  auto& close = *screen()->instruction.closeBtn;
  const double W = 768;
  h.advance(480);
  EXPECT_DOUBLE_EQ(label.alpha(), 0);
  h.advance(820 - (h.rt().getTimer() - t0));
  EXPECT_DOUBLE_EQ(label.alpha(), 1) << "500 ms after the card starts to grow, in 300 ms";
  EXPECT_DOUBLE_EQ(close.x(), close.oldX);
  h.advance(975 - (h.rt().getTimer() - t0));
  EXPECT_DOUBLE_EQ(close.x(), close.oldX) << "rests outside until 999 ms";
  h.advance(1200 - (h.rt().getTimer() - t0));
  EXPECT_LT(close.x(), close.oldX);
  // A page turn cancels the kit's work; the slide goes on.
  h.tap(384, 300);
  h.advance(1520 - (h.rt().getTimer() - t0));
  EXPECT_NEAR(close.x(), W - close.width() / 2, 0.01);
}

TEST_F(Instruction, FirstRunLeadsToTheModeChoiceAndThenTheBanner) {
  launch(R"({"language":1,"version":"1.3.5"})");
  ASSERT_EQ(App().settings.opened, 1);
  ASSERT_NE(dots(), nullptr) << "the instruction opens by itself";
  EXPECT_FALSE(App().Alert) << "no rating prompt on the first run";
  h.advance(6000);
  EXPECT_EQ(countCalls("show banner"), 0) << "no banner before the choice";
  tapObject("instruction.close");
  h.advance(850);
  EXPECT_EQ(h.find("modeDialog"), nullptr);
  h.advance(100);
  ASSERT_NE(h.find("modeDialog"), nullptr) << "after the film has faded, 900 ms after CLOSE";
  EXPECT_EQ(h.find("dialog.close"), nullptr);
  h.advance(500);
  h.tap(30, 1000);  // beside the dialog: nothing
  h.advance(700);
  ASSERT_NE(h.find("modeDialog"), nullptr);
  EXPECT_EQ(dots(), nullptr);
  tapObject("choiceBox.3");  // hybrid, the mode in force
  h.advance(1000);
  EXPECT_EQ(h.find("modeDialog"), nullptr);
  EXPECT_FALSE(logged("CHANGE MODE"));
  EXPECT_EQ(countCalls("show interstitial"), 0);
  EXPECT_EQ(countCalls("show banner"), 1) << "the banner starts all the same";
  EXPECT_GT(screen()->banner.adsHeight, 0);
}

TEST_F(Instruction, OpenedFromTheMenuItEndsWithoutTheDialog) {
  launch();
  screen()->showInstruction();
  h.advance(1600);
  tapObject("instruction.close");
  h.advance(1200);
  EXPECT_EQ(h.find("modeDialog"), nullptr);
  EXPECT_EQ(dots(), nullptr);
  EXPECT_EQ(h.find("sampleCard"), nullptr);
  EXPECT_EQ(h.find("instruction.close"), nullptr);
  // The chart takes taps again.
  h.advance(1000);
  tapObject("tab.2");
  EXPECT_EQ(screen()->grid.chartIndex, 2);
}

namespace {

// The pages as a child sees them, on each screen class in both languages.
struct InstructionPictures : Instruction, ::testing::WithParamInterface<ScreenCase> {
  InstructionPictures() : Instruction(profileOf(GetParam())) {}
};

// Every screen class in both languages: the consonants page (six labels,
// the most crowded) in both on the tablet and the phone, the other pages
// once each.
const ScreenCase kInstructionCases[] = {
    {"tablet", 1, 1}, {"tablet", 2, 1}, {"phone", 1, 1}, {"phone", 2, 1}, {"tallphone", 2, 1},
    {"tablet", 1, 2}, {"phone", 2, 3}, {"tallphone", 1, 4},
};

}  // namespace

TEST_P(InstructionPictures, MatchTheGolden) {
  showPage(GetParam());
  shot(caseName("instruction", GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Pages, InstructionPictures, ::testing::ValuesIn(kInstructionCases),
                         caseTestName);

namespace {
const ScreenCase kTabletConsonants{"tablet", 1, 1};
struct InstructionOnTablet : Instruction {
  InstructionOnTablet() : Instruction(profileOf(kTabletConsonants)) {}
};
}  // namespace

// A golden picture test has to fail on a layout change: the consonants page
// matches its golden, and the same page with one label moved by 3 px (in
// either direction) does not, nor with the card's smallest text moved so.
TEST_F(InstructionOnTablet, AGoldenPictureFailsWhenALabelMovesBy3Px) {
  showPage(kTabletConsonants);
  const std::string golden = "chart/" + caseName("instruction", kTabletConsonants);
  ASSERT_TRUE(testing_support::matchesGolden(picture().get(), golden));
  const testing_support::GoldenTolerance tol;
  struct Move {
    engine::DisplayObject* what;
    double dx, dy;
  };
  auto* symbolLabel = h.find("sampleCard.label.3");
  ASSERT_NE(symbolLabel, nullptr);
  auto* finals = screen()->instruction.sampleCard->card->findByName("card.sound");  // "k/k"
  ASSERT_NE(finals, nullptr);
  for (const Move& m : {Move{symbolLabel, 3, 0}, Move{symbolLabel, 0, -3}, Move{finals, -3, 0}}) {
    m.what->translate(m.dx, m.dy);
    const auto moved = picture();
    m.what->translate(-m.dx, -m.dy);
    const auto d = testing_support::compareWithGolden(*moved, golden, tol);
    EXPECT_TRUE(d.sameSize);
    EXPECT_FALSE(d.within(tol)) << m.what->name << " moved by (" << m.dx << "," << m.dy << "): " << d.unalike
                                << " pixels differ, the tolerance lets " << tol.fraction * d.total << " through";
  }
  // Put back, it matches again.
  EXPECT_TRUE(testing_support::compareWithGolden(*picture(), golden, tol).within(tol));
}

namespace {

// Every device profile in both languages; each test turns to all four pages.
struct LabelsApart : Instruction, ::testing::WithParamInterface<ScreenCase> {
  LabelsApart() : Instruction(profileOf(GetParam())) {}
};
std::string str(const engine::Bounds& b) {
  std::ostringstream s;
  s << "x[" << b.xMin << "," << b.xMax << "] y[" << b.yMin << "," << b.yMax << "]";
  return s.str();
}
bool overlap(const engine::Bounds& a, const engine::Bounds& b) {
  return a.xMin < b.xMax && b.xMin < a.xMax && a.yMin < b.yMax && b.yMin < a.yMax;
}

}  // namespace

// A label never covers another label or its arrow, a text of the sample
// card, the page title or the dots, and stays on the screen: on every page,
// every profile, both languages.
TEST_P(LabelsApart, OnEveryPage) {
  showPage(GetParam());
  const double W = h.rt().contentWidth();
  for (int page = 1; page <= 4; ++page) {
    if (page > 1) {
      tapAt(*dots()->dots[static_cast<std::size_t>(page - 1)]);
      h.advance(1600);
    }
    ASSERT_EQ(dots()->index, page);
    auto sc = screen()->instruction.sampleCard;
    ASSERT_TRUE(sc && sc->card);
    std::vector<std::pair<std::string, engine::Bounds>> labels;
    for (auto& l : sc->labels)
      if (l->isVisible() && l->parent()) labels.push_back({l->text->text(), l->contentBounds()});
    const ChartCard& c = *sc->card;
    std::vector<std::pair<std::string, engine::Bounds>> texts;
    for (const auto& t : {c.thaiNameTxt, c.meaningTxt, c.symbolTxt, c.rtgsNameTxt, c.badge, c.soundTxt})
      if (t) texts.push_back({t->name, engine::contentInkBounds(*t)});
    texts.push_back({"page title", engine::contentInkBounds(*dots()->title)});
    texts.push_back({"dot row", dots()->contentBounds()});
    const std::string where = "page " + std::to_string(page) + ": ";
    for (std::size_t i = 0; i < labels.size(); ++i) {
      const auto& [name, a] = labels[i];
      EXPECT_TRUE(a.xMin >= -0.5 && a.xMax <= W + 0.5) << where << name << " leaves the screen " << str(a);
      for (std::size_t j = i + 1; j < labels.size(); ++j)
        EXPECT_FALSE(overlap(a, labels[j].second))
            << where << name << " " << str(a) << " covers " << labels[j].first << " " << str(labels[j].second);
      for (const auto& [tname, t] : texts)
        EXPECT_FALSE(overlap(a, t)) << where << name << " " << str(a) << " covers the card's " << tname << " "
                                    << str(t);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Profiles, LabelsApart, ::testing::ValuesIn(everyProfileAndLanguage()), caseTestName);

TEST_F(Instruction, APageTurnDoesNotLeaveTheBackKeysToastStanding) {
  launch();
  screen()->showInstruction();
  h.advance(200);
  h.key("back");  // "Press again to exit"
  ASSERT_NE(h.find("toast"), nullptr);
  h.tap(384, 300);  // the next page: its cancel of the kit stops the toast's fade
  h.advance(2500);
  EXPECT_EQ(h.find("toast"), nullptr);
  EXPECT_FALSE(screen()->toast.notifier());
  h.key("back");  // no toast left: the first press again, not a leave
  EXPECT_FALSE(entry->exited());
}
