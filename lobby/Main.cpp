// The lobby root's start-up sequence and its first-frame step.
#include "lobby/Main.h"

#include "core/AudioMgr.h"
#include "core/CommonConfigMgr.h"
#include "core/ModelMgr.h"
#include "core/SceneMgr.h"
#include "core/ZefGL.h"
#include "engine/game_object.h"
#include "lobby/Mgr/HallMgr.h"
#include "lobby/Mgr/UIMgr.h"

namespace Hall::Scripts {

using Core::ZefGL;

// Awake finds the managers on the same root, registers this component with the framework and
// initialises them one after another, then starts the looping music and marks the object
// persistent. Ads wait for Start, and OnDestroy withdraws both registrations.
Main* Main::Ins = nullptr;

void Main::Awake() {
  Ins = this;
  // The managers are components of the same root.
  if (!sceneMgr) sceneMgr = GetComponent<Core::SceneMgr>();
  if (!hallMgr) hallMgr = GetComponent<Mgr::HallMgr>();
  if (!uiMgr) uiMgr = GetComponent<Mgr::UIMgr>();
  ZefGL::SetMainBehaviour(this);
  ZefGL::AudioMgr().OnInit();
  if (sceneMgr) sceneMgr->OnInit();
  if (hallMgr) hallMgr->OnInit();
  if (uiMgr) uiMgr->OnInit();
  ZefGL::CommonConfigMgr().OnInit();
  ZefGL::ModelMgr().OnInit();
  ZefGL::AudioMgr().PlayBgAudio("BGM", Core::EAudioSuffix::mp3, true);
  gameObject()->MarkPersistent();
}

void Main::Start() { ZefGL::AdsMgr().OnInit(); }

void Main::OnDestroy() {
  if (Ins == this) Ins = nullptr;
  // Cleared only while it still points here, so destroying this root cannot drop a newer root's
  // registration.
  if (ZefGL::Created() && ZefGL::MainBehaviour() == this) ZefGL::SetMainBehaviour(nullptr);
}

}  // namespace Hall::Scripts
