#pragma once
// A resource directory of its own for tests of pieces that show letters'
// animated pictures: letter data and a four-frame picture for ก (3585),
// data without a picture for ข (3586), and a speech module that records what
// it was asked to say and finishes each clip when the test says so.

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "engine/io/files.h"
#include "foundation/hooks/speech.h"
#include "modules/common/sprite_helper.h"
#include "tests/modules/png.h"
#include "tests/support/harness.h"

struct RecordingSpeech : SpeechService {
  std::vector<std::string> said;
  std::vector<std::function<void()>> pending;
  void sayLetter(const std::string& ch, std::function<void()> done, bool) override {
    said.push_back("letter " + ch), pending.push_back(std::move(done));
  }
  void sayVowel(const std::variant<int, std::string>& v, std::function<void()> done, bool) override {
    said.push_back("vowel " + (std::holds_alternative<int>(v) ? std::to_string(std::get<int>(v)) : std::get<1>(v)));
    pending.push_back(std::move(done));
  }
  void sayWord(const std::string& t, std::function<void()> done, bool) override {
    said.push_back("word " + t), pending.push_back(std::move(done));
  }
  void pronounceLetter(const std::string& ch, std::function<void()> done) override {
    said.push_back("pronounce " + ch), pending.push_back(std::move(done));
  }
  bool isSpeaking() const override { return !pending.empty(); }
  // Ends every clip said so far.
  void finishAll() {
    auto p = std::move(pending);
    pending.clear();
    for (auto& f : p)
      if (f) f();
  }
};

struct LetterResources {
  std::filesystem::path res = testing_support::makeTempDir("letter-res");
  explicit LetterResources(const std::string& spelling3585 = "kor kai") {
    engine::io::setResourceDir(res);
    test_png::write(res / "sprites/3585.png", 40, 10);
    writeData(3585, "time='400' loopCount='1' startFrame='1' stopFrame='4' loop='0'", "กอ", spelling3585);
    writeData(3586, "", "ขอ", "");
  }
  ~LetterResources() {
    spriteHelper::registry().clear();
    engine::io::setResourceDir({});
    std::filesystem::remove_all(res);
  }
  void writeData(int code, const std::string& attrs, const std::string& pronoun, const std::string& spelling) {
    std::filesystem::create_directories(res / "data");
    std::ofstream f(res / "data" / (std::to_string(code) + ".xml"));
    f << "<letter id='" << code << "' label='x' pronoun='" << pronoun << "' ";
    if (!spelling.empty()) f << "spelling='" << spelling << "' ";
    f << attrs << "><pencil x='1' y='1'/><sensor x='1' y='1'/></letter>";
  }
  void write(const std::string& rel, const std::string& text) {
    std::filesystem::create_directories((res / rel).parent_path());
    std::ofstream(res / rel) << text;
  }
};
