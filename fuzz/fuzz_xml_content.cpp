// The letters' stroke data ("data/<code point>.xml") is outside input read
// by the writing game, the galleries and the start-up: any bytes give the
// letter's data, or a refusal (a malformed or too deeply nested file, a
// letter without its pencil or checkpoints), never a crash. Deep inputs
// matter here: the fuzz step runs this target with a large -max_len.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "foundation/xml_loader.h"
#include "modules/script/letter_data.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    const XmlRecord table = xmlLoader::parseXML(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz");
    const LetterData d = LetterDataFromTable(table);
    if (d.pencils.empty() || d.sensors.empty()) std::abort();  // refused, not returned
  } catch (const XmlError&) {
  }
  return 0;
}
