#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "engine/io/codec.h"
#include "engine/io/data.h"
#include "engine/io/files.h"
#include "tests/support/harness.h"

using namespace engine;
using namespace engine::io;
using testing_support::makeTempDir;

namespace {
struct TempDir {
  std::filesystem::path p = makeTempDir("io-test");
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(p, ec);
  }
};
std::size_t filesIn(const std::filesystem::path& d) {
  std::size_t n = 0;
  for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(d)) ++n;
  return n;
}
}  // namespace

TEST(IoFiles, AtomicWriteSurvivesACrashBetweenWriteAndRename) {
  TempDir t;
  auto rec = t.p / "player.json";
  ASSERT_TRUE(writeFileAtomic(rec, R"({"score":1})"));
  // The process "dies" after the new bytes are on disk but before the rename.
  bool reachedRename = false;
  setBeforeRenameHook([&](const std::filesystem::path& temp, const std::filesystem::path& target) {
    reachedRename = true;
    EXPECT_EQ(temp.parent_path(), target.parent_path());  // same directory: rename is atomic
    EXPECT_EQ(readFile(temp).value_or(""), R"({"score":2, "long": "x"})");
    return false;
  });
  EXPECT_FALSE(writeFileAtomic(rec, R"({"score":2, "long": "x"})"));
  setBeforeRenameHook(nullptr);
  EXPECT_TRUE(reachedRename);
  // The record is the old one, whole, and reads as JSON.
  EXPECT_EQ(readFile(rec).value_or(""), R"({"score":1})");
  auto j = readJsonFile(rec);
  ASSERT_TRUE(j);
  EXPECT_EQ((*j)["score"], 1);
  // The next save succeeds over it; the stray temporary never shadows the record.
  ASSERT_TRUE(writeJsonFile(rec, nlohmann::json{{"score", 3}}));
  EXPECT_EQ((*readJsonFile(rec))["score"], 3);
  EXPECT_EQ(filesIn(t.p), 2u);  // the record and the crashed save's leftover
}

// A save that cannot be completed is never reported as done: here the
// record's name is taken by a directory, so the rename must fail.
TEST(IoFiles, ASaveWhoseRenameFailsIsReportedAsFailedAndLeavesNothing) {
  TempDir t;
  auto rec = t.p / "player.json";
  std::filesystem::create_directories(rec / "inside");
  EXPECT_FALSE(writeFileAtomic(rec, R"({"coins":5})"));
  EXPECT_FALSE(writeJsonFile(rec, nlohmann::json{{"coins", 5}}));
  EXPECT_TRUE(std::filesystem::is_directory(rec));
  EXPECT_EQ(filesIn(t.p), 1u);  // no temporary copy left behind
}

