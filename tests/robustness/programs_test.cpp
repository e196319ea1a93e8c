// The two programs run as child processes, as a user starts them: a damaged
// picture read at start-up (cut short, a header claiming 20000 x 20000 over
// one row of data, every picture cut at random) is drawn as a missing one
// with a log line naming it, in bounded time and memory, where the game once
// looped for ever in libpng (and the header alone took 1.6 GB); SIGTERM ends
// a program at any moment of its start, where it was once ignored; and a
// second program on the same records is refused with a message in the
// player's language while the first runs, and starts again once the first
// was killed.

#include <gtest/gtest.h>
#include <zlib.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/io/files.h"
#include "tests/support/child_process.h"
#include "tests/support/harness.h"
#include "tests/support/resources_with.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_support::ResourcesWith;
using testing_support::RunningProgram;

namespace {

// A program, its lock file, a picture it reads at start-up and the records
// of a returning Thai user (or none: a first start).
struct Program {
  const char* name;
  const char* path;
  const char* lockFile;
  const char* startPicture;
  const char* thaiSettings;      // settings.json of a returning Thai user
  const char* refusedTitle;      // the second one's title, in Thai
  bool pictureOnFirstStart;      // startPicture is read on a first start (else a returning user's)
};
const Program kPrograms[] = {
    {"game", GAME_PROGRAM, "game.lock", "images/score-bg.png", R"({"language": 1, "version": "1.3.5"})",
     "เกมเปิดอยู่แล้ว", false},
    {"chart", CHART_PROGRAM, "chart.lock", "images/flags/th.png",
     R"({"language": 2, "version": "1.3.5", "opened": 2})", "แอปเปิดอยู่แล้ว", true},
};

std::string fileBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A PNG whose header claims w x h RGBA pixels over one row of data.
std::string pngClaiming(std::uint32_t w, std::uint32_t h) {
  auto be = [](std::uint32_t v) {
    return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
  };
  auto chunk = [&](const std::string& type, const std::string& data) {
    const std::string td = type + data;
    const auto crc = static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(td.data()), static_cast<uInt>(td.size())));
    return be(static_cast<std::uint32_t>(data.size())) + td + be(crc);
  };
  const std::string ihdr = be(w) + be(h) + std::string{8, 6, 0, 0, 0};
  std::string row(1 + 4 * std::size_t{w}, '\x80');
  row[0] = 0;
  uLongf len = compressBound(static_cast<uLong>(row.size()));
  std::string z(len, '\0');
  compress(reinterpret_cast<Bytef*>(z.data()), &len, reinterpret_cast<const Bytef*>(row.data()),
           static_cast<uLong>(row.size()));
  z.resize(len);
  return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", ihdr) + chunk("IDAT", z) + chunk("IEND", "");
}

struct Launch {
  fs::path work = testing_support::makeTempDir("program-run");
  fs::path docs = work / "documents";
  explicit Launch(const char* settings = nullptr) {
    fs::create_directories(docs);
    if (settings) std::ofstream(docs / "settings.json") << settings;
  }
  ~Launch() {
    std::error_code ec;
    fs::remove_all(work, ec);
  }
  // The program making a picture ms after start-up, on these records and resources.
  std::unique_ptr<RunningProgram> start(const Program& p, const fs::path& resources, double ms,
                                        const std::string& tag) {
    return std::make_unique<RunningProgram>(
        p.path,
        std::vector<std::string>{"--device", "phone", "--screenshot", (work / (tag + ".png")).string(),
                                 "--screenshot-after", std::to_string(static_cast<long long>(ms))},
        std::vector<std::pair<std::string, std::string>>{{"APP_DOCUMENTS_DIR", docs.string()},
                                                          {"APP_ASSETS_DIR", resources.string()},
                                                          {"SDL_VIDEODRIVER", "offscreen"},
                                                          {"SDL_AUDIODRIVER", "dummy"}},
        work / (tag + ".log"));
  }
  bool pictureWritten(const std::string& tag) const { return fs::exists(work / (tag + ".png")); }
};

// Virtual ms that take the programs far longer than any test waits to run.
constexpr double kLongRunMs = 1e9;

}  // namespace

TEST(Programs, ADamagedPictureAtStartUpIsDrawnAsAMissingOne) {
  const std::string huge = pngClaiming(20000, 20000);
  for (const Program& p : kPrograms) {
    const std::string original = fileBytes(engine::io::resourceDir() / p.startPicture);
    ASSERT_GT(original.size(), 43u);
    struct Case {
      const char* what;
      std::string bytes;
    } cases[] = {{"cut to 43 bytes (inside a chunk)", original.substr(0, 43)},
                 {"a header claiming 20000x20000 over one row", huge}};
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(p.name) + ": " + c.what);
      ResourcesWith res(ResourcesWith::Files{{p.startPicture, c.bytes}});
      Launch run(p.pictureOnFirstStart ? nullptr : p.thaiSettings);
      auto prog = run.start(p, res.dir, 3000, "shot");
      ASSERT_TRUE(prog->waitFor(30s)) << "still running after 30 s\n" << prog->output().substr(0, 2000);
      const std::string out = prog->output();
      EXPECT_EQ(prog->exitCode(), 0) << out.substr(0, 2000);
      EXPECT_TRUE(run.pictureWritten("shot"));
      EXPECT_EQ(testing_support::linesWith(out, std::string(p.startPicture) + ": "), 1) << out.substr(0, 2000);
      EXPECT_LT(prog->peakMemoryKb(), 800L * 1024) << "kB at the peak";
    }
  }
}

