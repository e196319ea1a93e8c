#pragma once
// The sound player as the minigame screens use it (hooks::sound().soundPlayer);
// without one nothing plays, and a completion still comes on a later frame.

#include <functional>

#include "engine/core/runtime.h"
#include "foundation/constants.h"
#include "foundation/global.h"
#include "foundation/hooks/sound.h"
#include "foundation/sound_player.h"

namespace minigames::sfx {

inline SoundPlayerService* player() { return hooks::sound().soundPlayer.get(); }

inline void play(int id, int channel, std::function<void()> done = {}) {
  if (auto* s = player()) s->playOnChannel(id, channel, std::move(done));
  else if (done) engine::rt().post(std::move(done));
}
// Loops the effect on the channel until it is stopped.
inline void loop(int id, int channel) {
  if (auto* sp = dynamic_cast<SoundPlayer*>(player())) {
    SoundPlayer::PlayArgs a;
    a.channel = channel;
    a.loops = -1;
    sp->play(id, a);
  } else if (auto* s = player()) {
    s->playOnChannel(id, channel, {});
  }
}
inline void stop(int channel) {
  if (auto* s = player()) s->stopChannel(channel);
}
inline bool playing(int channel) { return player() && player()->isChannelPlaying(channel); }
// The music channel to share x the music volume over ms.
inline void fadeMusic(double ms, double share) {
  if (auto* s = player()) s->fade(BGM_CHANNEL, ms, Global().settings.bgmVolume * share);
}
inline void setEffectVolume(double v) {
  if (auto* sp = dynamic_cast<SoundPlayer*>(player())) sp->setEffectVolume(v);
}

}  // namespace minigames::sfx
