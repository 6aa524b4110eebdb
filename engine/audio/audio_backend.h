// The sound output behind the sources: a seam so that a silent, SDL_mixer or platform backend can serve.
#pragma once
#include <memory>

namespace engine::audio {

class AudioClip;

// Voices are the backend's playing sounds, named by small integers; -1 means "none" (silent, or all busy).
// Timing is not the backend's business: sources keep their own clock from the engine's frames.
class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual bool silent() const = 0;
  // Decode ahead of the first play, so that playing does not stall a frame.
  virtual void Prepare(const AudioClip& clip) = 0;
  virtual int Start(const AudioClip& clip, bool loop, float volume) = 0;
  // Whether the voice is still producing sound (a non-looping sound may end before the source's clock does).
  virtual bool Active(int voice) const = 0;
  virtual void SetVolume(int voice, float volume) = 0;
  virtual void Pause(int voice) = 0;
  virtual void Resume(int voice) = 0;
  // Ends the voice and frees it for the next Start.
  virtual void Stop(int voice) = 0;
};

// Plays nothing; used headless and whenever no sound device can be opened.
std::unique_ptr<AudioBackend> MakeSilentBackend();
// SDL_mixer with `voices` channels; empty when no device can be opened.
std::unique_ptr<AudioBackend> MakeMixerBackend(int voices);
// The process is about to end: a device closed from now on is only silenced and left for the OS to
// close, which it does at once; closing it ourselves waits two buffers (some 46 ms) for it to drain.
void LeaveDeviceToExit();

}  // namespace engine::audio
