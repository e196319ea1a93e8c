/*
 * Drives the speech module with simulated audio, a recording subtitle box and a temporary resource
 * folder of small XML tables and silent-length clips. Each say call picks a clip file and a
 * channel, 31 or 32, and may show a subtitle; tests read the outcome from plays(), the
 * FakeSubtitle lists and completion counters. Completions and subtitle hiding depend on simulated
 * time, so they show up only after frame() or advance(). The last test uses the shipped resources
 * instead, to check that each chart item has its clip.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "engine/audio/audio.h"
#include "engine/io/codec.h"
#include "engine/io/files.h"
#include "foundation/global.h"
#include "foundation/xml_loader.h"
#include "modules/script/thai_tts.h"
#include "modules/script/utf8.h"
#include "tests/support/harness.h"
#include "tests/support/wav.h"

namespace {

namespace fs = std::filesystem;
using engine::audio::Audio;
using thai_tts::SubtitleRecord;

// A subtitle box that records what it was asked to show.
struct FakeSubtitle : thai_tts::SubtitleService {
  struct Shown {
    int id;
    std::string th, en;  // from a record; th is the letter for show()
  };
  std::vector<Shown> shown;
  std::vector<int> hidden;
  int cleaned = 0;
  int next = 0;
  // Ids count up from 1, so the 0 returned for a null record can't be mistaken for a box that was
  // shown.
  int showFromData(const SubtitleRecord* r, bool) override {
    if (!r) return 0;
    // The fallback order matters: th before text, and en2 before en, so the fish record below
    // would show "a fish" rather than "fish".
    shown.push_back({++next, r->th.value_or(r->text.value_or("???")), r->en2.value_or(r->en.value_or("???"))});
    return next;
  }
  std::optional<int> show(std::string_view ch, bool) override {
    shown.push_back({++next, std::string(ch), ""});
    return next;
  }
  void hide(int id) override { hidden.push_back(id); }
  void clean() override { ++cleaned; }
};

// A WAV file of the given length, whatever its name.
void writeClip(const fs::path& p, int ms) { testing_support::writeWav(p, ms, 1000); }

void writeText(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

class Speech : public ::testing::Test {
 protected:
  void SetUp() override {
    // This has to come before subtitleMode is set below, or the reset would undo it.
    ResetGlobal();
    res = testing_support::makeTempDir("speech-res");
    engine::io::setResourceDir(res);
    // The XML loader keeps its own directory outside the fixture; it is saved here so that
    // TearDown can put it back for later tests.
    savedXmlDir = xmlLoader::resourceDir();
    xmlLoader::setResourceDir(res.string());
    audio = std::make_unique<Audio>(h.rt(), Audio::simulated(h.rt()));
    tts.setAudio(audio.get());
    tts.setSubtitle(sub);
    Global().settings.subtitleMode = 1;

    writeText(res / "words.xml",
              "<words><word th='แมว' en='cat'/><word th='ปลา' translation='fish' en='fish' en2='a fish'/></words>");
    // Vowels are numbered by their place in the file, from 1. The 32 fillers push mai ek to 33,
    // mai tho to 34 and the two sara aa records to 35 and 36, which the clip names and the cases
    // below rely on.
    std::string vowels = "<vowels>";
    for (int i = 1; i <= 32; ++i) vowels += "<vowel text='-" + std::to_string(i) + "' th='v" + std::to_string(i) + "'/>";
    vowels += "<vowel text='-่' th='ไม้เอก' en='mai ek'/><vowel text='-้' th='ไม้โท' en='mai tho'/>";
    vowels += "<vowel text='-า' th='first aa'/><vowel text='-า' th='second aa'/></vowels>";
    writeText(res / "data/vowels.xml", vowels);
    std::string numbers = "<numbers>";
    // The records run 1 to 9 and then 0, since 10 % 10 is 0: numeral 0 is the tenth record, yet
    // its clip is numbers/0.mp3.
    for (int i = 1; i <= 10; ++i) numbers += "<number th='n" + std::to_string(i % 10) + "' en='" + std::to_string(i % 10) + "'/>";
    writeText(res / "data/numbers.xml", numbers + "</numbers>");
    // Letters with a similar initial sound form groups, and the group's place, counted from 1,
    // names the clip in consonants/pronounce.
    writeText(res / "minigame10.xml",
              "<m><letters><letter similars='ก,ข'/><letter similars='ค,ฆ'/></letters></m>");

    // Consonant clips are named by the decimal code point: U+0E01 is 3585.
    clip("consonants/3585.mp3");  // ก
    clip("consonants/3586.mp3");  // ข
    clip("letters/" + engine::io::sha1Hex("า") + ".mp3");
    for (int i = 0; i <= 9; ++i) clip("numbers/" + std::to_string(i) + ".mp3");
    for (int i : {33, 34, 35}) clip("vowels/" + std::to_string(i) + ".mp3");
    clip("words/2.mp3");
    clip("consonants/pronounce/0.mp3");
    clip("consonants/pronounce/2.mp3");
  }
  void TearDown() override {
    engine::io::setResourceDir({});
    xmlLoader::setResourceDir(savedXmlDir);
    fs::remove_all(res);
  }

  void clip(const std::string& rel, int ms = 500) { writeClip(res / "modules/voices" / rel, ms); }

  // The plays so far as "file@channel", files relative to the voices folder.
  std::vector<std::string> plays() {
    std::vector<std::string> out;
    const std::string base = (res / "modules/voices/").string();
    for (const auto& p : audio->sim()->plays()) {
      std::string f = p.file;
      // Only a leading voices folder is cut off; a file from elsewhere keeps its full path and so
      // fails the comparison visibly.
      if (f.rfind(base, 0) == 0) f = f.substr(base.size());
      out.push_back(f + "@" + std::to_string(p.channel));
    }
    return out;
  }

  // The order of these members matters: tts is destroyed first, while the audio object it points
  // to and the harness still exist.
  testing_support::Harness h;
  fs::path res;
  std::string savedXmlDir;
  std::unique_ptr<Audio> audio;
  std::shared_ptr<FakeSubtitle> sub = std::make_shared<FakeSubtitle>();
  thai_tts::ThaiTTS tts;
};

using Strings = std::vector<std::string>;

TEST_F(Speech, LetterTakesTheIdleSpeechChannel) {
  int done = 0;
  tts.sayLetter("ก", [&] { ++done; });
  tts.sayLetter("ก", [&] { ++done; });
  EXPECT_EQ(plays(), (Strings{"consonants/3585.mp3@31", "consonants/3585.mp3@32"}));
  EXPECT_TRUE(tts.isSpeaking());
  // Both busy: 31 is stopped and reused; the stopped clip still completes.
  tts.sayLetter("ข", [&] { ++done; });
  EXPECT_EQ(plays().back(), "consonants/3586.mp3@31");
  EXPECT_EQ(done, 0);
  h.frame();
  EXPECT_EQ(done, 1);
  h.advance(600);
  EXPECT_EQ(done, 3);
  EXPECT_FALSE(tts.isSpeaking());
  // With subtitles on, each letter showed its box and hides it 300 ms after its end.
  ASSERT_EQ(sub->shown.size(), 3u);
  EXPECT_EQ(sub->shown[2].th, "ข");
  // Box 1 belongs to the clip that was stopped at the start, so its 300 ms are over. Clips 2 and 3
  // end at about 500 ms and their boxes are due at about 800.
  EXPECT_EQ(sub->hidden, (std::vector<int>{1}));
  h.advance(300);
  // Clips 2 and 3 end together, so the order in which their boxes are hidden is left open.
  std::sort(sub->hidden.begin(), sub->hidden.end());
  EXPECT_EQ(sub->hidden, (std::vector<int>{1, 2, 3}));
}

TEST_F(Speech, LetterArguments) {
  int done = 0;
  // The argument must be exactly one character. Two or none play nothing, but the callback still
  // runs, so a caller waiting for it is not stuck.
  tts.sayLetter("กข", [&] { ++done; });
  tts.sayLetter("", [&] { ++done; });
  EXPECT_EQ(done, 2);  // at once
  EXPECT_TRUE(plays().empty());
  // A character without a consonant clip plays its letter clip.
  tts.sayLetter("า");
  EXPECT_EQ(plays(), (Strings{"letters/" + engine::io::sha1Hex("า") + ".mp3@31"}));
}

TEST_F(Speech, CancelSuppressesTheCompletion) {
  int first = 0, second = 0;
  tts.sayLetter("ก", [&] { ++first; });
  h.advance(100);
  tts.cancel();
  EXPECT_FALSE(audio->isChannelActive(31));
  EXPECT_EQ(sub->cleaned, 1);
  h.advance(1000);
  EXPECT_EQ(first, 0);
  // The cancel must not carry over: a letter said afterwards completes as usual.
  tts.sayLetter("ก", [&] { ++second; });
  h.advance(1000);
  EXPECT_EQ(second, 1);
}

TEST_F(Speech, NothingIsCalledBackAfterTheModuleHasGone) {
  int done = 0;
  auto gone = std::make_unique<thai_tts::ThaiTTS>();
  gone->setAudio(audio.get());
  gone->sayLetter("ก", [&] { ++done; });  // plays
  gone->sayLetter("ค", [&] { ++done; });  // missing: due on the next frame
  gone->textToSpeech("กข", {}, [&] { ++done; });  // the first clip starts now
  // Three kinds of pending work are dropped here: a playing clip, a completion due on the next
  // frame and a text being read. The 3000 ms that follow would be enough for each to report.
  gone.reset();
  h.advance(3000);
  EXPECT_EQ(done, 0);
}

TEST_F(Speech, MissingClipCompletesOnALaterFrame) {
  int done = 0;
  tts.sayLetter("ค", [&] { ++done; });  // neither a consonant nor a letter clip
  // The callback must not run inside the call, so callers see the same order whether or not a clip
  // exists.
  EXPECT_EQ(done, 0);
  h.frame();
  EXPECT_EQ(done, 1);
  EXPECT_TRUE(plays().empty());
  EXPECT_TRUE(sub->shown.empty());

  // Each kind completes; a cancel before that frame still suppresses it.
  tts.sayWord(9, [&] { ++done; });
  tts.sayVowel(99, [&] { ++done; });
  tts.sayNumber(std::string("12"), [&] { ++done; });
  tts.speak("ฆ", {.onComplete = [&] { ++done; }});
  tts.playSound(nullptr, [&] { ++done; });
  h.frame();
  // One from the letter above and one from each of the five calls here, all of which lack
  // something to play.
  EXPECT_EQ(done, 6);
  tts.sayVowel(98, [&] { ++done; });
  tts.cancel();
  h.frame();
  EXPECT_EQ(done, 6);
  EXPECT_TRUE(plays().empty());
}

TEST_F(Speech, VowelsToneMarksNumbersAndWords) {
  struct Case {
    std::function<void(thai_tts::Callback)> say;
    std::string play, subtitle;
  };
  const Case cases[] = {
      {[&](auto cb) { tts.sayVowel(33, cb); }, "vowels/33.mp3@31", "ไม้เอก"},
      {[&](auto cb) { tts.sayVowel(std::string("่"), cb); }, "vowels/33.mp3@31", "ไม้เอก"},  // a tone mark by text
      {[&](auto cb) { tts.sayVowel(std::string("า"), cb); }, "vowels/35.mp3@31", "first aa"},  // first of two
      {[&](auto cb) { tts.sayNumber(0, cb); }, "numbers/0.mp3@31", "n0"},
      {[&](auto cb) { tts.sayNumber(std::string("0"), cb); }, "numbers/0.mp3@31", "n0"},
      {[&](auto cb) { tts.sayNumber(7, cb); }, "numbers/7.mp3@31", "n7"},
      {[&](auto cb) { tts.sayWord(2, cb); }, "words/2.mp3@31", "ปลา"},
      {[&](auto cb) { tts.speak("ก", {.onComplete = cb, .subtitle = true}); }, "consonants/3585.mp3@31", "กอ ไก่"},
  };
  // The 700 ms at the end of each round outlast the 500 ms clip, so the next case starts with
  // channel 31 idle and its own counter.
  for (std::size_t k = 0; k < std::size(cases); ++k) {
    audio->sim()->clearPlays();
    sub->shown.clear();
    int done = 0;
    cases[k].say([&] { ++done; });
    EXPECT_EQ(plays(), Strings{cases[k].play}) << "case " << k;
    ASSERT_EQ(sub->shown.size(), 1u) << "case " << k;
    EXPECT_EQ(sub->shown[0].th, cases[k].subtitle) << "case " << k;
    h.advance(700);
    EXPECT_EQ(done, 1) << "case " << k;
  }
  // Every numeral 0 to 9 has its clip.
  for (int n = 0; n <= 9; ++n) {
    audio->sim()->clearPlays();
    tts.sayNumber(n);
    EXPECT_EQ(plays(), Strings{"numbers/" + std::to_string(n) + ".mp3@31"});
    h.advance(700);
  }
  // A vowel text that matched no record is refused as a file name when unsafe.
  audio->sim()->clearPlays();
  // The fixture does have numbers/1.mp3, which this path would reach from the vowels folder, so an
  // empty list shows a refusal and not just a missing file.
  tts.sayVowel(std::string("../numbers/1"));
  EXPECT_TRUE(plays().empty());
}

TEST_F(Speech, SpeakChannelKindsReplaceWhatPlaysThere) {
  int first = 0;
  tts.sayWord(2, [&] { ++first; });
  // Channel 32 is idle, but words and numbers stay on the speak channel and cut off what plays
  // there, unlike sayLetter, which looks for a free one.
  tts.sayNumber(3);
  EXPECT_EQ(plays(), (Strings{"words/2.mp3@31", "numbers/3.mp3@31"}));
  h.frame();
  EXPECT_EQ(first, 1);  // the replaced word completed as if it had finished
  tts.setSpeakChannel(32);
  tts.sayNumber(4);
  EXPECT_EQ(plays().back(), "numbers/4.mp3@32");
  EXPECT_TRUE(tts.isSpeaking());
}

TEST_F(Speech, SubtitlesFollowTheSetting) {
  Global().settings.subtitleMode = 0;  // the chart keeps no subtitle setting
  tts.sayLetter("ก");
  tts.sayWord(2);
  tts.sayNumber(1);
  EXPECT_TRUE(sub->shown.empty());
  // An explicit subtitle request to speak() shows the box even with the setting at 0.
  tts.speak("ก", {.onComplete = {}, .subtitle = true});
  EXPECT_EQ(sub->shown.size(), 1u);
  Global().settings.subtitleMode = 1;
  // The reverse case: noSub wins over a setting of 1, so the count stays at 1.
  tts.sayWord(2, {}, /*noSub=*/true);
  EXPECT_EQ(sub->shown.size(), 1u);
}

