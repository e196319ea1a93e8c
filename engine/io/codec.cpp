/*
 * Computes digests through OpenSSL and converts bytes to and from base64 and escaped text. The
 * functions are independent of each other's results except that sha1Hex formats what sha1Digest
 * returns; the only state kept between calls is sha1Digest's algorithm handle and its context. The
 * escapers share appendEscape but differ in the bytes they leave alone or in the case of their hex
 * digits, so one cannot stand in for another where the exact text matters, as in a signature or a
 * lookup key.
 */
#include "engine/io/codec.h"

#include <openssl/evp.h>

#include <memory>

namespace engine::io {

namespace {
std::string hexOf(const unsigned char* bytes, unsigned len) {
  static const char* hex = "0123456789abcdef";
  std::string s;
  s.reserve(len * 2);
  for (unsigned i = 0; i < len; ++i) {
    // The high half comes first: byte 0x2f gives "2", then "f".
    s += hex[bytes[i] >> 4];
    s += hex[bytes[i] & 15];
  }
  return s;
}

// An empty string means that a step failed, since a finished digest is never empty. The unique_ptr
// frees the context on either return.
std::string digestHex(const EVP_MD* md, std::string_view data) {
  unsigned char out[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
  if (!ctx || EVP_DigestInit_ex(ctx.get(), md, nullptr) != 1 ||
      EVP_DigestUpdate(ctx.get(), data.data(), data.size()) != 1 ||
      EVP_DigestFinal_ex(ctx.get(), out, &len) != 1)
    return {};
  return hexOf(out, len);
}

bool isAlnum(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// c must stay unsigned: as a signed char, a byte from 0x80 up would shift to a negative index into
// hex.
void appendEscape(std::string& out, unsigned char c, bool upper) {
  const char* hex = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  out += '%';
  out += hex[c >> 4];
  out += hex[c & 15];
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

std::optional<Sha1Digest> sha1Digest(std::string_view data) {
  // The digest fetched once and one context kept: looking them up and
  // making them anew costs more than hashing a word.
  static EVP_MD* md = EVP_MD_fetch(nullptr, "SHA1", nullptr);
  // A context holds the running state of one hash, so each thread has its own. The init in each
  // call resets it, also after a call that failed halfway.
  thread_local std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
  Sha1Digest out;
  unsigned int len = 0;
  if (!md || !ctx || EVP_DigestInit_ex2(ctx.get(), md, nullptr) != 1 ||
      EVP_DigestUpdate(ctx.get(), data.data(), data.size()) != 1 || EVP_DigestFinal_ex(ctx.get(), out.data(), &len) != 1 ||
      len != out.size())
    return std::nullopt;
  return out;
}

std::string sha1Hex(std::string_view data) {
  const auto d = sha1Digest(data);
  return d ? hexOf(d->data(), static_cast<unsigned>(d->size())) : std::string();
}
std::string md5Hex(std::string_view data) { return digestHex(EVP_md5(), data); }

std::string base64Encode(std::string_view data) {
  static const char* tbl = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  // Rounds up to whole groups of four characters: 4 bytes reserve (4 + 2) / 3 * 4 = 8.
  out.reserve((data.size() + 2) / 3 * 4);
  std::size_t i = 0;
  // Without the unsigned cast a byte from 0x80 up could turn negative and, once widened, set the
  // higher bits that belong to its neighbours.
  auto b = [&](std::size_t k) { return static_cast<unsigned char>(data[k]); };
  // Adding to i rather than subtracting from size() keeps the test right for inputs shorter than
  // two bytes, where an unsigned subtraction would wrap. "Man" is 0x4D616E, which splits into 19,
  // 22, 5, 46: "TWFu".
  for (; i + 2 < data.size(); i += 3) {
    unsigned v = (b(i) << 16) | (b(i + 1) << 8) | b(i + 2);
    out += tbl[(v >> 18) & 63], out += tbl[(v >> 12) & 63], out += tbl[(v >> 6) & 63], out += tbl[v & 63];
  }
  // One byte left over fills two characters, so "M" gives "TQ=="; two bytes fill three, so "Ma"
  // gives "TWE=". With nothing left over neither branch runs.
  if (i + 1 == data.size()) {
    unsigned v = b(i) << 16;
    out += tbl[(v >> 18) & 63], out += tbl[(v >> 12) & 63], out += "==";
  } else if (i + 2 == data.size()) {
    unsigned v = (b(i) << 16) | (b(i + 1) << 8);
    out += tbl[(v >> 18) & 63], out += tbl[(v >> 12) & 63], out += tbl[(v >> 6) & 63], out += '=';
  }
  return out;
}

std::optional<std::string> base64Decode(std::string_view text) {
  auto val = [](char c) -> int {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
  };
  // Empty text passes this test and decodes to an empty string, which differs from the nothing
  // returned for malformed text.
  if (text.size() % 4 != 0) return std::nullopt;
  std::string out;
  for (std::size_t i = 0; i < text.size(); i += 4) {
    int v[4];
    int pad = 0;
    for (int k = 0; k < 4; ++k) {
      char c = text[i + k];
      // Padding counts only in the last two places of the last group; an "=" anywhere else falls
      // through to val, which rejects it.
      if (c == '=' && i + 4 == text.size() && k >= 2) {
        v[k] = 0;
        ++pad;
      } else {
        if (pad) return std::nullopt;  // data after padding
        v[k] = val(c);
        if (v[k] < 0) return std::nullopt;
      }
    }
    // For "TQ==" the values 19, 16, 0, 0 make 0x4D0000; with pad at 2 only the top byte, "M", is
    // written.
    unsigned n = (v[0] << 18) | (v[1] << 12) | (v[2] << 6) | v[3];
    out += static_cast<char>((n >> 16) & 255);
    if (pad < 2) out += static_cast<char>((n >> 8) & 255);
    if (pad < 1) out += static_cast<char>(n & 255);
  }
  return out;
}

std::string queryEscape(std::string_view s) {
  std::string out;
  for (unsigned char c : s) {
    if (isAlnum(c) || c == '_')
      out += static_cast<char>(c);
    else
      appendEscape(out, c, false);
  }
  return out;
}

std::string formEscape(std::string_view s) {
  std::string crlf;
  for (std::size_t i = 0; i < s.size(); ++i) {
    // Only a "\n" without a "\r" before it gains one, so an existing "\r\n" is not doubled.
    if (s[i] == '\n' && (i == 0 || s[i - 1] != '\r')) crlf += '\r';
    crlf += s[i];
  }
  std::string out;
  for (unsigned char c : crlf) {
    if (c == ' ')
      out += '+';
    else if (isAlnum(c))
      out += static_cast<char>(c);
    else
      appendEscape(out, c, true);
  }
  return out;
}

std::string formUnescape(std::string_view s) {
  std::string raw;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '+') {
      raw += ' ';
    } else if (s[i] == '%' && i + 2 < s.size() && hexValue(s[i + 1]) >= 0 && hexValue(s[i + 2]) >= 0) {
      raw += static_cast<char>(hexValue(s[i + 1]) * 16 + hexValue(s[i + 2]));
      i += 2;
    } else {
      raw += s[i];
    }
  }
  // Line breaks are folded after decoding, so "%0D%0A" also ends up as "\n". A "\r" with no "\n"
  // after it is kept.
  std::string out;
  for (std::size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n') continue;
    out += raw[i];
  }
  return out;
}

std::string percentEncode(std::string_view s) {
  std::string out;
  for (unsigned char c : s) {
    if (isAlnum(c) || c == '-' || c == '.' || c == '_' || c == '~')
      out += static_cast<char>(c);
    else
      appendEscape(out, c, true);
  }
  return out;
}

}  // namespace engine::io
