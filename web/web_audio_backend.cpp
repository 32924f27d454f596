/*
 * Turns clip names into WAV paths and hands them to the page's audio calls. One music path is
 * remembered at a time; it outlives a pause, so that loop can be started again when play goes on.
 * Clip lengths take another way: they are worked out from the file's own header and kept per path.
 */
#include "web/web_audio_backend.h"

#include <cstdint>
#include <cstring>
#include <fstream>

#include "web/web_audio.h"

namespace pegstorm::web {
namespace {

// Put together byte by byte, so neither the host's byte order nor the pointer's alignment matters:
// 44 AC 00 00 gives 44100.
std::uint32_t Le32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

}  // namespace

WebAudioBackend::WebAudioBackend(std::string soundDir) : dir_(std::move(soundDir)) {}

std::string WebAudioBackend::Path(std::string_view clip) const {
  return dir_ + "/" + std::string(clip) + ".wav";
}

void WebAudioBackend::PlayEffect(std::string_view clip, float volume) {
  PlayFile(Path(clip), false, volume);
}

void WebAudioBackend::PlayMusic(std::string_view clip, float volume) {
  StopMusic();
  music_ = Path(clip);
  musicVolume_ = volume;
  // Music asked for during a pause is only remembered; SetPaused(false) starts it, at the latest
  // volume set.
  if (!paused_) PlayFile(music_, true, volume);
}

void WebAudioBackend::StopMusic() {
  if (!music_.empty()) StopLoop(music_);
  music_.clear();
}

void WebAudioBackend::SetMusicVolume(float volume) {
  musicVolume_ = volume;
  if (!music_.empty()) SetLoopVolume(music_, volume);
}

void WebAudioBackend::SetPaused(bool paused) {
  if (paused == paused_) return;
  paused_ = paused;
  if (music_.empty()) return;
  if (paused)
    StopLoop(music_);  // music_ stays: it is what plays on
  else
    PlayFile(music_, true, musicVolume_);
}

float WebAudioBackend::ClipLength(std::string_view clip) {
  std::string path = Path(clip);
  auto it = lengths_.find(path);
  // A length of 0 is kept as well, so a file that could not be read is not opened again.
  if (it == lengths_.end()) it = lengths_.emplace(path, WavLength(path)).first;
  return it->second;
}

float WebAudioBackend::WavLength(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  unsigned char head[12];
  if (!in.read(reinterpret_cast<char*>(head), sizeof head) || std::memcmp(head, "RIFF", 4) != 0 ||
      std::memcmp(head + 8, "WAVE", 4) != 0)
    return 0;
  std::uint32_t byteRate = 0;
  unsigned char chunk[8];
  while (in.read(reinterpret_cast<char*>(chunk), sizeof chunk)) {
    const std::uint32_t size = Le32(chunk + 4);
    if (std::memcmp(chunk, "fmt ", 4) == 0 && size >= 16) {
      unsigned char fmt[16];
      if (!in.read(reinterpret_cast<char*>(fmt), sizeof fmt)) return 0;
      byteRate = Le32(fmt + 8);
      // RIFF chunks are padded to an even size. With 16 bytes already read, a size of 18 skips 2
      // more, and 17 skips 1 and the pad byte.
      in.seekg(size - 16 + (size & 1), std::ios::cur);
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      // 88200 bytes at 44100 bytes a second are 2 seconds. A data chunk met before any fmt chunk
      // gives 0.
      return byteRate ? static_cast<float>(size) / static_cast<float>(byteRate) : 0;
    } else {
      in.seekg(size + (size & 1), std::ios::cur);
    }
  }
  return 0;
}

}  // namespace pegstorm::web
