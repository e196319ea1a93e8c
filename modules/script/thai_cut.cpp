#include "modules/script/thai_cut.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <unordered_set>

#include "engine/io/codec.h"
#include "engine/io/files.h"
#include "foundation/xml_loader.h"
#include "modules/script/thai_validation.h"
#include "modules/script/utf8.h"

namespace thai_cut {

namespace {

// The clusters of a text as byte offsets into its characters joined (the
// text itself unless it has bytes that start no character, which the
// iterator passes over): cluster k is chars[at[k], at[k + 1]); markers[k]
// is the 1-based character position after it.
struct Bounds {
  std::string_view chars;
  std::vector<std::size_t> at;
  std::vector<int> markers;
  std::size_t size() const { return markers.size(); }
  std::string_view cluster(std::size_t k) const { return chars.substr(at[k], at[k + 1] - at[k]); }
  // Characters of clusters [from, to].
  int length(std::size_t from, std::size_t to) const { return markers[to] - (from == 0 ? 1 : markers[from - 1]); }
};

Bounds clusterBounds(std::string_view text, std::string& joined) {
  Bounds b;
  b.at.reserve(text.size() / 3 + 2);  // a Thai character takes 3 bytes
  b.markers.reserve(text.size() / 3 + 1);
  b.at.push_back(0);
  Utf8Iterator it(text);
  std::size_t end = 0;  // where the previous character ended
  bool gaps = false;
  int count = 0;  // characters so far
  while (const auto c = it.next()) {
    const auto start = static_cast<std::size_t>(c->data() - text.data());
    if (!gaps && start != end) {
      gaps = true;
      joined.assign(text.substr(0, end));
    }
    if (count > 0 && IsIndependentChar(*c)) {
      b.at.push_back(gaps ? joined.size() : start);
      b.markers.push_back(count + 1);
    }
    if (gaps) joined += *c;
    end = start + c->size();
    ++count;
  }
  b.chars = gaps ? std::string_view(joined) : text.substr(0, end);
  b.at.push_back(b.chars.size());
  b.markers.push_back(count + 1);
  return b;
}

}  // namespace

Split wordSplit(std::string_view text) {
  std::string joined;
  const Bounds b = clusterBounds(text, joined);
  Split out;
  out.markers = b.markers;
  out.clusters.reserve(b.size());
  for (std::size_t k = 0; k < b.size(); ++k) out.clusters.emplace_back(b.cluster(k));
  return out;
}

namespace {

// Cuts the text taking from each start the longest dictionary run of
// clusters. When the cluster after a match is a lone following vowel (one
// character, not a leading one), that vowel most likely belongs with the
// match's last cluster to a word of its own, so the match falls back to the
// previous, shorter one when that one is longer than one character. Runs
// longer than `longest` bytes are not asked.
template <class IsWord>
Cut cutBy(std::string_view text, IsWord&& isWord, std::size_t longest) {
  std::string joined;
  const Bounds b = clusterBounds(text, joined);
  const std::size_t n = b.size();
  Cut out;
  out.words.reserve(n);
  out.markers.reserve(n);
  std::size_t i = 0;
  while (i < n) {
    std::optional<std::size_t> best, previous;  // the last cluster of the match
    for (std::size_t j = i; j < n; ++j) {
      const std::size_t bytes = b.at[j + 1] - b.at[i];
      if (bytes > longest) break;  // no word is that long
      if (!isWord(b.chars.substr(b.at[i], bytes))) continue;
      if (best) previous = best;
      best = j;
      if (j + 1 < n && b.length(j + 1, j + 1) < 2 && !IsLeadingChar(b.cluster(j + 1)) && previous &&
          b.length(i, *previous) > 1) {
        best = previous;
      }
    }
    if (!best) {
      out.words.emplace_back(b.cluster(i));
      out.markers.push_back(b.markers[i]);
      ++i;
      continue;
    }
    out.words.emplace_back(b.chars.substr(b.at[i], b.at[*best + 1] - b.at[i]));
    if (out.markers.empty()) {
      out.beforeLastFoundWordIndex.reset();
    } else {
      out.beforeLastFoundWordIndex = out.markers.back();
    }
    out.markers.push_back(b.markers[*best]);
    out.lastFoundWordIndex = b.markers[*best];
    i = *best + 1;
  }
  return out;
}

}  // namespace

Cut wordCut(std::string_view text, const std::function<bool(const std::string&)>& isWord) {
  return wordCut(text, isWord, std::string::npos);
}

Cut wordCut(std::string_view text, const std::function<bool(const std::string&)>& isWord, std::size_t longest) {
  if (!isWord) {
    // No dictionary: every cluster is a word of its own.
    Split split = wordSplit(text);
    Cut out;
    out.words = std::move(split.clusters);
    out.markers = std::move(split.markers);
    return out;
  }
  return cutBy(text, [&isWord](std::string_view w) { return isWord(std::string(w)); }, longest);
}

std::vector<std::string> wordExplode(std::string_view text) { return Utf8Chars(text); }

std::string wordClipPath(std::string_view text) {
  return "modules/voices/words/" + engine::io::sha1Hex(text) + ".mp3";
}

namespace {

struct DigestHash {
  std::size_t operator()(const engine::io::Sha1Digest& d) const {
    std::size_t h;
    std::memcpy(&h, d.data(), sizeof h);
    return h;
  }
};

// The digest a clip's file name spells: 40 lower-case hex digits and ".mp3".
std::optional<engine::io::Sha1Digest> clipDigest(const std::string& name) {
  if (name.size() != 44 || name.compare(40, 4, ".mp3") != 0) return std::nullopt;
  auto nibble = [](char c) { return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1; };
  engine::io::Sha1Digest d;
  for (std::size_t i = 0; i < d.size(); ++i) {
    const int hi = nibble(name[2 * i]), lo = nibble(name[2 * i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    d[i] = static_cast<unsigned char>(hi << 4 | lo);
  }
  return d;
}

// The word clips of the resource directory. The folder is read when first
// asked, and again only when the resource directory changes (tests): the
// resources do not change while the app runs.
//
// The clips are named by the SHA-1 of their text. The texts the app records
// are the key words of "words.xml"; each is hashed once here. When every clip
// is one of them, a candidate is looked up by its text and no candidate is
// longer than the longest of them, so a cut costs in proportion to its
// length. A clip of some other text leaves only its digest: then every
// candidate is hashed and none can be ruled out by its length.
class WordClips {
 public:
  static const WordClips& current() {
    static WordClips clips;
    auto dir = engine::io::resourceDir();
    if (!clips.read_ || dir.native() != clips.dir_.native()) clips.read(std::move(dir));
    return clips;
  }
  bool empty() const { return digests_.empty(); }
  bool has(std::string_view text) const {
    if (digests_.empty() || text.size() > longest_) return false;
    if (byText_) {
      const auto& same = byBytes_[text.size()];
      return std::binary_search(same.begin(), same.end(), text);
    }
    const auto d = engine::io::sha1Digest(text);
    return d && digests_.count(*d) > 0;
  }
  // The bytes of the longest word (npos when not known).
  std::size_t longest() const { return longest_; }

 private:
  void read(std::filesystem::path dir) {
    dir_ = std::move(dir);
    read_ = true;
    digests_.clear();
    byBytes_.clear();
    byText_ = false;
    longest_ = std::string::npos;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(dir_ / kWordClips, ec), end; !ec && it != end; it.increment(ec)) {
      std::error_code e;
      if (!it->exists(e)) continue;  // a dangling link is no file
      if (const auto d = clipDigest(it->path().filename().string())) digests_.insert(*d);
    }
    if (digests_.empty()) return;
    std::unordered_set<engine::io::Sha1Digest, DigestHash> named;
    std::size_t longest = 0;
    if (const auto doc = xmlLoader::tryLoadXML("words.xml")) {
      for (const XmlRecord* r : doc->all("word")) {
        const auto t = r->text("text");
        if (!t || t->empty()) continue;
        const auto d = engine::io::sha1Digest(*t);
        if (!d || digests_.count(*d) == 0) continue;
        named.insert(*d);
        if (byBytes_.size() <= t->size()) byBytes_.resize(t->size() + 1);
        byBytes_[t->size()].push_back(*t);
        longest = std::max(longest, t->size());
      }
    }
    byText_ = named.size() == digests_.size();
    if (!byText_) return;
    longest_ = longest;
    for (auto& same : byBytes_) {
      std::sort(same.begin(), same.end());
      same.erase(std::unique(same.begin(), same.end()), same.end());
    }
  }
  static constexpr const char* kWordClips = "modules/voices/words";
  std::filesystem::path dir_;
  bool read_ = false;
  std::unordered_set<engine::io::Sha1Digest, DigestHash> digests_;
  // The key words with clips by their length in bytes, each list sorted.
  std::vector<std::vector<std::string>> byBytes_;
  bool byText_ = false;
  std::size_t longest_ = std::string::npos;
};

}  // namespace

ThaiCut::ThaiCut() : clipIndex_(true) {}

std::optional<std::string> ThaiCut::isSoundExist(std::string_view text) const {
  if (clipIndex_) {
    if (WordClips::current().has(text)) return wordClipPath(text);
    return std::nullopt;
  }
  std::string path = wordClipPath(text);
  if (exists_ && exists_(path)) return path;
  return std::nullopt;
}

Cut ThaiCut::wordCut(std::string_view text) const {
  if (clipIndex_) {
    const WordClips& clips = WordClips::current();
    if (clips.empty()) return thai_cut::wordCut(text, {});
    return cutBy(text, [&clips](std::string_view t) { return clips.has(t); }, clips.longest());
  }
  return thai_cut::wordCut(text, [this](const std::string& t) { return isSoundExist(t).has_value(); });
}

ThaiCut newThaiCut() { return ThaiCut(); }

}  // namespace thai_cut
