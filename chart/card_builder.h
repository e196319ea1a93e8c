#pragma once
// Builds a chart card from a record (the chart screen's createSymbolCard).

#include <memory>
#include <optional>
#include <string>

#include "chart/card.h"
#include "chart/chart_data.h"

namespace chart {

struct SymbolCardOptions {
  double width = 0, height = 0;
  const ChartRecord* data = nullptr;
  ChartKind kind = ChartKind::Consonants;
  int index = 0;  // the record's position, from 1
  std::string sheet = "images/cardsheet2.png";
  std::optional<int> displayMode;  // the mode the picture takes when loaded, instead of the saved one
  bool noImage = false;
  Language language = Language::English;
};

// The card's origin is its centre.
std::shared_ptr<ChartCard> createSymbolCard(const SymbolCardOptions& o);

// Loads the consonant picture: from the small sheet when 0.8 w is under
// 512 px, else from the large sheet holding its frame. Returns the sheet's
// image path used ("" when no sheet knows the consonant).
std::string loadCardImage(ChartCard& card, const std::string& symbol, std::optional<int> displayMode);

}  // namespace chart
