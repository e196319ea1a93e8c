// Stroke text from a stored record is outside input: the reader must take
// any bytes without failing, and what it reads must write back to a text
// that reads the same drawing again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "modules/script/stroke.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  for (bool shift : {false, true}) {
    const Drawing d = GetLinePointsFromString(text, shift);
    const Drawing again = GetLinePointsFromString(ExtractWriteDataFromPencils(d));
    if (again.size() != d.size()) std::abort();
    for (std::size_t i = 0; i < d.size(); ++i)
      if (again[i].size() != d[i].size()) std::abort();
  }
  return 0;
}
