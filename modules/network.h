#pragma once
// Query strings and form bodies of the app-server requests, URL escaping,
// clip digests and the connection tests.

#include <string>
#include <utility>
#include <variant>
#include <vector>
#include <optional>

// A pair's value: a text or a number (written with NumberText first).
using QueryValue = std::variant<std::string, double>;
using QueryPairs = std::vector<std::pair<std::string, QueryValue>>;

// Escapes every byte other than ASCII letters, digits and "_" as "%" and two
// lower-case hex digits (" " -> "%20", "." -> "%2e", each byte of a Thai
// character on its own).
std::string EscapeQueryValue(const std::string& text);

// "?k=v&k=v"; with the version flag followed by "&version=" GAME_VERSION
// "&timestamp=" and the Unix time in whole seconds. Keys are written as
// they are (every key in use is a plain word). Pairs keep the caller's order.
std::string CreateQueryString(const QueryPairs& pairs, bool withVersion = false);
// "k=v&k=v"; with the flag followed by "&timestamp=" and the seconds.
std::string CreatePostQueryString(const QueryPairs& pairs, bool withTimestamp = false);

// Form-style escaping: line break -> CR LF; every byte but ASCII letters,
// digits and blank -> "%XX" upper-case; blank -> "+". Nothing for nothing.
std::optional<std::string> URLEncode(const std::optional<std::string>& text);
// Undoes URLEncode: "+" -> blank, "%XX" -> that byte, CR LF -> line break.
std::string URLDecode(const std::string& text);

// The Unix time in whole seconds on the runtime's clock (the system's when
// no runtime runs).
long long CurrentUnixSeconds();
