/*
 * Writes small letter files into a temporary directory, points the XML loader at it and checks
 * what LoadLetterData makes of them: lists, optional fields, text kept as text, and the error type
 * for each kind of bad input.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "modules/script/letter_data.h"

namespace {

class LetterDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running at the same time out of each other's files.
    dir_ = std::filesystem::temp_directory_path() / ("letter_data_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_ / "data");
    old_ = xmlLoader::resourceDir();
    xmlLoader::setResourceDir(dir_.string());
  }
  void TearDown() override {
    // The loader's directory outlives the fixture, so it is put back before the temporary one is
    // deleted.
    xmlLoader::setResourceDir(old_);
    std::filesystem::remove_all(dir_);
  }
  // The temporary stream closes at the end of the statement, so the file is complete before a test
  // loads it.
  void write(const std::string& name, const std::string& xml) { std::ofstream(dir_ / "data" / name) << xml; }
  std::filesystem::path dir_;
  std::string old_;
};

TEST_F(LetterDataTest, OneChildStillGivesLists) {
  write("3585.xml", R"(<letter id="3585" label="ก" pronoun="กอ ไก่" spelling="gor gai" time="1200">
      <pencil x="10" y="20"/><sensor x="30" y="40" type="lift" rotation="45"/></letter>)");
  LetterData d = LoadLetterData(3585);
  EXPECT_EQ(d.id, 3585);
  EXPECT_FALSE(d.spriteId);
  EXPECT_EQ(d.label, "ก");
  EXPECT_EQ(d.time, "1200");
  EXPECT_FALSE(d.translation);
  ASSERT_EQ(d.pencils.size(), 1u);
  EXPECT_EQ(d.pencils[0].text("x"), "10");
  ASSERT_EQ(d.sensors.size(), 1u);
  EXPECT_EQ(d.sensors[0].text("type"), "lift");
  EXPECT_TRUE(d.scores.empty());
  // Without the attribute the variant holds the number 0; when given, as in the next test, it
  // holds the text unconverted. std::get throws on the wrong alternative.
  EXPECT_EQ(std::get<double>(d.soundDelay), 0);
}

TEST_F(LetterDataTest, ListsKeepDocumentOrderAndTextAttributes) {
  write("3635.xml", R"(<l id="x" spriteId="3634" soundDelay="250">
      <pencil x="1" y="1"/><sensor x="2" y="2"/><pencil x="3" y="3"/><sensor x="4" y="4" type="combo"/>
      <sensor x="5" y="5"/><score x="6" y="6"/><score x="7" y="7"/></l>)");
  LetterData d = LoadLetterData("3635");
  EXPECT_FALSE(d.id);  // not a number: absent, no error
  EXPECT_EQ(d.spriteId, 3634);
  EXPECT_EQ(std::get<std::string>(d.soundDelay), "250");
  ASSERT_EQ(d.pencils.size(), 2u);
  EXPECT_EQ(d.pencils[1].text("x"), "3");
  // Pencils and sensors are interleaved in the file, yet each list keeps its own order.
  ASSERT_EQ(d.sensors.size(), 3u);
  EXPECT_EQ(d.sensors[1].text("type"), "combo");
  EXPECT_FALSE(d.sensors[2].text("type"));
  EXPECT_EQ(d.scores.size(), 2u);
}

TEST_F(LetterDataTest, Errors) {
  write("1.xml", R"(<l id="1"><sensor x="1" y="1"/></l>)");
  write("2.xml", R"(<l id="2"><pencil x="1" y="1"/></l>)");
  write("3.xml", R"(<l id="3"><pencil x="1" y="1"/>)");
  // 1.xml lacks a pencil and 2.xml a sensor, which are letter data errors. The unclosed root in
  // 3.xml and the absent 9999.xml fail earlier, as XML errors.
  EXPECT_THROW(LoadLetterData(1), LetterDataError);
  EXPECT_THROW(LoadLetterData(2), LetterDataError);
  EXPECT_THROW(LoadLetterData(3), XmlError);
  EXPECT_THROW(LoadLetterData(9999), XmlError);
  // Text that is not a decimal code point never reaches a path.
  for (const char* bad : {"../1", "1.xml", "", "12a", "-1"}) EXPECT_THROW(LoadLetterData(std::string(bad)), LetterDataError) << bad;
}

}  // namespace
