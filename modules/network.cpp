#include "modules/network.h"

#include <cctype>
#include <ctime>

#include "engine/core/runtime.h"
#include "foundation/config.h"
#include "modules/numbers.h"

namespace {

bool isAsciiAlnum(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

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

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string EscapeQueryValue(const std::string& text) {
  static const char* hex = "0123456789abcdef";
  std::string out;
  for (unsigned char c : text) {
    if (isAsciiAlnum(c) || c == '_') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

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
  static const char* hex = "0123456789ABCDEF";
  std::string withCrLf;
  for (char c : *text) {
    if (c == '\n') withCrLf += "\r\n";
    else withCrLf += c;
  }
  std::string out;
  for (unsigned char c : withCrLf) {
    if (isAsciiAlnum(c)) out += static_cast<char>(c);
    else if (c == ' ') out += '+';
    else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

std::string URLDecode(const std::string& text) {
  std::string bytes;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '+') {
      bytes += ' ';
    } else if (c == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0) {
      bytes += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
      i += 2;
    } else {
      bytes += c;
    }
  }
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
      out += '\n';
      ++i;
    } else {
      out += bytes[i];
    }
  }
  return out;
}
