/*
 * Compares the query-string builders and the form-style URL encoder with fixed expected texts,
 * without any connection. The two escape differently: query strings write a space as %20 with
 * lower-case hex, the form style writes "+" with upper-case hex.
 */
#include <gtest/gtest.h>


#include "foundation/config.h"
#include "modules/common/network.h"

namespace {

TEST(QueryString, PairsAndEscaping) {
  struct Case {
    QueryPairs pairs;
    const char* get;
    const char* post;
  } cases[] = {
      {{{"name", std::string("ab c")}}, "?name=ab%20c", "name=ab%20c"},
      {{{"uuid", std::string("x-1")}}, "?uuid=x%2d1", "uuid=x%2d1"},
      {{{"v", 1.5}}, "?v=1%2e5", "v=1%2e5"},
      {{{"v", 100.0}}, "?v=100", "v=100"},
      {{{"t", std::string("ก")}}, "?t=%e0%b8%81", "t=%e0%b8%81"},
      {{{"a", std::string("A_z9")}, {"b", std::string("&=?")}}, "?a=A_z9&b=%26%3d%3f", "a=A_z9&b=%26%3d%3f"},
  };
  // Both builders must agree apart from the leading "?". Numbers are turned into text and then
  // escaped like any other value: 1.5 becomes 1%2e5, while 100.0 loses its fraction.
  for (const auto& c : cases) {
    EXPECT_EQ(CreateQueryString(c.pairs), c.get);
    EXPECT_EQ(CreatePostQueryString(c.pairs), c.post);
  }
}

// text is prefix followed by one or more digits and nothing else.
bool HasDigitsAfter(const std::string& text, const std::string& prefix) {
  if (text.rfind(prefix, 0) != 0 || text.size() == prefix.size()) return false;
  return text.find_first_not_of("0123456789", prefix.size()) == std::string::npos;
}

TEST(QueryString, VersionAndTimestamp) {
  AppConfig cfg;
  cfg.GAME_VERSION = "1.3.5";
  SetConfig(cfg);
  std::string get = CreateQueryString({{"name", std::string("ab c")}}, true);
  // The version keeps its dots unescaped, unlike a pair's value, and only the GET form carries it.
  // The timestamp changes from run to run, so only its digits are checked.
  EXPECT_TRUE(HasDigitsAfter(get, "?name=ab%20c&version=1.3.5&timestamp=")) << get;
  std::string post = CreatePostQueryString({{"uuid", std::string("x-1")}}, true);
  EXPECT_TRUE(HasDigitsAfter(post, "uuid=x%2d1&timestamp=")) << post;
  SetConfig(AppConfig{});
}

TEST(UrlEncoding, FormStyle) {
  struct Case {
    const char* plain;
    const char* encoded;
  } cases[] = {{"a b&c", "a+b%26c"}, {"line\nnext", "line%0D%0Anext"}, {"ก", "%E0%B8%81"}, {"", ""}, {"a_b-c", "a%5Fb%2Dc"}};
  // A lone newline is encoded as CR LF, and decoding must bring back the single "\n".
  for (const auto& c : cases) {
    EXPECT_EQ(URLEncode(std::string(c.plain)), c.encoded);
    EXPECT_EQ(URLDecode(c.encoded), c.plain);
  }
  EXPECT_FALSE(URLEncode(std::nullopt));
  EXPECT_EQ(URLDecode("100%"), "100%");  // an incomplete escape stays as it is
  EXPECT_EQ(URLDecode("%zz"), "%zz");
}

}  // namespace
