/*
 * Builds query strings and form bodies, reads the server's time-left reply, probes the connection
 * and fetches speech clips one after another. The query builders share pairsText, which escapes
 * the values. The blocking probe resolves the host on a helper thread and then tries its
 * addresses, all under one deadline. The online test and the downloads go through the client held
 * in g_http instead, and continue in its callbacks. Both also check the address with
 * IsAllowedServiceAddress before sending anything.
 */
#include "modules/common/network.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <ctime>
#include <memory>
#include <mutex>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/core/numeric.h"
#include "engine/core/runtime.h"
#include "engine/io/codec.h"
#include "engine/io/data.h"
#include "engine/io/files.h"
#include "engine/net/http.h"
#include "foundation/hooks/log.h"
#include "modules/script/utf8.h"
#include "foundation/config.h"
#include "modules/common/numbers.h"
#include "modules/common/text.h"

namespace {

// Numbers go through NumberText so that 3.0 is sent as "3"; std::to_string would write "3.000000".
std::string valueText(const QueryValue& v) {
  if (const auto* s = std::get_if<std::string>(&v)) return *s;
  return NumberText(std::get<double>(v));
}

// The pairs a = "x y" and b = 2 give "?a=x%20y&b=2" with the leading mark. An empty list gives an
// empty text, without the mark.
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

std::optional<double> TimeLeftSeconds(const std::string& body) {
  auto parsed = engine::io::parseJson(body);
  if (!parsed || !parsed->is_object() || !parsed->contains("seconds")) return std::nullopt;
  const auto& s = (*parsed)["seconds"];
  std::optional<double> v;
  if (s.is_number()) v = s.get<double>();
  if (s.is_string()) {
    const std::string& t = s.get_ref<const std::string&>();
    std::size_t used = 0;
    try {
      // stod stops at the first character it cannot use: "90s" gives 90 with used 2 of 3, so v
      // stays empty. A text without a leading number, or one beyond the range of a double, throws
      // and ends the same way.
      double d = std::stod(t, &used);
      if (used == t.size()) v = d;
    } catch (...) {
    }
  }
  // "nan", "inf" and 1e999 are no time: the countdown would never end.
  if (v && !std::isfinite(*v)) return std::nullopt;
  return v;
}

// --- digests, online tests and downloads ---------------------------------------


namespace {
// Borrowed, never deleted here. downloadNext reads it again for each clip, so setting it to null
// during a batch ends that batch at the next item.
engine::net::Http* g_http = nullptr;
}

std::string ConvSHA1(const std::string& text) { return engine::io::sha1Hex(text); }

void SetNetworkHttp(engine::net::Http* http) { g_http = http; }
engine::net::Http* NetworkHttp() { return g_http; }

namespace {

// The local static is built on first use, so SetNameLookup may be called at any point of start-up.
NameLookup& nameLookup() {
  static NameLookup lookup;
  return lookup;
}

// A name lookup may block for many seconds (a resolver that does not
// answer), so it runs on a thread of its own and is given up at the
// deadline; the thread then frees its answer itself when it comes.
struct Lookup {
  // Guards the three fields below. At most one of done and abandoned becomes true, and that
  // decides who frees res: the waiter after done, the lookup thread after abandoned.
  std::mutex m;
  std::condition_variable cv;
  bool done = false, abandoned = false;
  addrinfo* res = nullptr;
};

// Gives null both for a failed lookup and for a missed deadline; any other result must be freed by
// the caller. The thread holds its own copies of the host, the port text and the lookup function,
// and shares the state, because it may outlive this call.
addrinfo* lookUp(const std::string& host, int port, std::chrono::steady_clock::time_point deadline) {
  auto l = std::make_shared<Lookup>();
  NameLookup fn = nameLookup();
  std::thread([l, fn, host, service = std::to_string(port)] {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* res = nullptr;
    const int rc = fn ? fn(host, service, &hints, &res) : getaddrinfo(host.c_str(), service.c_str(), &hints, &res);
    // A failed lookup is still reported as done, with null, so the waiter returns at once and does
    // not sit out the deadline.
    if (rc != 0) res = nullptr;
    // Locked only after the lookup has returned. Holding the mutex while it blocks would keep the
    // waiter from leaving at the deadline.
    std::lock_guard<std::mutex> g(l->m);
    if (l->abandoned) {
      if (res) freeaddrinfo(res);
      return;
    }
    l->res = res;
    l->done = true;
    l->cv.notify_all();
  }).detach();
  std::unique_lock<std::mutex> g(l->m);
  // The predicate is checked once more at the deadline, so an answer that has just come in is
  // still used. The mutex is held again here, so the thread cannot publish between that check and
  // the setting of abandoned.
  if (!l->cv.wait_until(g, deadline, [&] { return l->done; })) {
    l->abandoned = true;
    return nullptr;
  }
  return l->res;
}

}  // namespace

void SetNameLookup(NameLookup lookup) { nameLookup() = std::move(lookup); }

bool TestTcpConnection(const std::string& host, int port, double timeoutMs) {
  // One deadline for the whole probe: the lookup and every address tried.
  using Clock = std::chrono::steady_clock;
  // At most a day: a NaN or an infinity gives no time at all.
  const double ms = std::clamp(timeoutMs, 0.0, 86400000.0);
  const auto deadline = Clock::now() + std::chrono::microseconds(engine::checkedCast(ms * 1000, 0LL));
  addrinfo* res = lookUp(host, port, deadline);
  if (!res) return false;
  bool ok = false;
  // Addresses are tried in the resolver's order until one connects. One whose socket cannot be
  // created, say for an address family the system lacks, is passed over.
  for (addrinfo* a = res; a && !ok; a = a->ai_next) {
    int fd = ::socket(a->ai_family, a->ai_socktype, a->ai_protocol);
    if (fd < 0) continue;
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL, 0) | O_NONBLOCK);
    // The socket is non-blocking, so connect returns at once, usually with EINPROGRESS, and the
    // wait is left to poll, which can be bounded.
    int r = ::connect(fd, a->ai_addr, a->ai_addrlen);
    if (r == 0) {
      ok = true;
    } else if (errno == EINPROGRESS) {
      for (;;) {
        // Worked out again on each pass, so a signal that interrupts poll does not start the
        // time-out afresh. Less than a whole millisecond counts as 0 and ends the wait.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) break;
        pollfd p{fd, POLLOUT, 0};
        const int n = ::poll(&p, 1, static_cast<int>(left));
        if (n < 0 && errno == EINTR) continue;
        if (n == 1) {
          int err = 0;
          socklen_t len = sizeof err;
          // A socket also becomes writable when its connection fails, so SO_ERROR has to tell the
          // two apart.
          ok = ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) == 0 && err == 0;
        }
        break;
      }
    }
    ::close(fd);
    // The time is shared, not given per address: a first address that never answers uses it up and
    // the others are not tried.
    if (Clock::now() >= deadline) break;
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
    // Posted rather than called, so onError does not run inside TestIfOnline. Without a runtime
    // nothing is reported.
    if (engine::Runtime::hasCurrent() && o.onError) engine::rt().post(o.onError);
    return;
  }
  // The callback holds a copy of the options, since the answer comes after this function has
  // returned. The time-out is turned from seconds into milliseconds, 10 into 10000.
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
  if (item.key) {
    // A refused key refuses the whole item; it does not fall back to a name made from the text.
    if (!engine::io::isSafeName(*item.key + ".mp3") || !IsSafePathComponent(*item.key)) return std::nullopt;
    return *item.key;
  }
  if (GetLength(item.text) > 1) return ConvSHA1(item.text);
  // A single "A" is saved under "65".
  if (auto code = CodeFromUTF8(item.text)) return std::to_string(*code);
  return std::nullopt;
}

