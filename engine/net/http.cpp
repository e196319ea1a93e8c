#include "engine/net/http.h"

#include <curl/curl.h>
#include <dlfcn.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <limits>
#include <map>
#include <set>
#include <string_view>
#include <utility>

#include "engine/core/numeric.h"
#include "engine/core/runtime.h"
#include "engine/io/codec.h"
#include "engine/io/files.h"

namespace engine::net {

namespace {
std::map<std::string, std::string>& hosts() {
  static std::map<std::string, std::string> h;
  return h;
}

// The functions of libcurl the requests use.
#define APP_CURL_FNS \
  APP_CURL_FN(global_init) \
  APP_CURL_FN(easy_init) \
  APP_CURL_FN(easy_setopt) \
  APP_CURL_FN(easy_getinfo) \
  APP_CURL_FN(easy_cleanup) \
  APP_CURL_FN(easy_strerror) \
  APP_CURL_FN(multi_init) \
  APP_CURL_FN(multi_add_handle) \
  APP_CURL_FN(multi_remove_handle) \
  APP_CURL_FN(multi_perform) \
  APP_CURL_FN(multi_info_read) \
  APP_CURL_FN(multi_cleanup) \
  APP_CURL_FN(slist_append) \
  APP_CURL_FN(slist_free_all) \
  APP_CURL_FN(url) \
  APP_CURL_FN(url_set) \
  APP_CURL_FN(url_get) \
  APP_CURL_FN(url_cleanup) \
  APP_CURL_FN(free)

// libcurl, opened when the first request is made or the first address read:
// linked into the programs, it and the two dozen libraries it needs (TLS,
// LDAP, SSH, Kerberos, ...) were loaded and bound at every start, before the
// first frame, about 10 ms of CPU and 5 MB, though most starts make no
// request. Its soname has been libcurl.so.4 since 2006.
struct Curl {
  bool ok = false;
  std::string error;  // why it could not be opened
#define APP_CURL_FN(name) decltype(&::curl_##name) name = nullptr;
  APP_CURL_FNS
#undef APP_CURL_FN
};

const Curl& lib() {
  static const Curl c = [] {
    Curl c;
    void* so = ::dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
    if (!so) {
      const char* e = ::dlerror();
      c.error = std::string("libcurl could not be opened: ") + (e ? e : "?");
      return c;
    }
    std::string missing;
#define APP_CURL_FN(name)                                                             \
  c.name = reinterpret_cast<decltype(&::curl_##name)>(::dlsym(so, "curl_" #name)); \
  if (!c.name) missing += " curl_" #name;
    APP_CURL_FNS
#undef APP_CURL_FN
    if (!missing.empty()) {
      c.error = "libcurl lacks" + missing;
      return c;
    }
    c.ok = c.global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    if (!c.ok) c.error = "libcurl could not start";
    return c;
  }();
  return c;
}

// An address as libcurl reads it: its scheme and host (lower case), or
// nothing when libcurl would not take it.
struct Parsed {
  CURLU* handle = nullptr;  // owned
  std::string scheme, host;
  Parsed() = default;
  Parsed(const Parsed&) = delete;
  Parsed& operator=(const Parsed&) = delete;
  ~Parsed() {
    if (handle) lib().url_cleanup(handle);
  }
  CURLU* release() { return std::exchange(handle, nullptr); }
};

std::string part(CURLU* h, CURLUPart what) {
  char* s = nullptr;
  if (lib().url_get(h, what, &s, 0) != CURLUE_OK || !s) return {};
  std::string out(s);
  lib().free(s);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

bool parse(const std::string& url, Parsed& out) {
  if (!lib().ok) return false;
  out.handle = lib().url();
  if (!out.handle || lib().url_set(out.handle, CURLUPART_URL, url.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK)
    return false;
  out.scheme = part(out.handle, CURLUPART_SCHEME);
  out.host = part(out.handle, CURLUPART_HOST);
  return !out.host.empty();
}

bool isLoopbackHost(const std::string& host) { return host == "127.0.0.1" || host == "localhost" || host == "[::1]"; }

bool allowed(const Parsed& p) { return p.scheme == "https" || (p.scheme == "http" && isLoopbackHost(p.host)); }

// Scheme, host and port (the scheme's own port when none is given).
std::string origin(const Parsed& p) {
  char* port = nullptr;
  std::string out = p.scheme + "://" + p.host + ":";
  if (lib().url_get(p.handle, CURLUPART_PORT, &port, CURLU_DEFAULT_PORT) == CURLUE_OK && port) {
    out += port;
    lib().free(port);
  }
  return out;
}

// A transfer's state the write callbacks and the redirect check read.
struct Transfer {
  std::string* received = nullptr;  // a body
  std::FILE* out = nullptr;         // or a file
  std::size_t bytes = 0, maxBytes = 0;
  bool tooLarge = false;
  bool startedHttps = false;
  // A request that sends something of its own (a body, a header) may be
  // redirected only within the origin it started at.
  bool sameOriginOnly = false;
  std::string origin;  // the first request's
  bool refusedHop = false;  // a redirect went to an address not allowed
  CURL* easy = nullptr;
};

std::size_t writeReply(char* p, std::size_t size, std::size_t n, void* ud) {
  auto* t = static_cast<Transfer*>(ud);
  const std::size_t len = size * n;
  if (len > t->maxBytes - t->bytes) {
    t->tooLarge = true;
    return 0;  // stops the transfer
  }
  t->bytes += len;
  if (t->out) return std::fwrite(p, 1, len, t->out);
  t->received->append(p, len);
  return len;
}

// Runs before each request of a transfer, the first and every redirect's,
// before anything is sent: the address it is going to must still be allowed,
// an https transfer stays https, and one that carries a body or headers of
// its own (a secret, a token) stays at its origin: libcurl would send both
// on to wherever a 302 or 307 points.
int checkHop(void* ud, char*, char*, int, int) {
  auto* t = static_cast<Transfer*>(ud);
  char* url = nullptr;
  lib().easy_getinfo(t->easy, CURLINFO_EFFECTIVE_URL, &url);
  Parsed p;
  if (!url || !parse(url, p) || !allowed(p) || (t->startedHttps && p.scheme != "https") ||
      (t->sameOriginOnly && origin(p) != t->origin)) {
    t->refusedHop = true;
    return CURL_PREREQFUNC_ABORT;
  }
  return CURL_PREREQFUNC_OK;
}

bool hasScheme(const std::string& url, std::initializer_list<const char*> schemes) {
  std::string lower = url.substr(0, std::min<std::size_t>(url.size(), 10));
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  for (const char* s : schemes)
    if (lower.rfind(std::string(s) + "://", 0) == 0) return true;
  return false;
}
}  // namespace

namespace {
// An address of the plainest https form: "https://", a host name of
// lower-case letters, digits and hyphens in dot-separated labels, then
// nothing or a path and query of unreserved characters, "/", "?", "=" and
// "&". libcurl takes every such address with that host, so it is allowed
// without opening libcurl (the configuration's addresses are checked at
// every start); any other is read by libcurl.
bool plainHttpsAddress(const std::string& url) {
  constexpr std::string_view kScheme = "https://";
  if (url.size() > 2048 || url.compare(0, kScheme.size(), kScheme) != 0) return false;
  std::size_t i = kScheme.size(), label = 0;
  for (; i < url.size() && url[i] != '/' && url[i] != '?'; ++i) {
    const char c = url[i];
    if (c == '.' || c == '-') {
      if (label == 0 || url[i - 1] == '-' || url[i - 1] == '.') return false;
      label = c == '.' ? 0 : label + 1;
    } else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
      ++label;
    } else {
      return false;
    }
  }
  if (label == 0 || url[i - 1] == '-') return false;
  for (; i < url.size(); ++i) {
    const char c = url[i];
    if (!std::isalnum(static_cast<unsigned char>(c)) && !std::strchr("-._~/?=&", c)) return false;
  }
  return true;
}
}  // namespace

bool isAllowedAddress(const std::string& url) {
  if (plainHttpsAddress(url)) return true;
  Parsed p;
  return parse(url, p) && allowed(p);
}

namespace {
std::string& caFile() {
  static std::string f;
  return f;
}
}  // namespace

void setCertificateAuthorities(const std::string& pemFile) { caFile() = pemFile; }

void setHost(const std::string& name, const std::string& value) { hosts()[name] = value; }

std::optional<std::string> host(const std::string& name) {
  std::string value, source = name;
  if (auto it = hosts().find(name); it != hosts().end()) {
    value = it->second;
  } else {
    source = "APP_HOST_";
    for (unsigned char c : name) source += static_cast<char>(std::isalnum(c) ? std::toupper(c) : '_');
    if (const char* v = std::getenv(source.c_str())) value = v;
  }
  if (value.empty()) return std::nullopt;
  if (!isAllowedAddress(value)) {
    // Once per setting and value: the name only, never the value.
    static std::set<std::string> warned;
    if (warned.insert(source + "\n" + value).second)
      std::cerr << "net: " << source << ": not an https address; ignored\n";
    return std::nullopt;
  }
  return value;
}

std::string buildQuery(const std::vector<std::pair<std::string, std::string>>& pairs) {
  std::string q;
  for (const auto& [k, v] : pairs) {
    q += q.empty() ? "?" : "&";
    q += k + "=" + io::queryEscape(v);
  }
  return q;
}

struct Http::Impl {
  struct Req {
    RequestId id = 0;
    CURL* easy = nullptr;
    ResponseFn fn;
    std::string url;
    std::string body;       // request body (kept alive for libcurl)
    std::string received;   // response body
    curl_slist* headers = nullptr;
    CURLU* address = nullptr;  // the parsed address the transfer uses
    std::FILE* out = nullptr;  // download target (temporary file)
    std::FILE* in = nullptr;   // upload source
    Transfer transfer;
    std::filesystem::path dest, temp;
    double deadline = 0;
    bool failedAtStart = false;
    std::string startError;
    ~Req() {
      if (headers) lib().slist_free_all(headers);
      if (out) std::fclose(out);
      if (in) std::fclose(in);
      if (!temp.empty()) io::removeFile(temp);
      if (address) lib().url_cleanup(address);  // after the easy handle that used it is gone
    }
  };

  Runtime& rt;
  CURLM* multi = nullptr;
  std::map<RequestId, std::unique_ptr<Req>> reqs;
  std::vector<RequestId> delivering;  // the batch being delivered (cancel drops from it)
  RequestId nextId = 1;

  explicit Impl(Runtime& r) : rt(r) {}
  ~Impl() {
    for (auto& [id, r] : reqs) detach(*r);
    reqs.clear();
    if (multi) lib().multi_cleanup(multi);
  }

  // Made with the first request.
  CURLM* multiHandle() {
    if (!multi && lib().ok) multi = lib().multi_init();
    return multi;
  }

  void detach(Req& r) {
    if (r.easy) {
      if (multi) lib().multi_remove_handle(multi, r.easy);
      lib().easy_cleanup(r.easy);
      r.easy = nullptr;
    }
  }

  std::unique_ptr<Req> make(const std::string& url, ResponseFn fn, double timeoutMs) {
    auto r = std::make_unique<Req>();
    r->id = nextId++;
    r->url = url;
    r->fn = std::move(fn);
    r->deadline = rt.clock().nowMs() + timeoutMs;
    if (!lib().ok) {
      r->failedAtStart = true;
      r->startError = lib().error;
      return r;
    }
    r->easy = lib().easy_init();
    if (!r->easy) {
      r->failedAtStart = true;
      r->startError = "could not make a request";
      return r;
    }
    CURL* e = r->easy;
    lib().easy_setopt(e, CURLOPT_URL, url.c_str());
    lib().easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    lib().easy_setopt(e, CURLOPT_TIMEOUT_MS,
                     checkedCast(std::max(1.0, timeoutMs), std::numeric_limits<long>::max()));
    lib().easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    lib().easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!caFile().empty()) lib().easy_setopt(e, CURLOPT_CAINFO, caFile().c_str());
    lib().easy_setopt(e, CURLOPT_NOPROXY, "127.0.0.1,localhost");
    lib().easy_setopt(e, CURLOPT_PRIVATE, reinterpret_cast<void*>(static_cast<std::uintptr_t>(r->id)));
    r->transfer.received = &r->received;
    r->transfer.easy = e;
    r->transfer.maxBytes = kMaxReplyBytes;
    lib().easy_setopt(e, CURLOPT_WRITEFUNCTION, writeReply);
    lib().easy_setopt(e, CURLOPT_WRITEDATA, &r->transfer);
    return r;
  }

  // An http or https request: the address must be allowed; the transfer uses
  // the very address judged, follows redirects only as allowed, and stops at
  // maxBytes of reply.
  void web(std::unique_ptr<Req>& r, std::size_t maxBytes) {
    Parsed p;
    if (!parse(r->url, p) || !allowed(p)) return fail(r, "unsupported address: " + r->url);
    if (r->failedAtStart) return;
    CURL* e = r->easy;
    r->transfer.origin = origin(p);
    r->address = p.release();
    lib().easy_setopt(e, CURLOPT_URL, nullptr);
    lib().easy_setopt(e, CURLOPT_CURLU, r->address);
    lib().easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    r->transfer.startedHttps = p.scheme == "https";
    lib().easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    lib().easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
    lib().easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, r->transfer.startedHttps ? "https" : "http,https");
    lib().easy_setopt(e, CURLOPT_PREREQFUNCTION, checkHop);
    lib().easy_setopt(e, CURLOPT_PREREQDATA, &r->transfer);
    r->transfer.maxBytes = maxBytes;
    // A stated length beyond the limit is refused before any byte comes.
    lib().easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(std::min<std::size_t>(
                                                        maxBytes, std::numeric_limits<curl_off_t>::max())));
  }

