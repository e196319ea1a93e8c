// Replies of the social network's endpoint and of the app's server, and the
// store page the live version is read from: any bytes give an answer or
// nothing, never a crash, and what the readers take stays in its range.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/io/data.h"
#include "engine/services/social.h"
#include "modules/common/network.h"
#include "modules/common/vutils_device.h"
#include "online/server_helper.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

bool within(double v, double lo, double hi) { return std::isfinite(v) && v >= lo && v <= hi; }

// A rank row's numbers each in the range the row's readers promise.
void checkRow(const online::RankEntry& e) {
  check(within(static_cast<double>(e.score), 0, 1e15) && within(static_cast<double>(e.highscore), 0, 1e15) &&
        within(static_cast<double>(e.stars), 0, 1e15));
  check(within(e.level, 1, 99) && within(e.exp, 0, 1e15) && within(e.location, 1, 0x10FFFF));
  check(within(e.letterId, 0, 0x10FFFF) && within(e.speed, 0, 999999) && within(e.accurate, 0, 100));
  check(within(e.avatarIndex, 0, 6) && (!e.position || within(*e.position, 1, 1e15)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string body(reinterpret_cast<const char*>(data), size);
  engine::services::loginToken(body);
  engine::services::socialUser(body);
  engine::services::loginPermissions(body);
  engine::services::pictureAddress(body);
  if (auto s = TimeLeftSeconds(body); s && !std::isfinite(*s)) std::abort();
  for (bool apple : {false, true}) vutils::VersionFromPage(body, apple);
  // The app server's replies, decoded as the client decodes them.
  if (auto reply = engine::io::parseJson(body)) {
    for (const char* key : {"position", "level", "exp", "result", "seconds"}) {
      if (auto n = online::ReplyNumber(*reply, key, 1, 99)) check(within(*n, 1, 99) && *n == std::trunc(*n));
    }
    online::ReplyText(*reply, "name");
    checkRow(online::ReadRankEntry(*reply));
    if (auto rows = online::ReadRankList(*reply)) {
      check(rows->size() <= reply->size());
      for (const auto& row : *rows) checkRow(row);
    }
  }
  return 0;
}
