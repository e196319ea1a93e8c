#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "foundation/xml_loader.h"

namespace {

using xmlLoader::parseXML;

TEST(XmlTable, OneChildIsARecordTwoAreAList) {
  XmlRecord one = parseXML(R"(<root><word text="a"/></root>)");
  EXPECT_FALSE(one.isList("word"));
  ASSERT_NE(one.one("word"), nullptr);
  EXPECT_EQ(one.one("word")->text("text"), "a");
  EXPECT_EQ(one.all("word").size(), 1u);

  XmlRecord three = parseXML(R"(<root><word text="a"/><other/><word text="b"/><word text="c"/></root>)");
  EXPECT_TRUE(three.isList("word"));
  EXPECT_EQ(three.one("word"), nullptr);
  ASSERT_EQ(three.field("word")->size(), 3u);
  EXPECT_EQ((*three.field("word"))[0].text("text"), "a");
  EXPECT_EQ((*three.field("word"))[1].text("text"), "b");  // document order across another tag
  EXPECT_EQ((*three.field("word"))[2].text("text"), "c");
  EXPECT_FALSE(three.isList("other"));
  EXPECT_EQ(three.field("missing"), nullptr);
  EXPECT_TRUE(three.all("missing").empty());
}

TEST(XmlTable, AttributesOnlyAndNoTagName) {
  XmlRecord t = parseXML("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<letter id=\"3585\" label=\"ก\"/>");
  EXPECT_EQ(t.textFields().size(), 2u);
  EXPECT_EQ(t.text("id"), "3585");  // text, not converted
  EXPECT_EQ(t.text("label"), "ก");
  EXPECT_FALSE(t.hasText("value"));
  EXPECT_FALSE(t.hasText("letter"));
  EXPECT_TRUE(t.childTags().empty());
}

TEST(XmlTable, TextRunsAndEntities) {
  struct Case {
    const char* xml;
    std::optional<std::string> value;
    std::optional<std::string> attr;
  } cases[] = {
      {R"(<r a="x &amp; y">  hello  </r>)", "  hello  ", "x & y"},               // untrimmed
      {R"(<r a="&#3585;&#x0E02;">a<c/>b</r>)", "ab", "กข"},                      // runs joined; char refs
      {"<r a='&lt;&gt;&quot;&apos;'>\n   <c/>\n  </r>", std::nullopt, "<>\"'"},  // white space only: no value
      {R"(<r a="">&#3585; <![CDATA[<k>]]></r>)", "ก <k>", ""},
  };
  for (const auto& c : cases) {
    XmlRecord t = parseXML(c.xml);
    EXPECT_EQ(t.text("value"), c.value) << c.xml;
    EXPECT_EQ(t.text("a"), c.attr) << c.xml;
  }
}

TEST(XmlTable, NestedChildrenFollowTheSameRules) {
  XmlRecord t = parseXML(R"(<m><letters><letter similars="กข"/></letters><letters><letter similars="ค"/><letter similars="ง"/></letters></m>)");
  ASSERT_TRUE(t.isList("letters"));
  const auto groups = t.all("letters");
  EXPECT_FALSE(groups[0]->isList("letter"));
  EXPECT_EQ(groups[0]->one("letter")->text("similars"), "กข");
  EXPECT_TRUE(groups[1]->isList("letter"));
  EXPECT_EQ(groups[1]->all("letter")[1]->text("similars"), "ง");
}

TEST(XmlTable, MalformedRaises) {
  for (const char* bad : {"<a><b></a>", "<a>", "<a></b>", "", "just text", "<a x=1/>"})
    EXPECT_THROW(parseXML(bad), XmlError) << bad;
}

TEST(XmlLoader, ReadsFromTheResourceDirectory) {
  auto dir = std::filesystem::temp_directory_path() / "xml_loader_test";
  std::filesystem::create_directories(dir / "data");
  std::ofstream(dir / "data" / "t.xml") << R"(<list><number id="1" th="หนึ่ง"/><number id="2"/></list>)";
  std::string old = xmlLoader::resourceDir();
  xmlLoader::setResourceDir(dir.string());
  XmlRecord t = xmlLoader::loadXML("data/t.xml");
  EXPECT_EQ(t.all("number")[0]->text("th"), "หนึ่ง");
  EXPECT_THROW(xmlLoader::loadXML("data/missing.xml"), XmlError);
  std::string err;
  EXPECT_FALSE(xmlLoader::tryLoadXML("data/missing.xml", &err));
  EXPECT_NE(err.find("missing.xml"), std::string::npos);
  xmlLoader::setResourceDir(old);
  std::filesystem::remove_all(dir);
}

}  // namespace
