/*
 * Plays WAV files through SDL_mixer, effects as chunks on mixer channels and music as one stream.
 * Open takes the audio subsystem, then the device, then the channels; Close frees the clips before
 * giving the device and subsystem back. Outside that span the playback calls do nothing.
 * PlayEffect and ClipLength share one chunk cache, and whichever asks first loads the file.
 */
#include "engine/audio/sdl/sdl_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <string>
#include <unordered_map>

#include "engine/core/debug.h"

namespace engine {

struct SdlAudio::Impl {
  bool open = false;
  std::filesystem::path dir;
  int frequency = 0, channels = 0;
  Uint16 format = 0;
  std::unordered_map<std::string, Mix_Chunk*> chunks;  // nullptr: the file failed once
  Mix_Music* music = nullptr;
  std::string musicName;

  // A failed load is stored as nullptr, so it is logged once and not tried again until Close
  // empties the cache. Mix_LoadWAV converts to the device's format, so the mixer must be open
  // first.
  Mix_Chunk* Chunk(std::string_view name) {
    auto it = chunks.find(std::string(name));
    if (it != chunks.end()) return it->second;
    const std::filesystem::path file = dir / (std::string(name) + ".wav");
    Mix_Chunk* c = Mix_LoadWAV(file.string().c_str());
    if (!c) Debug::LogError("Audio: cannot load " + file.string() + ": " + Mix_GetError());
    return chunks.emplace(std::string(name), c).first->second;
  }
};

SdlAudio::SdlAudio() : impl_(std::make_unique<Impl>()) {}

SdlAudio::~SdlAudio() {
  Close();
}

bool SdlAudio::Open(const std::filesystem::path& soundDir, int voices) {
  Close();
  impl_->dir = soundDir;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Debug::Log(std::string("Audio: no sound device (") + SDL_GetError() + "); playing silently");
    return false;
  }
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    Debug::Log(std::string("Audio: no sound device (") + Mix_GetError() + "); playing silently");
    // The open flag is still false here, so Close would not undo the SDL_InitSubSystem above.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  Mix_AllocateChannels(voices);
  // The device may not give the format asked for; ClipLength needs the real one.
  Mix_QuerySpec(&impl_->frequency, &impl_->format, &impl_->channels);
  impl_->open = true;
  Debug::Log("Audio: sound on (" + std::to_string(impl_->frequency) + " Hz, " +
             std::to_string(voices) + " voices)");
  return true;
}

void SdlAudio::Close() {
  if (!impl_->open) return;
  // Playback stops before the samples it reads are freed.
  Mix_HaltChannel(-1);
  Mix_HaltMusic();
  for (auto& [name, c] : impl_->chunks)
    if (c) Mix_FreeChunk(c);
  impl_->chunks.clear();
  if (impl_->music) Mix_FreeMusic(impl_->music);
  impl_->music = nullptr;
  impl_->musicName.clear();
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  impl_->open = false;
}

bool SdlAudio::isOpen() const {
  return impl_->open;
}

void SdlAudio::PlayEffect(std::string_view clip, float volume) {
  if (!impl_->open) return;
  Mix_Chunk* c = impl_->Chunk(clip);
  if (!c) return;
  const int ch = Mix_PlayChannel(-1, c, 0);
  // A channel keeps the volume of its last effect, so it is set on each start: 0.8 gives 102 of
  // 128. With no free channel ch is -1 and the effect is dropped.
  if (ch >= 0) Mix_Volume(ch, static_cast<int>(volume * MIX_MAX_VOLUME + 0.5f));
}

void SdlAudio::PlayMusic(std::string_view clip, float volume) {
  if (!impl_->open) return;
  if (impl_->musicName != clip) {
    if (impl_->music) Mix_FreeMusic(impl_->music);
    const std::filesystem::path file = impl_->dir / (std::string(clip) + ".wav");
    impl_->music = Mix_LoadMUS(file.string().c_str());
    // Kept even when loading failed, so asking for the same clip again neither reloads nor logs;
    // the null check below ends that call.
    impl_->musicName = clip;
    if (!impl_->music) {
      Debug::LogError("Audio: cannot load " + file.string() + ": " + Mix_GetError());
      return;
    }
  }
  if (!impl_->music) return;
  Mix_VolumeMusic(static_cast<int>(volume * MIX_MAX_VOLUME + 0.5f));
  Mix_PlayMusic(impl_->music, -1);
}

void SdlAudio::StopMusic() {
  if (impl_->open) Mix_HaltMusic();
}

void SdlAudio::SetMusicVolume(float volume) {
  if (impl_->open) Mix_VolumeMusic(static_cast<int>(volume * MIX_MAX_VOLUME + 0.5f));
}

void SdlAudio::SetPaused(bool paused) {
  if (!impl_->open) return;
  // every channel: a channel started later is not paused, so the interface's clicks still sound
  if (paused) {
    Mix_Pause(-1);
    Mix_PauseMusic();
  } else {
    Mix_Resume(-1);
    Mix_ResumeMusic();
  }
}

float SdlAudio::ClipLength(std::string_view clip) {
  if (!impl_->open) return 0;
  Mix_Chunk* c = impl_->Chunk(clip);
  const int bytesPerFrame = (SDL_AUDIO_BITSIZE(impl_->format) / 8) * impl_->channels;
  if (!c || bytesPerFrame <= 0 || impl_->frequency <= 0) return 0;
  // At 44100 Hz, 16-bit stereo has 4 bytes per frame, so 88200 bytes last 0.5 s.
  return static_cast<float>(c->alen) / static_cast<float>(bytesPerFrame * impl_->frequency);
}

}  // namespace engine
