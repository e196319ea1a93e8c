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
// The per-user folders of the documents directory ($XDG_DATA_HOME/<name>):
// the game's, and the chart's own. Each program keeps its records apart:
// both call their settings "settings.json", and number the languages the
// other way round (the game 1 Thai, 2 English; the chart 1 English, 2 Thai).
inline constexpr std::string_view APP_FOLDER_NAME = "thai-script";
inline constexpr std::string_view CHART_FOLDER_NAME = "thai-script-chart";

// The app's named fonts: the brand Thai face, the decorative Thai face, the
// rounded Latin faces, the Lao face and the caption face of pictures.
void RegisterAppFonts();
// Registers APP_WIDGET_THEME (the entry chooses it with engine::setTheme).
void RegisterAppTheme();
// The fonts, the theme and the program's folder as the engine's app name.
void RegisterAppWithEngine(std::string_view folder = APP_FOLDER_NAME);

// The chart kept its "settings.json" in the game's folder until it had one
// of its own. At the chart's start, once: a "settings.json" there that the
// chart wrote (it holds the launch count "opened") goes into the chart's
// folder; it is moved when the game keeps nothing there, and copied when
// the game keeps its records there too (the game's file stays as it was).
// Nothing is written over and nothing removed that was not first written
// in full; a mark in the chart's folder ("records-moved.json") keeps it to
// one time. Nothing when the documents directory is set
// ($APP_DOCUMENTS_DIR, or by the program). True when a file was moved or
// copied.
bool MoveChartRecordsToItsFolder();
