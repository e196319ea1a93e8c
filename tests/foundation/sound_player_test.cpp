// The sound player on the simulated audio backend and the virtual clock.
#include <gtest/gtest.h>

#include "engine/audio/audio.h"
#include "engine/io/files.h"
#include "foundation/constants.h"
#include "foundation/sound_player.h"
#include "tests/support/wav.h"
#include "tests/support/harness.h"
#include "foundation/global.h"

namespace {

namespace fs = std::filesystem;

// Gives each test silent clips, a simulated Audio and a SoundPlayer built on it. The harness is
// declared first, so its runtime outlives both. TearDown drops the player before the audio it was
// built from, and both before their files are deleted.
struct SoundPlayerTest : ::testing::Test {
  testing_support::Harness h;
  fs::path res = testing_support::makeTempDir("sound-res");
  std::unique_ptr<engine::audio::Audio> audio;
  std::unique_ptr<SoundPlayer> player;

  void SetUp() override {
    ResetGlobal();
    engine::io::setResourceDir(res);
    // The clip lengths set every time used below: a music pass lasts 25000 ms and an effect 500
    // ms.
    for (int id = 1; id <= 24; ++id)
      testing_support::writeWav(res / std::string(*SoundFile(id)), IsMusicId(id) ? 25000 : 500);
    audio = std::make_unique<engine::audio::Audio>(h.rt(), engine::audio::Audio::simulated(h.rt()));
    player = std::make_unique<SoundPlayer>(*audio);
  }
  void TearDown() override {
    player.reset();
    audio.reset();
    engine::io::setResourceDir({});
    fs::remove_all(res);
    ResetGlobal();
  }
  const std::vector<engine::audio::PlayRecord>& plays() { return audio->sim()->plays(); }
  int playsOf(const std::string& file) {
    int n = 0;
    // Matches by substring and adds each hit as 0 or 1, so a repeat that starts a new play record
    // counts again.
    for (auto& p : plays()) n += p.file.find(file) != std::string::npos;
    return n;
  }
};

TEST_F(SoundPlayerTest, AnEffectStopsWhatItsChannelPlaysFirst) {
  player->play(CLICK_SOUND);
  h.frame();
  player->play(WINK_SOUND);
  h.frame();
  ASSERT_EQ(plays().size(), 2u);
  EXPECT_NE(plays()[0].how, "");  // the click ended when the wink began
  EXPECT_TRUE(plays()[0].endMs.has_value());
  EXPECT_NE(plays()[1].file.find("wink"), std::string::npos);
  EXPECT_EQ(plays()[1].channel, EFX_CHANNEL);
  EXPECT_EQ(player->playingIndex, WINK_SOUND);
}

TEST_F(SoundPlayerTest, CompletionsNeverArriveInsideTheStoppingCall) {
  int done = 0;
  player->playOnChannel(POP_SOUND, EFX_CHANNEL3, [&] { ++done; });
  h.frame();
  player->stopChannel(EFX_CHANNEL3);
  // The callback must not run while stopChannel is still on the stack. It comes with a later
  // frame, and the count of 1 after two frames shows it ran exactly once.
  EXPECT_EQ(done, 0);
  h.frame();
  h.frame();
  EXPECT_EQ(done, 1);
}

TEST_F(SoundPlayerTest, MusicRepeatsFromItsLoopPointUntilStopped) {
  player->setBgmVolume(0.6);
  player->play(MENU_BGM);
  // 25100 ms is one 25000 ms pass plus 100 ms, so the second play is 100 ms past the loop point,
  // at 19686.
  h.advance(25100);  // the intro and the first pass
  EXPECT_EQ(playsOf("menu"), 2);
  auto pos = audio->position(BGM_CHANNEL);
  ASSERT_TRUE(pos);
  EXPECT_NEAR(*pos, 19586 + 100, 40);
  // A repeat is 25000 - 19586 = 5414 ms long, so this lands 100 ms into the third play.
  h.advance(25000 - 19586);  // a repeat lasts from the loop point to the end
  EXPECT_EQ(playsOf("menu"), 3);
  // Set on the audio directly, past the player, so the 0.6 checked after the stop can only come
  // from what the player remembered.
  audio->setVolume(0.2, BGM_CHANNEL);  // ducked
  player->stopChannel(BGM_CHANNEL, MENU_BGM);
  // Longer than a whole pass: a repeat left pending by the stop would show up as a fourth play.
  h.advance(30000);
  EXPECT_EQ(playsOf("menu"), 3);
  EXPECT_FALSE(audio->isChannelPlaying(BGM_CHANNEL));
  EXPECT_DOUBLE_EQ(audio->getVolume(BGM_CHANNEL), 0.6);  // the remembered music volume
  // Played again, it repeats again.
  player->play(MENU_BGM, {.noNotice = true});
  // Three earlier plays, the new start and its first repeat make five.
  h.advance(25100);
  EXPECT_EQ(playsOf("menu"), 5);
}

TEST_F(SoundPlayerTest, FadeOutEndsTheTrackAndRestoresTheRememberedVolume) {
  player->setBgmVolume(0.7);
  player->play(MAP_BGM);
  h.advance(1000);
  player->fadeOut(BGM_CHANNEL, 1000, MAP_BGM);
  // Halfway through the 1000 ms fade the volume has already dropped; the next 700 ms end 200 ms
  // past the fade.
  h.advance(500);
  EXPECT_LT(audio->getVolume(BGM_CHANNEL), 0.7);
  h.advance(700);
  EXPECT_FALSE(audio->isChannelActive(BGM_CHANNEL));
  EXPECT_DOUBLE_EQ(audio->getVolume(BGM_CHANNEL), 0.7);
  // Outlasts what was left of the track, so a repeat that survived the fade would be counted.
  h.advance(30000);
  EXPECT_EQ(playsOf("map"), 1);
}

TEST_F(SoundPlayerTest, ATrackReplacedOnItsChannelDoesNotComeBack) {
  player->play(MENU_BGM, {.noNotice = true});
  h.advance(1000);
  player->play(MAP_BGM, {.noNotice = true});
  h.advance(1000);
  EXPECT_EQ(playsOf("menu"), 1);
  EXPECT_EQ(playsOf("map"), 1);
  EXPECT_TRUE(audio->isChannelPlaying(BGM_CHANNEL));
  // Map has now run 1000 + 24500 = 25500 ms, 500 ms past its first pass. Menu's pass would have
  // ended earlier still, so a repeat left over from it would be counted too.
  h.advance(24500);  // map's first pass ends: map repeats, menu does not
  EXPECT_EQ(playsOf("menu"), 1);
  EXPECT_EQ(playsOf("map"), 2);
}

TEST_F(SoundPlayerTest, VolumesTouchOnlyTheirChannels) {
  // setVolume takes a percentage, 80 for 0.8, while setEffectVolume takes the fraction itself.
  player->setVolume(80, BGM_CHANNEL);
  EXPECT_DOUBLE_EQ(audio->getVolume(BGM_CHANNEL), 0.8);
  player->setEffectVolume(0.5);
  for (int ch = 2; ch <= 5; ++ch) EXPECT_DOUBLE_EQ(audio->getVolume(ch), 0.5) << ch;
  EXPECT_DOUBLE_EQ(audio->getVolume(BGM_CHANNEL), 0.8);
  EXPECT_DOUBLE_EQ(audio->getVolume(6), 1.0);
}

TEST_F(SoundPlayerTest, WhileDisabledPlayDoesNothing) {
  player->disable();
  player->play(CASH_SOUND);
  h.frame();
  EXPECT_TRUE(plays().empty());
  // A disabled play also leaves no handler behind, so nothing is loaded for it.
  EXPECT_TRUE(player->soundHandlers.empty());
  EXPECT_EQ(player->playingIndex, 0);
  player->enable();
  player->play(CASH_SOUND);
  EXPECT_EQ(player->playingIndex, CASH_SOUND);
  player->load(CLICK_SOUND);
  player->load(DROP_SOUND);
  player->unloadAll();  // ids 1, 2, ... while loaded: 13 follows a gap and stays
  EXPECT_EQ(player->soundHandlers.size(), 1u);
  EXPECT_TRUE(player->soundHandlers.count(CASH_SOUND));
}

TEST_F(SoundPlayerTest, TheTrackNameNoticeShowsForMusicAndIsReplaced) {
  player->play(MENU_BGM, {.noNotice = true});
  EXPECT_EQ(player->trackNameDisplay(), nullptr);
  player->stopChannel(BGM_CHANNEL, MENU_BGM);
  player->play(MENU_BGM);
  ASSERT_NE(player->trackNameDisplay(), nullptr);
  auto first = player->trackNameDisplay()->shared_from_this();  // held past its removal
  h.advance(1000);
  player->showTrackName("Other");
  auto second = player->trackNameDisplay()->shared_from_this();
  EXPECT_NE(second, first);
  EXPECT_TRUE(first->isRemoved());
  // The second notice is 3400 ms old here and the first would be 4400 ms old. The second is gone
  // by 4200 ms, so a timer left from the first would already have cleared the display.
  h.advance(500 + 2900);  // the first notice's timer would have fired by now
  EXPECT_EQ(player->trackNameDisplay(), second.get());
  h.advance(200 + 500 + 100);
  EXPECT_EQ(player->trackNameDisplay(), nullptr);
  EXPECT_TRUE(second->isRemoved());
}

}  // namespace
