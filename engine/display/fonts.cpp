#include "engine/display/fonts.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <unordered_map>

#include "engine/backend/canvas.h"
#include "engine/display/line_break.h"
#include "engine/display/paths.h"

namespace engine::fonts {

namespace {

struct Table {
  // The platform's system fonts; callers register their own names.
  std::map<std::string, std::string> names{
      {kSystemFont, "Waree"},
      {kSystemFontBold, "Waree-Bold"},
  };
  std::string fallback = "Loma";
};

Table& table() {
  static Table t;
  return t;
}

std::string faceFile(const std::string& face) {
  if (face.empty()) return {};
  bool isFile = face.find('/') != std::string::npos || face.ends_with(".ttf") || face.ends_with(".otf") ||
                face.ends_with(".ttc");
  if (isFile) return resolvePath(face, BaseDir::Resource);
  return std::string(kTlwgDir) + face + ".ttf";
}

bool exists(const std::string& f) {
  std::error_code ec;
  return !f.empty() && std::filesystem::is_regular_file(f, ec);
}

}  // namespace

void registerFont(const std::string& name, const std::string& face) { table().names[name] = face; }
void setDefaultFont(const std::string& face) { table().fallback = face; }

std::string fontFile(const std::string& name) {
  const Table& t = table();
  auto it = t.names.find(name);
  std::string f = it != t.names.end() ? faceFile(it->second) : faceFile(name);
  if (exists(f)) return f;
  return faceFile(t.fallback);
}

std::vector<std::string> registeredNames() {
  std::vector<std::string> out;
  for (auto& [k, v] : table().names) out.push_back(k);
  return out;
}

std::vector<std::string> installedFaces() {
  std::vector<std::string> out;
  std::error_code ec;
  for (auto& e : std::filesystem::directory_iterator(kTlwgDir, ec))
    if (e.path().extension() == ".ttf") out.push_back(e.path().stem().string());
  std::sort(out.begin(), out.end());
  return out;
}

TTF_Font* open(const std::string& name, int sizePx) {
  ensureSdl();
  sizePx = std::clamp(sizePx, 1, 2048);
  std::string file = fontFile(name);
  // Fonts stay open for the whole run; the table is never destroyed, so no
  // font is closed after SDL_ttf during exit.
  static auto& cache = *new std::unordered_map<std::string, TTF_Font*>;
  std::string key = file + "#" + std::to_string(sizePx);
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  TTF_Font* f = TTF_OpenFont(file.c_str(), sizePx);
  if (!f) {
    std::fprintf(stderr, "font %s: %s\n", file.c_str(), TTF_GetError());
  } else {
    // Without the Thai script, tone marks collide with upper vowels.
    TTF_SetFontScriptName(f, "Thai");
    TTF_SetFontDirection(f, TTF_DIRECTION_LTR);
  }
  cache[key] = f;
  return f;
}

namespace {
// Thai letters and marks, or the positioned forms of the marks (U+F700..U+F71A).
bool holdsThai(const std::string& s) {
  for (std::size_t i = 0; i + 2 < s.size(); ++i) {
    auto a = static_cast<unsigned char>(s[i]), b = static_cast<unsigned char>(s[i + 1]);
    if (a == 0xE0 && (b == 0xB8 || b == 0xB9)) return true;  // U+0E00..U+0E7F
    if (a == 0xEF && b == 0x9C) return true;                 // U+F700..U+F73F
  }
  return false;
}
}  // namespace

namespace {
// Characters a line is drawn without a glyph for: line breaks, other
// controls and the invisible format characters (zero-width space, joiners).
bool drawsNothing(char32_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0) || (c >= 0x200B && c <= 0x200F); }

bool boldFace(const std::string& file) { return file.find("Bold") != std::string::npos; }

// Faces tried, in order, for text the named face has no glyph for: the
// default Thai face, then faces with the whole Latin range (letters with
// breves, carons and other marks used in romanised Thai).
std::vector<std::string> fallbackFaces(bool bold) {
  std::vector<std::string> out{table().fallback};
  if (bold) out.push_back(table().fallback + "-Bold");
  out.push_back(bold ? "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
                     : "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
  return out;
}
}  // namespace

bool providesAll(TTF_Font* font, const std::string& text) {
  if (!font) return false;
  for (char32_t c : text::toU32(text))
    if (!drawsNothing(c) && !TTF_GlyphIsProvided32(font, static_cast<Uint32>(c))) return false;
  return true;
}

TTF_Font* openFor(const std::string& name, int sizePx, const std::string& text) {
  TTF_Font* f = open(name, sizePx);
  if (!f) return f;
  if (holdsThai(text) && !TTF_GlyphIsProvided32(f, 0x0E01)) f = open(table().fallback, sizePx);
  if (providesAll(f, text)) return f;
  // A face that has every glyph of the text, so no letter shows as a box.
  for (const std::string& face : fallbackFaces(boldFace(fontFile(name)))) {
    if (!exists(faceFile(face))) continue;
    if (TTF_Font* g = open(face, sizePx); providesAll(g, text)) return g;
  }
  return f;
}

}  // namespace engine::fonts
