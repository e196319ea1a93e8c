// The game's resource pack against its list (tests/modules/game_resources.txt):
// every picture loads through the engine's image loader at its stated size,
// every sheet cuts into its frames as its frame table says, every letter
// animation loads as the letter sprite factory loads it, and every sound loads
// through the audio layer and keeps the loudness of its kind, decoded as the
// app's mixer decodes it (SDL2_mixer on SDL's dummy driver, set by CTest).

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/display/image.h"
#include "engine/display/mask.h"
#include "engine/io/files.h"
#include "foundation/constants.h"
#include "foundation/sound_player.h"
#include "foundation/xml_loader.h"
#include "modules/common/sprite_helper.h"
#include "sprites/consonant_sheets.h"
#include "tests/support/harness.h"
#include "tests/support/speech_measure.h"

namespace fs = std::filesystem;
using testing_support::Pcm;

namespace {

const fs::path kAssets = APP_ASSETS_DIR;
const fs::path kList = fs::path(TESTS_DIR) / "modules" / "game_resources.txt";

// One line of the list: the path, its group and the token after it (a size
// "WxH", a frame count or a sound kind), if any.
struct Entry {
  std::string path, group, token;
};

std::vector<Entry> readList() {
  std::vector<Entry> out;
  std::ifstream in(kList);
  EXPECT_TRUE(in.good()) << kList;
  std::string line, group;
  while (std::getline(in, line)) {
    if (line.rfind("## ", 0) == 0) {
      group = line.substr(3, line.find(':') - 3);
      continue;
    }
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    Entry e;
    e.group = group;
    words >> e.path >> e.token;
    out.push_back(e);
  }
  return out;
}

bool isPicture(const Entry& e) {
  return (e.path.ends_with(".png") || e.path.ends_with(".jpg")) && e.path.rfind("sprites/", 0) != 0;
}
bool isSheet(const Entry& e) { return e.path.rfind("sprites/", 0) == 0; }
bool isSound(const Entry& e) { return e.path.ends_with(".mp3") || e.path.ends_with(".wav"); }

// The loudness range of each kind of sound, in LUFS: speech as the voice
// clips are made (-16), effects a little below it, music well below it.
struct Range {
  double low, high;
};
const std::map<std::string, Range> kLoudness = {
    {"speech", {-17.5, -14.5}}, {"effect", {-19.0, -17.0}}, {"music", {-27.0, -25.0}}};

// The longest an effect may last: short sounds that never hold up the game.
constexpr double kLongestEffectMs = 1600;

class GamePack : public ::testing::Test {
 protected:
  testing_support::Harness harness;
  engine::audio::Audio audio{harness.rt()};
  std::vector<Entry> list = readList();

