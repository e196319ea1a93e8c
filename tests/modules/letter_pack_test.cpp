// Checks the shipped tracing data of every letter against what tracing asks
// of it: each file read by the app's own loader (LoadLetterData), its runs,
// its points against the letter picture's ink, and a pen that follows the
// letter passes on its centreline and fails when it strays 46 px.
#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <memory>
#include <set>

#include "tests/modules/letter_pack.h"

namespace {

using namespace letter_pack;

struct Letter {
  int cp = 0;
  LetterData data;
  Tracing t;
  Picture pic;
};

// Every letter file, loaded once for all tests.
const std::vector<std::unique_ptr<Letter>>& letters() {
  static const auto all = [] {
    AssetsDir dir;
    std::vector<std::unique_ptr<Letter>> out;
    for (int cp : letterIds()) {
      auto l = std::make_unique<Letter>();
      l->cp = cp;
      try {
        l->data = LoadLetterData(cp);
      } catch (const std::exception& e) {
        ADD_FAILURE() << cp << ": " << e.what();
        continue;
      }
      l->t = tracingOf(l->data);
      auto pic = loadPicture(kAssets / "images/letters/single" / (std::to_string(cp) + ".png"));
      if (!pic) {
        ADD_FAILURE() << cp << ": no picture";
        continue;
      }
      l->pic = std::move(*pic);
      out.push_back(std::move(l));
    }
    return out;
  }();
  return all;
}

std::vector<Pt> allPoints(const Letter& l) {
  std::vector<Pt> pts;
  for (const auto& s : l.t.strokes) {
    pts.push_back(s.pencil);
    for (const auto& c : s.cps) pts.push_back(c.p);
  }
  pts.insert(pts.end(), l.t.scores.begin(), l.t.scores.end());
  return pts;
}

TEST(LetterPack, EveryFileLoadsWithItsOwnIdAndTexts) {
  ASSERT_GE(letters().size(), 88u);
  AssetsDir dir;
  for (const auto& l : letters()) {
    EXPECT_EQ(l->data.id, l->cp);
    for (const auto* f : {&l->data.label, &l->data.pronoun, &l->data.spelling, &l->data.translation})
      EXPECT_TRUE(*f && !(*f)->empty()) << l->cp;
    EXPECT_TRUE(l->data.time && std::stoi(*l->data.time) > 0) << l->cp;
    // attribute names are letters and digits only
    const XmlRecord table = xmlLoader::loadXML("data/" + std::to_string(l->cp) + ".xml");
    std::vector<const XmlRecord*> records{&table};
    for (const char* tag : {"pencil", "sensor", "score"})
      for (const XmlRecord* r : table.all(tag)) records.push_back(r);
    for (const XmlRecord* r : records)
      for (const auto& [name, value] : r->textFields())
        EXPECT_TRUE(std::all_of(name.begin(), name.end(), [](unsigned char c) { return std::isalnum(c); }))
            << l->cp << " " << name;
  }
}

TEST(LetterPack, OneLiftRunPerPencilAndOneScorePerCheckpoint) {
  for (const auto& l : letters()) {
    const auto& sensors = l->data.sensors;
    std::size_t lifts = 0, checkpoints = 0;
    for (std::size_t i = 0; i < sensors.size(); ++i) {
      const std::string type = sensors[i].textOr("type", "");
      EXPECT_TRUE(type.empty() || type == "lift" || type == "combo" || type == "break") << l->cp << " " << type;
      if (type == "break") {
        // a break only right after a lift that is not the last one
        EXPECT_TRUE(i > 0 && sensors[i - 1].textOr("type", "") == "lift" && lifts < l->data.pencils.size())
            << l->cp << " sensor " << i + 1;
        continue;
      }
      ++checkpoints;
      if (type == "lift") {
        ++lifts;
        // every lift but the last is followed by its break
        if (lifts < l->data.pencils.size()) {
          EXPECT_TRUE(i + 1 < sensors.size() && sensors[i + 1].textOr("type", "") == "break") << l->cp;
        }
      }
    }
    EXPECT_EQ(lifts, l->data.pencils.size()) << l->cp;
    ASSERT_FALSE(sensors.empty());
    EXPECT_EQ(sensors.back().textOr("type", ""), "lift") << l->cp << ": nothing may follow the last lift";
    EXPECT_EQ(l->data.scores.size(), checkpoints) << l->cp;
    for (const auto& s : l->t.strokes) EXPECT_FALSE(s.cps.empty()) << l->cp;
  }
}

TEST(LetterPack, PointsLieOnTheInkNearItsCentreline) {
  for (const auto& l : letters()) {
    for (const Pt p : allPoints(*l)) {
      ASSERT_TRUE(l->pic.onInk(p)) << l->cp << " at " << p.x << "," << p.y;
      // at most about 8 px from the middle of the stroke: nearly as deep in
      // the ink as the deepest ink around
      EXPECT_GE(l->pic.depth(p), l->pic.ridge(p, 10) - 8.5) << l->cp << " at " << p.x << "," << p.y;
    }
  }
}

TEST(LetterPack, CheckpointsKeepTheirDistances) {
  for (const auto& l : letters()) {
    for (const auto& s : l->t.strokes) {
      // the pen must leave its first checkpoint's sensor to reach it
      EXPECT_GE(dist(s.pencil, s.cps.front().p), 24) << l->cp;
      for (std::size_t i = 1; i < s.cps.size(); ++i) {
        const double d = dist(s.cps[i - 1].p, s.cps[i].p);
        EXPECT_GE(d, 24) << l->cp << " checkpoint " << i + 1;
        EXPECT_LE(d, 80) << l->cp << " checkpoint " << i + 1;
      }
      EXPECT_LE(dist(s.pencil, s.cps.front().p), 80) << l->cp;
    }
  }
}

TEST(LetterPack, StraightLinesBetweenCheckpointsStayOnTheInk) {
  for (const auto& l : letters()) {
    for (std::size_t k = 0; k < l->t.strokes.size(); ++k) {
      double worst = 0;
      for (const Pt p : chordPath(l->t.strokes[k])) worst = std::max(worst, l->pic.offInk(p));
      EXPECT_LE(worst, 12) << l->cp << " stroke " << k + 1;
    }
  }
}

// Checkpoints at exactly one place: only where a stroke comes back to a
// place it passed before (the closure of a ring on the pen's start, the way
// back over a stem after a turn at a "combo"). A combo's next checkpoint never
// stands where an earlier one does, other than the combo's own predecessor:
// that would make a trigger, which opens the run past the combo too early.
TEST(LetterPack, DuplicatePositionsOnlyWhereAStrokeReturns) {
  for (const auto& l : letters()) {
    for (std::size_t k = 0; k < l->t.strokes.size(); ++k) {
      const auto& cps = l->t.strokes[k].cps;
      for (std::size_t j = 0; j < cps.size(); ++j) {
        for (std::size_t i = 0; i < j; ++i) {
          if (!same(cps[i].p, cps[j].p)) continue;
          bool turned = false;
          for (std::size_t m = i; m < j; ++m) turned |= cps[m].type == "combo";
          EXPECT_TRUE(turned) << l->cp << " stroke " << k + 1 << ": checkpoints " << i + 1 << " and " << j + 1;
        }
      }
      for (std::size_t k2 = 0; k2 < k; ++k2)
        for (const auto& a : l->t.strokes[k2].cps)
          for (const auto& b : cps) EXPECT_FALSE(same(a.p, b.p)) << l->cp << " strokes " << k2 + 1 << ", " << k + 1;
    }
    std::vector<Pt> flat;
    std::vector<std::string> types;
    for (const auto& s : l->t.strokes)
      for (const auto& c : s.cps) flat.push_back(c.p), types.push_back(c.type);
    for (std::size_t c = 0; c + 1 < flat.size(); ++c) {
      if (types[c] != "combo") continue;
      for (std::size_t p = 0; p + 1 < c; ++p)
        EXPECT_FALSE(same(flat[p], flat[c + 1])) << l->cp << ": checkpoint " << c + 2 << " would trigger";
    }
  }
}

// The pen on the centreline of the picture's ink (and 10 px to either side of
// it) writes every letter without an error, on the centreline closely enough
// for three stars (an accuracy of at least 90: close passes over checkpoints
// and score points; the centreline of a sharp corner cuts it by a few px); a
// pen that strays 46 px from the centreline errs in every stroke.
TEST(LetterPack, PenOnTheCentrelinePassesAndOneStraying46Fails) {
  for (const auto& l : letters()) {
    std::vector<std::vector<Pt>> chords, centre, left, right;
    for (const auto& s : l->t.strokes) {
      chords.push_back(chordPath(s));
      centre.push_back(ridgePath(chords.back(), l->pic));
      left.push_back(offsetPath(centre.back(), 10, &chords.back()));
      right.push_back(offsetPath(centre.back(), -10, &chords.back()));
    }
    const std::size_t marks = l->t.scores.size() * 2;
    for (const auto* paths : {&chords, &centre, &left, &right}) {
      const PenResult r = drivePen(l->t, *paths);
      EXPECT_TRUE(r.ok) << l->cp << " stroke " << r.stroke + 1 << ": " << r.why;
    }
    const PenResult r = drivePen(l->t, centre);
    EXPECT_GE(r.closePasses * 100 / static_cast<int>(marks), 90) << l->cp << ": " << r.closePasses << " of " << marks;
    for (std::size_t k = 0; k < centre.size(); ++k) {
      for (double off : {46.0, -46.0}) {
        auto paths = centre;
        paths[k] = offsetPath(centre[k], off, &chords[k]);
        const PenResult strayed = drivePen(l->t, paths);
        EXPECT_FALSE(strayed.ok) << l->cp << " stroke " << k + 1 << " offset " << off;
        if (!strayed.ok) {
          EXPECT_EQ(strayed.stroke, k) << l->cp << " " << strayed.why;
        }
      }
    }
  }
}

}  // namespace

