// The letter maps' files ("map<N>.xml") are outside input read by the map
// screens: any bytes give a map whose eggs the screens can show (each egg's
// label one well-formed character, its place finite), or no map, never a
// crash; on the tablet class and on the phones alike.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "foundation/xml_loader.h"
#include "maps/map_file.h"
#include "modules/script/utf8.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    const XmlRecord table = xmlLoader::parseXML(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz");
    for (bool tablet : {false, true}) {
      const auto map = maps::MapFileFromTable(table, tablet);
      if (!map) continue;
      if (map->color.empty()) std::abort();
      for (const auto& egg : map->eggs)
        if (CodeToUTF8(egg.code) != egg.label || !std::isfinite(egg.x) || !std::isfinite(egg.y)) std::abort();
    }
  } catch (const XmlError&) {
  }
  return 0;
}
