/*
 * Parses and writes JSON and parses XML, reporting bad input through empty results rather than
 * exceptions. The file readers load the whole text with readFile and pass it to the matching
 * parser, so callers cannot tell a missing file from malformed content.
 */
#include "engine/io/data.h"

#include "engine/io/files.h"

namespace engine::io {

bool jsonNestsDeeperThan(std::string_view text, int limit) {
  int depth = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\') ++i;  // the escaped character cannot end the string
      else if (c == '"') inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      // The limit itself is allowed: with limit 2, "[[]]" passes and the third "[" of "[[["
      // returns at once.
      if (++depth > limit) return true;
    } else if (c == ']' || c == '}') {
      // Brackets are not matched by kind here; whether the text is valid is left to the parser.
      --depth;
    }
  }
  return false;
}

std::optional<nlohmann::json> parseJson(std::string_view text) {
  // Runs first, so text nested too deeply never reaches the parser.
  if (jsonNestsDeeperThan(text, kMaxJsonDepth)) return std::nullopt;
  auto j = nlohmann::json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
  if (j.is_discarded()) return std::nullopt;
  return j;
}

std::optional<nlohmann::json> readJsonFile(const std::filesystem::path& p) {
  auto text = readFile(p);
  if (!text) return std::nullopt;
  return parseJson(*text);
}

std::string toJsonText(const nlohmann::json& j) {
  return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

bool writeJsonFile(const std::filesystem::path& p, const nlohmann::json& j) { return writeFileAtomic(p, toJsonText(j)); }

std::unique_ptr<pugi::xml_document> parseXml(std::string_view text) {
  auto doc = std::make_unique<pugi::xml_document>();
  // The default options drop the "<?xml ...?>" declaration; the extra flag keeps it as a node.
  // load_buffer parses its own copy, so text need not outlive the document.
  auto res = doc->load_buffer(text.data(), text.size(), pugi::parse_default | pugi::parse_declaration);
  if (!res) return nullptr;
  return doc;
}

std::unique_ptr<pugi::xml_document> readXmlFile(const std::filesystem::path& p) {
  auto text = readFile(p);
  if (!text) return nullptr;
  return parseXml(*text);
}

}  // namespace engine::io
