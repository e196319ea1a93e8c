#include "maps/map_file.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "modules/script/utf8.h"

namespace maps {

namespace {

std::optional<double> numberOf(const XmlRecord& r, std::string_view key) {
  auto t = r.text(key);
  if (!t || t->empty()) return std::nullopt;
  char* end = nullptr;
  const double v = std::strtod(t->c_str(), &end);
  if (end == t->c_str() || *end != '\0' || !std::isfinite(v)) return std::nullopt;
  return v;
}

// An unlock step: a whole number that an int holds.
std::optional<int> stepOf(const XmlRecord& r) {
  auto v = numberOf(r, "id");
  if (!v || *v != std::floor(*v) || *v < std::numeric_limits<int>::min() || *v > std::numeric_limits<int>::max())
    return std::nullopt;
  return static_cast<int>(*v);
}

}  // namespace

std::optional<MapFile> MapFileFromTable(const XmlRecord& doc, bool tablet) {
  MapFile f;
  f.color = doc.textOr("color", "");
  if (f.color.empty()) return std::nullopt;
  // A single egg comes back as no list and so as no egg, as the maps have always read it.
  if (!doc.isList("egg")) return f;
  for (const auto* e : doc.all("egg")) {
    EggEntry s;
    s.label = e->textOr("label", "");
    const LetterCode code = CodeFromUTF8(s.label).value_or(-1);
    const bool letter = code >= 0 && CodeToUTF8(code) == s.label;  // one well-formed character
    auto id = stepOf(*e);
    auto x = numberOf(*e, "x"), y = numberOf(*e, "y");
    if (!letter || !id || !x || !y) continue;  // an egg without its letter or place cannot be shown
    s.code = code;
    s.id = *id;
    if (tablet) {
      s.x = numberOf(*e, "x2").value_or(*x);
      s.y = numberOf(*e, "y2").value_or(*y) + 84;
    } else {
      s.x = *x, s.y = *y;
    }
    f.eggs.push_back(std::move(s));
  }
  return f;
}

}  // namespace maps