// Digits in the order schools teach them: each stroke's way as the direction
// from its pen to its first checkpoint (down, right, ...), the strokes in
// order. 5 is the stem and belly first, the flag last (a one-stroke 5 from the
// flag's right end is a hand's shortcut); 4 the slant first, then the upright;
// the rings of 0 and ๐ one stroke from the top, going left.
TEST(LetterPack, DigitsAreWrittenInTheSchoolOrder) {
  enum Way { Down, Right, Left, DownLeft };
  auto wayOf = [](Pt from, Pt to) {
    const double dx = to.x - from.x, dy = to.y - from.y;
    if (std::abs(dx) > 2 * std::abs(dy)) return dx > 0 ? Right : Left;
    if (std::abs(dy) > 2 * std::abs(dx)) return Down;  // (picture y grows downwards)
    return DownLeft;
  };
  const struct {
    int cp;
    std::vector<Way> ways;
  } cases[] = {{'5', {Down, Right}}, {'4', {DownLeft, Down}}, {'0', {DownLeft}}, {0x0E50, {DownLeft}}};
  for (const auto& c : cases) {
    const auto it = std::find_if(letters().begin(), letters().end(), [&](const auto& l) { return l->cp == c.cp; });
    ASSERT_NE(it, letters().end()) << c.cp;
    const auto& strokes = (*it)->t.strokes;
    ASSERT_EQ(strokes.size(), c.ways.size()) << c.cp;
    for (std::size_t i = 0; i < strokes.size(); ++i)
      EXPECT_EQ(wayOf(strokes[i].pencil, strokes[i].cps.front().p), c.ways[i]) << c.cp << " stroke " << i + 1;
  }
}
