/*
 * Completes connection settings from the configuration and starts one upload through the HTTP
 * client hook. Problems found before the start make upload() return false and reach onError
 * through social::Later; after that the client's reply leads to either onSuccess or onError.
 */
#include "social/ftp.h"

#include <algorithm>
#include <cctype>

#include "engine/io/codec.h"
#include "engine/net/http.h"
#include "foundation/config.h"
#include "foundation/hooks/net.h"
#include "social/social_common.h"

namespace ftp {

namespace {
// The host goes into the URL unescaped, so a port, slash or "@" in it is refused.
bool plainHost(const std::string& h) {
  return !h.empty() && std::all_of(h.begin(), h.end(), [](unsigned char c) {
    return std::isalnum(c) || c == '.' || c == '-';
  });
}
// The remote path with each segment escaped; "" for one that climbs out.
std::string remotePath(const std::string& p) {
  std::string out, seg;
  // Closes one segment. Empty ones are skipped, so "fbupload//abc.png" gives "/fbupload/abc.png",
  // while "a/../b" gives "".
  auto flush = [&]() -> bool {
    if (seg.empty()) return true;
    if (seg == "." || seg == "..") return false;
    out += '/';
    out += engine::io::queryEscape(seg);
    seg.clear();
    return true;
  };
  for (char c : p) {
    if (c == '/') {
      if (!flush()) return {};
    } else {
      seg += c;
    }
  }
  return flush() ? out : std::string();
}
}  // namespace

bool Connection::available() const { return plainHost(host) && !user.empty() && !password.empty(); }

Connection newConnection(const Connection& o) {
  const auto& cfg = Config();
  Connection c;
  c.host = o.host.empty() ? cfg.FTP_HOST : o.host;
  c.user = o.user.empty() ? cfg.FTP_USER : o.user;
  c.password = o.password.empty() ? cfg.FTP_PASSWORD.reveal() : o.password;
  // 21 is the struct's default, so a given 21 counts as not set and the configured port is used.
  c.port = o.port != 21 ? o.port : cfg.FTP_PORT;
  return c;
}

bool upload(const Connection& c, const TransferOptions& o) {
  // The options are copied because the callback runs after upload() has returned.
  auto fail = [o](const std::string& why) {
    social::Later([o, why] {
      if (o.onError) o.onError(why);
    });
    return false;
  };
  if (!c.available()) return fail("The picture host is not available");
  auto* http = hooks::net().http;
  if (!http) return fail("No network");
  const std::string path = remotePath(o.remoteFile);
  if (path.empty()) return fail("Unsupported remote file");
  const std::string url = "ftp://" + c.host + ":" + std::to_string(c.port) + path;
  http->ftpUpload(
      url, o.localFile, c.user, c.password,
      [o, c](const engine::net::Response& r) {
        if (r.isError) {
          if (o.onError) o.onError(r.errorMessage.empty() ? "Upload failed" : r.errorMessage);
          return;
        }
        if (o.onSuccess) o.onSuccess(c.host + "/" + o.remoteFile);
      },
      60000, true);
  return true;
}

}  // namespace ftp
