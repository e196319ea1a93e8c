// Thai word cutting and tone-mark correction, side by side with libthai on
// the same texts:
// - the cutter as the app ships it (its dictionary the word clips of the
//   app's resource directory, assets/), and with a resource directory of
//   120 word clips, named in "words.xml" or not, per phrase, against
//   libthai's th_brk_find_breaks;
// - the same at 20, 80 and 320 characters, to show how the cost grows;
// - the cutter with libthai's own word list (its trie, read through
//   libdatrie) as its dictionary, against libthai at 9 to 5,000 characters;
//   before the timings the two cut the same texts and every word they cut
//   differently is reported (the cutter takes the longest word from each
//   start, libthai the cut of the fewest words over the whole text);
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
#include <datrie/trie.h>
#include <thai/thbrk.h>
#include <thai/thrend.h>
#include <thai/thwchar.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <memory>
#include <sstream>
#include <string>
#include <unordered_set>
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

// ------------------------------------------------- libthai's word list

// libthai's dictionary, the trie its word breaker reads, as UTF-8 words.
struct WordList {
  std::unordered_set<std::string> words;
  std::size_t longest = 0;  // bytes
};

const WordList& libthaiWords() {
  static const WordList list = [] {
    WordList l;
    std::unique_ptr<Trie, decltype(&trie_free)> trie(trie_new_from_file("/usr/share/libthai/thbrk.tri"), &trie_free);
    if (!trie) return l;
    TrieState* root = trie_root(trie.get());
    TrieIterator* it = trie_iterator_new(root);
    while (trie_iterator_next(it)) {
      AlphaChar* key = trie_iterator_get_key(it);
      std::string w;
      for (const AlphaChar* k = key; *k; ++k) w += CodeToUTF8(static_cast<long>(*k));
      free(key);
      l.longest = std::max(l.longest, w.size());
      l.words.insert(std::move(w));
    }
    trie_iterator_free(it);
    trie_state_free(root);
    return l;
  }();
  return list;
}

// The words of the cutter with libthai's word list as its dictionary.
std::vector<std::string> cutWithLibthaiWords(const std::string& text) {
  const WordList& l = libthaiWords();
  return thai_cut::wordCut(text, [&l](const std::string& w) { return l.words.count(w) > 0; }, l.longest).words;
}

// libthai's words of the text.
std::vector<std::string> libthaiCut(const std::string& text) {
  const std::vector<std::string> chars = Utf8Chars(text);
  const std::vector<thchar_t> in = tis(text);
  ThBrk* brk = th_brk_new(nullptr);
  std::vector<int> pos(chars.size() + 1);
  const int n = th_brk_find_breaks(brk, in.data(), pos.data(), pos.size());
  th_brk_delete(brk);
  std::vector<std::string> out;
  int from = 0;
  for (int k = 0; k <= n; ++k) {
    const int to = k < n ? pos[static_cast<std::size_t>(k)] : static_cast<int>(chars.size());
    std::string w;
    for (int c = from; c < to; ++c) w += chars[static_cast<std::size_t>(c)];
    if (!w.empty()) out.push_back(w);
    from = to;
  }
  return out;
}

// A cut's words as character spans [from, to), spaces left out (libthai
// keeps a space with the word before it, the cutter makes it a word).
std::set<std::pair<int, int>> spans(const std::vector<std::string>& words) {
  std::set<std::pair<int, int>> out;
  int at = 0;
  for (const auto& w : words) {
    const auto chars = Utf8Chars(w);
    int from = at, to = at + static_cast<int>(chars.size());
    while (from < to && chars[static_cast<std::size_t>(from - at)] == " ") ++from;
    while (to > from && chars[static_cast<std::size_t>(to - 1 - at)] == " ") --to;
    if (from < to) out.insert({from, to});
    at += static_cast<int>(chars.size());
  }
  return out;
}

// The texts both cut: the phrases, the words of the tone-mark benchmark
// run together, and the texts of the timed lengths.
std::vector<std::string> agreementTexts() {
  std::vector<std::string> out = kPhrases;
  std::string joined;
  for (const auto& w : words()) joined += w;
  out.push_back(joined);
  out.push_back(ofLength(5000));
  return out;
}

// Cuts the texts both ways and prints each word libthai cuts that the
// cutter does not (its text, libthai's words there and the cutter's).
void reportAgreement() {
  const WordList& l = libthaiWords();
  if (l.words.empty()) {
    std::printf("libthai's word list could not be read: no comparison of the cuts\n");
    return;
  }
  std::size_t total = 0, differing = 0;
  std::map<std::string, int> cases;  // "libthai | ours" -> times
  for (const auto& text : agreementTexts()) {
    const auto chars = Utf8Chars(text);
    const auto ours = spans(cutWithLibthaiWords(text)), theirs = spans(libthaiCut(text));
    auto piece = [&](int from, int to) {
      std::string s;
      for (int c = from; c < to; ++c) s += chars[static_cast<std::size_t>(c)];
      return s;
    };
    // Words of either side inside [from, to), joined by '|'.
    auto within = [&](const std::set<std::pair<int, int>>& cut, int from, int to) {
      std::string s;
      for (const auto& [a, b] : cut)
        if (a >= from && b <= to) {
          if (!s.empty()) s.push_back('|');
          s.append(piece(a, b));
        }
      return s;
    };
    total += theirs.size();
    // A stretch where the two cut differently runs from a boundary both
    // share to the next one both share.
    for (auto it = theirs.begin(); it != theirs.end();) {
      if (ours.count(*it)) {
        ++it;
        continue;
      }
      int from = it->first, to = it->second;
      auto end = it;
      while (end != theirs.end()) {
        bool shared = false;
        for (const auto& o : ours)
          if (o.second == end->second) shared = true;
        to = end->second;
        ++end;
        if (shared) break;
      }
      for (auto k = it; k != end; ++k) ++differing;
      ++cases[within(theirs, from, to) + "  (ours: " + within(ours, from, to) + ")"];
      it = end;
    }
  }
  std::printf("cuts of %zu texts with libthai's %zu words: %zu of libthai's %zu words cut otherwise by ours\n",
              agreementTexts().size(), l.words.size(), differing, total);
  for (const auto& [c, times] : cases) std::printf("  libthai: %s x%d\n", c.c_str(), times);
}

void BM_CutLength_LibthaiWords(benchmark::State& state) {
  const std::string text = ofLength(static_cast<int>(state.range(0)));
  const WordList& l = libthaiWords();
  const std::function<bool(const std::string&)> isWord = [&l](const std::string& w) { return l.words.count(w) > 0; };
  for (auto _ : state) benchmark::DoNotOptimize(thai_cut::wordCut(text, isWord, l.longest));
  perItem(state, 1);
}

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
BENCHMARK(BM_CutLength_LibthaiWords)->Arg(9)->Arg(80)->Arg(320)->Arg(1280)->Arg(5000);
BENCHMARK(BM_CutLength_Libthai)->Name("BM_CutLength_Libthai_Long")->Arg(9)->Arg(1280)->Arg(5000);
BENCHMARK(BM_ToneMarks_Fix);
BENCHMARK(BM_ToneMarks_Libthai);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  reportAgreement();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
