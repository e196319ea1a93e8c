/*
 * Scripts a loopback HTTP server with the replies a social login and its follow-up calls expect.
 * The constructor registers them by method and path, a test can put its own in their place,
 * pointClient directs the engine's client here, and requestsTo looks back at what arrived.
 */
#include "tests/support/graph_peer.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/net/http.h"

namespace testing_support {

std::string GraphPeer::pngBytes() {
  std::ifstream in(std::string(TESTS_DIR) + "/../assets/images/ok-small.png", std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

GraphPeer::GraphPeer() {
  // Turns the comma-separated parameter into JSON strings: email,photos becomes "email","photos".
  // A missing or empty parameter grants an empty list.
  on("POST", "/login", [](const RecordedRequest& r) {
    std::string perms;
    auto it = r.params.find("permissions");
    if (it != r.params.end()) {
      std::stringstream ss(it->second);
      for (std::string p; std::getline(ss, p, ',');) perms += (perms.empty() ? "\"" : ",\"") + p + "\"";
    }
    return Reply{200, R"({"token":"tok-1","permissions":[)" + perms + "]}", "application/json"};
  });
  on("POST", "/me/photos", Reply{200, R"({"id":"photo-1"})", "application/json"});
  on("POST", "/me/feed", Reply{200, R"({"id":"1001_5"})", "application/json"});
  on("GET", "/me/friends",
     Reply{200, R"({"data":[{"id":"2002","name":"b"},{"id":"2003","name":"a"},{"id":"2004","name":"C"}]})",
           "application/json"});
  on("GET", "/me/groups", Reply{200, R"({"data":[{"id":"3001","name":"Class 1"},{"id":"3002","name":"Art"}]})",
                                "application/json"});
  on("POST", "/apprequests", Reply{200, R"({"request":"req-1","to":["2002","2003"]})", "application/json"});
  on("POST", "/logout", Reply{200, "{}", "application/json"});
  on("GET", "/pictures/small.png", Reply{200, pngBytes(), "image/png"});
  me("1001", "Kai");
}

// dump escapes quotes in the name. The picture reply of an earlier player stays registered.
void GraphPeer::me(const std::string& id, const std::string& name) {
  on("GET", "/me", Reply{200, nlohmann::json{{"id", id}, {"name", name}}.dump(), "application/json"});
  pictureAddress(id, pngAddress());
}

// Clears the setting even if pointClient was not called, so with two peers alive the first to go
// also unsets the other's address.
GraphPeer::~GraphPeer() { engine::net::setHost("social", ""); }

void GraphPeer::pointClient() { engine::net::setHost("social", url("/")); }

// The address is pasted in unescaped, so it must hold no quote or backslash.
void GraphPeer::pictureAddress(const std::string& id, const std::string& address) {
  on("GET", "/" + id + "/picture", Reply{200, R"({"data":{"url":")" + address + "\"}}", "application/json"});
}

std::vector<RecordedRequest> GraphPeer::requestsTo(const std::string& path) const {
  std::vector<RecordedRequest> out;
  for (auto& r : requests())
    if (r.path == path) out.push_back(r);
  return out;
}

}  // namespace testing_support
