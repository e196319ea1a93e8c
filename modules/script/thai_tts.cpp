/*
 * Turns letters, words, vowels, numbers and whole texts into recorded clips and reports back when
 * they end. A request is mapped to a clip path, loaded, and given to play() with a completion;
 * when nothing loads, the same completion is posted instead, so callers see one flow. The XML
 * lists are read on first use and kept for subtitles and for finding clip numbers. A text becomes
 * a queue that nextReadingStep() walks, the end of one clip starting the next. Completions that
 * respect cancelled_ test it when they run, not when they are made.
 */
#include "modules/script/thai_tts.h"

#include <charconv>

#include "data/pronounces.h"
#include "engine/core/runtime.h"
#include "engine/io/codec.h"
#include "engine/io/files.h"
#include "engine/time/timers.h"
#include "foundation/global.h"
#include "foundation/hooks/log.h"
#include "foundation/xml_loader.h"
#include "modules/script/thai_validation.h"
#include "modules/script/utf8.h"

namespace thai_tts {

namespace {

const std::string kVoices = "modules/voices/";

std::optional<std::string> opt(const XmlRecord& r, const char* name) { return r.text(name); }

// Copies the records out, as the document goes away on return. With inner set, the children of all
// parents form one list numbered straight through: if the first parent has 3 children, the first
// child of the second is record 4. A failed read gives an empty list, which callers keep like any
// other and so do not read again before resetLists().
std::vector<XmlRecord> readList(const std::string& file, const char* element, const char* inner = nullptr) {
  std::vector<XmlRecord> out;
  std::string error;
  const auto doc = xmlLoader::tryLoadXML(file, &error);
  if (!doc) {
    dbg("speech: cannot read " + file + ": " + error);
    return out;
  }
  for (const XmlRecord* r : doc->all(element)) {
    if (!inner) {
      out.push_back(*r);
      continue;
    }
    for (const XmlRecord* i : r->all(inner)) out.push_back(*i);
  }
  return out;
}

// The record numbered n (from 1), or null.
const XmlRecord* entry(const std::vector<XmlRecord>& list, long n) {
  if (n < 1 || n > static_cast<long>(list.size())) return nullptr;
  return &list[static_cast<std::size_t>(n - 1)];
}

// Accepts a text only when the whole of it is a number: "12" gives 12, while "12a" stops before
// its end and gives nothing. An empty text or a value too large for long also gives nothing. A
// minus sign is accepted, so callers rely on entry() to turn away numbers below 1.
std::optional<long> toNumber(std::string_view s) {
  long v = 0;
  const auto* end = s.data() + s.size();
  const auto r = std::from_chars(s.data(), end, v);
  if (r.ec != std::errc() || r.ptr != end || s.empty()) return std::nullopt;
  return v;
}

std::string removeDashes(std::string s) {
  std::erase(s, '-');
  return s;
}

}  // namespace

SubtitleRecord SubtitleRecord::from(const XmlRecord& r) {
  SubtitleRecord s;
  s.th = opt(r, "th");
  s.pronoun = opt(r, "pronoun");
  s.text = opt(r, "text");
  s.translation = opt(r, "translation");
  s.en2 = opt(r, "en2");
  s.en = opt(r, "en");
  return s;
}

SubtitleRecord SubtitleRecord::from(const data::PronounceRow& r) {
  SubtitleRecord s;
  s.th = r.th;
  s.en = r.en;
  return s;
}

// An unset list has not been read yet; a set but empty one was read and held nothing, or could not
// be read.
struct ThaiTTS::Lists {
  std::optional<std::vector<XmlRecord>> words, vowels, numbers, groups;
};

ThaiTTS::ThaiTTS() : lists_(std::make_shared<Lists>()) {}

ThaiTTS::Lists& ThaiTTS::lists() { return *lists_; }

void ThaiTTS::resetLists() { lists_ = std::make_shared<Lists>(); }

bool ThaiTTS::isSpeaking() const { return audio_ && audio_->isChannelPlaying(speakChannel_); }

void ThaiTTS::setVolume(double v) {
  if (!audio_) return;
  audio_->setVolume(v, kSpeechChannel1);
  audio_->setVolume(v, kSpeechChannel2);
}

void ThaiTTS::stopSpeakChannel() {
  if (audio_) audio_->stop(speakChannel_);
}

void ThaiTTS::cancel() {
  if (audio_) {
    audio_->stop(kSpeechChannel1);
    audio_->stop(kSpeechChannel2);
  }
  cancelled_ = true;
  cleanSubtitle();
}

void ThaiTTS::cleanSubtitle() {
  if (subtitle_) subtitle_->clean();
}

// speakingIndex_ counts from 1, and 0 means no clip has started, so both that state and an index
// past the end give an empty string.
std::string ThaiTTS::getReadingWord() const {
  if (speakingIndex_ < 1 || speakingIndex_ > static_cast<int>(readWords_.size())) return "";
  return readWords_[static_cast<std::size_t>(speakingIndex_ - 1)];
}

int ThaiTTS::getIdleChannel() {
  if (!audio_) return kSpeechChannel1;
  if (!audio_->isChannelActive(kSpeechChannel1)) return kSpeechChannel1;
  if (!audio_->isChannelActive(kSpeechChannel2)) return kSpeechChannel2;
  audio_->stop(kSpeechChannel1);
  return kSpeechChannel1;
}

engine::audio::SoundHandle ThaiTTS::load(const std::string& rel) {
  if (!audio_) return nullptr;
  return audio_->loadSound(rel, engine::io::Dir::Resource);
}

bool ThaiTTS::subtitlesOn() const { return subtitle_ && Global().settings.subtitleMode == 1; }

// Completions capture this, so they must not run once the module is gone. The token is owned by
// the module alone; when it expires, the wrapped function does nothing. The weak pointer does not
// prolong the token's life.
std::function<void()> ThaiTTS::whileAlive(std::function<void()> fn) const {
  return [alive = std::weak_ptr<int>(alive_.token), fn = std::move(fn)] {
    if (!alive.expired() && fn) fn();
  };
}

void ThaiTTS::completeLater(std::function<void()> fn) { engine::rt().post(whileAlive(std::move(fn))); }

// Needs a non-null audio_. Callers ensure this by testing the clip first, since load() returns
// null without audio. The clip is disposed of at its end even when the module has gone, because
// only onEnd is tied to the module's life.
int ThaiTTS::play(const engine::audio::SoundHandle& clip, int channel, std::function<void()> onEnd) {
  onEnd = whileAlive(std::move(onEnd));
  engine::audio::PlayOptions o;
  o.channel = channel;
  engine::audio::Audio* audio = audio_;
  o.onComplete = [audio, onEnd = std::move(onEnd)](const engine::audio::CompletionEvent& e) {
    if (audio && e.sound) audio->dispose(e.sound);
    if (onEnd) onEnd();
  };
  // Copied before o is moved into play(), since the copy is what runs if no channel was given.
  auto fallback = o.onComplete;
  const int ch = audio_->play(clip, std::move(o));
  // A clip that loaded but would not play completes like a missing one.
  if (!ch) completeLater([fallback] { fallback(engine::audio::CompletionEvent{}); });
  return ch;
}

// An unset box or id 0 means no subtitle was shown, so there is nothing to hide. The service is
// held weakly, so a pending delay does not keep it alive. With ms at 0 or less the box is hidden
// within this call.
void ThaiTTS::hideLater(std::optional<int> box, double ms) {
  if (!box || *box == 0) return;
  std::weak_ptr<SubtitleService> sub = subtitle_;
  const int id = *box;
  auto hide = [sub, id] {
    if (auto s = sub.lock()) s->hide(id);
  };
  if (ms <= 0) {
    hide();
  } else {
    engine::rt().kit().performWithDelay(ms, hide);
  }
}

// The box is shared because the completion is built before the subtitle exists: the caller starts
// the clip, then stores the id, and the completion reads it on a later frame. An unset cancelled_
// differs from true and so lets onComplete run. The subtitle is hidden even after a cancel.
std::function<void()> ThaiTTS::whenSpoken(Callback onComplete, std::shared_ptr<std::optional<int>> box,
                                          double hideMs) {
  return [this, onComplete = std::move(onComplete), box = std::move(box), hideMs] {
    if (onComplete && cancelled_ != true) onComplete();
    hideLater(*box, hideMs);
  };
}

void ThaiTTS::sayLetter(std::string_view ch, Callback onComplete, bool noSub) {
  // Returns before cancelled_ is touched, so a bad argument does not clear an earlier cancel.
  if (GetLength(ch) != 1) {
    if (onComplete) onComplete();
    return;
  }
  const auto code = CodeFromUTF8(ch);
  // The code point path is tried first; a character without a clip there, or whose code cannot be
  // read, falls back to the path built from the hash of its bytes.
  auto clip = code ? load(kVoices + "consonants/" + std::to_string(*code) + ".mp3") : nullptr;
  if (!clip) clip = load(kVoices + "letters/" + engine::io::sha1Hex(ch) + ".mp3");
  cancelled_ = false;
  auto boxRef = std::make_shared<std::optional<int>>();
  auto done = whenSpoken(onComplete, boxRef, 300);
  if (!clip) {
    completeLater(done);
    return;
  }
  const int channel = getIdleChannel();
  play(clip, channel, done);
  if (subtitlesOn() && !noSub) *boxRef = subtitle_->show(ch, false);
}

void ThaiTTS::sayWord(int id, Callback onComplete, bool noSub) {
  auto& l = lists();
  if (!l.words) l.words = readList("words.xml", "word");
  // The record serves only the subtitle. An id outside the list still plays its clip if the file
  // exists; the null record then makes showFromData() return 0, which hideLater() ignores.
  const XmlRecord* record = entry(*l.words, id);
  auto clip = load(kVoices + "words/" + std::to_string(id) + ".mp3");
  auto boxRef = std::make_shared<std::optional<int>>();
  auto done = whenSpoken(onComplete, boxRef, 500);
  cancelled_ = false;
  if (!clip) {
    completeLater(done);
    return;
  }
  // This clip has to use the speak channel, so a clip playing there is stopped first instead of
  // looking for an idle channel. isSpeaking() watches the same channel.
  if (audio_->isChannelPlaying(speakChannel_)) audio_->stop(speakChannel_);
  play(clip, speakChannel_, done);
  if (subtitlesOn() && !noSub) {
    const auto rec = record ? std::optional(SubtitleRecord::from(*record)) : std::nullopt;
    *boxRef = subtitle_->showFromData(rec ? &*rec : nullptr, false);
  }
}

void ThaiTTS::sayVowel(std::variant<int, std::string> v, Callback onComplete, bool noSub) {
  auto& l = lists();
  if (!l.vowels) l.vowels = readList("data/vowels.xml", "vowel");
  std::string name;
  std::optional<long> number;
  if (const int* n = std::get_if<int>(&v)) {
    number = *n;
  } else {
    const std::string& text = std::get<std::string>(v);
    // Finds the record number from the text, the first match winning. If the third record's text
    // equals the argument once its dashes are gone, number becomes 3 and the clip is
    // "vowels/3.mp3". The argument itself is compared as given, so one that contains a dash
    // matches no record.
    for (std::size_t i = 0; i < l.vowels->size(); ++i) {
      if (removeDashes((*l.vowels)[i].textOr("text", "")) == text) {
        number = static_cast<long>(i + 1);
        break;
      }
    }
    // Without a match, digits are taken as a record number: "12" selects record 12 and its clip.
    // Other text becomes the file name, and with number unset there is no record for a subtitle.
    if (!number) {
      number = toNumber(text);
      if (!number) name = text;
    }
  }
  if (number) name = std::to_string(*number);
  const XmlRecord* record = number ? entry(*l.vowels, *number) : nullptr;
  // A text that matched no record names the file itself: only a plain name.
  auto clip = engine::io::isSafeName(name + ".mp3") ? load(kVoices + "vowels/" + name + ".mp3") : nullptr;
  auto boxRef = std::make_shared<std::optional<int>>();
  auto done = whenSpoken(onComplete, boxRef, 0);
  if (!clip) {
    cancelled_ = false;
    completeLater(done);
    return;
  }
  const int channel = getIdleChannel();
  cancelled_ = false;
  play(clip, channel, done);
  if (subtitlesOn() && !noSub) {
    const auto rec = record ? std::optional(SubtitleRecord::from(*record)) : std::nullopt;
    *boxRef = subtitle_->showFromData(rec ? &*rec : nullptr, false);
  }
}

void ThaiTTS::sayNumber(std::variant<int, std::string> n, Callback onComplete) {
  std::string name;
  std::optional<long> value;
  if (const int* i = std::get_if<int>(&n)) {
    name = std::to_string(*i);
    value = *i;
  } else {
    name = std::get<std::string>(n);
    value = toNumber(name);
  }
  // The clip is named by the argument and the record is found by its value, so a text that is not
  // a number may still play but shows no subtitle.
  auto clip = engine::io::isSafeName(name + ".mp3") ? load(kVoices + "numbers/" + name + ".mp3") : nullptr;
  auto& l = lists();
  if (!l.numbers) l.numbers = readList("data/numbers.xml", "number");
  // Record 10 stands for zero.
  const XmlRecord* record = value ? entry(*l.numbers, *value == 0 ? 10 : *value) : nullptr;
  auto boxRef = std::make_shared<std::optional<int>>();
  auto done = whenSpoken(onComplete, boxRef, 0);
  if (!clip) {
    cancelled_ = false;
    completeLater(done);
    return;
  }
  if (audio_->isChannelPlaying(speakChannel_)) audio_->stop(speakChannel_);
  cancelled_ = false;
  play(clip, speakChannel_, done);
  if (subtitlesOn() && record) {
    const auto rec = SubtitleRecord::from(*record);
    *boxRef = subtitle_->showFromData(&rec, false);
  }
}

void ThaiTTS::pronounceLetter(std::string_view ch, Callback onComplete) {
  auto& l = lists();
  if (!l.groups) l.groups = readList("minigame10.xml", "letters", "letter");
  int group = 0;
  // An empty string would be found in the very first record, so it is kept out and leaves group at
  // 0. Otherwise the first record whose similars contain the letter gives its number, counted from
  // 1.
  if (!ch.empty()) {
    for (std::size_t i = 0; i < l.groups->size(); ++i) {
      if ((*l.groups)[i].textOr("similars", "").find(ch) != std::string::npos) {
        group = static_cast<int>(i + 1);
        break;
      }
    }
  }
  auto clip = load(kVoices + "consonants/pronounce/" + std::to_string(group) + ".mp3");
  cancelled_ = false;
  // This kind calls back at the end whether or not speech was cancelled.
  auto done = [onComplete] {
    if (onComplete) onComplete();
  };
  if (!clip) {
    dbg("sound not found");
    completeLater(done);
    return;
  }
  play(clip, getIdleChannel(), done);
}

void ThaiTTS::playSound(const engine::audio::SoundHandle& clip, Callback onComplete) {
  // Clears the mark to unset, not false, so a cancel made before this call does not suppress the
  // new clip's completion.
  cancelled_.reset();
  auto done = [this, onComplete] {
    if (cancelled_ != true) {
      if (onComplete) onComplete();
    } else {
      cancelled_.reset();  // the mark is used up by the one completion it suppressed
    }
  };
  if (!clip || !audio_) {
    completeLater(done);
    return;
  }
  play(clip, getIdleChannel(), done);
}

// Does nothing, not even calling onComplete, for a text of another length or a letter without a
// row.
void ThaiTTS::speak(std::string_view ch, SpeakOptions options) {
  if (GetLength(ch) != 1) return;
  const auto code = CodeFromUTF8(ch);
  const data::PronounceRow* row = code ? data::pronounceRow(*code) : nullptr;
  if (!row) return;
  auto clip = load(kVoices + row->src);
  if (options.subtitle && subtitle_) {
    const auto rec = SubtitleRecord::from(*row);
    const int id = subtitle_->showFromData(&rec, false);
    std::weak_ptr<SubtitleService> sub = subtitle_;
    // The hiding is part of the completion that a cancel suppresses. That leaves no box behind,
    // because cancel() has already removed the current one.
    playSound(clip, [sub, id, onComplete = options.onComplete] {
      if (auto s = sub.lock()) s->hide(id);
      if (onComplete) onComplete();
    });
  } else {
    playSound(clip, options.onComplete);
  }
}

void ThaiTTS::textToSpeech(std::string_view text, Callback onClipStart, Callback onComplete) {
  const auto cut = cutter_.wordCut(text);
  // playList_ and readWords_ are filled in step, one entry each per clip, because speakingIndex_
  // selects from both.
  readWords_.clear();
  playList_.clear();
  for (std::size_t w = 0; w < cut.words.size(); ++w) {
    const std::string& word = cut.words[w];
    const int len = GetLength(word);
    if (len > 1) {
      if (const auto path = cutter_.isSoundExist(word)) {
        playList_.push_back({*path, word});
        readWords_.push_back(word);
      } else {
        // A word without its own clip is spelled out: three characters add three entries to both
        // lists.
        for (const auto& c : Utf8Chars(word)) {
          playList_.push_back({kVoices + "letters/" + engine::io::sha1Hex(c) + ".mp3", c});
          readWords_.push_back(c);
        }
      }
      continue;
    }
    if (GetCharId(word) == "x0E46" && w > 0 && !playList_.empty() && GetLength(playList_.back().word) > 1) {
      // Mai yamok repeats the word before it.
      dbg("last last word:" + playList_.back().word);
      // The clip is queued twice while readWords_ receives the mark itself. One long word followed
      // by the mark gives two entries with the same clip, and the text read so far still matches
      // the input.
      playList_.push_back(playList_.back());
    } else {
      playList_.push_back({kVoices + "letters/" + engine::io::sha1Hex(word) + ".mp3", word});
    }
    readWords_.push_back(word);
  }
  speakingIndex_ = 0;
  readText_.clear();
  readingClipStart_ = std::move(onClipStart);
  readingComplete_ = std::move(onComplete);
  // The new number makes the end of a clip from an earlier reading return without advancing this
  // one.
  ++reading_;
  nextReadingStep();
}

void ThaiTTS::nextReadingStep() {
  if (speakingIndex_ >= static_cast<int>(playList_.size())) {
    // The callback is taken out and the member cleared before the call, because it may start
    // another reading that stores its own callback there. Clearing afterwards would wipe that one.
    // An empty queue comes straight here, so onComplete then runs inside textToSpeech().
    if (auto done = std::move(readingComplete_)) {
      readingComplete_ = nullptr;
      done();
    }
    return;
  }
  ++speakingIndex_;
  if (readingClipStart_) readingClipStart_();
  const std::uint64_t reading = reading_;
  // The clip has ended when this runs, so its channel needs no stopping
  // (stopping it now could end another caller's clip).
  auto ended = [this, reading] {
    if (reading != reading_) return;  // a newer reading took over
    // The word is added once its clip has ended, or was skipped, so readText_ holds finished words
    // only. It must be read before the next step moves speakingIndex_ on.
    readText_ += getReadingWord();
    nextReadingStep();
  };
  const Entry& e = playList_[static_cast<std::size_t>(speakingIndex_ - 1)];
  auto clip = load(e.clip);
  if (!clip) {
    // A clip that cannot be loaded is skipped.
    completeLater(ended);
    return;
  }
  // Any free channel above the music and effect channels.
  const int free = audio_->findFreeChannel(6);
  play(clip, free ? free : kSpeechChannel2, ended);
}

// Built on the first call and shared from then on, so the audio and subtitle box set on it serve
// every later caller.
ThaiTTS& thaiTTS() {
  static ThaiTTS module;
  return module;
}

}  // namespace thai_tts