TEST_F(Speech, InitialSounds) {
  int done = 0;
  tts.pronounceLetter("ฆ", [&] { ++done; });
  tts.pronounceLetter("ซ", [&] { ++done; });
  // The first letter is in the second group, hence clip 2. The other is in no group and falls back
  // to clip 0, on 32 because 31 is busy.
  EXPECT_EQ(plays(), (Strings{"consonants/pronounce/2.mp3@31", "consonants/pronounce/0.mp3@32"}));
  tts.cancel();  // this kind calls back even when cancelled
  h.frame();
  EXPECT_EQ(done, 2);
}

TEST_F(Speech, PlaySoundUsesUpTheCancelMark) {
  int done = 0;
  auto s = audio->loadSound("modules/voices/numbers/1.mp3");
  tts.playSound(s, [&] { ++done; });
  tts.cancel();
  h.frame();
  EXPECT_EQ(done, 0);
  // The completion of the cancelled sound clears the mark. If it stayed set, the next sound would
  // lose its callback too.
  EXPECT_FALSE(tts.cancelled().has_value());
  tts.playSound(audio->loadSound("modules/voices/numbers/1.mp3"), [&] { ++done; });
  h.advance(700);
  EXPECT_EQ(done, 1);
}

TEST_F(Speech, ReadsATextWordByWord) {
  const std::string maew = "แมว", yamok = "ๆ";
  clip("words/" + engine::io::sha1Hex(maew) + ".mp3", 300);
  clip("letters/" + engine::io::sha1Hex("ก") + ".mp3", 200);
  clip("letters/" + engine::io::sha1Hex("ข") + ".mp3", 200);
  Strings reading;
  int done = 0;
  tts.textToSpeech(maew + yamok + "กข", [&] { reading.push_back(tts.getReadingWord()); }, [&] { ++done; });
  // The clips last 300 + 300 + 200 + 200 = 1000 ms, so 2000 ms leave room for the steps between
  // words.
  h.advance(2000);
  EXPECT_EQ(done, 1);
  const std::string w = "words/" + engine::io::sha1Hex(maew) + ".mp3@";
  ASSERT_EQ(plays().size(), 4u);
  // The prefix ends at the "@", so the file is checked but the channel is left open.
  EXPECT_EQ(plays()[0].substr(0, w.size()), w);
  EXPECT_EQ(plays()[1].substr(0, w.size()), w);  // mai yamok says the word again
  // For the repetition the reported word is the mark itself, although the clip played is that of
  // the word before it.
  EXPECT_EQ(reading, (Strings{maew, yamok, "ก", "ข"}));
  EXPECT_EQ(tts.getReadWords(), (Strings{maew, yamok, "ก", "ข"}));
  EXPECT_EQ(tts.getReadedWordStr(), maew + yamok + "กข");
  // After the last word the index equals the number of words read.
  EXPECT_EQ(tts.getSpeakingIndex(), 4);
}

}  // namespace

