/*
 * Runs an httplib server on a thread of its own and answers from a table of scripted replies. GET,
 * POST, PUT and DELETE requests share one handler, which logs the request, finds its route, makes
 * the reply, waits if that is held, and then passes it to httplib. The log, counters, routes and
 * release flags are shared between the server's threads and the test, so they are read and changed
 * under one mutex. One condition variable wakes both the held replies and the test's waits.
 */
#include "tests/support/loopback_http.h"

#include <httplib.h>

#include <algorithm>
#include <cctype>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <set>
#include <thread>

namespace testing_support {

struct LoopbackHttp::Impl {
  httplib::Server svr;
  std::thread thread;
  mutable std::mutex mu;
  mutable std::condition_variable cv;
  bool stopping = false;
  bool allReleased = false;
  std::set<std::string> released;  // paths whose held replies may go
  // Raised by the server's logger, not by handle(), so it trails received while a reply is held.
  std::size_t answered = 0;
  std::deque<RecordedRequest> log;  // the latest requests
  // logBytes sums the bodies still in the log and falls as entries go; received never falls.
  std::size_t keep = kKeptRequests, logBytes = 0, received = 0;
  std::map<std::string, std::function<Reply(const RecordedRequest&)>> routes;  // "METHOD path"

  // Runs on a thread of the server, possibly several at once. The lock is held to log and look up,
  // and again to wait for a release, but not while the route's function runs.
  void handle(const httplib::Request& req, httplib::Response& res) {
    RecordedRequest rec;
    rec.method = req.method;
    rec.path = req.path;
    rec.body = req.body;
    rec.target = req.target;
    // A repeated name keeps its last value.
    for (const auto& [k, v] : req.params) rec.params[k] = v;
    for (const auto& [k, f] : req.files) {
      rec.files[k] = f.content;
      // A part without a file name is a plain form field, so it joins params and replaces a query
      // parameter of the same name.
      if (f.filename.empty()) rec.params[k] = f.content;
    }
    for (const auto& [k, v] : req.headers) {
      std::string lk = k;
      // Taking unsigned char matters: std::tolower is undefined for negative values, which a plain
      // char above 127 could be.
      std::transform(lk.begin(), lk.end(), lk.begin(), [](unsigned char c) { return std::tolower(c); });
      rec.headers[lk] = v;
    }
    // Copied out of the table under the lock and called after it is dropped, so a scripted
    // function may itself call on() or requests() without a deadlock.
    std::function<Reply(const RecordedRequest&)> fn;
    {
      std::lock_guard<std::mutex> lock(mu);
      ++received;
      logBytes += rec.body.size();
      log.push_back(rec);
      // Drops the oldest entries until both limits hold. With keep 2, a third request pushes out
      // the first. The size() > 1 test lets a single body larger than kKeptBytes stay as the only
      // entry.
      while (!log.empty() && (log.size() > keep || (logBytes > kKeptBytes && log.size() > 1))) {
        logBytes -= log.front().body.size();
        log.pop_front();
      }
      // The method is part of the key: a HEAD request arrives through the GET handler but looks
      // for its own "HEAD path" entry.
      auto it = routes.find(req.method + " " + req.path);
      if (it != routes.end()) fn = it->second;
    }
    // Sent before the reply is made, so waitForRequests() can return while that reply is still
    // held.
    cv.notify_all();
    Reply r;
    if (fn) {
      r = fn(rec);
    } else {
      r.status = 404;
      r.body = "not found";
    }
    if (r.held) {
      std::unique_lock<std::mutex> lock(mu);
      // The condition is state rather than an event, so a release() made before the request
      // arrives counts too.
      cv.wait(lock, [&] { return stopping || allReleased || released.count(rec.path) > 0; });
    }
    res.status = r.status;
    for (const auto& [k, v] : r.headers) res.set_header(k, v);
    if (r.chunked) {
      // httplib calls the provider after handle() has returned, when r is gone; the shared pointer
      // keeps the bytes alive until then.
      auto body = std::make_shared<std::string>(r.body);
      res.set_chunked_content_provider(r.contentType, [body](size_t offset, httplib::DataSink& sink) {
        if (offset >= body->size()) {
          sink.done();
          return true;
        }
        // A body of 1200 bytes goes out as 512, 512 and 176; the call at offset 1200 then ends the
        // transfer.
        const size_t n = std::min<size_t>(512, body->size() - offset);
        return sink.write(body->data() + offset, n);
      });
      return;
    }
    if (r.drop) {
      // Promise a body and then give up: the client sees a broken transfer.
      res.set_content_provider(
          1000, r.contentType, [](size_t, size_t, httplib::DataSink&) { return false; });
      return;
    }
    res.set_content(r.body, r.contentType);
  }
};

LoopbackHttp::LoopbackHttp(const std::string& address, std::size_t keep)
    : impl_(std::make_unique<Impl>()), address_(address) {
  // Set before the server thread exists, hence without the lock.
  impl_->keep = keep;
  auto h = [this](const httplib::Request& req, httplib::Response& res) { impl_->handle(req, res); };
  impl_->svr.Get(".*", h);
  impl_->svr.Post(".*", h);
  impl_->svr.Put(".*", h);
  impl_->svr.Delete(".*", h);
  // One request per connection: a client's idle keep-alive connection would
  // hold the server's stop() for its read time-out.
  impl_->svr.set_keep_alive_max_count(1);
  impl_->svr.set_read_timeout(1, 0);
  // The logger runs once a reply has been written out whole.
  impl_->svr.set_logger([this](const httplib::Request&, const httplib::Response&) {
    {
      std::lock_guard<std::mutex> lock(impl_->mu);
      ++impl_->answered;
    }
    impl_->cv.notify_all();
  });
  // HEAD is answered from the GET handler by httplib.
  port_ = impl_->svr.bind_to_any_port(address_);
  // The port is bound before the thread starts, so port_ is already known and url() is valid once
  // the constructor returns.
  impl_->thread = std::thread([this] { impl_->svr.listen_after_bind(); });
  // Polls about once a millisecond and gives up after 2000 tries, so a server that never starts
  // cannot hang the constructor.
  for (int i = 0; i < 2000 && !impl_->svr.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

LoopbackHttp::~LoopbackHttp() {
  {
    std::lock_guard<std::mutex> lock(impl_->mu);
    // Must come before stop() and join(): a handler still waiting on a held reply would keep the
    // server thread from ending, and the join would block.
    impl_->stopping = true;
  }
  impl_->cv.notify_all();
  impl_->svr.stop();
  if (impl_->thread.joinable()) impl_->thread.join();
}

std::string LoopbackHttp::url(const std::string& path) const {
  return "http://" + address_ + ":" + std::to_string(port_) + path;
}

void LoopbackHttp::on(const std::string& method, const std::string& path, Reply reply) {
  // The lambda owns a copy of the reply and returns a fresh one per request, so the caller's
  // object need not outlive the call.
  on(method, path, [reply](const RecordedRequest&) { return reply; });
}

void LoopbackHttp::on(const std::string& method, const std::string& path,
                      std::function<Reply(const RecordedRequest&)> fn) {
  std::lock_guard<std::mutex> lock(impl_->mu);
  // Scripting the same method and path again replaces the earlier reply.
  impl_->routes[method + " " + path] = std::move(fn);
}

std::vector<RecordedRequest> LoopbackHttp::requests() const {
  std::lock_guard<std::mutex> lock(impl_->mu);
  // Copies under the lock, so the caller's list stays still while further requests arrive.
  return {impl_->log.begin(), impl_->log.end()};
}

std::size_t LoopbackHttp::requestCount() const {
  std::lock_guard<std::mutex> lock(impl_->mu);
  return impl_->received;
}

bool LoopbackHttp::waitForRequests(std::size_t n, std::chrono::milliseconds limit) const {
  std::unique_lock<std::mutex> lock(impl_->mu);
  return impl_->cv.wait_for(lock, limit, [&] { return impl_->received >= n; });
}

void LoopbackHttp::release(const std::string& path) {
  {
    std::lock_guard<std::mutex> lock(impl_->mu);
    // Neither the flag nor the set of paths is ever cleared, so later held replies to a released
    // path pass at once.
    if (path.empty()) impl_->allReleased = true;
    else impl_->released.insert(path);
  }
  impl_->cv.notify_all();
}

std::size_t LoopbackHttp::answeredCount() const {
  std::lock_guard<std::mutex> lock(impl_->mu);
  return impl_->answered;
}

bool LoopbackHttp::waitForAnswers(std::size_t n, std::chrono::milliseconds limit) const {
  std::unique_lock<std::mutex> lock(impl_->mu);
  return impl_->cv.wait_for(lock, limit, [&] { return impl_->answered >= n; });
}

}  // namespace testing_support
