/*
 * Holds registered themes by name and the chosen one as a separate copy, so registering a name
 * again changes what theme() returns only after the next setTheme().
 */
#include "engine/widget/theme.h"

#include <map>

namespace engine {

namespace {
struct Themes {
  std::map<std::string, WidgetTheme> all;
  WidgetTheme current;
  Themes() { all["default"] = current; }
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
