// The silent backend: accepts every call and produces no sound.
#include "engine/audio/audio_backend.h"

namespace engine::audio {

namespace {

class SilentBackend final : public AudioBackend {
 public:
  bool silent() const override { return true; }
  void Prepare(const AudioClip&) override {}
  int Start(const AudioClip&, bool, float) override { return -1; }
  bool Active(int) const override { return false; }
  void SetVolume(int, float) override {}
  void Pause(int) override {}
  void Resume(int) override {}
  void Stop(int) override {}
};

}  // namespace

std::unique_ptr<AudioBackend> MakeSilentBackend() { return std::make_unique<SilentBackend>(); }

}  // namespace engine::audio
