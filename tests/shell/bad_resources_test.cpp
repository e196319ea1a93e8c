// Resource files that are missing or broken: the game refuses them with a
// message that names the file and goes on, where it once ended with an
// uncaught exception (status 134) or overflowed the stack.

#include <gtest/gtest.h>

#include <fstream>

#include "engine/io/files.h"
#include "foundation/xml_loader.h"
#include "shell_fixture.h"

using namespace shell_test;
namespace fs = std::filesystem;

namespace {

// The app's resources, with the file at rel replaced by text (or left out
// when text is null): links to everything else.
struct ResourcesWith {
  fs::path dir = testing_support::makeTempDir("resources");
  ResourcesWith(const std::string& rel, const char* text) {
    const fs::path real = engine::io::resourceDir();
    const fs::path replaced(rel);
    link(real, dir, replaced);
    if (text) std::ofstream(dir / replaced, std::ios::binary) << text;
    engine::io::setResourceDir(dir);
  }
  ~ResourcesWith() {
    engine::io::setResourceDir({});
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  // Links every entry of from into to, but the one on the way to rel, which
  // becomes a folder of links in turn (or is left out, at the end of the way).
  static void link(const fs::path& from, const fs::path& to, const fs::path& rel) {
    const fs::path first = *rel.begin();
    for (auto& e : fs::directory_iterator(from)) {
      const fs::path name = e.path().filename();
      if (name != first) {
        fs::create_symlink(e.path(), to / name);
      } else if (std::distance(rel.begin(), rel.end()) > 1) {
        fs::create_directory(to / name);
        link(e.path(), to / name, rel.lexically_relative(first));
      }
    }
  }
};

std::string nested(int depth) {
  std::string s;
  for (int i = 0; i < depth; ++i) s += "<letter>";
  for (int i = 0; i < depth; ++i) s += "</letter>";
  return s;
}

}  // namespace

// consonants.xml, read at start-up for the letters' records: a first start
// and a later start whose player has no total score yet.
TEST(BadResources, ABrokenConsonantListIsRefusedAndTheGameStarts) {
  const std::string deep = nested(50000);
  struct Case {
    const char* what;
    const char* text;
  } cases[] = {
      {"missing", nullptr},
      {"empty", ""},
      {"truncated", "<letters><letter id='3585' key='ก'/><letter id='35"},
      {"garbage", "\x89PNG\r\n\x1a\n\xff\xfe"},
      {"nested 50,000 deep", deep.c_str()},
  };
  for (const Case& c : cases) {
    for (bool firstStart : {true, false}) {
      SCOPED_TRACE(std::string(c.what) + (firstStart ? ", first start" : ", later start"));
      ResourcesWith res("consonants.xml", c.text);
      Game g;
      if (!firstStart) {
        g.returningPlayer();
        std::ofstream(g.h.documentsDir() / "player.json") << R"({"coins": 5})";  // no score: recomputed
        std::ofstream(g.h.documentsDir() / "3585.json") << R"({"id": 3585, "accurate": 80, "score": 8000})";
      }
      testing::internal::CaptureStderr();
      g.start();
      g.h.advance(3000);
      const std::string err = testing::internal::GetCapturedStderr();
      EXPECT_NE(err.find("consonants.xml"), std::string::npos) << err;
      EXPECT_EQ(g.scene(), firstStart ? shell::SELECT_LANG_SCENE : shell::MENU_SCENE);
      if (!firstStart) {
        // The letter's record is kept as it was.
        auto r = records::loadTable<LetterRecord>("3585.json");
        ASSERT_TRUE(r);
        EXPECT_EQ(r->score, 8000);
      }
    }
  }
}

// A broken letter data file, vowel list or word list: the gallery, the
// memorize cards and the practice picker open without it (an empty card
// text, a blank egg, fewer cards), where each once raised an unhandled
// error on every visit (12 to 29 error dialogs in a random run).
TEST(BadResources, TheScreensThatListLettersOpenWithoutABrokenList) {
  struct Case {
    const char* file;
    const char* text;
  } cases[] = {
      {"data/3585.xml", "garbage<<"},
      {"vowels.xml", "<vowels><vowel id=\"1\""},
      {"words.xml", "<words><word id=\"1\""},
      {"vowels.xml", "<vowels><vowel id='1' text='า'/></vowels>"},  // fewer than the pages show
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    ResourcesWith res(c.file, c.text);
    for (const char* scene : {"galleryscene", "chantscene", "trainscene"}) {
      SCOPED_TRACE(scene);
      Game g;
      g.returningPlayer();
      g.start();
      std::vector<std::string> errors;
      g.h.rt().setUnhandledErrorListener([&](const std::string& m) {
        errors.push_back(m);
        return true;
      });
      g.sb().gotoScene(scene);
      g.h.advance(2000);
      EXPECT_EQ(g.scene(), scene);
      EXPECT_TRUE(errors.empty()) << errors.front();
    }
  }
}