// The loop itself only steps over refused names. Once a download starts the function returns, and
// the client's callback goes on with index + 1, so there is one request at a time. The shared list
// keeps the items alive between callbacks.
void downloadNext(std::shared_ptr<const std::vector<SoundItem>> items, int index, int last,
                  std::function<void()> onFinished) {
  for (; index <= last; ++index) {
    const SoundItem& item = (*items)[static_cast<std::size_t>(index - 1)];
    auto name = clipName(item);
    if (!name) {
      dbg("BatchDownloadSound: refused clip name");
      continue;
    }
    const std::string url = Config().TTS_URL + "/translate_tts?tl=th&ie=UTF-8&q=" + engine::io::queryEscape(item.text);
    // Ends the batch instead of skipping the item; onFinished still runs.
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
  // The range is cut to the list: with 5 items, an end of 9 becomes 5 and a start of 0 becomes 1.
  // A start beyond the end finishes at once, calling onFinished before this function returns.
  const int last = std::min<int>(o.endIndex.value_or(static_cast<int>(items.size())), static_cast<int>(items.size()));
  // The list is copied because the later downloads run after the caller's vector may be gone.
  downloadNext(std::make_shared<const std::vector<SoundItem>>(items), std::max(1, o.startIndex), last, o.onFinished);
}