  void SetUp() override {
    engine::io::setResourceDir(kAssets);
    xmlLoader::setResourceDir(kAssets.string());
  }
  void TearDown() override {
    engine::io::setResourceDir({});
    xmlLoader::setResourceDir({});
  }
};

TEST_F(GamePack, ListNamesEveryFileOfTheSoundTableAndEveryLanguagePair) {
  std::map<std::string, const Entry*> byPath;
  for (const auto& e : list) {
    EXPECT_TRUE(byPath.emplace(e.path, &e).second) << "listed twice: " << e.path;
  }
  for (auto file : SOUNDS) EXPECT_TRUE(byPath.count(std::string(file))) << "not listed: " << file;
  // a Thai picture with text has its English twin "<name>2.png" where the screens ask for one
  for (const char* base : {"images/loading", "images/zozuzade-logo", "images/menuscene/menu-play",
                           "images/leaderboard/title", "images/level-up-text", "images/nodata"}) {
    EXPECT_TRUE(byPath.count(std::string(base) + ".png")) << base;
    EXPECT_TRUE(byPath.count(std::string(base) + "2.png")) << base;
  }
  for (int n = 1; n <= 7; ++n)
    for (const char* suffix : {"", "@ipad"})
      EXPECT_TRUE(byPath.count("images/map/map" + std::to_string(n) + suffix + ".png")) << n << suffix;
}

TEST_F(GamePack, EveryPictureLoadsAtItsSize) {
  int pictures = 0;
  for (const auto& e : list) {
    if (!isPicture(e)) continue;
    ++pictures;
    auto img = engine::Image::make(e.path);
    if (!img) {
      ADD_FAILURE() << "picture missing or unreadable: " << e.path;
      continue;
    }
    EXPECT_GT(img->naturalWidth(), 0) << e.path;
    if (auto x = e.token.find('x'); x != std::string::npos) {
      EXPECT_EQ(img->naturalWidth(), std::stod(e.token.substr(0, x))) << e.path;
      EXPECT_EQ(img->naturalHeight(), std::stod(e.token.substr(x + 1))) << e.path;
    }
    // a mask loads as a mask and shows what it masks in its middle
    if (e.path.find("mask") != std::string::npos && e.path.ends_with(".png")) {
      auto m = engine::Mask::make(e.path);
      ASSERT_TRUE(m) << e.path;
      EXPECT_GT(m->at(m->width() / 2, m->height() / 2), 200) << e.path;
    }
    // small enough for the install: flat pictures compress well
    EXPECT_LT(fs::file_size(kAssets / e.path), 400u * 1024) << e.path;
  }
  EXPECT_GT(pictures, 200);
}

TEST_F(GamePack, EverySheetCutsIntoTheFramesOfItsTable) {
  for (const auto& e : list) {
    if (!isSheet(e)) continue;
    const int frames = std::stoi(e.token);
    const std::string stem = fs::path(e.path).stem().string();
    const bool letter = std::all_of(stem.begin(), stem.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
    if (letter) {
      // as the letter sprite factory loads it: square frames as high as the picture
      auto s = spriteHelper::newSpriteFromLetter(std::stol(stem), false);
      ASSERT_TRUE(s) << e.path;
      EXPECT_FALSE(s->isText) << "no animation picture: " << e.path;
      EXPECT_EQ(s->frameCount, frames) << e.path;
      continue;
    }
    std::ifstream in(kAssets / "sprites" / (stem + ".json"));
    if (!in) {
      ADD_FAILURE() << "frame table missing: sprites/" << stem << ".json";
      continue;
    }
    const auto table = nlohmann::json::parse(in);
    engine::SheetOptions o;
    for (const auto& f : table["sheet"]["frames"])
      o.frames.push_back({f["x"], f["y"], f["width"], f["height"]});
    o.sheetContentWidth = table["sheet"]["sheetContentWidth"];
    o.sheetContentHeight = table["sheet"]["sheetContentHeight"];
    auto sheet = engine::ImageSheet::make(e.path, o);
    if (!sheet) {
      ADD_FAILURE() << "sheet missing or unreadable: " << e.path;
      continue;
    }
    EXPECT_EQ(sheet->numFrames(), frames) << e.path;
    // where the app has a sheet-data module for it, the module and the table agree
    if (const auto* module = sprites::sheetDataModule("sprites." + stem)) {
      const auto& d = module->getSheet();
      EXPECT_EQ(d.sheetContentWidth, o.sheetContentWidth) << e.path;
      EXPECT_EQ(d.sheetContentHeight, o.sheetContentHeight) << e.path;
      ASSERT_EQ(d.frames.size(), o.frames.size()) << e.path;
      for (std::size_t i = 0; i < d.frames.size(); ++i)
        EXPECT_TRUE(d.frames[i].x == o.frames[i].x && d.frames[i].y == o.frames[i].y &&
                    d.frames[i].width == o.frames[i].width && d.frames[i].height == o.frames[i].height)
            << e.path << " frame " << i + 1;
      auto still = vsprite::New(stem);
      ASSERT_TRUE(still) << e.path;
      EXPECT_EQ(still->sheet->numFrames(), frames) << e.path;
    }
    // the table describes the picture as it is: no frame outside it
    auto whole = engine::Image::make(e.path);
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->naturalWidth(), o.sheetContentWidth) << e.path;
    EXPECT_EQ(whole->naturalHeight(), o.sheetContentHeight) << e.path;
    for (const auto& f : o.frames) {
      EXPECT_LE(f.x + f.width, o.sheetContentWidth) << e.path;
      EXPECT_LE(f.y + f.height, o.sheetContentHeight) << e.path;
    }
  }
}

TEST_F(GamePack, EverySoundLoadsAndKeepsTheLoudnessOfItsKind) {
  ASSERT_EQ(audio.sim(), nullptr) << "SDL2_mixer did not open: " << audio.backend().name();
  std::map<std::string, std::pair<double, double>> span;  // kind -> quietest, loudest
  for (const auto& e : list) {
    if (!isSound(e)) continue;
    auto sound = audio.loadSound(e.path);
    if (!sound) {
      ADD_FAILURE() << "sound missing or undecodable: " << e.path;
      continue;
    }
    const auto range = kLoudness.find(e.token);
    ASSERT_NE(range, kLoudness.end()) << "no kind given: " << e.path;
    EXPECT_LT(sound->lengthMs, e.token == "effect" ? kLongestEffectMs : e.token == "speech" ? 4000 : 45000) << e.path;
    auto pcm = testing_support::decodeAsMixed(kAssets / e.path);
    ASSERT_TRUE(pcm) << e.path;
    const double lufs = testing_support::integratedLoudness(*pcm);
    EXPECT_GE(lufs, range->second.low) << e.path;
    EXPECT_LE(lufs, range->second.high) << e.path;
    auto [it, fresh] = span.emplace(e.token, std::pair{lufs, lufs});
    if (!fresh) it->second = {std::min(it->second.first, lufs), std::max(it->second.second, lufs)};
  }
  ASSERT_TRUE(span.count("music") && span.count("speech") && span.count("effect"));
  // the music stays well under the voices it plays beneath
  EXPECT_LE(span["music"].second, span["speech"].first - 6);
  for (const auto& [kind, s] : span) std::printf("%s: %.2f to %.2f LUFS\n", kind.c_str(), s.first, s.second);
}

// The rms of pcm over [from, from + ms).
double rmsAt(const Pcm& pcm, double fromMs, double ms) {
  const auto a = static_cast<std::size_t>(fromMs * pcm.rate / 1000);
  const auto b = std::min(pcm.samples.size(), static_cast<std::size_t>((fromMs + ms) * pcm.rate / 1000));
  double sum = 0;
  for (auto i = a; i < b; ++i) sum += pcm.samples[i] * pcm.samples[i];
  return b > a ? std::sqrt(sum / static_cast<double>(b - a)) : 0;
}

TEST_F(GamePack, EachTrackRepeatsFromItsLoopPointWithoutAGap) {
  ASSERT_EQ(audio.sim(), nullptr) << "SDL2_mixer did not open: " << audio.backend().name();
  for (int id : {MENU_BGM, MAP_BGM, WRITE_BGM}) {
    const std::string file(*SoundFile(id));
    const double loopMs = *SoundPlayer::LoopPoint(id);
    auto pcm = testing_support::decodeAsMixed(kAssets / file);
    ASSERT_TRUE(pcm) << file;
    const double lengthMs = 1000.0 * static_cast<double>(pcm->samples.size()) / pcm->rate;
    // a part of at least 8 s repeats, and the whole track is short
    EXPECT_GT(lengthMs - loopMs, 8000) << file;
    EXPECT_LT(lengthMs, 45000) << file;
    // the repeat begins on a beat: notes start just after the loop point
    EXPECT_GT(rmsAt(*pcm, loopMs + 5, 60), 1.3 * rmsAt(*pcm, loopMs - 65, 60)) << file;
    // and the end of the track runs on into the loop point: the sound does not
    // stop at the end (no silent gap before the repeat), and the level just
    // before the end is close to the level just after the loop point's onset
    const double tail = rmsAt(*pcm, lengthMs - 40, 40), before = rmsAt(*pcm, lengthMs - 400, 360);
    EXPECT_GT(tail, 0.3 * before) << file << ": the track fades out before its end";
  }
}

}  // namespace

namespace {

// The install is the two programs and the resource directory, under 50 MB in
// all; the resource directory keeps 40 MB of that, the rest is for the programs.
TEST(GamePackSize, TheResourceDirectoryFitsTheInstall) {
  std::uintmax_t total = 0;
  for (const auto& e : fs::recursive_directory_iterator(kAssets))
    if (e.is_regular_file()) total += e.file_size();
  std::printf("assets: %.1f MB\n", static_cast<double>(total) / (1024 * 1024));
  EXPECT_LT(total, 40u * 1024 * 1024);
}

}  // namespace