  RequestId launch(std::unique_ptr<Req> r) {
    RequestId id = r->id;
    if (!r->failedAtStart && (!multiHandle() || lib().multi_add_handle(multi, r->easy) != CURLM_OK)) {
      r->failedAtStart = true;
      r->startError = "could not start the request";
    }
    reqs[id] = std::move(r);
    return id;
  }

  void fail(std::unique_ptr<Req>& r, const std::string& msg) {
    r->failedAtStart = true;
    r->startError = msg;
  }

  Response finish(Req& r, CURLcode code, bool timedOut) {
    Response res;
    res.id = r.id;
    res.url = r.url;
    if (r.easy) {
      long status = 0;
      lib().easy_getinfo(r.easy, CURLINFO_RESPONSE_CODE, &status);
      res.status = static_cast<int>(status);
    }
    detach(r);
    if (r.failedAtStart) {
      res.isError = true;
      res.errorMessage = r.startError;
      return res;
    }
    if (r.transfer.refusedHop) {
      res.isError = true;
      res.errorMessage = "redirected to a refused address";
      return res;
    }
    if (r.transfer.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
      res.isError = true;
      res.tooLarge = true;
      res.errorMessage = "reply too large (more than " + std::to_string(r.transfer.maxBytes) + " bytes)";
      return res;
    }
    if (timedOut || code == CURLE_OPERATION_TIMEDOUT) {
      res.isError = true;
      res.timedOut = true;
      res.errorMessage = "timed out";
      return res;
    }
    if (code != CURLE_OK) {
      res.isError = true;
      res.errorMessage = lib().easy_strerror(code);
      return res;
    }
    if (r.out) {
      bool ok = std::fflush(r.out) == 0;
      std::fclose(r.out);
      r.out = nullptr;
      if (ok && res.status >= 200 && res.status < 300) {
        std::error_code ec;
        std::filesystem::rename(r.temp, r.dest, ec);
        if (ec) {
          res.isError = true;
          res.errorMessage = "could not save " + r.dest.string();
        } else {
          r.temp.clear();
          res.response = r.dest.string();
        }
      }
      return res;
    }
    res.response = std::move(r.received);
    return res;
  }

