#pragma once
// Named fonts. Callers name fonts by names of their own, registered at
// start-up; a table maps each name to an installed face. Unknown names take
// the default face. A name may also be a font file (absolute, or in the
// resource dir) or a TLWG face name ("Loma").
//
// Every font is opened with the Thai script and left-to-right direction set,
// so HarfBuzz places Thai tone marks and vowels.

#include <string>
#include <vector>

typedef struct _TTF_Font TTF_Font;

namespace engine::fonts {

// Directory of the TLWG faces.
inline constexpr const char* kTlwgDir = "/usr/share/fonts/truetype/tlwg/";
// Names for the platform's plain and bold system fonts.
inline constexpr const char* kSystemFont = "native.systemFont";
inline constexpr const char* kSystemFontBold = "native.systemFontBold";

// Maps name to a face: a TLWG face name ("Loma", "Waree-Bold") or a file path.
void registerFont(const std::string& name, const std::string& face);
// The face for names not in the table.
void setDefaultFont(const std::string& face);
// The font file a name resolves to.
std::string fontFile(const std::string& name);
// Names in the table, and the faces installed in the TLWG directory.
std::vector<std::string> registeredNames();
std::vector<std::string> installedFaces();

// Whether font has a glyph for every character of the UTF-8 text that
// draws one (line breaks and zero-width characters aside).
bool providesAll(TTF_Font* font, const std::string& text);
// The font for name at size pixels (em size), opened once and kept; null when
// no face can be opened.
TTF_Font* open(const std::string& name, int sizePx);
// The named font for drawing text: when the text holds Thai letters and the
// named face has none (a Latin face), the default Thai face instead, so Thai
// never shows as empty boxes; and when the face lacks a glyph of the text
// (a Latin letter with a breve in a Thai face), the first of the default
// face and a wide Latin face that has them all.
TTF_Font* openFor(const std::string& name, int sizePx, const std::string& text);

}  // namespace engine::fonts
