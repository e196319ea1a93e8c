#pragma once
// The runtime's HTTP client as the libraries reach it.

namespace engine::net {
class Http;
}

namespace hooks {

// Set by the entry that owns the client.
struct Net {
  // The runtime's HTTP client, which the entry makes and owns; null until then.
  engine::net::Http* http = nullptr;
};
Net& net();

}  // namespace hooks
