// The configuration file and the environment's overrides: any bytes give a
// configuration whose numbers lie in their ranges and whose addresses are
// allowed, with warnings for the rest; never a crash.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "foundation/config.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  ConfigReport report;
  // The bytes as the file, and (up to its first line break) as every variable's value.
  const std::string value = text.substr(0, text.find('\n'));
  AppConfig c = ParseConfig(text, [&](const std::string&) { return std::optional<std::string>(value); }, &report);
  if (c.DEFAULT_DISPLAY_MODE < 1 || c.DEFAULT_DISPLAY_MODE > 3) std::abort();
  if (c.ONLINE_TEST_PORT < 1 || c.ONLINE_TEST_PORT > 65535) std::abort();
  if (c.GUARD_SEC < 0 || c.AD_COOLDOWN_SEC < 0 || c.MINIGAME_TIMEOUT < 1) std::abort();
  for (const std::string* url : {&c.SERVER_URL, &c.FANPAGE_URL, &c.FANPAGE_URL_SHORT, &c.APP_STORE_URL,
                                 &c.GOOGLE_PLAY_URL, &c.ONLINE_TEST_URL, &c.TTS_URL, &c.STORE_HOST_ANDROID,
                                 &c.STORE_HOST_APPLE})
    if (!IsAllowedServiceAddress(*url)) std::abort();
  return 0;
}
