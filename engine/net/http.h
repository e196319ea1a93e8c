#pragma once
// Asynchronous HTTP (and FTP upload) through libcurl's multi interface,
// polled once a frame in the runtime's network step: a frame never waits on
// the network. Completions run on the event thread, in that step.
//
// isError is true when the transfer itself failed (no connection, time-out,
// reset); an HTTP status such as 404 is a completed request with that status.
// Time-outs count on the runtime's clock (so tests on the virtual clock are
// deterministic) and on libcurl's own real-time limit, whichever comes first.
// A cancelled request never calls its completion, even when its reply is
// already on the way. HTTPS verifies certificates and host names.
//
// Requests go to https addresses only, and to plain http on a loopback host
// (the tests' peers); see isAllowedAddress. Redirects are followed (five at
// most) only to https: an https request never goes on over plain http, and
// only a loopback peer may redirect to http, on loopback. A request that
// sends a body or headers of its own (a secret, a token) is never redirected
// to another origin (scheme, host or port): such a redirect is an error, and
// nothing is sent there. A reply has a size
// limit (kMaxReplyBytes for a body, kMaxDownloadBytes for a file, or the
// caller's): a longer one is an error with tooLarge set and no body.
//
// Hosts and base addresses are settings (setHost / $APP_HOST_<NAME>), so tests
// point them at loopback peers. A setting that is not an allowed address is
// ignored (with a warning naming it).

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace engine {
class Runtime;
class DisplayObject;
}  // namespace engine

namespace engine::net {

using RequestId = std::uint64_t;

// Reply size limits in bytes.
inline constexpr std::size_t kMaxReplyBytes = std::size_t{8} << 20;      // a body held in memory
inline constexpr std::size_t kMaxDownloadBytes = std::size_t{64} << 20;  // a file

// True for an address a request may go to: https with a host, or http on a
// loopback host (127.0.0.1, localhost, [::1]). The address is read with
// libcurl's own parser, so the host judged is the one the transfer would use:
// "http://127.0.0.1:80@example.com/" goes to example.com and is refused. (An
// address of the plainest https form, which libcurl reads as written, is
// allowed without opening libcurl: see http.cpp.)
bool isAllowedAddress(const std::string& url);

struct Response {
  RequestId id = 0;
  bool isError = false;
  bool timedOut = false;
  bool tooLarge = false;     // the reply passed its size limit (isError too)
  int status = 0;            // HTTP status; 0 when none arrived
  std::string response;      // the body (for a download: the file's path)
  std::string errorMessage;  // when isError
  std::string url;
};
using ResponseFn = std::function<void(const Response&)>;

struct RequestOptions {
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  double timeoutMs = 30000;
  std::size_t maxBytes = kMaxReplyBytes;  // the longest body taken
};

class Http {
 public:
  explicit Http(Runtime& rt);
  ~Http();
  Http(const Http&) = delete;
  Http& operator=(const Http&) = delete;

  // method: "GET", "POST", "PUT", "DELETE", "HEAD"; url: see isAllowedAddress.
  RequestId request(const std::string& method, const std::string& url, RequestOptions opts, ResponseFn fn);
  RequestId get(const std::string& url, ResponseFn fn, double timeoutMs = 30000);
  RequestId post(const std::string& url, std::string body, ResponseFn fn,
                 const std::string& contentType = "application/x-www-form-urlencoded", double timeoutMs = 30000);
  // Saves the body to dest (atomically, and only for a 2xx status); response holds dest's path.
  RequestId download(const std::string& url, const std::filesystem::path& dest, ResponseFn fn,
                     double timeoutMs = 30000, std::size_t maxBytes = kMaxDownloadBytes);
  // Downloads, then makes a display object of the file with make; fn gets null on any failure.
  RequestId remoteImage(const std::string& url, const std::filesystem::path& dest,
                        std::function<std::shared_ptr<DisplayObject>(const std::filesystem::path&)> make,
                        std::function<void(std::shared_ptr<DisplayObject>)> fn, double timeoutMs = 30000);
  // The online test: true when a request to url completes within the time-out.
  RequestId testOnline(const std::string& url, std::function<void(bool online)> fn, double timeoutMs = 10000);
  // Uploads a local file (ftp, ftps; file URLs for tests). Credentials are sent, never logged.
  // requireTls: an ftp:// transfer must switch to TLS (AUTH TLS, FTPS) for
  // the login and the data, or it fails; certificates are checked, on a
  // connection of the upload's own (none is kept for a later one).
  RequestId ftpUpload(const std::string& url, const std::filesystem::path& file, const std::string& user,
                      const std::string& password, ResponseFn fn, double timeoutMs = 60000, bool requireTls = false);

  // True when the request was pending; its completion will not run.
  bool cancel(RequestId id);
  bool isPending(RequestId id) const;
  std::size_t pendingCount() const;
  // Moves the transfers on without delivering anything: how many have not
  // finished yet (a finished one's completion runs at the next step). A
  // test on the virtual clock waits for it before stepping, so a reply is
  // delivered at the same virtual time however long it took in real time.
  std::size_t transfersUnderWay();

  // The frame's network step.
  void step(double nowMs);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Named base addresses ("appServer", "onlineTest", "social", ...). A name
// set here wins over the environment variable APP_HOST_<NAME in upper case>.
// Nothing when unset, empty, or not an allowed address (isAllowedAddress).
void setHost(const std::string& name, const std::string& value);
std::optional<std::string> host(const std::string& name);

// The certificate authorities trusted instead of the system's, as a PEM
// file (tests trust their loopback peers' own certificate); empty: the system's.
void setCertificateAuthorities(const std::string& pemFile);

// "?k=v&k2=v2" with each value query-escaped (see io::queryEscape); "" when empty.
std::string buildQuery(const std::vector<std::pair<std::string, std::string>>& pairs);

}  // namespace engine::net