  void step(double now) {
    int running = 0;
    if (multi) lib().multi_perform(multi, &running);
    std::vector<std::pair<RequestId, Response>> done;
    int left = 0;
    while (CURLMsg* m = multi ? lib().multi_info_read(multi, &left) : nullptr) {
      if (m->msg != CURLMSG_DONE) continue;
      void* priv = nullptr;
      lib().easy_getinfo(m->easy_handle, CURLINFO_PRIVATE, &priv);
      auto id = static_cast<RequestId>(reinterpret_cast<std::uintptr_t>(priv));
      auto it = reqs.find(id);
      if (it == reqs.end()) continue;
      CURLcode code = m->data.result;
      done.emplace_back(id, finish(*it->second, code, false));
    }
    for (auto& [id, r] : reqs) {
      const auto rid = id;  // clang 14 cannot capture a structured binding
      if (std::any_of(done.begin(), done.end(), [&](auto& d) { return d.first == rid; })) continue;
      if (r->failedAtStart)
        done.emplace_back(id, finish(*r, CURLE_OK, false));
      else if (now >= r->deadline)
        done.emplace_back(id, finish(*r, CURLE_OPERATION_TIMEDOUT, true));
    }
    if (done.empty()) return;
    std::vector<std::unique_ptr<Req>> batch;
    for (auto& [id, res] : done) {
      batch.push_back(std::move(reqs[id]));
      reqs.erase(id);
      delivering.push_back(id);
    }
    for (std::size_t i = 0; i < done.size(); ++i) {
      RequestId id = done[i].first;
      if (std::find(delivering.begin(), delivering.end(), id) == delivering.end()) continue;  // cancelled meanwhile
      std::erase(delivering, id);
      if (batch[i]->fn) {
        ResponseFn fn = batch[i]->fn;
        rt.guard([&] { fn(done[i].second); });
      }
    }
    delivering.clear();
  }
};

