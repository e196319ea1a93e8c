/*
 * Checks small helpers against fixed inputs: duration texts, rounding, lists, screen decisions,
 * scaling, and backgrounds and pictures placed in a view. Several of them read process-wide state,
 * such as the settings, the device, the content bounds, the time zone, the colour memory or the
 * resource directory. Tests that change such state set it up first and put it back at the end, so
 * that one test's values do not leak into the next.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "engine/display/display_object.h"
#include "foundation/global.h"
#include "modules/common/tables.h"
#include "modules/common/utils.h"
#include "engine/display/image.h"
#include "engine/display/shapes.h"
#include "engine/io/files.h"
#include "modules/common/layout.h"
#include "tests/modules/png.h"
#include "tests/support/box.h"
#include "tests/support/harness.h"

namespace {

TEST(Utils, LanguageSuffix) {
  ResetGlobal();
  Global().settings.language = Language::Thai;
  EXPECT_EQ(getLSuffix(), "");
  Global().settings.language = Language::English;
  EXPECT_EQ(utils::getLSuffix(), "2");
  ResetGlobal();
}

TEST(Utils, Durations) {
  EXPECT_EQ(secondsToString(3725), "1h 2m 5s");
  EXPECT_EQ(secondsToString(0), "0h 0m 0s");
  EXPECT_EQ(secondsToString(61.5), "0h 1m 1.5s");
  // 90061.2 is 86400 + 3600 + 60 + 1.2, and the remaining 1.2 seconds become 2: the split rounds a
  // fraction up, whereas secondsToString above keeps it as 1.5.
  auto t = secondsToTime(90061.2);
  EXPECT_EQ(t.days, 1);
  EXPECT_EQ(t.hours, 1);
  EXPECT_EQ(t.minutes, 1);
  EXPECT_EQ(t.seconds, 2);
  EXPECT_EQ(formatTime(t), "1d 1h 1m 2s");
  EXPECT_EQ(formatTime(secondsToTime(60)), "0d 0h 1m 0s");
  EXPECT_EQ(secondsFormat(0), "");
  EXPECT_EQ(secondsFormat(-5), "");
}

TEST(Utils, SecondsFormatIsTheSameInEveryZone) {
  const char* old = std::getenv("TZ");
  // Copied before the loop, because setenv may invalidate the pointer that getenv returned.
  std::string saved = old ? old : "";
  for (const char* tz : {"UTC", "Asia/Bangkok", "America/Los_Angeles"}) {
    setenv("TZ", tz, 1);
    tzset();
    EXPECT_EQ(secondsFormat(90061), "0y 0m 1d 1h 1m 1s") << tz;
    // Counted from the start of 1970 this is 1 February 1971, hence one year and one month. Local
    // time in Los Angeles would still be at 16:00 on 31 January and give 0m 30d 16h, so the fields
    // must not depend on the zone.
    EXPECT_EQ(secondsFormat(31536000 + 86400 * 31), "1y 1m 0d 0h 0m 0s") << tz;
  }
  // A TZ that was unset is removed again rather than left as an empty string, and tzset makes the
  // C library pick up the restored value.
  if (old) setenv("TZ", saved.c_str(), 1);
  else unsetenv("TZ");
  tzset();
}

TEST(Utils, Rounding) {
  // Halves go up: 1500 becomes 2000 and 150 becomes 200, while 1499.9 and 149 fall to 1000 and
  // 100. The row 1499.9 also shows that the same input can go down to the thousand and up to the
  // hundred.
  struct Case {
    double in, thousand, hundred;
  } cases[] = {{1499.9, 1000, 1500}, {1500, 2000, 1500}, {149, 0, 100}, {150, 0, 200}, {0, 0, 0}, {999.99, 1000, 1000}};
  for (const auto& c : cases) {
    EXPECT_EQ(roundThousand(c.in), c.thousand) << c.in;
    EXPECT_EQ(roundHundred(c.in), c.hundred) << c.in;
  }
}

TEST(Utils, ExperienceCurve) {
  struct Case {
    int level;
    double exp;
  } cases[] = {{1, 30}, {2, 81}, {3, 123}, {10, 370}};
  for (const auto& c : cases) EXPECT_EQ(getExpForLevel(c.level), c.exp) << c.level;
}

TEST(Utils, ListsAndPaths) {
  EXPECT_TRUE(isImagePath("images/a.png"));
  EXPECT_FALSE(isImagePath("images/a.jpg"));
  EXPECT_FALSE(isImagePath(5.0));
  struct Friend {
    long long facebookId;
  };
  std::vector<Friend> fs{{11}, {22}, {33}};
  EXPECT_EQ(getElementListAsString<Friend>(fs, [](const Friend& f) { return std::to_string(f.facebookId); }),
            "11,22,33");
  // The bar after the last pair adds no empty entry, so two pairs give two elements. Each element
  // is itself a list, which is why the point is read as d[1][0].
  auto d = getLinePointFromString("1,2|5,6|");
  ASSERT_EQ(d.size(), 2u);
  EXPECT_EQ(d[1][0].x, 5);  // no shift
}

TEST(Utils, SmallScreen) {
  ResetGlobal();
  EXPECT_FALSE(isSmallScreen());
  device().isApple = true;
  EXPECT_TRUE(isSmallScreen());
  // The iPad flag overrides isApple, which stays set here. On Android the size decides instead,
  // and exactly 5 inches no longer counts as small.
  device().is_iPad = true;
  EXPECT_FALSE(isSmallScreen());
  ResetGlobal();
  device().isAndroid = true;
  EXPECT_FALSE(isSmallScreen());  // no size from the system: 7 inches
  device().displayInches = 4.7;
  EXPECT_TRUE(isSmallScreen());
  device().displayInches = 5;
  EXPECT_FALSE(isSmallScreen());
  ResetGlobal();
}

TEST(Utils, ScaleByScreen) {
  ResetGlobal();
  // With the default share of 0.9 the viewable area is 900 x 720, and the tighter side sets the
  // scale. For 500 x 400 both give 1.8; for 950 x 100 the width gives 900 / 950, about 0.947,
  // which is returned but not applied; for 2000 x 100 it gives 0.45.
  ContentBounds().width = 1000;
  ContentBounds().height = 800;
  struct Case {
    double w, h, wantScale;
    bool applied;
  } cases[] = {
      {500, 400, 1.8, true},     // half the viewable size: enlarged
      {950, 100, 0.947, false},  // 95 % of the width: kept
      {2000, 100, 0.45, true},   // wider than the viewable content: shrunk
  };
  for (const auto& c : cases) {
    auto box = std::make_shared<testing_support::Box>(c.w, c.h);
    auto s = scaleByScreen(box.get());
    ASSERT_TRUE(s);
    EXPECT_DOUBLE_EQ(*s, c.wantScale) << c.w;
    EXPECT_DOUBLE_EQ(box->xScale(), c.applied ? c.wantScale : 1) << c.w;
    EXPECT_DOUBLE_EQ(box->yScale(), box->xScale());
  }
  auto box = std::make_shared<testing_support::Box>(500, 400);
  EXPECT_DOUBLE_EQ(*scaleByScreen(box.get(), 0.9, true), 1.8);
  EXPECT_EQ(box->xScale(), 1);  // compute only
  EXPECT_FALSE(scaleByScreen(nullptr));
  // The box is still unscaled after the compute-only call, so half of 1000 x 800 fits its 500 x
  // 400 exactly.
  EXPECT_DOUBLE_EQ(scaleToFitScreen(*box, 0.5), 1.0);
  ResetGlobal();
}

TEST(Utils, BackgroundColourNeverRepeatsUnlessAsked) {
  utils::resetBackgroundColorMemory();
  // A fixed seed makes the hundred picks the same on every run.
  AppRandom().seed(3);
  auto prev = utils::pickBackgroundColor();
  for (int i = 0; i < 100; ++i) {
    auto next = utils::pickBackgroundColor();
    // Compares neighbours only; a colour may come back after another one has been shown.
    EXPECT_NE(next.color, prev.color);
    prev = next;
  }
  utils::SolidBackgroundOptions last;
  last.useLastColor = true;
  auto again = utils::pickBackgroundColor(last);
  EXPECT_EQ(again.color, prev.color);
  auto given = utils::pickBackgroundColor({.color = "123456"});
  EXPECT_EQ(given.color, "123456");
  // A colour passed in by the caller was not drawn from the list, so it has no index.
  EXPECT_FALSE(given.index);
  utils::resetBackgroundColorMemory();
}

TEST(Utils, SolidBackgroundAndPictureGoIntoTheView) {
  testing_support::Harness h;
  utils::resetBackgroundColorMemory();
  auto view = engine::Group::make();
  h.stage().insert(view);
  auto a = utils::addSolidColorBackground(*view);
  auto b = utils::addSolidColorBackground(*view);
  ASSERT_TRUE(a.rect && b.rect);
  EXPECT_NE(a.color, b.color);
  EXPECT_EQ(view->numChildren(), 2u);
  EXPECT_DOUBLE_EQ(a.rect->width(), 768);
  EXPECT_DOUBLE_EQ(a.rect->height(), 1024);
  EXPECT_DOUBLE_EQ(a.rect->x(), 0);
  EXPECT_DOUBLE_EQ(a.rect->anchorX(), 0.5);
  EXPECT_EQ(a.rect->fillColor(), ConvHexColorRGBA(a.color));
  // This call adds a third background to the view, so the child count has to be checked before it.
  EXPECT_EQ(utils::addSolidColorBackground(*view, {.color = std::nullopt, .useLastColor = true}).color, b.color);

  auto res = testing_support::makeTempDir("utils-res");
  test_png::write(res / "images/pic.png", 40, 20);
  engine::io::setResourceDir(res);
  auto img = utils::addImage(*view, "images/pic.png", {.x = 100, .y = 50});
  ASSERT_TRUE(img);
  EXPECT_EQ(img->parent(), view.get());
  // The picture is centred on its position: 100 - 40 / 2 = 80 and 50 - 20 / 2 = 40.
  EXPECT_DOUBLE_EQ(img->contentBounds().xMin, 80);
  EXPECT_DOUBLE_EQ(img->contentBounds().yMin, 40);
  EXPECT_FALSE(utils::addImage(*view, "images/none.png"));
  // Reset before the folder is deleted, so that later loads do not look in a directory that is
  // gone.
  engine::io::setResourceDir({});
  std::filesystem::remove_all(res);
  utils::resetBackgroundColorMemory();
}

}  // namespace
