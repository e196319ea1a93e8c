#pragma once
// JSON and XML helpers. This header pulls in nlohmann/json and pugixml:
// include it only from .cpp files that need them.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>
#include <pugixml.hpp>

#include "engine/io/limits.h"

namespace engine::io {

// JSON nested deeper than the program's one limit (engine/io/limits.h) is
// no JSON for this program.
inline constexpr int kMaxJsonDepth = kMaxNesting;
// Whether the text nests arrays and objects deeper than limit (strings and
// their escapes skipped): a scan of the bytes, before any parsing.
bool jsonNestsDeeperThan(std::string_view text, int limit);
// Parsed JSON, or nothing when the text is not valid JSON or nests deeper
// than kMaxJsonDepth.
std::optional<nlohmann::json> parseJson(std::string_view text);
// A file's JSON, or nothing when it is missing, unreadable or not JSON.
std::optional<nlohmann::json> readJsonFile(const std::filesystem::path& p);
// Compact JSON text, invalid UTF-8 replaced rather than thrown on.
std::string toJsonText(const nlohmann::json& j);
// Atomic save of j (see writeFileAtomic).
bool writeJsonFile(const std::filesystem::path& p, const nlohmann::json& j);

// An XML document (entities decoded, document order kept), or null when
// the file is missing or not well-formed.
std::unique_ptr<pugi::xml_document> readXmlFile(const std::filesystem::path& p);
std::unique_ptr<pugi::xml_document> parseXml(std::string_view text);

}  // namespace engine::io