Http::Http(Runtime& rt) : impl_(std::make_unique<Impl>(rt)) {
  rt.setFrameStep(FrameStep::Network, [this](double now) { step(now); }, [this] { return !impl_->reqs.empty(); });
}

Http::~Http() { impl_->rt.setFrameStep(FrameStep::Network, nullptr); }

void Http::step(double nowMs) { impl_->step(nowMs); }

RequestId Http::request(const std::string& method, const std::string& url, RequestOptions opts, ResponseFn fn) {
  auto r = impl_->make(url, std::move(fn), opts.timeoutMs);
  impl_->web(r, opts.maxBytes);
  if (!r->failedAtStart) {
    CURL* e = r->easy;
    for (const auto& [k, v] : opts.headers) r->headers = lib().slist_append(r->headers, (k + ": " + v).c_str());
    r->transfer.sameOriginOnly = !opts.headers.empty() || !opts.body.empty();
    if (r->headers) lib().easy_setopt(e, CURLOPT_HTTPHEADER, r->headers);
    r->body = std::move(opts.body);
    if (method == "GET") {
      lib().easy_setopt(e, CURLOPT_HTTPGET, 1L);
    } else if (method == "HEAD") {
      lib().easy_setopt(e, CURLOPT_NOBODY, 1L);
    } else if (method == "POST") {
      lib().easy_setopt(e, CURLOPT_POST, 1L);
      lib().easy_setopt(e, CURLOPT_POSTFIELDS, r->body.data());
      lib().easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r->body.size()));
    } else if (method == "PUT" || method == "DELETE") {
      lib().easy_setopt(e, CURLOPT_CUSTOMREQUEST, method.c_str());
      if (!r->body.empty()) {
        lib().easy_setopt(e, CURLOPT_POSTFIELDS, r->body.data());
        lib().easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r->body.size()));
      }
    } else {
      impl_->fail(r, "unsupported method: " + method);
    }
  }
  return impl_->launch(std::move(r));
}

