// Thai word cutting and tone-mark correction, side by side with libthai on
// the same texts:
// - the cutter as the app ships it (its dictionary the word clips of the
//   app's resource directory, assets/), and with a resource directory of
//   120 word clips, named in "words.xml" or not, per phrase, against
//   libthai's th_brk_find_breaks;
// - the same at 20, 80 and 320 characters, to show how the cost grows;
// - FixThaiFloatVowel per word, against libthai's th_render_text_win.
// libthai reads TIS-620; its texts are converted once, outside the timing.
//
//   cmake --build build --target thai_bench && build/bench/thai_bench
//
// Targets: faster than libthai, and growth in proportion to the length, for
// the cutter as shipped and for the correction. As shipped every clip is a
// key word of "words.xml", so candidates are looked up by text and none is
// longer than the longest word. With clips of texts the app does not know
// (WordClips) every run of clusters from every start is a candidate that
// costs a SHA-1, and the cost grows with the square of the length.

#include <benchmark/benchmark.h>
#include <thai/thbrk.h>
#include <thai/thrend.h>
#include <thai/thwchar.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/io/codec.h"
#include "engine/io/files.h"
#include "modules/script/thai_cut.h"
#include "modules/script/thai_validation.h"
#include "modules/script/utf8.h"

namespace fs = std::filesystem;

