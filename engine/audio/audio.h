#pragma once
// Audio: the game's sound output behind one seam. A backend plays clips (the SDL2_mixer one in
// engine/audio/sdl for the program, a recording one in the tests); with none set, nothing plays
// and nothing fails.
//
// Effects go through two limits, so that 300 balls striking pegs never make a din:
//   - a voice limit: at most maxVoices effects sound at once (a voice lasts its clip's length);
//     an effect asked for while every voice is busy is dropped, not queued;
//   - a cool-down per clip: the same clip does not start again within its cool-down (default
//     kDefaultCoolDown seconds, SetDefaultCoolDown; SetCoolDown per clip).
// SetPaused holds the music and the effects sounding (a paused game) and lets them go on where
// they were; a held effect keeps its voice, and its end moves on by the time it was held. Effects
// started while paused play at once (the interface's clicks): what to start is the caller's call.
// Times are the caller's clock in seconds (the game passes unscaled time), so tests step it.
//
//   engine::Audio::SetBackend(&mixer);
//   engine::Audio::PlayEffect("pillar_hit", 0.8f, engine::Time::UnscaledTime());

#include <string>
#include <string_view>

namespace engine {

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  // Starts an effect clip (a name: "pillar_hit") at volume 0..1 on a voice of its own.
  virtual void PlayEffect(std::string_view clip, float volume) = 0;
  // Starts the music clip, looping, replacing any music playing.
  virtual void PlayMusic(std::string_view clip, float volume) = 0;
  virtual void StopMusic() = 0;
  virtual void SetMusicVolume(float volume) = 0;
  // Holds (true) or lets go on (false) the music and every effect sounding now; an effect
  // started while held plays.
  virtual void SetPaused(bool paused) = 0;
  // Seconds the clip lasts (0 when unknown: the voice limit then counts kUnknownLength).
  virtual float ClipLength(std::string_view clip) = 0;
};

class Audio {
 public:
  static constexpr int kDefaultMaxVoices = 8;
  static constexpr double kDefaultCoolDown = 0.06;
  static constexpr float kUnknownLength = 0.25f;

  // The backend that plays (not owned; nullptr: silence). Clears the voices and cool-downs; a new
  // backend is held at once while paused.
  static void SetBackend(AudioBackend* backend);
  static AudioBackend* backend();
  // Back to no backend and the default limits (tests).
  static void Reset();

  // Plays an effect unless a limit refuses it; true when it started.
  static bool PlayEffect(std::string_view clip, float volume, double now);
  static void PlayMusic(std::string_view clip, float volume);
  static void StopMusic();
  static void SetMusicVolume(float volume);
  // Holds or lets go on what sounds (see above); `now` on the clock of PlayEffect.
  static void SetPaused(bool paused, double now);
  static bool paused();

  static void SetMaxVoices(int voices);  // 1..32
  static int maxVoices();
  static void SetCoolDown(std::string_view clip, double seconds);
  static void SetDefaultCoolDown(double seconds);
  static double CoolDown(std::string_view clip);
  // Effects sounding at `now`.
  static int BusyVoices(double now);
};

}  // namespace engine