namespace {

// The chart's taps speak from the shipped resource pack: every consonant,
// vowel, tone mark and numeral finds its own clip.
TEST(SpeechResourcePack, EveryChartItemHasItsClip) {
  ResetGlobal();
  engine::io::setResourceDir({});  // the shipped resource directory
  testing_support::Harness h;
  Audio audio(h.rt(), Audio::simulated(h.rt()));
  thai_tts::ThaiTTS tts;
  tts.setAudio(&audio);
  std::vector<std::string> want;
  for (int c = 3585; c <= 3630; ++c) {
    // U+0E24 and U+0E26 lie within the range but are not consonants, which leaves 46 - 2 = 44
    // letters.
    if (c == 3620 || c == 3622) continue;
    tts.sayLetter(CodeToUTF8(c));
    want.push_back("consonants/" + std::to_string(c) + ".mp3");
    // Five seconds let a clip of up to that length end before the next item is spoken.
    h.advance(5000);
  }
  for (int v = 1; v <= 36; ++v) {
    tts.sayVowel(v);
    want.push_back("vowels/" + std::to_string(v) + ".mp3");
    h.advance(5000);
  }
  for (int n = 0; n <= 9; ++n) {
    tts.sayNumber(std::to_string(n));
    want.push_back("numbers/" + std::to_string(n) + ".mp3");
    h.advance(5000);
  }
  std::vector<std::string> got;
  for (const auto& p : audio.sim()->plays()) {
    const auto at = p.file.find("modules/voices/");
    // 15 is the length of "modules/voices/", so what remains has the same form as the entries in
    // want.
    got.push_back(at == std::string::npos ? p.file : p.file.substr(at + 15));
  }
  // A missing clip records no play, so the list would come out shorter than want; comparing whole
  // lists also catches a wrong clip or a wrong order.
  EXPECT_EQ(got, want);
}

}  // namespace
