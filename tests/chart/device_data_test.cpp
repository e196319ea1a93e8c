/*
 * Checks the chart's data functions by plain calls, with no app running: sizes, model names and
 * XML go in as literals and the results are compared with worked numbers. The record tests follow
 * the path of a chart's content: parseChart turns XML into an optional list of records, and
 * cardTextsFor turns one record, with a chart kind and a language, into a card's texts and speech
 * id. The tests share no changing state, so their order is free.
 */
#include <gtest/gtest.h>

#include "chart/chart_data.h"
#include "chart/device_class.h"

using namespace chart;

TEST(ScreenClass, StrictBoundsPutEachRatioInExactlyOneClass) {
  using engine::ScreenClass;
  // Rows sit close to both bounds: 15999 / 10000 = 1.5999 is still a tablet, while 1280 / 800 =
  // 1.6 is already in the next class. 1.6499 and 1.65 do the same for the upper bound, so a bound
  // belongs to the class above it.
  struct Case {
    int w, h;
    ScreenClass kind;
    const char* suffix;
    bool ipad, wide, kindle;
  } cases[] = {
      {768, 1024, ScreenClass::Tablet, "@ipad", true, false, false},        // 4 / 3
      {10000, 15999, ScreenClass::Tablet, "@ipad", true, false, false},
      {800, 1280, ScreenClass::WideEReader, "", false, true, true},         // exactly 1.6
      {10000, 16499, ScreenClass::WideEReader, "", false, true, true},
      {1000, 1650, ScreenClass::Wide, "", false, true, false},              // exactly 1.65
      {1080, 1920, ScreenClass::Wide, "", false, true, false},              // 16 / 9
  };
  for (const Case& c : cases) {
    auto s = chart::screenClassFor(c.w, c.h);
    EXPECT_EQ(s.kind, c.kind) << c.w << "x" << c.h;
    EXPECT_EQ(s.ImgSuffix, c.suffix) << c.w << "x" << c.h;
    EXPECT_EQ(s.IsIpad, c.ipad) << c.w << "x" << c.h;
    EXPECT_EQ(s.IsWideScreen, c.wide) << c.w << "x" << c.h;
    EXPECT_EQ(s.IsKindleHD, c.kindle) << c.w << "x" << c.h;
  }
}

TEST(DeviceDetection, RatioFlagsAndModelNames) {
  EXPECT_FALSE(detectDevice("iPad", 768, 1024, false).isTall);
  EXPECT_TRUE(detectDevice("x", 800, 1280, false).isTall);  // 1.6
  // 2.1653 is the notched tall phone; 13 / 6 = 2.1667 is not.
  EXPECT_TRUE(detectDevice("x", 10000, 21653, false).isiPhoneX);
  EXPECT_FALSE(detectDevice("x", 600, 1300, false).isiPhoneX);
  EXPECT_TRUE(detectDevice("iPhone10,3", 1125, 2436, false).isiPhoneX);

  auto phone = detectDevice("iPhone", 750, 1334, true);
  EXPECT_TRUE(phone.isApple);
  EXPECT_FALSE(phone.is_iPad);
  EXPECT_FALSE(phone.isAndroid);
  EXPECT_TRUE(phone.isSimulator);
  EXPECT_TRUE(detectDevice("iPad Air", 768, 1024, false).is_iPad);

  // isAndroid does not imply isGoogle: a Kindle Fire sets the first and not the second, so the
  // Google flag has to be tested by itself.
  auto kf = detectDevice("KFTHWI", 800, 1280, false);
  EXPECT_TRUE(kf.isAndroid);
  EXPECT_TRUE(kf.isKindleFire);
  EXPECT_FALSE(kf.isGoogle);
  EXPECT_TRUE(detectDevice("WFJWI", 800, 1280, false).isKindleFire);
  auto nook = detectDevice("BNRV200", 600, 1024, false);
  EXPECT_TRUE(nook.isNook);
  EXPECT_FALSE(nook.isGoogle);
  auto pixel = detectDevice("Pixel 7", 1080, 2400, false);
  EXPECT_TRUE(pixel.isGoogle);
  EXPECT_FALSE(pixel.isApple);
}

// Three columns: 3 x 0.3104 + 2 x 0.0144 = 0.96 of the width, the same total as in the other rows.
// The tall height is 1.1 times the flat one, as in 0.3104 x 1.1 = 0.34144. A changed number has to
// keep both relations.
TEST(CardSize, TableForOneToFourColumns) {
  const double W = 1000;
  struct Case {
    int n;
    double w, hFlat, hTall, gap;
  } cases[] = {
      {1, 0.96, 0.9312, 1.02432, 0.02},
      {2, 0.47, 0.4656, 0.51216, 0.02},
      {3, 0.3104, 0.3104, 0.34144, 0.0144},
      {4, 0.2328, 0.2328, 0.25608, 0.0096},
  };
  for (const Case& c : cases) {
    for (ChartKind chart : kChartKinds) {
      bool tall = chart == ChartKind::Consonants || chart == ChartKind::Vowels;
      CardSize s = cardSizeFor(c.n, chart, W);
      EXPECT_NEAR(s.width, c.w * W, 1e-6) << c.n << chartName(chart);
      EXPECT_NEAR(s.height, (tall ? c.hTall : c.hFlat) * W, 1e-6) << c.n << chartName(chart);
      EXPECT_NEAR(s.gap, c.gap * W, 1e-6) << c.n << chartName(chart);
      // The row always fills the usable width.
      EXPECT_NEAR(s.width * c.n + s.gap * (c.n - 1), 0.96 * W, 1e-6) << c.n;
    }
  }
}

