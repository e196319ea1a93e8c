#pragma once
// A scripted social-network peer on loopback for the engine's social client
// (engine/services/social.h): login, "me", photos (multipart), feed posts,
// friends, groups, player pictures and the app-request dialog, each with a
// friendly default reply that a test may replace (a failure, a hostile
// body, a reply held until released). Every request is recorded.
//
//   GraphPeer peer;          // listens on 127.0.0.1
//   peer.pointClient();      // the setting "social" names it
//   peer.on("GET", "/me", Reply{500, ""});

#include <string>
#include <vector>

#include "tests/support/loopback_http.h"

namespace testing_support {

class GraphPeer : public LoopbackHttp {
 public:
  // Default replies: login grants what was asked, with the token "tok-1";
  // "me" is {"id": "1001", "name": "Kai"}; friends and groups hold two
  // entries each; a picture query answers the address of a small PNG that
  // the peer serves itself.
  GraphPeer();
  ~GraphPeer();

  // The player "me" answers (and whose picture the peer serves).
  void me(const std::string& id, const std::string& name);
  // Sets the setting "social" to this peer (and clears it when destroyed).
  void pointClient();
  // The player picture of id: "/<id>/picture" answers {"data": {"url": url}}.
  void pictureAddress(const std::string& id, const std::string& url);
  // The address of the small PNG the peer serves.
  std::string pngAddress() const { return url("/pictures/small.png"); }
  // The bytes of that PNG.
  static std::string pngBytes();

  // The recorded requests to path.
  std::vector<RecordedRequest> requestsTo(const std::string& path) const;
};

}  // namespace testing_support
