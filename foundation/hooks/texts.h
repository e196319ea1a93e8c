#pragma once
// On-screen text that may hold Thai: the Thai text object installs its maker;
// unset, texts are plain.

#include <functional>
#include <memory>
#include <string>

namespace engine {
class Text;
}  // namespace engine

namespace hooks {

// Installed by the Thai text object (InstallThaiTextHook).
struct Texts {
  // Makes on-screen text that may hold Thai (text, font, size); the Thai
  // text object installs itself here (InstallThaiTextHook). Unset: plain text.
  std::function<std::shared_ptr<engine::Text>(const std::string&, const std::string&, double)> newThaiText;
};
Texts& texts();

}  // namespace hooks

// Text that may hold Thai through hooks::texts().newThaiText, or a plain text.
std::shared_ptr<engine::Text> NewText(const std::string& text, const std::string& font, double size);
