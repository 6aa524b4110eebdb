// The SDL_mixer backend: one mixer channel per voice, clips decoded to Mix_Chunks on first use.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/mixer_library.h"
#include "engine/log.h"

namespace engine::audio {

namespace {

// Each opening of the device gets a new number; chunks decoded for an earlier opening are decoded again.
uint64_t g_generation = 0;
// SDL_mixer has one device per process.
bool g_open = false;
bool g_leaveToExit = false;
// The table the chunks were decoded with; freeing one outlives the backend.
const MixerApi* g_chunkApi = nullptr;

void FreeChunk(void* chunk) { g_chunkApi->FreeChunk(static_cast<Mix_Chunk*>(chunk)); }

int MixVolume(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.f, 1.f) * MIX_MAX_VOLUME)); }

class MixerBackend final : public AudioBackend {
 public:
  MixerBackend(const MixerApi& mix, int voices)
      : mix_(mix), reserved_(static_cast<size_t>(voices), false), generation_(++g_generation) {}
  ~MixerBackend() override {
    // Halted, the mixer holds no chunk, so freeing them is safe even while its thread runs on.
    mix_.HaltChannel(-1);
    if (g_leaveToExit) return;
    mix_.CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    g_open = false;
  }

  bool silent() const override { return false; }

  void Prepare(const AudioClip& clip) override { Chunk(clip); }

  int Start(const AudioClip& clip, bool loop, float volume) override {
    Mix_Chunk* chunk = Chunk(clip);
    if (!chunk) return -1;
    // Our own reservation, not Mix's "first idle channel": a voice whose sound has ended still belongs to
    // its source until that source's clock stops it.
    auto it = std::find(reserved_.begin(), reserved_.end(), false);
    if (it == reserved_.end()) {
      Log::Warning("AudioDevice: all " + std::to_string(reserved_.size()) + " voices busy, " + clip.name() +
                   " plays silently");
      return -1;
    }
    const int channel = static_cast<int>(it - reserved_.begin());
    mix_.Volume(channel, MixVolume(volume));
    if (mix_.PlayChannelTimed(channel, chunk, loop ? -1 : 0, -1) < 0) {
      Log::Warning(std::string("AudioDevice: cannot play ") + clip.name() + ": " + Mix_GetError());
      return -1;
    }
    *it = true;
    return channel;
  }

  bool Active(int voice) const override { return Valid(voice) && mix_.Playing(voice) != 0; }
  void SetVolume(int voice, float volume) override {
    if (Valid(voice)) mix_.Volume(voice, MixVolume(volume));
  }
  void Pause(int voice) override {
    if (Valid(voice)) mix_.Pause(voice);
  }
  void Resume(int voice) override {
    if (Valid(voice)) mix_.Resume(voice);
  }
  void Stop(int voice) override {
    if (!Valid(voice)) return;
    mix_.HaltChannel(voice);
    reserved_[static_cast<size_t>(voice)] = false;
  }

 private:
  bool Valid(int voice) const { return voice >= 0 && voice < static_cast<int>(reserved_.size()); }

  Mix_Chunk* Chunk(const AudioClip& clip) {
    if (void* d = clip.decoded(generation_)) return static_cast<Mix_Chunk*>(d);
    const auto& bytes = clip.bytes();
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    Mix_Chunk* chunk = rw ? mix_.LoadWAV_RW(rw, 1) : nullptr;
    if (!chunk) {
      Log::Warning("AudioDevice: cannot decode " + clip.name() + ": " + Mix_GetError());
      return nullptr;
    }
    clip.SetDecoded(chunk, &FreeChunk, generation_);
    return chunk;
  }

  const MixerApi& mix_;
  std::vector<bool> reserved_;
  uint64_t generation_;
};

}  // namespace

void LeaveDeviceToExit() { g_leaveToExit = true; }

std::unique_ptr<AudioBackend> MakeMixerBackend(int voices) {
  if (g_open) {
    Log::Warning("AudioDevice: the sound device is already open");
    return nullptr;
  }
  // Loaded here, before the audio subsystem opens: without the library nothing is opened at all.
  const MixerApi* mix = MixerLibrary().Get();
  if (!mix) return nullptr;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Log::Warning(std::string("AudioDevice: no audio subsystem: ") + SDL_GetError());
    return nullptr;
  }
  if (mix->OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    Log::Warning(std::string("AudioDevice: no sound device: ") + Mix_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  mix->AllocateChannels(voices);
  g_open = true;
  g_chunkApi = mix;
  return std::make_unique<MixerBackend>(*mix, voices);
}

}  // namespace engine::audio
