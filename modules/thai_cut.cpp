#include "modules/thai_cut.h"

#include "engine/io/codec.h"
#include "engine/io/files.h"
#include "modules/thai_validation.h"
#include "modules/utf8.h"

namespace thai_cut {

Split wordSplit(std::string_view text) {
  Split out;
  const auto chars = Utf8Chars(text);
  if (chars.empty()) {
    out.clusters.emplace_back();
    out.markers.push_back(1);
    return out;
  }
  std::size_t p = 0;
  while (p < chars.size()) {
    std::string cluster = chars[p];
    std::size_t q = p + 1;
    while (q < chars.size() && !IsIndependentChar(chars[q])) cluster += chars[q++];
    out.clusters.push_back(std::move(cluster));
    p = q;
    out.markers.push_back(static_cast<int>(p) + 1);
  }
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
  const Split split = wordSplit(text);
  Cut out;
  std::size_t i = 0;
  while (i < split.clusters.size()) {
    const auto m = isWord ? longestMatch(split, i, isWord) : std::nullopt;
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

ThaiCut::ThaiCut()
    : exists_([](const std::string& rel) {
        const auto p = engine::io::pathFor(rel, engine::io::Dir::Resource);
        return p && engine::io::fileExists(*p);
      }) {}

std::optional<std::string> ThaiCut::isSoundExist(std::string_view text) const {
  std::string path = wordClipPath(text);
  if (exists_ && exists_(path)) return path;
  return std::nullopt;
}

Cut ThaiCut::wordCut(std::string_view text) const {
  return thai_cut::wordCut(text, [this](const std::string& t) { return isSoundExist(t).has_value(); });
}

ThaiCut newThaiCut() { return ThaiCut(); }

}  // namespace thai_cut
