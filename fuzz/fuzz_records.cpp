// The record files of the documents directory are outside input: any bytes
// either read as a record or as nothing, and a record read writes back to a
// text that reads again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "foundation/records.h"

namespace {
template <class R>
void roundTrip(const std::string& text) {
  auto r = records::fromJsonText<R>(text);
  if (!r) return;
  if (!records::fromJsonText<R>(records::toJsonText(*r))) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  roundTrip<SettingsRecord>(text);
  roundTrip<PlayerRecord>(text);
  roundTrip<LetterRecord>(text);
  roundTrip<MinigameRecord>(text);
  return 0;
}
