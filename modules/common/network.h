#pragma once
// Query strings and form bodies of the app-server requests, URL escaping,
// clip digests and the connection tests.

#include <string>
#include <utility>
#include <variant>
#include <vector>
#include <functional>
#include <optional>

struct addrinfo;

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

// The seconds of the app server's time-left reply: a JSON object whose
// "seconds" is a number (or a text holding only a number), finite; nothing
// for anything else.
std::optional<double> TimeLeftSeconds(const std::string& body);

// The Unix time in whole seconds on the runtime's clock (the system's when
// no runtime runs).
long long CurrentUnixSeconds();

namespace engine::net {
class Http;
}

// The SHA-1 digest of the text's UTF-8 bytes as 40 lower-case hex digits;
// names the recorded word clips ("modules/voices/words/<digest>.mp3").
std::string ConvSHA1(const std::string& text);

// The HTTP client the online test and the downloads use; the entry sets it
// at start-up. Without one, TestIfOnline reports an error on the next frame
// and BatchDownloadSound downloads nothing.
void SetNetworkHttp(engine::net::Http* http);
engine::net::Http* NetworkHttp();

// True when a TCP connection to the test host (the setting ONLINE_TEST_HOST,
// port ONLINE_TEST_PORT) opens within timeoutMs; it is closed at once. It
// blocks the event thread, so the time-out is short.
bool TestNetworkConnection(double timeoutMs = 2000);
bool IsNetworkAvailable();
// The same probe against a given host and port (tests, other hosts).
// timeoutMs bounds the whole probe: the name lookup and every address tried.
bool TestTcpConnection(const std::string& host, int port, double timeoutMs);
// The name lookup of the probe, in place of getaddrinfo (null: getaddrinfo).
// Its answer must be one freeaddrinfo can free. It may be called after the
// probe has given up on it, on another thread.
using NameLookup = std::function<int(const std::string& host, const std::string& service, const addrinfo* hints,
                                     addrinfo** res)>;
void SetNameLookup(NameLookup lookup);

struct OnlineTestOptions {
  double timeout = 10;  // s
  std::function<void()> onComplete{};  // any answer, whatever its status (a 404 counts as online)
  std::function<void()> onError{};     // a network error or the time-out
};
// An HTTPS GET of the setting ONLINE_TEST_URL; returns at once.
void TestIfOnline(OnlineTestOptions o = {});

// One item of a batch download: the text to speak and, optionally, the clip
// name to save it under (checked: no "/", "\\" or "..").
struct SoundItem {
  std::string text;
  std::optional<std::string> key;
};
struct BatchDownloadOptions {
  int startIndex = 1;                // 1-based
  std::optional<int> endIndex{};     // default the list's length
  std::function<void()> onFinished{};  // after "download finished." is logged
};
// Downloads one spoken clip per item, one after the other, from the online
// speech service (setting TTS_URL) into the temporary directory as the clip
// name plus ".mp3": the item's key, else ConvSHA1 of a text of more than one
// character, else the decimal code point of its one character. The text is
// escaped in the query. A failed download is skipped.
void BatchDownloadSound(const std::vector<SoundItem>& items, BatchDownloadOptions o = {});
