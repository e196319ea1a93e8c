// The shipped letter maps: every consonant on exactly one egg, in alphabet
// order with unlock steps counting on across the maps, every egg's letter with
// its stroke data, picture and clip, every egg inside its map picture on
// both screen classes; and the open rule's three tests.
#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <set>

#include "engine/io/files.h"
#include "foundation/constants.h"
#include "foundation/xml_loader.h"
#include "maps/map_view.h"
#include "modules/script/utf8.h"
#include "tests/maps/map_world.h"
#include "tests/support/harness.h"

namespace fs = std::filesystem;

namespace {

std::vector<long> consonantCodes() {
  std::vector<long> out;
  auto doc = xmlLoader::tryLoadXML("consonants.xml");
  if (!doc) return out;
  for (const auto* r : doc->all("letter")) out.push_back(std::stol(r->textOr("id", "0")));
  return out;
}

}  // namespace

TEST(MapFiles, HoldEveryConsonantOnceInOrderWithItsResources) {
  const fs::path res = engine::io::resourceDir();
  std::vector<long> onMaps;
  int lastId = 0;
  for (const auto& [w, h] : {std::pair{320, 568}, std::pair{768, 1024}}) {
    testing_support::Harness harness(map_world::size(w, h));
    const bool tablet = maps::isTabletClass();
    const double pw = tablet ? 768 : 640, ph = tablet ? 1024 : 1136;
    onMaps.clear(), lastId = 0;
    for (int n = 1; n <= MAP_COUNT; ++n) {
      SCOPED_TRACE("map " + std::to_string(n));
      auto file = maps::loadMapFile(n);
      ASSERT_TRUE(file);
      EXPECT_NE(file->color, "gray");
      EXPECT_TRUE(fs::exists(res / maps::eggPicture(file->color)));
      EXPECT_TRUE(fs::exists(res / ("images/map/map" + std::to_string(n) + maps::imgSuffix() + ".png")));
      ASSERT_GE(file->eggs.size(), 2u);
      for (const auto& e : file->eggs) {
        SCOPED_TRACE(e.label);
        EXPECT_EQ(e.id, lastId + 1);
        lastId = e.id;
        onMaps.push_back(e.code);
        const std::string cp = std::to_string(e.code);
        EXPECT_TRUE(fs::exists(res / "data" / (cp + ".xml")));
        EXPECT_TRUE(fs::exists(res / "sprites" / (cp + ".png")));
        EXPECT_TRUE(fs::exists(res / "modules/voices/consonants" / (cp + ".mp3")));
        // The egg (96 x 120) and its star row stay on the picture.
        EXPECT_GE(e.x - 48, 0);
        EXPECT_LE(e.x + 48, pw);
        EXPECT_GE(e.y - 60, 0);
        EXPECT_LE(e.y + 60 + 26, ph);
      }
    }
  }
  EXPECT_EQ(onMaps, consonantCodes());
  EXPECT_EQ(onMaps.size(), 44u);
}

TEST(MapFiles, OpenRuleAndTabletPositions) {
  struct Case {
    int id;
    double accurate;
    Stars ranks;
    bool open;
  } cases[] = {{1, 0, 0, true},  {4, 0, 0, true},   {5, 0, 8, false}, {5, 0, 9, true},
               {10, 0, 23, false}, {10, 0, 24, true}, {20, 0, 54, true}, {44, 1, 0, true}, {44, 0, 125, false}};
  for (const auto& c : cases) EXPECT_EQ(maps::isEggOpen(c.id, c.accurate, c.ranks), c.open) << c.id << " " << c.ranks.value();

  // An egg without x2 and y2 stands at x and y + 84 on the tablet; a single egg is no list.
  const fs::path dir = testing_support::makeTempDir("map-files");
  const fs::path before = engine::io::resourceDir();
  engine::io::setResourceDir(dir);
  engine::io::writeFileAtomic(dir / "map1.xml",
                              R"(<map color="blue"><egg id="1" label="ก" x="120" y="200"/>)"
                              R"(<egg id="2" label="ข" x="260" y="230" x2="250" y2="210"/></map>)");
  engine::io::writeFileAtomic(dir / "map2.xml", R"(<map color="red"><egg id="1" label="ก" x="1" y="2"/></map>)");
  {
    testing_support::Harness tablet(map_world::size(768, 1024));
    auto f = maps::loadMapFile(1);
    ASSERT_TRUE(f);
    ASSERT_EQ(f->eggs.size(), 2u);
    EXPECT_EQ(f->eggs[0].x, 120);
    EXPECT_EQ(f->eggs[0].y, 284);
    EXPECT_EQ(f->eggs[1].x, 250);
    EXPECT_EQ(f->eggs[1].y, 294);
    EXPECT_EQ(f->eggs[1].code, 3586);
    EXPECT_TRUE(maps::loadMapFile(2)->eggs.empty());
  }
  {
    testing_support::Harness phone(map_world::size(320, 568));
    auto f = maps::loadMapFile(1);
    EXPECT_EQ(f->eggs[1].x, 260);
    EXPECT_EQ(f->eggs[1].y, 230);
  }
  engine::io::setResourceDir(before);
  fs::remove_all(dir);
}

// A map file is outside input; an egg the screens could not show is left
// out, the rest of the map stays. The unlock step 1e300 (no int holds it:
// undefined behaviour, and a threshold that overflowed) and labels of no
// single character were found by fuzzing the reader.
TEST(MapFiles, EggsThatCannotBeShownAreLeftOut) {
  const XmlRecord doc = xmlLoader::parseXML(R"(<map color="blue">
      <egg id="1" label="ก" x="10" y="20" x2="30"/>
      <egg id="1e300" label="ข" x="1" y="1"/>
      <egg id="-1e300" label="ข" x="1" y="1"/>
      <egg id="2.5" label="ข" x="1" y="1"/>
      <egg id="3" label="ขค" x="1" y="1"/>
      <egg id="4" label="" x="1" y="1"/>
      <egg id="5" label="&#xC0;&#x80;" x="1" y="1"/>
      <egg id="6" label="ค" x="nan" y="1"/>
      <egg id="7" label="ฆ" x="1" y="1e999"/>
      <egg id="8" label="ง" x="5" y="6" x2="inf" y2="7"/>
    </map>)");
  for (bool tablet : {false, true}) {
    SCOPED_TRACE(tablet ? "tablet" : "phone");
    auto map = maps::MapFileFromTable(doc, tablet);
    ASSERT_TRUE(map);
    EXPECT_EQ(map->color, "blue");
    ASSERT_EQ(map->eggs.size(), 2u);
    EXPECT_EQ(map->eggs[0].code, 3585);
    EXPECT_EQ(map->eggs[0].x, tablet ? 30 : 10);
    EXPECT_EQ(map->eggs[0].y, tablet ? 20 + 84 : 20);
    EXPECT_EQ(map->eggs[1].code, 3591);
    EXPECT_EQ(map->eggs[1].x, 5);  // an x2 that is no finite number falls back
    EXPECT_EQ(map->eggs[1].y, tablet ? 7 + 84 : 6);
  }
  EXPECT_FALSE(maps::MapFileFromTable(xmlLoader::parseXML(R"(<map><egg id="1" label="ก" x="1" y="1"/></map>)"), false));
  EXPECT_LT(maps::eggThreshold(std::numeric_limits<int>::min()), 0);
}
