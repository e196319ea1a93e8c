/*
 * Pins down how parseXML turns a document into nested XmlRecord tables, and what it refuses.
 * Attributes become text fields under their own names, an element's text becomes the field
 * "value", and children are grouped by tag, as a record when there is one and a list when there
 * are more. Malformed or too deeply nested input raises XmlError. The parser tests work on literal
 * strings, while the last one goes through the loader and its resource directory, a shared setting
 * that it saves and puts back.
 */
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
  // one() gives null for a list as well as for a missing tag, so code that accepts any number of
  // children has to use all().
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
  // An expected nullopt means the field is absent, which differs from an empty string: a="" in the
  // last case is a field that is present and empty. There the character reference, the space and
  // the CDATA section join into one value, with <k> kept as plain text.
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
  // Record or list is decided within each parent: the first group has one letter and the second
  // has two, though both carry the same tag.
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

// Elements nested 50,000 deep overflowed the stack of every XML reader;
// deeper than the limit is refused as a malformed file is, siblings and
// text between the levels counting nothing.
TEST(XmlTable, NestingDeeperThanTheLimitIsRefused) {
  // Puts the filler after each opening tag and each closing tag but the last. With depth 2 and
  // "x<b/>" this gives <a>x<b/><a>x<b/></a>x<b/></a>. Filler after the root's end would be
  // malformed in itself, and the throw would then say nothing about depth.
  auto nested = [](int depth, const std::string& between) {
    std::string s;
    for (int i = 0; i < depth; ++i) s += "<a>" + between;
    for (int i = 0; i < depth; ++i) s += "</a>" + (i + 1 < depth ? between : "");
    return s;
  };
  for (int depth : {50000, xmlLoader::kMaxDepth + 1}) {
    EXPECT_THROW(parseXML(nested(depth, "")), XmlError) << depth;
    EXPECT_THROW(parseXML(nested(depth, "x<b/>")), XmlError) << depth;
  }
  // The deepest "a" holds a "b": kMaxDepth levels of elements.
  XmlRecord deepest = parseXML(nested(xmlLoader::kMaxDepth - 1, "x<b/>"));
  const XmlRecord* r = &deepest;
  // The root is itself an "a", so counting starts at 1.
  int levels = 1;
  while (const XmlRecord* next = r->one("a")) r = next, ++levels;
  EXPECT_EQ(levels, xmlLoader::kMaxDepth - 1);
  // Only the deepest "a" has a single "b". The levels above have one on either side of their
  // child, which makes a list, and one("b") would be null there.
  EXPECT_TRUE(r->one("b"));
  // Wide is not deep.
  std::string wide = "<r>";
  // 40001 elements but only three levels, so a limit that counted elements instead of depth would
  // fail here.
  for (int i = 0; i < 20000; ++i) wide += "<a><b/></a>";
  EXPECT_EQ(parseXML(wide + "</r>").all("a").size(), 20000u);
}

TEST(XmlLoader, ReadsFromTheResourceDirectory) {
  auto dir = std::filesystem::temp_directory_path() / "xml_loader_test";
  std::filesystem::create_directories(dir / "data");
  // The temporary stream closes at the end of the statement, so the file is complete before it is
  // loaded.
  std::ofstream(dir / "data" / "t.xml") << R"(<list><number id="1" th="หนึ่ง"/><number id="2"/></list>)";
  std::string old = xmlLoader::resourceDir();
  xmlLoader::setResourceDir(dir.string());
  XmlRecord t = xmlLoader::loadXML("data/t.xml");
  EXPECT_EQ(t.all("number")[0]->text("th"), "หนึ่ง");
  EXPECT_THROW(xmlLoader::loadXML("data/missing.xml"), XmlError);
  std::string err;
  // Unlike loadXML, tryLoadXML reports a missing file by a false result and a message naming it,
  // without throwing.
  EXPECT_FALSE(xmlLoader::tryLoadXML("data/missing.xml", &err));
  EXPECT_NE(err.find("missing.xml"), std::string::npos);
  xmlLoader::setResourceDir(old);
  std::filesystem::remove_all(dir);
}

}  // namespace
