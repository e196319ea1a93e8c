#pragma once
// A loopback HTTP peer for tests: cpp-httplib on 127.0.0.1 (or another
// loopback address) at an ephemeral port, serving scripted replies (body,
// status, headers, a reply held until the test lets it go, a dropped
// connection, a body without a stated length) and recording the requests
// it receives: the latest ones, at most kKeptRequests and kKeptBytes of
// bodies (a peer left running as a program must not grow without end).

#include <chrono>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace testing_support {

struct RecordedRequest {
  std::string method;
  std::string path;
  std::string body;
  std::string target;  // the request target as sent: path and raw query
  std::map<std::string, std::string> params;   // query or form parameters
  std::map<std::string, std::string> headers;  // lower-case names
  // multipart/form-data parts by name: their bytes (text parts are in params too).
  std::map<std::string, std::string> files;
};

struct Reply {
  int status = 200;
  std::string body;
  std::string contentType = "text/plain";
  bool held = false;  // the peer holds the reply until release() lets it go
  bool drop = false;  // close the connection without a complete reply
  bool chunked = false;  // the body in chunks, its length never stated
  std::vector<std::pair<std::string, std::string>> headers{};  // e.g. {"Location", "..."} with a 302
};

class LoopbackHttp {
 public:
  static constexpr std::size_t kKeptRequests = 10000;
  static constexpr std::size_t kKeptBytes = std::size_t{64} << 20;

  // address: where it listens; any 127.x.y.z is a loopback address on Linux.
  // keep: how many of the latest requests are kept.
  explicit LoopbackHttp(const std::string& address = "127.0.0.1", std::size_t keep = kKeptRequests);
  ~LoopbackHttp();
  LoopbackHttp(const LoopbackHttp&) = delete;
  LoopbackHttp& operator=(const LoopbackHttp&) = delete;

  int port() const { return port_; }
  std::string url(const std::string& path = "") const;

  // Scripts the reply to method and exact path; unscripted paths get 404.
  void on(const std::string& method, const std::string& path, Reply reply);
  void on(const std::string& method, const std::string& path, std::function<Reply(const RecordedRequest&)> fn);

  // The requests kept, oldest first.
  std::vector<RecordedRequest> requests() const;
  // Every request received, kept or not.
  std::size_t requestCount() const;
  // Waits (real time) until at least n requests arrived.
  bool waitForRequests(std::size_t n, std::chrono::milliseconds limit = std::chrono::milliseconds(2000)) const;

  // Lets the held replies to path go (every held reply, now and later, when
  // path is empty). A peer that stops lets them all go.
  void release(const std::string& path = "");
  // The replies written out whole so far (a dropped one never is).
  std::size_t answeredCount() const;
  // Waits until at least n replies were written out; the limit only keeps a
  // broken test from hanging.
  bool waitForAnswers(std::size_t n, std::chrono::milliseconds limit = std::chrono::milliseconds(5000)) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::string address_;
  int port_ = 0;
};

}  // namespace testing_support
