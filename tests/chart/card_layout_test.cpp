// What a chart card draws never overlaps: the ink of its symbol and of each
// of its texts keeps clear of every other on every card of every chart, at
// 1 to 4 columns, in both languages, on the tablet, the phone and the tall
// phone; the class word stays inside its colour; tone marks stand large
// above their dotted circle.

#include <gtest/gtest.h>

#include <sstream>

#include "chart/card_builder.h"
#include "chart/chart_app.h"
#include "engine/display/text.h"
#include "engine/io/files.h"
#include "engine/native/device.h"
#include "tests/support/harness.h"

using namespace chart;

namespace {

struct LayoutCase {
  const char* device;
  Language language;
};
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.device << (c.language == Language::Thai ? "-th" : "-en"); }
std::string layoutCaseName(const ::testing::TestParamInfo<LayoutCase>& i) {
  return std::string(i.param.device) + (i.param.language == Language::Thai ? "_th" : "_en");
}

struct Part {
  const char* name;
  engine::DisplayObjectPtr object;
};
// The parts a card shows at rest or in turn (the digit takes the symbol's place).
std::vector<Part> partsOf(const ChartCard& c) {
  std::vector<Part> out;
  for (const Part& p : {Part{"thaiName", c.thaiNameTxt}, Part{"meaning", c.meaningTxt}, Part{"line", c.line},
                        Part{"symbol", c.symbolTxt}, Part{"digit", c.digitTxt}, Part{"rtgsName", c.rtgsNameTxt},
                        Part{"badge", c.badge}, Part{"sound", c.soundTxt}})
    if (p.object) out.push_back(p);
  return out;
}

// Two inks meet unless a clear pixel lies between them, across or down.
bool meet(const engine::Bounds& a, const engine::Bounds& b) {
  return !a.empty && !b.empty && a.xMin < b.xMax + 1 && b.xMin < a.xMax + 1 && a.yMin < b.yMax + 1 &&
         b.yMin < a.yMax + 1;
}
std::string str(const engine::Bounds& b) {
  std::ostringstream s;
  s << "x[" << b.xMin << "," << b.xMax << "] y[" << b.yMin << "," << b.yMax << "]";
  return s.str();
}

struct CardLayout : ::testing::TestWithParam<LayoutCase> {
  testing_support::Harness h;
  CardLayout() { ResetApp(); }
  std::shared_ptr<ChartCard> make(const ChartRecord& r, ChartKind kind, int columns, double W) {
    const CardSize size = cardSizeFor(columns, kind, W);
    SymbolCardOptions o;
    o.width = size.width;
    o.height = size.height;
    o.data = &r;
    o.kind = kind;
    o.index = r.position;
    o.noImage = true;
    o.language = GetParam().language;
    auto card = createSymbolCard(o);
    h.stage().insert(card);
    card->setPosition(W / 2, size.height / 2);
    return card;
  }
};

}  // namespace

TEST_P(CardLayout, NoTwoPartsOfACardMeet) {
  const double W = engine::findDeviceProfile(GetParam().device)->pixelWidth;
  const std::string res = engine::io::resourceDir().string();
  int cards = 0;
  for (ChartKind kind : kChartKinds) {
    const auto records = loadChart(res, kind);
    ASSERT_TRUE(records && !records->empty()) << chartName(kind);
    for (int columns = 1; columns <= 4; ++columns)
      for (const ChartRecord& r : *records) {
        auto card = make(r, kind, columns, W);
        ++cards;
        const std::string where = std::string(chartName(kind)) + " card " + std::to_string(r.position) + " at " +
                                  std::to_string(columns) + " columns";
        const engine::Bounds face = card->contentBounds();
        const auto parts = partsOf(*card);
        for (std::size_t i = 0; i < parts.size(); ++i) {
          const engine::Bounds a = engine::contentInkBounds(*parts[i].object);
          EXPECT_FALSE(a.empty) << where << ": " << parts[i].name << " draws nothing";
          EXPECT_TRUE(a.xMin >= face.xMin && a.xMax <= face.xMax && a.yMin >= face.yMin && a.yMax <= face.yMax)
              << where << ": " << parts[i].name << " leaves the card " << str(a);
          for (std::size_t j = i + 1; j < parts.size(); ++j) {
            if (std::string(parts[i].name) == "symbol" && std::string(parts[j].name) == "digit") continue;
            const engine::Bounds b = engine::contentInkBounds(*parts[j].object);
            EXPECT_FALSE(meet(a, b)) << where << ": " << parts[i].name << " " << str(a) << " meets " << parts[j].name
                                     << " " << str(b);
          }
        }
        if (card->badge) {
          // The class word is white: all of it, marks included, on its colour.
          auto& badge = static_cast<engine::Group&>(*card->badge);
          ASSERT_EQ(badge.numChildren(), 2u);
          const engine::Bounds fill = badge.child(0)->contentBounds();
          const engine::Bounds word = engine::contentInkBounds(*badge.child(1));
          EXPECT_TRUE(word.xMin > fill.xMin && word.xMax < fill.xMax && word.yMin > fill.yMin && word.yMax < fill.yMax)
              << where << ": the class word " << str(word) << " is not inside its colour " << str(fill);
        }
        card->removeSelf();
      }
  }
  EXPECT_GT(cards, 300);
}

