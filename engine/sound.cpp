/*
 * Creates an audio device for each sound system and ticks it in the world's Services phase with
 * unscaled time. The newest system becomes current, and the static calls answer from it or throw
 * when there is none. Sources share ownership of the device.
 */
#include "engine/sound.h"

#include <stdexcept>

#include "engine/world.h"

namespace engine {
namespace {
SoundSystem* g_current = nullptr;
}

SoundSystem::SoundSystem(World& world, bool headless)
    : world_(world), device_(audio::AudioDevice::Create(headless)) {
  previous_ = g_current;
  g_current = this;
  hook_ = world.AddPhaseHook(World::Phase::Services, [this] { device_->Tick(world_.time().unscaledDeltaTime); });
  dueCheck_ = world.AddDueCheck([this] { return device_->SecondsToNextEnd(); });
}

SoundSystem::~SoundSystem() {
  // Both callbacks capture this, so they must be gone before the members are destroyed.
  world_.RemovePhaseHook(hook_);
  world_.RemoveDueCheck(dueCheck_);
  if (g_current == this) g_current = previous_;
}

audio::AudioDevice& SoundSystem::Device() {
  if (!g_current) throw std::logic_error("no sound system exists");
  return *g_current->device_;
}

bool SoundSystem::HasDevice() { return g_current != nullptr; }

std::shared_ptr<audio::AudioDevice> SoundSystem::SharedDevice() {
  if (!g_current) throw std::logic_error("no sound system exists");
  return g_current->device_;
}

// The source is built on the device, so device_ has to be set first.
SoundSource::SoundSource()
    : device_(SoundSystem::SharedDevice()), source_(std::make_unique<audio::AudioSource>(*device_)) {}

}  // namespace engine
