#pragma once
// The unhandled-error handler: an error that escapes a screen stops the
// kit's animations, shows a red dialog with its text, and once the dialogs
// are closed (or when errors pile up past three) leaves the app 33 ms later
// on a plain timer. The collected messages go to the app server's error
// report only while REPORT_ERROR is on (off by default), and the report
// carries no secret and no personal data (ScrubReport).

#include <string>

namespace shell {

// The runtime's unhandled-error listener; returns true (handled).
bool OnUnhandledError(const std::string& message);
// The message with the configuration's secrets and the social network's
// access token taken out (each becomes "(hidden)"): what the error line on
// stderr and the red dialog show.
std::string ScrubSecrets(const std::string& message);
// The message with the configuration's secrets, the documents and home
// directories and the player's name taken out, at most 4000 bytes.
std::string ScrubReport(const std::string& message);

}  // namespace shell
