#pragma once
// AudioSource: the state of a sound player (clip, loop, volume, playing, held by a pause), as the
// sound manager sets it; engine::Audio plays the sound itself.

#include <string>

#include "engine/scene/component.h"

namespace pegstorm {

class AudioSource : public engine::Component {
 public:
  std::string clip;
  bool loop = false;
  float volume = 1;
  bool playing = false;
  bool paused = false;  // playing, but held (the game is paused)
  void Play() { playing = !clip.empty(); }
  void Stop() { playing = false; }
};

}  // namespace pegstorm
