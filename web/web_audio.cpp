#include "web/web_audio.h"

#include <emscripten.h>

namespace pegstorm::web {
namespace {

// JavaScript bodies, kept as written
// clang-format off
EM_JS(void, JsStartAudio, (), {
  if (Module.pegstormAudio) return;
  var audio = Module.pegstormAudio = {ctx : null, buffers : {}, loops : {}};
  function unlock() {
    try {
      if (!audio.ctx) audio.ctx = new (window.AudioContext || window.webkitAudioContext)();
      if (audio.ctx.state === 'suspended') audio.ctx.resume();
    } catch (e) {
      console.warn('pegstorm: no audio: ' + e);
    }
  }
  [ 'pointerdown', 'keydown', 'touchend' ].forEach(
      function(type) { window.addEventListener(type, unlock, {capture : true, passive : true}); });
});

EM_JS(void, JsPlayFile, (const char* pathPtr, int loop, float volume), {
  var audio = Module.pegstormAudio;
  if (!audio || !audio.ctx || audio.ctx.state !== 'running') return;
  var path = UTF8ToString(pathPtr);
  function play(buffer) {
    var src = audio.ctx.createBufferSource();
    src.buffer = buffer;
    src.loop = !!loop;
    var gain = audio.ctx.createGain();
    gain.gain.value = volume;
    src.connect(gain).connect(audio.ctx.destination);
    src.start();
    if (loop) {
      if (audio.loops[path]) audio.loops[path].stop();
      audio.loops[path] = src;
    }
  }
  var cached = audio.buffers[path];
  if (cached instanceof AudioBuffer) return play(cached);
  if (cached) return;  // still decoding: this one is dropped
  var bytes;
  try {
    bytes = FS.readFile(path);
  } catch (e) {
    console.warn('pegstorm: no sound file ' + path);
    audio.buffers[path] = 'missing';
    return;
  }
  audio.buffers[path] = 'decoding';
  audio.ctx.decodeAudioData(bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.length))
      .then(function(buffer) {
        audio.buffers[path] = buffer;
        play(buffer);
      })
      .catch(function(e) {
        console.warn('pegstorm: cannot decode ' + path + ': ' + e);
        audio.buffers[path] = 'missing';
      });
});

EM_JS(void, JsStopLoop, (const char* pathPtr), {
  var audio = Module.pegstormAudio;
  var path = UTF8ToString(pathPtr);
  if (audio && audio.loops[path]) {
    audio.loops[path].stop();
    delete audio.loops[path];
  }
});

EM_JS(int, JsAudioRunning, (), {
  var audio = Module.pegstormAudio;
  return audio && audio.ctx && audio.ctx.state === 'running' ? 1 : 0;
});
// clang-format on

}  // namespace

void StartAudio() {
  JsStartAudio();
}
void PlayFile(const std::string& path, bool loop, float volume) {
  JsPlayFile(path.c_str(), loop ? 1 : 0, volume);
}
void StopLoop(const std::string& path) {
  JsStopLoop(path.c_str());
}
bool AudioRunning() {
  return JsAudioRunning() != 0;
}

}  // namespace pegstorm::web