// Every PNG of the game cut at a random length within its first 200 bytes,
// where the chunks before the pixels lie (the game's screenshot once timed
// out at 120 s on such cuts): it starts and draws what it has.
TEST(Programs, TheGameStartsWithEveryPictureCutAtRandom) {
  std::mt19937 rng(54);
  ResourcesWith::Files files;
  for (auto& e : fs::recursive_directory_iterator(engine::io::resourceDir())) {
    if (e.path().extension() != ".png") continue;
    const std::string bytes = fileBytes(e.path());
    files.emplace(e.path().lexically_relative(engine::io::resourceDir()),
                  bytes.substr(0, std::uniform_int_distribution<std::size_t>(0, std::min<std::size_t>(bytes.size() - 1, 200))(rng)));
  }
  ASSERT_GT(files.size(), 100u);
  ResourcesWith res(files);
  Launch run(kPrograms[0].thaiSettings);
  auto prog = run.start(kPrograms[0], res.dir, 3000, "shot");
  ASSERT_TRUE(prog->waitFor(60s)) << "still running after 60 s";
  EXPECT_EQ(prog->exitCode(), 0) << prog->output().substr(0, 2000);
  EXPECT_TRUE(run.pictureWritten("shot"));
  EXPECT_GE(testing_support::linesWith(prog->output(), "drawn as a missing picture"), 1);
}

// SIGTERM at moments of the start-up and the run that follows (a screenshot
// run that would go on for hours), and while a damaged picture is read:
// each ends the program within 5 s, by the signal.
TEST(Programs, SigtermEndsAProgramAtAnyMomentOfItsStart) {
  for (const Program& p : kPrograms) {
    const std::string original = fileBytes(engine::io::resourceDir() / p.startPicture);
    for (bool damaged : {false, true}) {
      ResourcesWith res(damaged ? ResourcesWith::Files{{p.startPicture, original.substr(0, 43)}}
                                : ResourcesWith::Files{});
      for (int afterMs : {20, 120, 400, 1500}) {
        SCOPED_TRACE(std::string(p.name) + (damaged ? ", a damaged picture" : "") + ", SIGTERM after " +
                     std::to_string(afterMs) + " ms");
        Launch run(p.pictureOnFirstStart ? nullptr : p.thaiSettings);
        auto prog = run.start(p, res.dir, kLongRunMs, "shot");
        std::this_thread::sleep_for(std::chrono::milliseconds(afterMs));
        ASSERT_FALSE(prog->ended()) << prog->output().substr(0, 2000);
        prog->signal(SIGTERM);
        ASSERT_TRUE(prog->waitFor(5s)) << "still running 5 s after SIGTERM";
        EXPECT_TRUE(prog->endedBy(SIGTERM)) << "exit " << prog->exitCode() << ", signal " << prog->endSignal();
        EXPECT_FALSE(run.pictureWritten("shot"));
      }
    }
  }
}

TEST(Programs, ASecondProgramOnTheSameRecordsIsRefusedInThePlayersLanguage) {
  for (const Program& p : kPrograms) {
    SCOPED_TRACE(p.name);
    Launch run(p.thaiSettings);
    const fs::path resources = engine::io::resourceDir();
    auto first = run.start(p, resources, kLongRunMs, "first");
    // The first holds the records' lock once its start-up has reached them.
    bool held = false;
    for (int i = 0; i < 500 && !held && !first->ended(); ++i) {
      held = engine::io::DirectoryLock(run.docs, p.lockFile).busy();
      if (!held) std::this_thread::sleep_for(20ms);
    }
    ASSERT_TRUE(held) << "the first never held " << p.lockFile << "\n" << first->output().substr(0, 2000);
    // Its start-up saves the settings (a launch counted) soon after: what it saved stays as it is.
    std::this_thread::sleep_for(1500ms);
    const std::string settings = fileBytes(run.docs / "settings.json");

    auto second = run.start(p, resources, 3000, "second");
    ASSERT_TRUE(second->waitFor(30s));
    const std::string out = second->output();
    EXPECT_EQ(second->exitCode(), 3) << out.substr(0, 2000);
    EXPECT_NE(out.find(p.refusedTitle), std::string::npos) << out.substr(0, 2000);
    EXPECT_FALSE(run.pictureWritten("second"));
    EXPECT_EQ(fileBytes(run.docs / "settings.json"), settings);  // the first one's records untouched
    EXPECT_FALSE(first->ended());

    // Killed outright, the first leaves no lock behind: the next start runs.
    first->signal(SIGKILL);
    ASSERT_TRUE(first->waitFor(5s));
    auto third = run.start(p, resources, 3000, "third");
    ASSERT_TRUE(third->waitFor(30s));
    EXPECT_EQ(third->exitCode(), 0) << third->output().substr(0, 2000);
    EXPECT_TRUE(run.pictureWritten("third"));
  }
}
