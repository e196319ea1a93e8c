#pragma once
// Digests and encodings.

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace engine::io {

using Sha1Digest = std::array<unsigned char, 20>;
std::optional<Sha1Digest> sha1Digest(std::string_view data);  // nothing only when the digest fails
std::string sha1Hex(std::string_view data);  // 40 lower-case hex digits (of sha1Digest)
std::string md5Hex(std::string_view data);   // 32 lower-case hex digits
std::string base64Encode(std::string_view data);
std::optional<std::string> base64Decode(std::string_view text);  // nothing when malformed

// Query escaping: every byte other than an ASCII letter, a digit or "_"
// becomes "%" and two lower-case hex digits (" " -> "%20", "." -> "%2e").
std::string queryEscape(std::string_view s);

// Form-style escaping: a line break becomes "\r\n" first; every byte other
// than an ASCII letter, a digit or a blank becomes "%" and two upper-case hex
// digits; then every blank becomes "+". formUnescape undoes it.
std::string formEscape(std::string_view s);
std::string formUnescape(std::string_view s);

// Percent-encoding of a URL component (RFC 3986): letters, digits and
// "-._~" stay, every other byte becomes "%" and two upper-case hex digits.
std::string percentEncode(std::string_view s);

}  // namespace engine::io
