// The game's records where the disk is against them: a start without its
// settings file on a player's older and newer results, and a disk that is
// full or a documents directory that cannot be written.

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>

#include <fstream>

#include "engine/io/files.h"
#include "engine/prefs/prefs.h"
#include "engine/display/text.h"
#include "foundation/gametext.h"
#include "foundation/records.h"
#include "modules/common/vutils.h"
#include "shell/preference_store.h"
#include "shell_fixture.h"
#include "tests/shell/play_steps.h"
#include "tests/support/child_process.h"
#include "foundation/hooks/entry.h"
#include "maps/mapscene.h"
#include "foundation/global.h"

using namespace shell_test;
namespace fs = std::filesystem;

namespace {

struct MemoryBoxes : shell::BoxStore {
  std::map<std::string, shell::Box> boxes;
  shell::Box open(const std::string& name) override { return boxes.count(name) ? boxes[name] : shell::Box{}; }
  bool save(const std::string& name, const shell::Box& box) override {
    boxes[name] = box;
    return true;
  }
};

void writeFile(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

// The texts on the stage that hold part.
int textsWith(engine::DisplayObject& o, const std::string& part) {
  int n = 0;
  if (auto* t = dynamic_cast<engine::Text*>(&o); t && t->isVisible() && t->text().find(part) != std::string::npos) ++n;
  if (auto* g = dynamic_cast<engine::Group*>(&o))
    for (auto& c : g->children()) n += textsWith(*c, part);
  return n;
}

}  // namespace

// The older boxed store's results reach the letter records on the first
// start. The child then plays on; later "settings.json" goes (deleted to
// reset the settings, or corrupt), and that start is a first start again:
// the letter played since keeps its result.
TEST(GameRecordsOnDisk, AStartWithoutSettingsNeverBringsOlderResultsBackOverNewerOnes) {
  for (const char* damage : {"deleted", "corrupt"}) {
    SCOPED_TRACE(damage);
    const fs::path docs = testing_support::makeTempDir("records-on-disk");
    auto older = std::make_shared<MemoryBoxes>();
    older->boxes["player"] = {{"coins", 250.0}};
    older->boxes["letters"] = {{"s3585", 30.0}, {"s3586", 40.0}};
    shell::GameEntryOptions o;
    o.olderStore = older;
    {
      Game g("desktop", false, docs);
      g.start(o);
      ASSERT_TRUE(vutils::loadLetter(3585));
      EXPECT_EQ(vutils::loadLetter(3585)->accurate, 30);
    }
    LetterRecord played = *records::loadTable<LetterRecord>("3585.json");
    played.accurate = 95, played.score = 9000, played.speed = 1500;
    writeFile(docs / "3585.json", records::toJsonText(played));
    writeFile(docs / "player.json", R"({"coins": 250, "stars": 3, "score": 9000})");
    fs::remove(docs / "3586.json");
    if (std::string(damage) == "corrupt") writeFile(docs / "settings.json", "{\"language\": 1, \"vers");
    else fs::remove(docs / "settings.json");
    {
      Game g("desktop", false, docs);
      g.start(o);
      EXPECT_TRUE(hooks::entry().isFirstRun);
      auto r = vutils::loadLetter(3585);
      ASSERT_TRUE(r);
      EXPECT_EQ(r->accurate, 95);
      EXPECT_EQ(r->score, 9000);
      EXPECT_EQ(r->speed, 1500);
      EXPECT_FALSE(vutils::loadLetter(3586));  // moved once; not again
      EXPECT_EQ(Global().player->score, 9000);
    }
    fs::remove_all(docs);
  }
}

namespace {

// A file system of 128 KB of its own under dir, seen by this process only
// (a mount namespace of its own): needs root. False where it cannot be had.
bool mountTinyDisk(const fs::path& dir) {
  if (::geteuid() != 0 || ::unshare(CLONE_NEWNS) != 0) return false;
  if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return false;
  return ::mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=128k") == 0;
}

// Fills the file system of dir to the last byte.
void fill(const fs::path& dir) {
  std::ofstream f(dir / "filler", std::ios::binary);
  const std::string block(4096, 'x');
  for (int i = 0; i < 1000 && f; ++i) f.write(block.data(), static_cast<std::streamsize>(block.size())).flush();
}

}  // namespace

// A full disk (a 128 KB file system filled up; where that cannot be had,
// each save fails in the engine's file layer as a full disk would): the
// player is told once, in their language, that progress cannot be kept,
// however many saves fail; the game goes on.
TEST(GameRecordsOnDisk, AFullDiskIsToldOnceInThePlayersLanguage) {
  const fs::path docs = testing_support::makeTempDir("full-disk");
  const bool realDisk = mountTinyDisk(docs);
  if (!realDisk) std::cout << "no file system of its own here: saves fail in the engine's file layer\n";
  for (int language : {1, 2}) {
    SCOPED_TRACE(language);
    for (auto& e : fs::directory_iterator(docs)) fs::remove_all(e.path());
    Game g("desktop", false, docs);
    g.returningPlayer(language);
    if (realDisk) fill(docs);
    else engine::io::setBeforeRenameHook([](const fs::path&, const fs::path&) { return false; });
    g.start();
    g.h.advance(500);
    const Language lang = language == 1 ? Language::Thai : Language::English;
    const std::string title(Tx(SAVE_FAILED_TITLE, lang));
    EXPECT_EQ(textsWith(g.h.stage(), title), 1);
    EXPECT_EQ(g.scene(), shell::MENU_SCENE);
    int failed = 0;
    for (int i = 0; i < 200; ++i) {
      vutils::addCoins(1);
      failed += vutils::savePlayer(*Global().player) ? 0 : 1;
    }
    g.h.advance(500);
    EXPECT_EQ(failed, 200);
    EXPECT_EQ(textsWith(g.h.stage(), title), 1);  // once
    EXPECT_EQ(textsWith(g.h.stage(), std::string(Tx(SAVE_FAILED_TITLE, lang == Language::Thai ? Language::English
                                                                                                : Language::Thai))),
              0);
    engine::io::setBeforeRenameHook(nullptr);
    fs::remove(docs / "filler");
  }
  if (realDisk) ::umount(docs.c_str());
  fs::remove_all(docs);
}

// A documents directory the game may not write (run as a user other than
// root, whose writes always succeed): said at start-up, before any result
// is lost.
TEST(GameRecordsOnDisk, AnUnwritableDocumentsDirectoryIsToldAtStartUp) {
  const fs::path docs = testing_support::makeTempDir("read-only-docs");
  {
    Game g("desktop", false, docs);
    g.returningPlayer(2);
  }
  fs::permissions(docs, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                            fs::perms::others_read | fs::perms::others_exec);
  for (auto& e : fs::directory_iterator(docs))
    fs::permissions(e.path(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                  fs::perms::others_read);
  auto r = testing_support::runUnprivileged([&] {
    Game g("desktop", false, docs);
    g.start();
    const int told = textsWith(g.h.stage(), std::string(Tx(SAVE_FAILED_TITLE, Language::English)));
    const bool menu = g.scene() == shell::MENU_SCENE;
    return told == 1 && menu ? 0 : 10 + told;
  });
  EXPECT_EQ(r.exitCode, 0) << r.err;
  fs::remove_all(docs);
}

// A save cut short leaves a whole copy of a record as "<name>.tmp-<pid>-<n>"
// (the settings' copies hold the e-mail address). The game's start removes
// those of a process that is gone, where only the chart's did, and keeps
// those of a live process, whose save may be under way.
TEST(GameRecordsOnDisk, TheStartRemovesTheCopiesOfInterruptedSavesOfProcessesGone) {
  Game g;
  g.returningPlayer();
  const std::string gone = std::to_string(testing_support::endedProcessId());
  const std::string live = std::to_string(::getpid());
  const fs::path docs = g.h.documentsDir();
  fs::create_directories(docs / "records");
  const fs::path stale[] = {docs / ("player.json.tmp-" + gone + "-12345"),
                            docs / ("settings.json.tmp-" + gone + "-7"),
                            docs / "records" / ("3585.json.tmp-" + gone + "-1")};
  const fs::path kept[] = {docs / ("player.json.tmp-" + live + "-99"), docs / "notes.tmp-x-1"};
  for (const auto& p : stale) writeFile(p, R"({"coins": 1, "email": "parent@example.com"})");
  for (const auto& p : kept) writeFile(p, "{}");
  g.start();
  g.h.advance(1000);
  for (const auto& p : stale) EXPECT_FALSE(fs::exists(p)) << p;
  for (const auto& p : kept) EXPECT_TRUE(fs::exists(p)) << p;
  EXPECT_EQ(g.scene(), shell::MENU_SCENE);
}

// A save that cannot be completed in the middle of play (its last step,
// the rename over the record, failing): the letter the child has just
// written is not taken as kept, and the child is told so in their language.
TEST(GameRecordsOnDisk, ASaveThatFailsMidPlayIsToldNotTakenAsDone) {
  for (int language : {1, 2}) {
    SCOPED_TRACE(language);
    play_steps::MemoryDocuments docs;
    Game g("phone", false, docs.dir);
    play_steps::startOffline(g, language);
    const Language lang = language == 1 ? Language::Thai : Language::English;
    const std::string title(Tx(SAVE_FAILED_TITLE, lang));
    ASSERT_EQ(textsWith(g.h.stage(), title), 0) << "told before anything failed";
    tapObject(g, "menu-play");
    g.h.advance(2500);
    auto* map = g.sb().getSceneAs<maps::MapScene>(maps::MapScene::NAME);
    ASSERT_TRUE(map && map->eggFor(3585));
    play_steps::tapOn(g, *map->eggFor(3585)->button);
    g.h.advance(2500);
    auto* w = play_steps::writingGame(g);
    ASSERT_TRUE(w);
    ASSERT_TRUE(g.h.runFramesUntil([&] { return play_steps::penWaits(*w); }, 15000));
    // The letter's record cannot take the place of what stands at its name
    // now (a folder, which no rename replaces, whoever runs the game).
    fs::create_directories(docs.dir / "3585.json" / "in-the-way");
    play_steps::trace(g, *w);
    g.h.advance(3000);
    EXPECT_EQ(textsWith(g.h.stage(), title), 1) << "the player is told";
    EXPECT_EQ(textsWith(g.h.stage(), std::string(Tx(SAVE_FAILED_TITLE, lang == Language::Thai ? Language::English
                                                                                                : Language::Thai))),
              0);
    EXPECT_TRUE(fs::is_directory(docs.dir / "3585.json"));
    EXPECT_FALSE(vutils::loadLetter(3585)) << "the letter's result is taken as kept";
  }
}
