// Replies of the social network's endpoint and of the app's server, and the
// store page the live version is read from: any bytes give an answer or
// nothing, never a crash.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/services/social.h"
#include "modules/network.h"
#include "modules/vutils.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string body(reinterpret_cast<const char*>(data), size);
  engine::services::loginToken(body);
  engine::services::socialUser(body);
  if (auto s = TimeLeftSeconds(body); s && !std::isfinite(*s)) std::abort();
  for (bool apple : {false, true}) vutils::VersionFromPage(body, apple);
  return 0;
}
