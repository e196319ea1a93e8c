/*
 * Builds a flag group from a language code, whose lower-case form picks both the picture file and
 * the caption.
 */
#include "ui/flag.h"

#include <array>
#include <utility>

#include "ui/common.h"

namespace ui {

std::string FlagCaption(const std::string& code) {
  static const std::array<std::pair<const char*, const char*>, 7> kCaptions = {{
      {"th", "ไทย"},
      {"en", "English"},
      {"jp", "Japanese"},
      {"kr", "Korean"},
      {"cn", "Chinese"},
      {"la", "Laos"},
      {"rn", "Random"},
  }};
  for (auto& [k, caption] : kCaptions)
    if (code == k) return caption;
  // An unknown code still yields a flag, with an empty caption.
  return "";
}

FlagPtr flag::New(const std::string& code, const FlagOptions& o) {
  std::string key = code;
  for (char& c : key)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  auto f = std::make_shared<Flag>();
  f->key = key;
  f->image = Picture("images/flags/" + key + ".png", 120, 112, 0, 0);
  f->insert(f->image);
  auto t = engine::Text::make(FlagCaption(key), o.font, o.fontSize);
  t->setFillColor(Hex(o.fontColor));
  // Centred across the picture, its middle on the picture's bottom edge.
  t->setPosition(f->image->width() / 2, f->image->height());
  f->insert(t);
  f->text = t;
  f->setAnchorChildren(true);
  return f;
}

}  // namespace ui