RequestId Http::get(const std::string& url, ResponseFn fn, double timeoutMs) {
  RequestOptions o;
  o.timeoutMs = timeoutMs;
  return request("GET", url, std::move(o), std::move(fn));
}

RequestId Http::post(const std::string& url, std::string body, ResponseFn fn, const std::string& contentType,
                     double timeoutMs) {
  RequestOptions o;
  o.timeoutMs = timeoutMs;
  o.body = std::move(body);
  o.headers.emplace_back("Content-Type", contentType);
  return request("POST", url, std::move(o), std::move(fn));
}

RequestId Http::download(const std::string& url, const std::filesystem::path& dest, ResponseFn fn, double timeoutMs,
                         std::size_t maxBytes) {
  auto r = impl_->make(url, std::move(fn), timeoutMs);
  impl_->web(r, maxBytes);
  if (!r->failedAtStart) {
    std::error_code ec;
    if (dest.has_parent_path()) std::filesystem::create_directories(dest.parent_path(), ec);
    r->dest = dest;
    r->temp = dest;
    r->temp += ".part-" + std::to_string(r->id);
    r->out = std::fopen(r->temp.c_str(), "wb");
    if (!r->out) {
      r->temp.clear();
      impl_->fail(r, "could not write " + dest.string());
    } else {
      r->transfer.out = r->out;
    }
  }
  return impl_->launch(std::move(r));
}

