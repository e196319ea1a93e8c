#include "modules/thai_cut.h"

#include <cstring>
#include <filesystem>
#include <unordered_set>

#include "engine/io/codec.h"
#include "engine/io/files.h"
#include "modules/thai_validation.h"
#include "modules/utf8.h"

namespace thai_cut {

Split wordSplit(std::string_view text) {
  Split out;
  Utf8Iterator it(text);
  auto c = it.next();
  if (!c) {
    out.clusters.emplace_back();
    out.markers.push_back(1);
    return out;
  }
  std::string cluster(*c);
  int count = 1;  // characters so far
  while ((c = it.next())) {
    if (IsIndependentChar(*c)) {
      out.clusters.push_back(std::move(cluster));
      out.markers.push_back(count + 1);
      cluster.assign(*c);
    } else {
      cluster += *c;
    }
    ++count;
  }
  out.clusters.push_back(std::move(cluster));
  out.markers.push_back(count + 1);
  return out;
}

namespace {

struct Match {
  std::string text;
  std::size_t end;  // index of the last cluster of the match
};

// The longest dictionary run of clusters from s. When the cluster after a
// match is a lone following vowel (one character, not a leading one), that
// vowel most likely belongs with the match's last cluster to a word of its
// own, so the match falls back to the previous, shorter one when that one
// is longer than one character.
std::optional<Match> longestMatch(const Split& split, std::size_t s,
                                  const std::function<bool(const std::string&)>& isWord) {
  std::string acc;
  std::optional<Match> best, previous;
  const auto& cl = split.clusters;
  for (std::size_t i = s; i < cl.size(); ++i) {
    acc += cl[i];
    if (!isWord(acc)) continue;
    if (best) previous = best;
    best = Match{acc, i};
    if (i + 1 < cl.size() && GetLength(cl[i + 1]) < 2 && !IsLeadingChar(cl[i + 1]) && previous &&
        GetLength(previous->text) > 1) {
      best = previous;
    }
  }
  return best;
}

}  // namespace

Cut wordCut(std::string_view text, const std::function<bool(const std::string&)>& isWord) {
  Split split = wordSplit(text);
  Cut out;
  if (!isWord) {
    // No dictionary: every cluster is a word of its own.
    out.words = std::move(split.clusters);
    out.markers = std::move(split.markers);
    return out;
  }
  std::size_t i = 0;
  while (i < split.clusters.size()) {
    const auto m = longestMatch(split, i, isWord);
    if (!m) {
      out.words.push_back(split.clusters[i]);
      out.markers.push_back(split.markers[i]);
      ++i;
      continue;
    }
    out.words.push_back(m->text);
    if (out.markers.empty()) {
      out.beforeLastFoundWordIndex.reset();
    } else {
      out.beforeLastFoundWordIndex = out.markers.back();
    }
    out.markers.push_back(split.markers[m->end]);
    out.lastFoundWordIndex = split.markers[m->end];
    i = m->end + 1;
  }
  return out;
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

// The word clips of the resource directory, by digest. The folder is read
// when first asked, and again only when the resource directory changes
// (tests): the resources do not change while the app runs.
class WordClips {
 public:
  static const WordClips& current() {
    static WordClips clips;
    auto dir = engine::io::resourceDir();
    if (!clips.read_ || dir != clips.dir_) clips.read(std::move(dir));
    return clips;
  }
  bool empty() const { return clips_.empty(); }
  bool has(std::string_view text) const {
    if (clips_.empty()) return false;
    const auto d = engine::io::sha1Digest(text);
    return d && clips_.count(*d) > 0;
  }

 private:
  void read(std::filesystem::path dir) {
    dir_ = std::move(dir);
    read_ = true;
    clips_.clear();
    std::error_code ec;
    for (std::filesystem::directory_iterator it(dir_ / kWordClips, ec), end; !ec && it != end; it.increment(ec)) {
      std::error_code e;
      if (!it->exists(e)) continue;  // a dangling link is no file
      if (const auto d = clipDigest(it->path().filename().string())) clips_.insert(*d);
    }
  }
  static constexpr const char* kWordClips = "modules/voices/words";
  std::filesystem::path dir_;
  bool read_ = false;
  std::unordered_set<engine::io::Sha1Digest, DigestHash> clips_;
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
    return thai_cut::wordCut(text, [&clips](const std::string& t) { return clips.has(t); });
  }
  return thai_cut::wordCut(text, [this](const std::string& t) { return isSoundExist(t).has_value(); });
}

ThaiCut newThaiCut() { return ThaiCut(); }

}  // namespace thai_cut
