// Text: line breaking (Thai word boundaries, clusters, spaces, newlines),
// measuring, and the font table.

#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <numeric>
#include <set>
#include <string>
#include <vector>

#include "engine/display/fonts.h"
#include "engine/display/line_break.h"
#include "engine/backend/software_renderer.h"
#include "engine/display/text.h"
#include "tests/support/harness.h"

using namespace engine;

namespace {

// A Latin-only face (fonts-comfortaa), named as a file.
const std::string kComfortaaBold = "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf";

std::string join(const std::vector<std::string>& v, const std::string& sep = "") {
  std::string out;
  for (std::size_t i = 0; i < v.size(); ++i) out += (i ? sep : "") + v[i];
  return out;
}

// Ten units per code point: keeps these cases free of any font.
double perCodePoint(const std::string& s) { return 10.0 * text::toU32(s).size(); }

}  // namespace

TEST(LineBreak, SpacesNewlinesAndLongWords) {
  struct Case {
    std::string text;
    double width;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"abc def", 0, {"abc def"}},               // no width: no wrapping
      {"abc def", 70, {"abc def"}},              // fits exactly
      {"abc def", 60, {"abc", "def"}},           // breaks at the space, which is dropped
      {"abc   def  ", 40, {"abc", "def"}},       // runs of spaces
      {"abc\ndef", 100, {"abc", "def"}},         // newline always breaks
      {"abc\n\ndef", 0, {"abc", "", "def"}},     // empty lines stay
      {"abcdefgh", 30, {"abc", "def", "gh"}},    // a long word breaks by clusters
      {"ab abcdefgh", 30, {"ab", "abc", "def", "gh"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(text::wrapLines(c.text, c.width, perCodePoint), c.lines) << c.text << " @" << c.width;
}

TEST(LineBreak, ThaiBreaksBetweenWordsOnly) {
  // libthai's words for this sentence: ภาษา|ไทย|ง่าย|นิดเดียว.
  const std::string sentence = "ภาษาไทยง่ายนิดเดียว";
  const std::vector<std::string> words = {"ภาษา", "ไทย", "ง่าย", "นิดเดียว"};
  std::set<std::size_t> boundaries;
  std::size_t at = 0;
  for (auto& w : words) boundaries.insert(at += text::toU32(w).size());

  // Wide enough for the longest word (8 code points) but not for two words.
  auto lines = text::wrapLines(sentence, 85, perCodePoint);
  EXPECT_EQ(join(lines), sentence);
  ASSERT_GE(lines.size(), 3u);
  std::size_t pos = 0;
  for (auto& l : lines) {
    pos += text::toU32(l).size();
    EXPECT_TRUE(boundaries.count(pos)) << "break inside a word after \"" << l << "\"";
  }

  // With a real font: every line fits and ends at a word boundary.
  TTF_Font* f = fonts::open("Loma", 32);
  ASSERT_NE(f, nullptr);
  auto measure = [f](const std::string& s) {
    int w = 0, h = 0;
    TTF_SizeUTF8(f, s.c_str(), &w, &h);
    return double(w);
  };
  double width = measure("นิดเดียว") + 2;
  lines = text::wrapLines(sentence, width, measure);
  EXPECT_EQ(join(lines), sentence);
  EXPECT_GE(lines.size(), 3u);
  pos = 0;
  for (auto& l : lines) {
    EXPECT_LE(measure(l), width) << l;
    pos += text::toU32(l).size();
    EXPECT_TRUE(boundaries.count(pos)) << "break inside a word after \"" << l << "\"";
  }
}

TEST(LineBreak, NeverSplitsAClusterEvenAsALastResort) {
  // Nothing fits: each line is exactly one cluster, marks kept with their base.
  EXPECT_EQ(text::wrapLines("น้ำ", 1, perCodePoint), (std::vector<std::string>{"น้ำ"}));
  EXPECT_EQ(text::wrapLines("ผู้ใหญ่", 1, perCodePoint), (std::vector<std::string>{"ผู้", "ใ", "ห", "ญ่"}));
  // "น้ำ" is 3 code points (30 units); a 20-unit line cannot cut it.
  for (const auto& l : text::wrapLines("กินน้ำ", 20, perCodePoint)) {
    auto u = text::toU32(l);
    ASSERT_FALSE(u.empty());
    EXPECT_FALSE(text::isCombining(u.front())) << "line starts with a mark: " << l;
  }
}

TEST(Text, MeasuresThaiAndWrapsAtTheGivenWidth) {
  testing_support::Harness h;
  auto one = newText("ผู้ใหญ่ น้ำ ปี่", 100, 100, "Loma", 30);
  EXPECT_EQ(one->lines().size(), 1u);
  EXPECT_GT(one->width(), 60);
  EXPECT_GT(one->height(), 30);
  double w1 = one->width(), h1 = one->height();
  one->setFontSize(60);
  EXPECT_NEAR(one->width(), 2 * w1, 0.1 * w1);
  EXPECT_GT(one->contentBounds().width(), 1.5 * w1);

  TextOptions o;
  o.text = "ภาษาไทยง่ายนิดเดียว";
  o.font = "Loma";
  o.fontSize = 30;
  o.width = 120;
  auto multi = newText(o);
  EXPECT_GE(multi->lines().size(), 2u);
  EXPECT_EQ(multi->width(), 120);  // the box, not the widest line
  EXPECT_LE(multi->measuredWidth(), 120);
  EXPECT_GT(multi->height(), 1.9 * h1);
  multi->setText("ไก่");
  EXPECT_EQ(multi->lines(), (std::vector<std::string>{"ไก่"}));
}

// The ink is what the renderer draws: for each text, alone on a white
// stage, the box of the pixels that are not white matches inkBounds (to the
// pixel the filtering of a scaled picture can add), and it is far smaller
// than the font's box, which keeps room for marks stacked above and below.
TEST(Text, InkBoundsAreThePixelsDrawn) {
  testing_support::HarnessOptions ho;
  ho.width = 400;
  ho.height = 300;
  ho.renderer = std::make_unique<SoftwareRenderer>(ho.width, ho.height);
  testing_support::Harness h(std::move(ho));
  h.stage().setBackground(1, 1, 1);
  struct Case {
    std::string text;
    double size, scale = 1, anchorX = 0.5, wrap = 0;
    TextAlign align = TextAlign::Left;
  };
  const Case cases[] = {
      {"ก", 120},                                 // a letter: ink well inside the box
      {"ญู ฎุ", 100},                              // descenders and a vowel below
      {"ปั้น ต่ำ", 100},                            // marks stacked above
      {"yo ying", 60},                            // Latin descenders
      {"\u25CC\u0E4A", 120},                      // a tone mark on the dotted circle
      {"\u0E4A", 120},                             // a lone mark (no advance of its own)
      {"ฐาน", 150, 0.5},                           // drawn at half size
      {"ko kai", 40, 1, 0},                       // anchored at its left edge
      {"ภาษาไทยง่ายนิดเดียว", 40, 1, 0.5, 160, TextAlign::Right},  // two lines, right-aligned
  };
  for (const Case& c : cases) {
    TextOptions o;
    o.text = c.text;
    o.font = "Loma";
    o.fontSize = c.size;
    o.width = c.wrap;
    o.align = c.align;
    auto t = newText(h.stage(), o);
    t->setFillColor(0, 0, 0);
    t->setAnchor(c.anchorX, 0.5);
    t->setXScale(c.scale);
    t->setYScale(c.scale);
    t->setPosition(200, 150);
    const Bounds ink = contentInkBounds(*t);
    auto pic = h.picture();
    ASSERT_TRUE(pic);
    Bounds drawn;
    for (int y = 0; y < pic->h; ++y)
      for (int x = 0; x < pic->w; ++x) {
        const auto p = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(pic->pixels) +
                                                              y * pic->pitch)[x];
        if ((p & 0xFFFFFF) != 0xFFFFFF) {
          drawn.add(x, y);
          drawn.add(x + 1, y + 1);
        }
      }
    ASSERT_FALSE(drawn.empty) << c.text;
    // The renderer puts a picture on whole pixels: half a pixel either way,
    // and a scaled picture is filtered over one more.
    const double tol = c.scale == 1 ? 0.5 : 1.5;
    EXPECT_NEAR(ink.xMin, drawn.xMin, tol) << c.text;
    EXPECT_NEAR(ink.xMax, drawn.xMax, tol) << c.text;
    EXPECT_NEAR(ink.yMin, drawn.yMin, tol) << c.text;
    EXPECT_NEAR(ink.yMax, drawn.yMax, tol) << c.text;
    if (c.text == "ก") {
      EXPECT_LT(ink.height(), 0.5 * t->contentHeight());
    }
    t->removeSelf();
  }
  auto empty = newText(h.stage(), "", 0, 0, "Loma", 30);
  EXPECT_TRUE(empty->inkBounds().empty);
  EXPECT_TRUE(contentInkBounds(*empty).empty);
}

TEST(Fonts, NamedFontsMapToTlwgFacesAndCanBeOverridden) {
  // A TLWG face name and the system fonts need no registration.
  EXPECT_EQ(fonts::fontFile("Loma"), std::string(fonts::kTlwgDir) + "Loma.ttf");
  EXPECT_EQ(fonts::fontFile(fonts::kSystemFontBold), std::string(fonts::kTlwgDir) + "Waree-Bold.ttf");
  // Unknown names take the default face.
  EXPECT_EQ(fonts::fontFile("No Such Font"), std::string(fonts::kTlwgDir) + "Loma.ttf");
  fonts::registerFont("Test Face", "Purisa");
  EXPECT_EQ(fonts::fontFile("Test Face"), std::string(fonts::kTlwgDir) + "Purisa.ttf");
  // A face that is not installed falls back too.
  fonts::registerFont("Test Face", "Nonexistent-Face");
  EXPECT_EQ(fonts::fontFile("Test Face"), std::string(fonts::kTlwgDir) + "Loma.ttf");
  // A name may stand for a font file.
  fonts::registerFont("Test Rounded", kComfortaaBold);
  EXPECT_EQ(fonts::fontFile("Test Rounded"), kComfortaaBold);
  auto faces = fonts::installedFaces();
  EXPECT_NE(std::find(faces.begin(), faces.end(), "Waree"), faces.end());
}

TEST(Fonts, ThaiInALatinOnlyFaceFallsBackToTheThaiFace) {
  testing_support::Harness h;
  fonts::registerFont("Latin Rounded", kComfortaaBold);
  auto thaiRound = newText(h.stage(), "กอ ไก่", 0, 0, "Latin Rounded", 40);
  auto thaiLoma = newText(h.stage(), "กอ ไก่", 0, 0, "Loma", 40);
  EXPECT_DOUBLE_EQ(thaiRound->width(), thaiLoma->width());  // not a row of empty boxes
  auto latinRound = newText(h.stage(), "Hello 1,500", 0, 0, "Latin Rounded", 40);
  auto latinLoma = newText(h.stage(), "Hello 1,500", 0, 0, "Loma", 40);
  EXPECT_NE(latinRound->width(), latinLoma->width());  // Latin keeps its rounded face
}

// Romanised Thai carries Latin letters with breves (ŏ, ĭ, ă) that the TLWG
// faces lack: such a text is drawn in a face that has every one of its
// letters, bold for a bold face, and a text the face covers keeps its face.
TEST(Fonts, LettersTheFaceLacksAreDrawnInAFaceThatHasThemAll) {
  for (const char* face : {"Waree", "Waree-Bold", "Loma"}) {
    SCOPED_TRACE(face);
    for (const char* text : {"K\u014Fr-ku\u00E0d", "Yor-y\u012Dng", "T\u014Fr-ta\u0103n"}) {
      TTF_Font* own = fonts::open(face, 24);
      ASSERT_TRUE(own);
      EXPECT_FALSE(fonts::providesAll(own, text)) << text;
      TTF_Font* drawn = fonts::openFor(face, 24, text);
      EXPECT_TRUE(fonts::providesAll(drawn, text)) << text;
      const std::string style = TTF_FontFaceStyleName(drawn) ? TTF_FontFaceStyleName(drawn) : "";
      EXPECT_EQ(style.find("Bold") != std::string::npos, std::string(face).find("Bold") != std::string::npos) << style;
    }
    EXPECT_EQ(fonts::openFor(face, 24, "Kor-kwaai"), fonts::open(face, 24));
    EXPECT_EQ(fonts::openFor(face, 24, "\u0E01\u0E2D \u0E44\u0E01\u0E48\n"), fonts::open(face, 24));
  }
}