RequestId Http::remoteImage(const std::string& url, const std::filesystem::path& dest,
                            std::function<std::shared_ptr<DisplayObject>(const std::filesystem::path&)> make,
                            std::function<void(std::shared_ptr<DisplayObject>)> fn, double timeoutMs) {
  return download(
      url, dest,
      [make = std::move(make), fn = std::move(fn)](const Response& res) {
        std::shared_ptr<DisplayObject> obj;
        if (!res.isError && res.status >= 200 && res.status < 300 && make) obj = make(res.response);
        if (fn) fn(obj);
      },
      timeoutMs);
}

RequestId Http::testOnline(const std::string& url, std::function<void(bool)> fn, double timeoutMs) {
  RequestOptions o;
  o.timeoutMs = timeoutMs;
  return request("HEAD", url, std::move(o), [fn = std::move(fn)](const Response& res) {
    if (fn) fn(!res.isError && res.status > 0);
  });
}

RequestId Http::ftpUpload(const std::string& url, const std::filesystem::path& file, const std::string& user,
                          const std::string& password, ResponseFn fn, double timeoutMs, bool requireTls) {
  auto r = impl_->make(url, std::move(fn), timeoutMs);
  if (!hasScheme(url, {"ftp", "ftps", "file"})) impl_->fail(r, "unsupported address: " + url);
  if (!r->failedAtStart) {
    r->in = std::fopen(file.c_str(), "rb");
    std::error_code ec;
    auto size = std::filesystem::file_size(file, ec);
    if (!r->in || ec) {
      impl_->fail(r, "could not read " + file.string());
    } else {
      CURL* e = r->easy;
      lib().easy_setopt(e, CURLOPT_PROTOCOLS_STR, "ftp,ftps,file");
      lib().easy_setopt(e, CURLOPT_UPLOAD, 1L);
      lib().easy_setopt(e, CURLOPT_READDATA, r->in);
      lib().easy_setopt(e, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(size));
      lib().easy_setopt(e, CURLOPT_FTP_CREATE_MISSING_DIRS, static_cast<long>(CURLFTP_CREATE_DIR));
      // A connection of its own, closed at the end: libcurl would hand a
      // later upload to the same host the kept control connection, whose
      // upgrade to TLS was checked against the certificates trusted then
      // (for ftp:// it does not compare them).
      lib().easy_setopt(e, CURLOPT_FRESH_CONNECT, 1L);
      lib().easy_setopt(e, CURLOPT_FORBID_REUSE, 1L);
      if (requireTls) {
        if (!hasScheme(url, {"ftp", "ftps"})) impl_->fail(r, "TLS is required: " + url);
        lib().easy_setopt(e, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
      }
      if (!user.empty()) lib().easy_setopt(e, CURLOPT_USERNAME, user.c_str());
      if (!password.empty()) lib().easy_setopt(e, CURLOPT_PASSWORD, password.c_str());
    }
  }
  return impl_->launch(std::move(r));
}

bool Http::cancel(RequestId id) {
  auto it = impl_->reqs.find(id);
  if (it != impl_->reqs.end()) {
    impl_->detach(*it->second);
    impl_->reqs.erase(it);
    return true;
  }
  auto d = std::find(impl_->delivering.begin(), impl_->delivering.end(), id);
  if (d != impl_->delivering.end()) {
    impl_->delivering.erase(d);
    return true;
  }
  return false;
}

bool Http::isPending(RequestId id) const { return impl_->reqs.count(id) > 0; }
std::size_t Http::pendingCount() const { return impl_->reqs.size(); }

std::size_t Http::transfersUnderWay() {
  int running = 0;
  if (impl_->multi) lib().multi_perform(impl_->multi, &running);
  return static_cast<std::size_t>(std::max(running, 0));
}

}  // namespace engine::net
