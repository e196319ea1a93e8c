// Every voice clip the game and the chart can play says what the screen says
// beside it. tools/make_voices.py keeps, in modules/voices/manifest.txt, the
// Thai text each clip was made from and the SHA-1 of the file it wrote; here
// the program's own data gives the text the screen shows for each clip (the
// letters' subtitles and records, the vowel and numeral speech lists, the key
// words, the sound groups of "minigame10.xml"), and the manifest must say the
// same for a file that is still the one it was made as.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "data/pronounces.h"
#include "engine/io/codec.h"
#include "foundation/xml_loader.h"
#include "modules/script/utf8.h"
#include "tests/modules/letter_pack.h"

namespace {

namespace fs = std::filesystem;
using letter_pack::AssetsDir;
using letter_pack::kAssets;

const fs::path kVoices = kAssets / "modules" / "voices";

struct Line {
  std::string digest, text;
};

std::map<std::string, Line> readManifest() {
  std::map<std::string, Line> out;
  std::ifstream in(kVoices / "manifest.txt");
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> f;
    std::stringstream ss(line);
    for (std::string part; std::getline(ss, part, '\t');) f.push_back(part);
    if (f.size() == 4) {
      out[f[0]] = {f[1], f[2]};
    } else {
      ADD_FAILURE() << "bad manifest line: " << line;
    }
  }
  return out;
}

std::string fileDigest(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return engine::io::sha1Hex(ss.str());
}

// What a screen line says aloud: "ฤ (รึ)" is said รึ; "๑ หนึ่ง" is said หนึ่ง.
std::string spoken(std::string line) {
  const auto open = line.find(" (");
  if (open != std::string::npos && line.back() == ')') return line.substr(open + 2, line.size() - open - 3);
  const auto space = line.find(' ');
  if (space != std::string::npos) {
    const auto first = line.substr(0, space);
    if (GetLength(first) == 1 && IsNumber(first)) return line.substr(space + 1);
  }
  return line;
}

std::string letterClip(const std::string& ch) { return "letters/" + engine::io::sha1Hex(ch) + ".mp3"; }

// The text the screens show for each clip they play, by its path under voices/.
std::map<std::string, std::string> screenTexts() {
  std::map<std::string, std::string> out;
  for (const auto& [code, row] : data::pronounces()) {
    out["consonants/" + std::to_string(code) + ".mp3"] = row.th;  // the chart's and the game's subtitle
    out[letterClip(row.ch)] = row.th;
  }
  // the writing game's name of a letter: its record's pronoun (consonants,
  // vowel signs, marks, digits)
  for (int id : letter_pack::letterIds()) {
    const XmlRecord r = xmlLoader::loadXML("data/" + std::to_string(id) + ".xml");
    const std::string ch = CodeToUTF8(id);
    const std::string name = spoken(r.textOr("pronoun", ""));
    const auto [it, fresh] = out.emplace(letterClip(ch), name);
    EXPECT_TRUE(fresh || it->second == name)
        << "letter " << ch << ": the subtitle says " << it->second << ", the letter record " << name;
  }
  const XmlRecord vowels = xmlLoader::loadXML("data/vowels.xml"), numbers = xmlLoader::loadXML("data/numbers.xml"),
                  words = xmlLoader::loadXML("words.xml"), groups = xmlLoader::loadXML("minigame10.xml");
  int n = 0;
  for (const XmlRecord* v : vowels.all("vowel"))
    out["vowels/" + std::to_string(++n) + ".mp3"] = spoken(v->textOr("th", ""));
  n = 0;
  for (const XmlRecord* v : numbers.all("number")) {
    ++n;
    out["numbers/" + std::to_string(n == 10 ? 0 : n) + ".mp3"] = spoken(v->textOr("th", ""));
  }
  for (const XmlRecord* w : words.all("word")) {
    out["words/" + w->textOr("id", "") + ".mp3"] = w->textOr("th", "");
    out["words/" + engine::io::sha1Hex(w->textOr("text", "")) + ".mp3"] = w->textOr("th", "");
  }
  // the sound grouping game plays clip n for group n: its first letter's syllable
  n = 0;
  for (const XmlRecord* g : groups.all("letter")) {
    const auto letters = Utf8Chars(g->textOr("similars", ""));
    out["consonants/pronounce/" + std::to_string(++n) + ".mp3"] =
        letters.empty() ? "" : letters.front() + "\xE0\xB8\xAD";  // + อ
  }
  return out;
}

TEST(VoiceManifest, EveryClipSaysWhatItsScreenSays) {
  AssetsDir dir;
  const auto manifest = readManifest();
  ASSERT_FALSE(manifest.empty());
  const auto screens = screenTexts();
  for (const auto& [path, text] : screens) {
    const auto it = manifest.find(path);
    if (it == manifest.end()) {
      ADD_FAILURE() << path << " (" << text << ") is not in the manifest";
      continue;
    }
    EXPECT_EQ(it->second.text, text) << path << ": the clip says " << it->second.text << ", the screen " << text;
  }
  // no initial-sound clip is left over from groups that are gone
  for (const auto& [path, line] : manifest) {
    if (path.starts_with("consonants/pronounce/") && path != "consonants/pronounce/0.mp3") {
      EXPECT_TRUE(screens.contains(path)) << path << " (" << line.text << ") is played for no sound group";
    }
  }
  // every shipped clip is the file its manifest line was written for
  int clips = 0;
  for (const auto& e : fs::recursive_directory_iterator(kVoices)) {
    if (e.path().extension() != ".mp3") continue;
    ++clips;
    const std::string rel = fs::relative(e.path(), kVoices).generic_string();
    const auto it = manifest.find(rel);
    if (it == manifest.end()) {
      ADD_FAILURE() << rel << " is not in the manifest";
      continue;
    }
    EXPECT_EQ(it->second.digest, fileDigest(e.path())) << rel << " was changed without its manifest line";
  }
  EXPECT_EQ(clips, static_cast<int>(manifest.size())) << "manifest lines without their clip";
}

}  // namespace
