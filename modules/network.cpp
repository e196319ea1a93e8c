#include "modules/network.h"

#include <cctype>
#include <ctime>

#include "engine/core/runtime.h"
#include "engine/io/codec.h"
#include "foundation/config.h"
#include "modules/numbers.h"

namespace {

std::string valueText(const QueryValue& v) {
  if (const auto* s = std::get_if<std::string>(&v)) return *s;
  return NumberText(std::get<double>(v));
}

std::string pairsText(const QueryPairs& pairs, bool leadingQuestionMark) {
  std::string out;
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    out += i == 0 ? (leadingQuestionMark ? "?" : "") : "&";
    out += pairs[i].first;
    out += '=';
    out += EscapeQueryValue(valueText(pairs[i].second));
  }
  return out;
}

}  // namespace

std::string EscapeQueryValue(const std::string& text) { return engine::io::queryEscape(text); }

long long CurrentUnixSeconds() {
  if (engine::Runtime::hasCurrent()) return engine::rt().wallSeconds();
  return static_cast<long long>(std::time(nullptr));
}

std::string CreateQueryString(const QueryPairs& pairs, bool withVersion) {
  std::string out = pairsText(pairs, true);
  if (withVersion) {
    out += "&version=" + Config().GAME_VERSION;
    out += "&timestamp=" + std::to_string(CurrentUnixSeconds());
  }
  return out;
}

std::string CreatePostQueryString(const QueryPairs& pairs, bool withTimestamp) {
  std::string out = pairsText(pairs, false);
  if (withTimestamp) out += "&timestamp=" + std::to_string(CurrentUnixSeconds());
  return out;
}

std::optional<std::string> URLEncode(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  return engine::io::formEscape(*text);
}

std::string URLDecode(const std::string& text) { return engine::io::formUnescape(text); }
