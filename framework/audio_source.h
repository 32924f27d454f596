#pragma once
// AudioSource: the state of a sound player (clip, loop, volume, playing). The game plays no
// sound; this holds what the sound manager sets so a later audio layer can play it.

#include <string>

#include "engine/scene/component.h"

namespace pegstorm {

class AudioSource : public engine::Component {
 public:
  std::string clip;
  bool loop = false;
  float volume = 1;
  bool playing = false;
  void Play() { playing = !clip.empty(); }
  void Stop() { playing = false; }
};

}  // namespace pegstorm
