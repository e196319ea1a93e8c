#pragma once
// The player's social-network identity: the login of the app-server client,
// the connection state and the friends.

#include <functional>
#include <string>

// The social login of the app-server client (online play): the player's
// identity on the social network, or why there is none.
struct SocialLoginResult {
  std::string facebookId, facebookName;
};
struct SocialLoginRequest {
  std::function<void(const SocialLoginResult&)> onComplete{};
  std::function<void(const std::string& message)> onError{};  // also when the login times out
  std::function<void()> onCancel{};                           // the player gave up the login
};

namespace hooks {

// Kept by the social connection; the login installed by the app-server client.
struct Social {
  // The friends' social ids joined by "," (the player record's friends,
  // kept here by the social connect).
  std::string friendsId;
  // Set while the player is logged in to the social network with the
  // friend list loaded (online play).
  bool isConnected = false;
  // The app-server client's social login. Unset: the social library logs in
  // through its own wrapper (with the publishing permission, then "me").
  std::function<void(const SocialLoginRequest&)> facebookLogin;
};
Social& social();

}  // namespace hooks
