/*
 * Checks the text form of pen drawings in both directions, and the geometry helpers beside it.
 * Tables pair an input with the text or points expected; drawings read from text go through
 * expectDrawing, and the round trip feeds the writer's output back to the reader. In the text ","
 * parts the two numbers of a point, ";" follows a point and "|" closes a stroke.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "modules/script/stroke.h"

namespace {

using engine::Point;

Drawing D(std::initializer_list<Stroke> s) { return Drawing(s); }

// A point loses its ";" only when it ends the last stroke. An empty stroke after {1,1} therefore
// keeps it: "1,1;|", then "|" for the empty one.
TEST(StrokeText, WriterFollowsTheSemicolonRule) {
  struct Case {
    Drawing in;
    const char* text;
  } cases[] = {
      {D({{{1, 2}, {3, 4}}, {{5, 6}}}), "1,2;3,4;|5,6|"},  // inner stroke keeps its ";"
      {D({{{7, 8}}}), "7,8|"},
      {D({}), ""},
      {D({{{12.5, 3}}}), "12.5,3|"},
      {D({{}, {{1, 1}}}), "|1,1|"},  // a pen without points gives "|" alone
      {D({{{1, 1}}, {}}), "1,1;||"},
      {D({{{0.1 + 0.2, -0.0}}}), "0.3,0|"},  // 14 significant digits
      {D({{{1e15, 1e-7}}}), "1e+15,1e-07|"},
  };
  for (const auto& c : cases) EXPECT_EQ(ExtractWriteDataFromPencils(c.in), c.text);
  // The same strokes held as PenPoints must give the text of the first row.
  EXPECT_EQ(ExtractWriteDataFromPencils(std::vector<PenPoints>{{{{1, 2}, {3, 4}}}, {{{5, 6}}}}), "1,2;3,4;|5,6|");
}

void expectDrawing(const Drawing& got, const Drawing& want, const std::string& what) {
  // ASSERT leaves only this helper, before any index runs past a shorter drawing; the caller goes
  // on with its next case.
  ASSERT_EQ(got.size(), want.size()) << what;
  for (std::size_t s = 0; s < want.size(); ++s) {
    ASSERT_EQ(got[s].size(), want[s].size()) << what << " stroke " << s;
    for (std::size_t i = 0; i < want[s].size(); ++i) {
      EXPECT_DOUBLE_EQ(got[s][i].x, want[s][i].x) << what;
      EXPECT_DOUBLE_EQ(got[s][i].y, want[s][i].y) << what;
    }
  }
}

TEST(StrokeText, ReaderSkipsEmptyPieces) {
  struct Case {
    const char* text;
    bool shift;
    Drawing want;
  } cases[] = {
      {"1,2;3,4;|5,6|", false, D({{{1, 2}, {3, 4}}, {{5, 6}}})},
      {"", false, D({})},
      {"1,2;3,4", false, D({{{1, 2}, {3, 4}}})},
      {"1,2;;3,4;|", false, D({{{1, 2}, {3, 4}}})},
      {"1,2||3,4|", false, D({{{1, 2}}, {{3, 4}}})},
      {"1.5,-2|", false, D({{{1.5, -2}}})},
      {"1,2,9|", false, D({{{1, 2}}})},  // further pieces ignored
      // Shift moves the second piece (counted before skipping), here the stroke (5,6).
      {"1,2|5,6|", true, D({{{1, 2}}, {{95, 39}}})},
      {"1,2|5,6|", false, D({{{1, 2}}, {{5, 6}}})},
      {"1,2||5,6|", true, D({{{1, 2}}, {{5, 6}}})},
      {"1,2|5,6|7,8|", true, D({{{1, 2}}, {{95, 39}}, {{7, 8}}})},
      // Not stroke text: such point pieces are skipped.
      {"1|a,b;3,4|nan,1;2,inf|", false, D({{{3, 4}}})},
  };
  // The expected (95,39) is (5,6) moved by 90 and 33.
  for (const auto& c : cases) expectDrawing(GetLinePointsFromString(c.text, c.shift), c.want, c.text);
}

TEST(StrokeText, RoundTrip) {
  // These numbers fit in the writer's 14 significant digits, so the text loses nothing.
  Drawing d = D({{{10, 20}, {10.25, 21}, {-3, 4}}, {{0, 0}}, {{1e-3, 123456.789}, {5, 5}}});
  expectDrawing(GetLinePointsFromString(ExtractWriteDataFromPencils(d)), d, "round trip");
}

TEST(Geometry, Headings) {
  struct Case {
    Point b;
    double want;
  } cases[] = {{{10, 0}, 90}, {{0, 10}, -180}, {{0, -10}, 0}, {{-10, 0}, -90}, {{10, 10}, 135}, {{-10, -10}, -45}};
  // Heading 0 points to negative y and grows through positive x: (10,0) is 90, (10,10) is 135.
  // Positive y gives -180, not 180.
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(AngleBetween({0, 0}, c.b), c.want) << c.b.x << "," << c.b.y;
  // Equal points have no heading; the result is 0 or the third argument.
  EXPECT_EQ(AngleBetween({3, 3}, {3, 3}), 0);
  EXPECT_EQ(AngleBetween({3, 3}, {3, 3}, 45.0), 45);
  // Zero points to positive y here, opposite to AngleBetween, and equal points give NaN instead of
  // a fallback.
  EXPECT_DOUBLE_EQ(PointToPointAngle(0, 0, 0, 10), 0);
  EXPECT_DOUBLE_EQ(PointToPointAngle(0, 0, 0, -10), -180);
  EXPECT_TRUE(std::isnan(PointToPointAngle(1, 1, 1, 1)));
  struct Clean {
    double in, out;
  } cleans[] = {{-90, 270}, {360, 0}, {725, 5}, {-400, 320}, {0, 0}, {359.5, 359.5}};
  // Whole turns are added or removed until the angle lies in [0, 360): -400 + 720 = 320.
  for (const auto& c : cleans) EXPECT_DOUBLE_EQ(CleanAngle(c.in), c.out) << c.in;
}

TEST(Geometry, Distances) {
  // A missing point yields distance 0, the same as equal points; IsPointsEqual tells the two apart
  // by returning no value.
  EXPECT_EQ(PointToPointDistance(std::nullopt, Point{1, 1}), 0);
  EXPECT_DOUBLE_EQ(PointToPointDistance(Point{0, 0}, Point{3, 4}), 5);
  EXPECT_FALSE(IsPointsEqual(Point{1, 1}, std::nullopt).has_value());
  EXPECT_EQ(IsPointsEqual(Point{1, 1}, Point{1, 1}), true);
  EXPECT_EQ(IsPointsEqual(Point{1, 1}, Point{1, 2}), false);
  EXPECT_DOUBLE_EQ(PointToLineDistance({0, 0}, {10, 0}, {0, 5}), 5);
  EXPECT_DOUBLE_EQ(PointToLineDistance({0, 0}, {10, 10}, {10, 0}), std::sqrt(50.0));
  // A degenerate line (one point twice) measures from that point, so a
  // deviation is still found.
  EXPECT_DOUBLE_EQ(PointToLineDistance({2, 2}, {2, 2}, {5, 6}), 5);
  EXPECT_TRUE(PointToLineDistance({2, 2}, {2, 2}, {50, 50}) > 45);
  EXPECT_DOUBLE_EQ(PointToLineDistance({2, 2}, {2, 2}, {2, 2}), 0);
}

}  // namespace
