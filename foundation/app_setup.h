#pragma once
// What the app gives the engine at start-up: the font names its screens use
// (each mapped to an installed face), its widget theme and the name of its
// per-user folder. Every program's start-up calls RegisterAppWithEngine()
// before it makes any screen; the test harness does the same, so tests see
// the fonts and the theme the programs show.

#include <string_view>

// The library widgets' theme of the app: the brand font at 24 in grey
// 636363 where the widgets' options leave them out.
inline constexpr std::string_view APP_WIDGET_THEME = "widget_theme_zozuzade";
// The per-user folder of the documents directory ($XDG_DATA_HOME/<name>).
inline constexpr std::string_view APP_FOLDER_NAME = "thai-script";

// The app's named fonts: the brand Thai face, the decorative Thai face, the
// rounded Latin faces, the Lao face and the caption face of pictures.
void RegisterAppFonts();
// Registers APP_WIDGET_THEME (the entry chooses it with engine::setTheme).
void RegisterAppTheme();
// The fonts, the theme and APP_FOLDER_NAME as the engine's app name.
void RegisterAppWithEngine();