namespace {

// Short phrases of the kind the app reads out: letter names, card words,
// a child's sentences (4 to 20 characters).
const std::vector<std::string> kPhrases = {
    "กอ ไก่",          "ขอ ไข่",         "ฆอ ระฆัง",          "ฐาน",
    "แมวกินปลา",       "ฉันรักเมืองไทย",  "โรงเรียนของเรา",     "สวัสดีครับคุณครู",
    "น้ำตาลทรายแดง",   "พระอาทิตย์ขึ้น",  "ไปเที่ยวทะเลกันเถอะ", "เด็กๆเล่นฟุตบอล",
};

// Words with every kind of mark placement (plain consonants, ascenders,
// upper and below vowels, sara am, thanthakhat).
const char* kWords =
    "ไก่ ไข่ แม่ พ่อ น้อง พี่ ข้าว น้ำ บ้าน ช้าง ม้า ห้า เก้า ร้อน เสื้อ กล้วย ส้ม มะม่วง ต้นไม้ ดอกไม้ "
    "ปี่ ฝ้าย ป้า ปู่ ปิ้ง ปั้น ฝั่ง ฟื้น ป้าย ฟ้อง ปุ๋ย ฝุ่น ป่วย ปั๊ม ปิ่นโต ที่ นี่ ชื่อ เพื่อน เรื่อง "
    "คิ้ว ทิ้ง กิ่ง ชั้น นั่ง ผู้ รู้ ตุ๊กตา ค่ำ ซ้ำ การ์ตูน ศัพท์ จันทร์ ยักษ์ สัตว์ เด็ก เป็น แล้ว ไม่ ใหม่ "
    "เปลี่ยน เดี๋ยว เลี้ยง ผู้หญิง ญาติ กตัญญู ต้อง ได้ ให้ ว่า ก๋วยเตี๋ยว ต้มยำ น้ำปลา ไอศกรีม กาแฟ "
    "แมว ปลา กิน นก ดี ลิง ไทย เมือง รัก ฉัน เรา ของ ครู ครับ คุณ ทะเล เที่ยว ไป กัน เถอะ เล่น ฟุตบอล";

std::vector<std::string> words() {
  std::istringstream in(kWords);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

std::vector<thchar_t> tis(const std::string& text) {
  std::vector<thchar_t> out;
  for (const auto& c : Utf8Chars(text)) out.push_back(th_uni2tis(static_cast<thwchar_t>(*CodeFromUTF8(c))));
  out.push_back(0);
  return out;
}

// A text of n characters: the phrases one after another, cut at n.
std::string ofLength(int n) {
  std::string s;
  while (GetLength(s) < n)
    for (const auto& p : kPhrases) s += p;
  return SubToIndex(s, n);
}

// A resource directory whose word clips are the words above (empty files
// named as the app names them); listed: with a "words.xml" naming them.
fs::path wordClipDir(bool listed) {
  const fs::path d = fs::temp_directory_path() / (listed ? "thai-bench-res-listed" : "thai-bench-res");
  fs::remove_all(d);
  fs::create_directories(d / "modules/voices/words");
  std::ofstream xml;
  if (listed) xml.open(d / "words.xml"), xml << "<words>\n";
  for (const auto& w : words()) {
    std::ofstream(d / thai_cut::wordClipPath(w));
    if (listed) xml << "  <word text=\"" << w << "\"/>\n";
  }
  if (listed) xml << "</words>\n";
  return d;
}

// The resource directory of the app as it ships.
fs::path shipped() { return APP_ASSETS_DIR; }

void perItem(benchmark::State& state, std::size_t items) {
  state.counters["per_item"] =
      benchmark::Counter(static_cast<double>(state.iterations() * items),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// ---------------------------------------------------------------- cutting

void cutAll(benchmark::State& state, const std::vector<std::string>& texts) {
  const thai_cut::ThaiCut cutter = thai_cut::newThaiCut();
  for (auto _ : state)
    for (const auto& t : texts) benchmark::DoNotOptimize(cutter.wordCut(t));
  perItem(state, texts.size());
}

void BM_CutPhrase_Shipped(benchmark::State& state) {
  engine::io::setResourceDir(shipped());
  cutAll(state, kPhrases);
  engine::io::setResourceDir({});
}

void BM_CutPhrase_WordClips(benchmark::State& state) {
  engine::io::setResourceDir(wordClipDir(false));
  cutAll(state, kPhrases);
  engine::io::setResourceDir({});
}

void BM_CutPhrase_WordClipsListed(benchmark::State& state) {
  engine::io::setResourceDir(wordClipDir(true));
  cutAll(state, kPhrases);
  engine::io::setResourceDir({});
}

void breakAll(benchmark::State& state, const std::vector<std::string>& texts) {
  std::vector<std::vector<thchar_t>> in;
  for (const auto& t : texts) in.push_back(tis(t));
  ThBrk* brk = th_brk_new(nullptr);
  std::vector<int> pos(4096);
  for (auto _ : state)
    for (const auto& t : in) benchmark::DoNotOptimize(th_brk_find_breaks(brk, t.data(), pos.data(), pos.size()));
  th_brk_delete(brk);
  perItem(state, texts.size());
}

void BM_CutPhrase_Libthai(benchmark::State& state) { breakAll(state, kPhrases); }

void BM_CutLength_Shipped(benchmark::State& state) {
  engine::io::setResourceDir(shipped());
  cutAll(state, {ofLength(static_cast<int>(state.range(0)))});
  engine::io::setResourceDir({});
}

void BM_CutLength_WordClips(benchmark::State& state) {
  engine::io::setResourceDir(wordClipDir(false));
  cutAll(state, {ofLength(static_cast<int>(state.range(0)))});
  engine::io::setResourceDir({});
}

void BM_CutLength_WordClipsListed(benchmark::State& state) {
  engine::io::setResourceDir(wordClipDir(true));
  cutAll(state, {ofLength(static_cast<int>(state.range(0)))});
  engine::io::setResourceDir({});
}

void BM_CutLength_Libthai(benchmark::State& state) { breakAll(state, {ofLength(static_cast<int>(state.range(0)))}); }

// ---------------------------------------------------------------- tone marks

void BM_ToneMarks_Fix(benchmark::State& state) {
  const auto ws = words();
  for (auto _ : state)
    for (const auto& w : ws) benchmark::DoNotOptimize(FixThaiFloatVowel(w));
  perItem(state, ws.size());
}

void BM_ToneMarks_Libthai(benchmark::State& state) {
  std::vector<std::vector<thchar_t>> in;
  for (const auto& w : words()) in.push_back(tis(w));
  std::vector<thglyph_t> out(256);
  for (auto _ : state)
    for (const auto& w : in) benchmark::DoNotOptimize(th_render_text_win(w.data(), out.data(), out.size(), 0));
  perItem(state, in.size());
}

}  // namespace

BENCHMARK(BM_CutPhrase_Shipped);
BENCHMARK(BM_CutPhrase_WordClips);
BENCHMARK(BM_CutPhrase_WordClipsListed);
BENCHMARK(BM_CutPhrase_Libthai);
BENCHMARK(BM_CutLength_Shipped)->Arg(20)->Arg(80)->Arg(320);
BENCHMARK(BM_CutLength_WordClips)->Arg(20)->Arg(80)->Arg(320);
BENCHMARK(BM_CutLength_WordClipsListed)->Arg(20)->Arg(80)->Arg(320);
BENCHMARK(BM_CutLength_Libthai)->Arg(20)->Arg(80)->Arg(320);
BENCHMARK(BM_ToneMarks_Fix);
BENCHMARK(BM_ToneMarks_Libthai);

BENCHMARK_MAIN();