TEST(IoFiles, SavedFilesAreTheOwnersOnly) {
  TempDir t;
  auto rec = t.p / "settings.json";
  std::ofstream(rec) << "{}";
  std::filesystem::permissions(rec, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                                        std::filesystem::perms::group_read | std::filesystem::perms::others_read);
  ASSERT_TRUE(writeFileAtomic(rec, R"({"email":"parent@example.com"})"));  // over an older, readable file
  ASSERT_TRUE(writeFileAtomic(t.p / "new.json", "{}"));
  for (const char* name : {"settings.json", "new.json"}) {
    struct stat st {};
    ASSERT_EQ(::stat((t.p / name).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u) << name;
  }
}

TEST(IoFiles, StaleTemporaryFilesOfEndedProcessesGoAtStartUp) {
  TempDir t;
  const std::string d = std::to_string(testing_support::endedProcessId()), self = std::to_string(::getpid());
  std::filesystem::create_directories(t.p / "cache");
  const std::pair<std::string, bool> files[] = {
      {"player.json.tmp-" + d + "-123456", true},   // an interrupted save of an ended process
      {"cache/3585.json.tmp-" + d + "-7", true},     // below the directory too
      {"player.json.tmp-" + self + "-99", false},    // this process: a save may be under way
      {"player.json.tmp-1-5", false},                 // pid 1 runs
      {"player.json", false},
      {"notes.tmp-" + d, false},                      // not our naming
      {"notes.tmp-" + d + "-x", false},
      {"notes.tmp-0-1", false},
      {"notes.tmp-99999999999999999999-1", false},
      {".tmp-" + d + "-1", false},
  };
  for (const auto& [name, gone] : files) std::ofstream(t.p / name) << "{}";
  EXPECT_EQ(removeStaleTempFiles(t.p), 2);
  for (const auto& [name, gone] : files) EXPECT_EQ(std::filesystem::exists(t.p / name), !gone) << name;
  EXPECT_EQ(removeStaleTempFiles(t.p / "missing"), 0);
}

TEST(IoFiles, UnreadableJsonIsNothing) {
  TempDir t;
  const std::pair<const char*, const char*> cases[] = {
      {"empty", ""},
      {"truncated", R"({"a": [1, 2)"},
      {"garbage", "\x01\x02 not json"},
      {"two documents", "{} {}"},
  };
  for (auto [name, text] : cases) {
    SCOPED_TRACE(name);
    auto p = t.p / (std::string(name) + ".json");
    writeFileAtomic(p, text);
    EXPECT_FALSE(readJsonFile(p));
  }
  EXPECT_FALSE(readJsonFile(t.p / "missing.json"));
  EXPECT_FALSE(readXmlFile(t.p / "missing.xml"));
  EXPECT_FALSE(parseXml("<a><b></a>"));
  auto doc = parseXml("<r><w t=\"&#3585;&amp;\">x</w><w>y</w></r>");
  ASSERT_TRUE(doc);
  EXPECT_STREQ(doc->child("r").child("w").attribute("t").value(), "\xE0\xB8\x81&");  // entities decoded
  EXPECT_STREQ(doc->child("r").last_child().text().get(), "y");                      // document order
}

// Found by a hostile tester: 8 MB of "[" (a reply under its 8 MiB cap)
// parsed into 297 MB. Every JSON text is refused past 64 levels, before
// parsing; brackets inside strings do not count.
TEST(IoFiles, JsonNestedDeeperThanItsLimitIsNothing) {
  auto nested = [](std::size_t n, std::string inner = "1") {
    return std::string(n, '[') + inner + std::string(n, ']');
  };
  EXPECT_TRUE(parseJson(nested(kMaxJsonDepth)));
  EXPECT_FALSE(parseJson(nested(kMaxJsonDepth + 1)));
  EXPECT_FALSE(parseJson("{\"a\":" + nested(kMaxJsonDepth) + "}"));
  EXPECT_FALSE(parseJson(std::string(std::size_t{8} << 20, '[')));
  EXPECT_FALSE(parseJson(nested(std::size_t{4} << 20)));
  // Brackets in strings, escaped quotes among them, are text.
  auto inString = parseJson("[\"" + std::string(200, '[') + "\\\"{{{\"]");
  ASSERT_TRUE(inString);
  EXPECT_EQ((*inString)[0].get<std::string>().size(), 204u);
  TempDir t;
  writeFileAtomic(t.p / "deep.json", nested(kMaxJsonDepth + 1));
  EXPECT_FALSE(readJsonFile(t.p / "deep.json"));
}

TEST(IoFiles, LinesExistenceAndDelete) {
  TempDir t;
  auto p = t.p / "words.txt";
  writeFileAtomic(p, "one\r\ntwo\n\nthree");
  auto lines = readLines(p);
  ASSERT_TRUE(lines);
  EXPECT_EQ(*lines, (std::vector<std::string>{"one", "two", "", "three"}));
  EXPECT_TRUE(fileExists(p));
  EXPECT_TRUE(removeFile(p));
  EXPECT_FALSE(fileExists(p));
  EXPECT_TRUE(removeFile(p));  // already gone
  EXPECT_FALSE(readLines(p));
}

TEST(IoFiles, NamesFromDataCannotLeaveTheirDirectory) {
  for (const char* bad : {"", "a/b", "a\\b", "..", "../x", "x..y", "/etc/passwd"}) {
    EXPECT_FALSE(isSafeName(bad)) << bad;
    EXPECT_FALSE(namedPath(bad, Dir::Documents)) << bad;
  }
  EXPECT_TRUE(isSafeName("minigame12.json"));
  EXPECT_TRUE(pathFor("sounds/songs/menu.mp3", Dir::Resource));
  for (const char* bad : {"../x", "a/../../b", "/abs", "a\\b", ""}) EXPECT_FALSE(pathFor(bad, Dir::Resource)) << bad;
}

TEST(IoFiles, DirectoriesFollowTheirSettings) {
  TempDir t;
  std::string oldXdg = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
  std::string oldDocs = std::getenv("APP_DOCUMENTS_DIR") ? std::getenv("APP_DOCUMENTS_DIR") : "";
  ::unsetenv("APP_DOCUMENTS_DIR");
  ::setenv("XDG_DATA_HOME", t.p.c_str(), 1);
  setDocumentsDir({});
  EXPECT_EQ(documentsDir(), t.p / "app");  // the per-user folder before the app names its own
  setAppName("io-test");
  setAppName("../elsewhere");  // an unsafe name is ignored
  EXPECT_EQ(documentsDir(), t.p / "io-test");
  EXPECT_TRUE(std::filesystem::is_directory(t.p / "io-test"));
  setAppName("app");
  setDocumentsDir(t.p / "override");
  EXPECT_EQ(documentsDir(), t.p / "override");
  setDocumentsDir({});
  setResourceDir(t.p);
  EXPECT_EQ(*pathFor("images/a.png", Dir::Resource), t.p / "images/a.png");
  setResourceDir({});
  EXPECT_FALSE(resourceDir().empty());
  if (oldXdg.empty()) ::unsetenv("XDG_DATA_HOME"); else ::setenv("XDG_DATA_HOME", oldXdg.c_str(), 1);
  if (!oldDocs.empty()) ::setenv("APP_DOCUMENTS_DIR", oldDocs.c_str(), 1);
}

TEST(IoCodec, DigestsAndBase64) {
  EXPECT_EQ(sha1Hex("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
  EXPECT_EQ(md5Hex("abc"), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(md5Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
  const std::pair<std::string, std::string> b64[] = {{"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"},
                                                     {"foob", "Zm9vYg=="}, {std::string("\0\xff", 2), "AP8="}};
  for (const auto& [plain, enc] : b64) {
    EXPECT_EQ(base64Encode(plain), enc);
    EXPECT_EQ(base64Decode(enc).value_or("?"), plain);
  }
  EXPECT_FALSE(base64Decode("Zm9"));
  EXPECT_FALSE(base64Decode("Zm=v"));
  EXPECT_FALSE(base64Decode("Z!9v"));
}

TEST(IoCodec, BothEscapingForms) {
  // Query form: only letters, digits and "_" stay; lower-case hex.
  EXPECT_EQ(queryEscape("a b.c_d-1"), "a%20b%2ec_d%2d1");
  EXPECT_EQ(queryEscape("\xE0\xB8\x81"), "%e0%b8%81");  // a Thai letter: three escapes
  // Form style: blanks become "+", upper-case hex, line breaks as CR LF.
  EXPECT_EQ(formEscape("a b&c"), "a+b%26c");
  EXPECT_EQ(formUnescape("a+b%26c"), "a b&c");
  EXPECT_EQ(formEscape("x\ny"), "x%0D%0Ay");
  EXPECT_EQ(formUnescape("x%0D%0Ay"), "x\ny");
  EXPECT_EQ(formUnescape(formEscape("\xE0\xB8\x81 100%")), "\xE0\xB8\x81 100%");
  EXPECT_EQ(percentEncode("a b~"), "a%20b~");
}
