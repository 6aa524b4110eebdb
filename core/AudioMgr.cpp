/*
 * Plays one music track and a limited number of overlapping effects. OnInit must run first, since
 * it creates the sources that the other calls use. An effect takes a source from idlePool to
 * workPool, and a routine waits for the clip's length before handing it back. The calls that take
 * a name load the clip first and then go on to the overload that takes a clip.
 */
#include "core/AudioMgr.h"

#include <algorithm>

#include "core/ResMgr.h"
#include "core/ZefGL.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/math.h"
#include "engine/sound.h"
#include "engine/world.h"

namespace Core {

AudioMgr* AudioMgr::Ins = nullptr;

void AudioMgr::OnInit() {
  Ins = this;
  auto* go = engine::GameObject::Create("AudioMgr");
  audioObj = go;
  auto* bg = go->AddComponent<engine::SoundSource>();
  bg->source().setVolume(0.7f);
  bgSource_ = bg;
  // Entries from an earlier OnInit are dropped, so the pool starts with exactly the sources made
  // below.
  idlePool.clear();
  workPool.clear();
  for (int i = 0; i < EffectSouceMaxCount; ++i) {
    auto* s = go->AddComponent<engine::SoundSource>();
    s->source().setVolume(effectVolume);
    s->source().setLoop(false);
    idlePool.emplace_back(s);
  }
  go->MarkPersistent();
}

float AudioMgr::BGMVolume() const {
  auto* bg = bgSource_.get();
  return bg ? bg->source().volume() : 0.f;
}

void AudioMgr::SetBGMVolume(float v) {
  if (auto* bg = bgSource_.get()) bg->source().setVolume(engine::Clamp01(v));
}

void AudioMgr::SetEffectVolume(float v) {
  // Kept within 0 to 1, so 1.5 is stored as 1. Later effects multiply their own scale by it.
  effectVolume = engine::Clamp01(v);
  for (auto& s : idlePool)
    if (auto* p = s.get()) p->source().setVolume(effectVolume);
  for (auto& s : workPool)
    if (auto* p = s.get()) p->source().setVolume(effectVolume);
}

void AudioMgr::PlayBgAudio(const std::string& fullName, EAudioSuffix, bool isLoop) {
  // Playback starts from the load's callback, which holds this, so the manager must outlive the
  // load.
  ZefGL::ResMgr().LoadAsync<engine::audio::AudioClip>("Audio/" + fullName,
                                                      [this, isLoop](ClipPtr clip) { PlayBgAudio(clip, isLoop); });
}

void AudioMgr::PlayBgAudio(const ClipPtr& audioClip, bool isLoop) {
  auto* bg = bgSource_.get();
  if (!bg) return;
  bg->source().setClip(audioClip);
  bg->source().setLoop(isLoop);
  bg->source().Play();
}

void AudioMgr::PauseBgAudio() {
  if (auto* bg = bgSource_.get()) bg->source().Pause();
}

void AudioMgr::ResumeBgAudio() {
  auto* bg = bgSource_.get();
  // After StopBgAudio there is no clip, so a resume does nothing. With a clip, a paused track goes
  // on and one that is not paused is started by Play.
  if (!bg || !bg->source().HasClip()) return;
  if (bg->source().isPaused()) bg->source().UnPause();
  else bg->source().Play();
}

void AudioMgr::StopBgAudio() {
  auto* bg = bgSource_.get();
  if (!bg || !bg->source().HasClip()) return;
  bg->source().Stop();
  // Letting go of the clip is what keeps a later ResumeBgAudio from starting the stopped track
  // again.
  bg->source().setClip(nullptr);
}

void AudioMgr::PlayEffectAudio(const std::string& fullName, float volumeScale, EAudioSuffix,
                               std::function<void(float)> clipLengthCb, std::function<void()> endCallback) {
  ZefGL::ResMgr().LoadAsync<engine::audio::AudioClip>(
      "Audio/" + fullName, [this, volumeScale, clipLengthCb, endCallback](ClipPtr clip) {
        PlayEffectAudio(clip, volumeScale, clipLengthCb, endCallback);
      });
}

void AudioMgr::PlayEffectAudio(const ClipPtr& audioClip, float volumeScale, std::function<void(float)> clipLengthCb,
                               std::function<void()> endCallback) {
  // Sources of an earlier world (tests) read empty; they are dropped here.
  idlePool.erase(std::remove_if(idlePool.begin(), idlePool.end(), [](auto& r) { return !r; }), idlePool.end());
  // With all sources in use the new effect is dropped, and neither callback is called.
  if (idlePool.empty()) {
    engine::Log::Warning("播放失败,EffectSource无空闲");
    return;
  }
  volumeScale = engine::Clamp01(volumeScale);
  // A null clip counts as zero seconds: clipLengthCb gets 0 and the routine waits for 0.
  float length = audioClip ? static_cast<float>(audioClip->length()) : 0.f;
  if (clipLengthCb) clipLengthCb(length);
  // A copy, not a reference, because the front element is erased below while src is still needed.
  engine::Ref<engine::SoundSource> src = idlePool.front();
  src->source().setClip(audioClip);
  // A scale of 0.5 with an effect volume of 0.8 plays at 0.4.
  src->source().setVolume(volumeScale * effectVolume);
  src->source().Play();
  workPool.push_back(src);
  idlePool.erase(idlePool.begin());
  // The id is kept so that StopAllEffect can cancel the wait.
  routines.push_back(engine::World::Current().scheduler().StartRoutine(ZefGL::MainBehaviour(),
                                                                      DelayCallback(endCallback, length, src)));
  audioEffectCallback.push_back(endCallback);
}

// The parameters are taken by value so that they live in the coroutine's frame; the caller has
// returned long before the wait ends.
engine::Routine AudioMgr::DelayCallback(std::function<void()> callback, double delay,
                                        engine::Ref<engine::SoundSource> source) {
  co_await engine::WaitForSeconds(delay);
  if (source) {
    auto it = std::find(workPool.begin(), workPool.end(), source);
    // Only a source still in workPool goes back, so it cannot be entered in idlePool twice.
    if (it != workPool.end()) {
      workPool.erase(it);
      idlePool.push_back(source);
    }
  }
  // Called after the source is back, so a callback that plays another effect can use it. It runs
  // even when the source is gone.
  if (callback) callback();
}

void AudioMgr::StopAllEffect() {
  auto& sched = engine::World::Current().scheduler();
  // The waits are cancelled before the sources move, so no end callback follows for a stopped
  // effect.
  for (auto id : routines) sched.Cancel(id);
  routines.clear();
  audioEffectCallback.clear();
  while (!workPool.empty()) {
    auto src = workPool.front();
    workPool.erase(workPool.begin());
    if (auto* s = src.get()) {
      s->source().Stop();
      idlePool.push_back(src);
    }
  }
}

// Takes the clips away but leaves pools and routines alone: sources in use return when their waits
// end, and end callbacks still run then.
void AudioMgr::StopAllAudio() {
  if (auto* bg = bgSource_.get()) bg->source().setClip(nullptr);
  for (auto& s : idlePool)
    if (auto* p = s.get()) p->source().setClip(nullptr);
  for (auto& s : workPool)
    if (auto* p = s.get()) p->source().setClip(nullptr);
}

}  // namespace Core
