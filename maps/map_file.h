#pragma once
// A letter map's file "map<N>.xml", read into what the map screens show: the
// colour of its open eggs and its eggs, each with its unlock step `id`, the
// letter `label` and its centre on the phone classes (x, y) and on the tablet
// class (x2, y2, each falling back to x and y; 84 is added to the tablet's
// y). The file is a resource, and so outside input: an egg the screens could
// not show is left out.

#include <optional>
#include <string>
#include <vector>

#include "foundation/values.h"
#include "foundation/xml_loader.h"

namespace maps {

struct EggEntry {
  int id = 0;          // unlock step
  std::string label;   // the letter
  LetterCode code = 0;       // its code point
  double x = 0, y = 0; // centre for the present screen class
};

struct MapFile {
  std::string color;
  std::vector<EggEntry> eggs;
};

// The map of a file's table for the tablet class or the phone classes;
// nothing without a root colour. An egg is kept when its label is one
// well-formed character (of the basic plane), its id a whole number that an
// int holds and its x and y finite numbers (x2 and y2 fall back to them when
// they are not).
std::optional<MapFile> MapFileFromTable(const XmlRecord& doc, bool tablet);

}  // namespace maps
