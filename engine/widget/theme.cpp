#include "engine/widget/theme.h"

#include <map>

namespace engine {

namespace {
struct Themes {
  std::map<std::string, WidgetTheme> all;
  WidgetTheme current;
  Themes() {
    all["default"] = current;
    WidgetTheme z;
    z.name = "widget_theme_zozuzade";
    z.font = "Zozu Zade";
    z.fontSize = 24;
    z.labelColor = {0.39, 0.39, 0.39, 1};  // 636363
    z.labelOverColor = {0.39, 0.39, 0.39, 0.6};
    all[z.name] = z;
  }
};
Themes& themes() {
  static Themes t;
  return t;
}
}  // namespace

void registerTheme(const WidgetTheme& t) { themes().all[t.name] = t; }

bool setTheme(const std::string& name) {
  auto& t = themes();
  auto it = t.all.find(name);
  if (it == t.all.end()) return false;
  t.current = it->second;
  return true;
}

const WidgetTheme& theme() { return themes().current; }

}  // namespace engine
