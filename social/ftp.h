#pragma once
// ftp: the FTP connection wrapper of the older send dialog. A connection
// holds only its settings; every upload is one complete exchange through the
// engine's HTTP client (libcurl), with TLS required for the login and the
// data (FTPS) and the certificate checked. Transfers run beside the frames:
// the screen goes on while a picture uploads, and the outcome comes later
// on the event thread.
//
// The account comes from the configuration (FTP_HOST, FTP_PORT, FTP_USER,
// FTP_PASSWORD); none ships. Without a host, user and password the upload
// is unavailable and says so through onError.

#include <functional>
#include <string>

namespace ftp {

struct Connection {
  std::string host, user, password;
  int port = 21;
  // True when host, user and password are set and the host is a plain host name.
  bool available() const;
};

// The settings of the configuration, each replaced by the given ones that are set.
Connection newConnection(const Connection& options = {});

struct TransferOptions {
  std::string localFile;   // full path
  std::string remoteFile;  // server path, e.g. "fbupload/abc.png"
  std::function<void(const std::string& path)> onSuccess;  // host followed by the remote file
  std::function<void(const std::string& error)> onError;
};

// Stores the local file on the server (STOR, image type); false when it could not start
// (onError has then been called, on a later frame).
bool upload(const Connection& c, const TransferOptions& o);

}  // namespace ftp
