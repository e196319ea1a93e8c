/*
 * Turns key/value pairs into URL and form text, and uses the network for connection tests and
 * sound clip downloads. The query builders share one joiner, which escapes values but not keys.
 * The raw TCP test blocks its caller, while the HTTP test and the batch download report through
 * callbacks. Those two use the client kept in g_http, which has to be installed first, and each
 * checks its target address before a request goes out.
 */
#include "modules/network.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <ctime>

#include "engine/core/runtime.h"
#include "engine/io/codec.h"
#include "engine/io/files.h"
#include "engine/net/http.h"
#include "foundation/global.h"
#include "modules/utf8.h"
#include "foundation/config.h"
#include "modules/numbers.h"
#include "modules/text.h"

namespace {

// A number's text is escaped later like any other value, so 1.5 ends up in the query as "1%2e5".
std::string valueText(const QueryValue& v) {
  if (const auto* s = std::get_if<std::string>(&v)) return *s;
  return NumberText(std::get<double>(v));
}

std::string pairsText(const QueryPairs& pairs, bool leadingQuestionMark) {
  std::string out;
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    // Only the first pair gets the optional "?"; later ones get "&". The pairs a=x and b="y z"
    // give "?a=x&b=y%20z", and an empty list gives "" without a "?".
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

// --- digests, online tests and downloads ---------------------------------------


namespace {
// Not owned: nothing here deletes it, so whoever installs it must keep it alive while requests
// run. It is null until SetNetworkHttp is called.
engine::net::Http* g_http = nullptr;
}

std::string ConvSHA1(const std::string& text) { return engine::io::sha1Hex(text); }

void SetNetworkHttp(engine::net::Http* http) { g_http = http; }
engine::net::Http* NetworkHttp() { return g_http; }

bool TestTcpConnection(const std::string& host, int port, double timeoutMs) {
  addrinfo hints{};
  // Accepts IPv4 and IPv6 results; the loop below tries them in order until one connects.
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* res = nullptr;
  if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &res) != 0 || !res) return false;
  bool ok = false;
  // timeoutMs limits the wait for each address, not the whole call: two silent addresses at 500 ms
  // take about a second. Name resolution comes on top.
  for (addrinfo* a = res; a && !ok; a = a->ai_next) {
    int fd = ::socket(a->ai_family, a->ai_socktype, a->ai_protocol);
    if (fd < 0) continue;
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL, 0) | O_NONBLOCK);
    int r = ::connect(fd, a->ai_addr, a->ai_addrlen);
    if (r == 0) {
      ok = true;
    } else if (errno == EINPROGRESS) {
      // A non-blocking connect normally returns at once with EINPROGRESS, and the socket becomes
      // writable when the attempt ends.
      pollfd p{fd, POLLOUT, 0};
      if (::poll(&p, 1, static_cast<int>(timeoutMs)) == 1) {
        int err = 0;
        socklen_t len = sizeof err;
        // poll also wakes for a refused connection, so SO_ERROR has to be read to tell success
        // from failure.
        ok = ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) == 0 && err == 0;
      }
    }
    ::close(fd);
  }
  freeaddrinfo(res);
  return ok;
}

bool TestNetworkConnection(double timeoutMs) {
  return TestTcpConnection(Config().ONLINE_TEST_HOST, Config().ONLINE_TEST_PORT, timeoutMs);
}

bool IsNetworkAvailable() { return TestNetworkConnection(); }

void TestIfOnline(OnlineTestOptions o) {
  const std::string& url = Config().ONLINE_TEST_URL;
  if (!g_http || !IsAllowedServiceAddress(url)) {
    // With no request to carry the failure, the handler is posted to the runtime instead of being
    // called from inside this function.
    if (engine::Runtime::hasCurrent() && o.onError) engine::rt().post(o.onError);
    return;
  }
  g_http->get(
      url,
      [o](const engine::net::Response& r) {
        if (r.isError) {
          if (o.onError) o.onError();
        } else if (o.onComplete) {
          o.onComplete();
        }
      },
      o.timeout * 1000);
}

namespace {

std::optional<std::string> clipName(const SoundItem& item) {
  // A key becomes part of a file name, so it must pass both name checks. Without a key, longer
  // texts are named by their SHA-1 and single characters by their decimal code.
  if (item.key) {
    if (!engine::io::isSafeName(*item.key + ".mp3") || !IsSafePathComponent(*item.key)) return std::nullopt;
    return *item.key;
  }
  if (GetLength(item.text) > 1) return ConvSHA1(item.text);
  if (auto code = CodeFromUTF8(item.text)) return std::to_string(*code);
  return std::nullopt;
}

void downloadNext(std::shared_ptr<const std::vector<SoundItem>> items, int index, int last,
                  std::function<void()> onFinished) {
  // Loops only past refused names. The first accepted item starts a download and returns; its
  // callback resumes at index + 1, so clips are fetched one at a time.
  for (; index <= last; ++index) {
    const SoundItem& item = (*items)[static_cast<std::size_t>(index - 1)];
    auto name = clipName(item);
    if (!name) {
      dbg("BatchDownloadSound: refused clip name");
      continue;
    }
    const std::string url = Config().TTS_URL + "/translate_tts?tl=th&ie=UTF-8&q=" + engine::io::queryEscape(item.text);
    if (!g_http || !IsAllowedServiceAddress(url)) break;
    g_http->download(url, engine::io::temporaryDir() / (*name + ".mp3"),
                     [items, index, last, onFinished](const engine::net::Response&) {
                       downloadNext(items, index + 1, last, onFinished);
                     });
    return;
  }
  dbg("download finished.");
  if (onFinished) onFinished();
}

}  // namespace

void BatchDownloadSound(const std::vector<SoundItem>& items, BatchDownloadOptions o) {
  // Positions are 1-based and inclusive. With 5 items, a start of 0 and an end of 9 become 1 to 5;
  // an empty list gives 0, so onFinished runs at once.
  const int last = std::min<int>(o.endIndex.value_or(static_cast<int>(items.size())), static_cast<int>(items.size()));
  // The shared copy of the list lets the callbacks go on reading it after the caller's vector is
  // gone.
  downloadNext(std::make_shared<const std::vector<SoundItem>>(items), std::max(1, o.startIndex), last, o.onFinished);
}