TEST(TextSizes, TakenUpToMultiplesOfFour) {
  EXPECT_EQ(upTo4(0), 0);
  EXPECT_EQ(upTo4(8), 8);
  EXPECT_EQ(upTo4(8.01), 12);
  EXPECT_EQ(upTo4(92.16), 96);  // 0.12 x 768
  EXPECT_EQ(upTo4(76.8), 80);
}

namespace {
const char* kTones = R"(<tones>
  <record><symbol>่</symbol><nameTh>ไม้เอก</nameTh><nameRtgs>mai ek</nameRtgs></record>
  <record><symbol>้</symbol><nameTh>ไม้โท</nameTh><nameRtgs>mai tho</nameRtgs></record>
</tones>)";
// The second record's id, 7, differs from its position, 2, so the test can tell which of the two
// was used.
const char* kVowels = R"(<v>
  <record><symbol>-ะ</symbol><nameTh>สระอะ</nameTh><class>short</class><nameRtgs>sara a</nameRtgs><ipa>a</ipa></record>
  <record id="7"><symbol>-า</symbol><nameTh>สระอา</nameTh><class>long</class><nameRtgs>sara aa</nameRtgs><ipa>aː</ipa></record>
</v>)";
}  // namespace

TEST(ChartRecords, NumbersAndSpeechIdsFollowIdOrPosition) {
  auto tones = parseChart(ChartKind::Tones, kTones);
  ASSERT_TRUE(tones);
  ASSERT_EQ(tones->size(), 2u);
  EXPECT_EQ(cardTextsFor((*tones)[1], ChartKind::Tones, Language::English).utterance, Utterance::vowel(34));  // 32 + position 2
  EXPECT_EQ(cardTextsFor((*tones)[1], ChartKind::Tones, Language::English).cls, "all");

  auto vowels = parseChart(ChartKind::Vowels, kVowels);
  ASSERT_TRUE(vowels);
  EXPECT_EQ(cardTextsFor((*vowels)[0], ChartKind::Vowels, Language::English).utterance, Utterance::vowel(1));
  EXPECT_EQ(cardTextsFor((*vowels)[1], ChartKind::Vowels, Language::English).utterance, Utterance::vowel(7));
  auto th = cardTextsFor((*vowels)[1], ChartKind::Vowels, Language::Thai);
  EXPECT_EQ(th.classWord, "ยาว");
  EXPECT_EQ(th.badgeColor, "a8d59d");
  EXPECT_EQ(th.sound, "[aː]");
  // cls stays the untranslated key in Thai while classWord is translated, so code that compares
  // classes need not know the language.
  EXPECT_EQ(th.cls, "long");
}

// One lacking element yields no chart at all rather than a shorter list, whereas extra elements do
// no harm. Text that is not XML ends in the same empty result.
TEST(ChartRecords, ARecordLackingAnElementItsChartReadsFailsTheChart) {
  EXPECT_FALSE(parseChart(ChartKind::Vowels, kTones));  // tones have no class nor ipa
  EXPECT_TRUE(parseChart(ChartKind::Tones, kVowels));   // vowels carry all a tone needs
  EXPECT_FALSE(parseChart(ChartKind::Tones, "<not xml"));
}

TEST(ChartRecords, ConsonantBottomRightTextFollowsTheLanguage) {
  ChartRecord r;
  r.symbol = "ก";
  r.initialRtgs = r.finalRtgs = std::string("k");  // a moved text: GCC 12 at -O3 misreports these two as = "k" (-Wrestrict)
  r.initialRtgsTh = r.finalRtgsTh = r.symbol;
  r.cls = "mid";
  EXPECT_EQ(cardTextsFor(r, ChartKind::Consonants, Language::English).sound, "k/k");
  EXPECT_EQ(cardTextsFor(r, ChartKind::Consonants, Language::Thai).sound, "ก/ก");
  EXPECT_EQ(cardTextsFor(r, ChartKind::Consonants, Language::English).classWord, "mid");
  EXPECT_EQ(cardTextsFor(r, ChartKind::Consonants, Language::Thai).classWord, "กลาง");
  EXPECT_EQ(cardTextsFor(r, ChartKind::Consonants, Language::English).utterance, Utterance::letter("ก"));
}
