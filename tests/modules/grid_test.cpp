/*
 * Runs the layout and text helpers against real display objects inside a harness: padded grid
 * cells, text cut to a width, and text switched by language. Expected positions come from the
 * cells' own coordinates, so the tests fix the spacing rather than where a group lies.
 */
#include <gtest/gtest.h>

#include "modules/common/layout.h"
#include "modules/script/utf8.h"
#include "tests/support/harness.h"

namespace {

TEST(CreateGridGroup, CellsArePaddedAndObjectsCentredInThem) {
  testing_support::Harness h;
  std::vector<std::shared_ptr<engine::DisplayObject>> objs;
  for (int i = 0; i < 3; ++i) objs.push_back(engine::Rect::make(80, 60));
  auto g = CreateGridGroup(objs);
  ASSERT_EQ(g->cells.size(), 3u);
  // 10 % of 80 on each side of both axes, two columns 10 apart.
  EXPECT_DOUBLE_EQ(g->cells[0]->width(), 96);
  // The vertical padding is also 8, taken from the width: 60 + 2 * 8 = 76. The third object starts
  // row two, 76 + 10 = 86 lower.
  EXPECT_DOUBLE_EQ(g->cells[0]->height(), 76);
  EXPECT_DOUBLE_EQ(g->cells[1]->x() - g->cells[0]->x(), 106);
  EXPECT_DOUBLE_EQ(g->cells[2]->y() - g->cells[0]->y(), 86);
  EXPECT_DOUBLE_EQ(g->cells[0]->alpha(), 0);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(g->cellOf[i], g->cells[i]);
    EXPECT_DOUBLE_EQ(objs[i]->x(), g->cells[i]->x());
    EXPECT_DOUBLE_EQ(objs[i]->y(), g->cells[i]->y());
  }
  auto corner = CreateGridGroup({engine::Rect::make(80, 60)}, {.yContent = 4});
  // The cell comes first among the children, so the object is child 1.
  auto* o = corner->child(1).get();
  EXPECT_DOUBLE_EQ(o->anchorX(), 0);
  EXPECT_DOUBLE_EQ(o->x(), corner->cells[0]->x() - 48 + 8);  // half the free width
  EXPECT_DOUBLE_EQ(o->y(), corner->cells[0]->y() - 38 + 4);
  EXPECT_EQ(corner->cellOf[0], nullptr);
}

TEST(LimitTextWidth, CutsWholeCharactersUntilTheTextFits) {
  testing_support::Harness h;
  const std::string font = "Loma";
  const std::string text = "กขคฆงจฉชซ";
  auto full = engine::Text::make(text, font, 30);
  EXPECT_EQ(LimitTextWidth(text, full->width() + 1, font, 30), text);
  // Each of these Thai characters takes three bytes in UTF-8, so a cut counted in bytes could
  // split one.
  const std::string cut = LimitTextWidth(text, full->width() / 2, font, 30);
  EXPECT_LT(GetLength(cut), 9);
  EXPECT_GT(GetLength(cut), 0);
  EXPECT_EQ(text.rfind(cut, 0), 0u);  // a prefix, without an ellipsis
  EXPECT_LE(engine::Text::make(cut, font, 30)->width(), full->width() / 2);
  EXPECT_EQ(LimitTextWidth(text, 0, font, 30), "");
}

TEST(AddLanguageSupport, SwitchShowsTheTextOfTheLanguage) {
  testing_support::Harness h;
  auto t = engine::Text::make("OK", "Loma", 20);
  // Texts are given Thai first, then English.
  auto ls = AddLanguageSupport(t, {"ตกลง", "OK"});
  ls->switchLanguage(Language::Thai);
  EXPECT_EQ(t->text(), "ตกลง");
  ls->switchLanguage(Language::English);
  EXPECT_EQ(t->text(), "OK");
  EXPECT_EQ(GetLanguageSupport(*t), ls);
}

}  // namespace
