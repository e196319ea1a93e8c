#pragma once
// The game entry's link to the social network: one social client for the
// run, shared by the social library's login wrapper and the app-server
// client; the photo sharing flow behind hooks::dialogs().newShareSession (the
// writing game, the older tracing screen and the level-up dialog start it);
// the parental gate with its outcome for a gate not passed; the social
// login through the app-server client; and the invite button when the
// switch INVITE_FREINDS is on.

#include <memory>
#include "foundation/hooks/dialogs.h"
#include "foundation/hooks/maps.h"

namespace engine {
class Runtime;
namespace net {
class Http;
}
namespace services {
class SocialClient;
}
}  // namespace engine

namespace shell {

class SocialWiring {
 public:
  // Installs the hooks and the client; the destructor takes them back.
  SocialWiring(engine::Runtime& rt, engine::net::Http& http);
  ~SocialWiring();
  SocialWiring(const SocialWiring&) = delete;
  SocialWiring& operator=(const SocialWiring&) = delete;

  engine::services::SocialClient& client() { return *client_; }

 private:
  std::shared_ptr<engine::services::SocialClient> client_;
};

// The invite button of the shell (made once, transparent, in the top layer)
// as hooks::maps().inviteBtn; nothing when it is made already.
void MakeInviteButton();

}  // namespace shell
