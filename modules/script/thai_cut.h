#pragma once
// Cluster splitting and word cutting of Thai text.
//
// Thai is written without spaces between words. A cluster is a character
// with the dependent characters that follow it, up to (not including) the
// next independent character (IsIndependentChar); the first cluster starts
// with the first character whatever it is. A marker is the 1-based
// character position where the next cluster or word starts (the length
// plus 1 after the last).
//
// The word cutter's dictionary is the recorded word clips themselves: a run
// of clusters is a word when the clip "modules/voices/words/" + SHA-1 of
// its text + ".mp3" exists in the resource directory.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace thai_cut {

struct Split {
  std::vector<std::string> clusters;
  std::vector<int> markers;  // one per cluster
};

struct Cut {
  std::vector<std::string> words;  // in order
  std::vector<int> markers;        // one per word
  // The markers of the last dictionary word and of the word before it;
  // unset when no dictionary word was found (the second also for a first word).
  std::optional<int> lastFoundWordIndex;
  std::optional<int> beforeLastFoundWordIndex;
};

// Clusters and their markers; an empty text gives one empty cluster, marker 1.
Split wordSplit(std::string_view text);

// Cuts the text into words, taking from each start the longest run of
// clusters that isWord accepts (see the fallback rule in thai_cut.cpp);
// a cluster that starts no word is a word of its own.
Cut wordCut(std::string_view text, const std::function<bool(const std::string&)>& isWord);
// The same when no word is longer than `longest` bytes: no longer run is asked.
Cut wordCut(std::string_view text, const std::function<bool(const std::string&)>& isWord, std::size_t longest);

// The characters of the text.
std::vector<std::string> wordExplode(std::string_view text);

// The resource path of the word clip of a text.
std::string wordClipPath(std::string_view text);

// The cutter. It keeps no state of its own. By default its dictionary is
// the word clips of the resource directory, listed once per run (again
// when the resource directory changes). When every clip is the clip of a
// key word of "words.xml" (as the app ships), a candidate word costs a set
// lookup of its text and runs longer than the longest word are never
// candidates; a clip of any other text makes each candidate cost one SHA-1.
// There is no cost at all when there are no word clips. The lookup can be
// replaced by a test of each clip path (tests).
class ThaiCut {
 public:
  using FileExists = std::function<bool(const std::string& resourcePath)>;
  ThaiCut();
  explicit ThaiCut(FileExists exists) : exists_(std::move(exists)) {}

  // The clip path when the word clip of the text exists, else nothing.
  std::optional<std::string> isSoundExist(std::string_view text) const;
  Split wordSplit(std::string_view text) const { return thai_cut::wordSplit(text); }
  Cut wordCut(std::string_view text) const;
  std::vector<std::string> wordExplode(std::string_view text) const { return thai_cut::wordExplode(text); }

 private:
  FileExists exists_;
  bool clipIndex_ = false;  // the default dictionary, not exists_
};

ThaiCut newThaiCut();

}  // namespace thai_cut
