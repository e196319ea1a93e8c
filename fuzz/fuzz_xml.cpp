// Resource XML is parsed into the simplified table: any bytes either give a
// table or an XmlError, never a crash; every field of a table can be walked.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "foundation/xml_loader.h"

namespace {
std::size_t walk(const XmlRecord& r, int depth) {
  std::size_t n = r.textFields().size();
  if (depth > 64) return n;
  for (const auto& tag : r.childTags()) {
    if (r.isList(tag) != (r.field(tag)->size() > 1)) __builtin_trap();
    for (const XmlRecord* c : r.all(tag)) n += walk(*c, depth + 1);
  }
  return n;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    XmlRecord r = xmlLoader::parseXML(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz");
    walk(r, 0);
  } catch (const XmlError&) {
  }
  return 0;
}
