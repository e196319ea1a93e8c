// Clip lengths are read from the files' own headers: any bytes give a length
// or nothing, never a crash nor a read past the end.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/audio/audio.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  engine::audio::clipLengthOfBytes(std::string(reinterpret_cast<const char*>(data), size));
  return 0;
}