INSTANTIATE_TEST_SUITE_P(Profiles, CardLayout,
                         ::testing::Values(LayoutCase{"tablet", Language::English}, LayoutCase{"tablet", Language::Thai},
                                           LayoutCase{"phone", Language::English}, LayoutCase{"phone", Language::Thai},
                                           LayoutCase{"tallphone", Language::English}, LayoutCase{"tallphone", Language::Thai}),
                         layoutCaseName);

// A mark on the dotted circle (a tone mark, sara i, sara u, sara am's ring)
// is there to be learnt: it keeps clear of the circle's dots, above or below
// the circle; and a tone mark's circle stands as large as a letter of the
// chart (0.6 w, a little less where the names above and below leave less
// room).
TEST_P(CardLayout, MarksStandClearOfTheirDottedCircle) {
  const double W = engine::findDeviceProfile(GetParam().device)->pixelWidth;
  int marks = 0;
  for (ChartKind kind : {ChartKind::Vowels, ChartKind::Tones}) {
    const auto records = loadChart(engine::io::resourceDir().string(), kind);
    ASSERT_TRUE(records);
    for (int columns = 1; columns <= 4; ++columns)
      for (const ChartRecord& r : *records) {
        auto card = make(r, kind, columns, W);
        const std::string where = std::string(chartName(kind)) + " " + r.symbol + " at " +
                                  std::to_string(columns) + " columns";
        auto* symbol = dynamic_cast<engine::Group*>(card->symbolTxt.get());
        ASSERT_TRUE(symbol || kind != ChartKind::Tones) << where;
        if (!symbol) {
          card->removeSelf();
          continue;  // a form with no mark on the circle is one text
        }
        auto* circle = symbol->findByName("card.symbol.circle");
        ASSERT_NE(circle, nullptr) << where;
        const engine::Bounds c = engine::contentInkBounds(*circle);
        EXPECT_TRUE(kind != ChartKind::Tones || c.height() >= 0.3 * card->cardWidth) << where << " " << str(c);
        for (const auto& o : symbol->children()) {
          if (o->name != "card.symbol.mark") continue;
          ++marks;
          const engine::Bounds m = engine::contentInkBounds(*o);
          EXPECT_GE(m.height(), 0.03 * card->cardWidth) << where;
          EXPECT_TRUE(m.xMax > c.xMin && m.xMin < c.xMax) << where << ": the mark " << str(m) << " is not over the circle "
                                                         << str(c);
          const bool above = m.yMax <= c.yMin - 0.03 * c.height(), below = m.yMin >= c.yMax + 0.03 * c.height();
          EXPECT_TRUE(above || below) << where << ": the mark " << str(m) << " touches the circle " << str(c);
        }
        card->removeSelf();
      }
  }
  // Four tone marks, sara i, ii, ue, uee, u, uu, ia (2), uea (2), ua (2), am, at 1 to 4 columns.
  EXPECT_EQ(marks, 4 * (4 + 13));
}
