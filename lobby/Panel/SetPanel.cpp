// The settings panel: each switch sets its volume or the vibration switch at once; nothing is stored.
#include "lobby/Panel/SetPanel.h"

#include "core/AudioMgr.h"
#include "core/GameSettingMgr.h"
#include "core/ZefGL.h"

namespace Hall::Scripts {

using Core::ZefGL;

void SetPanel::OnInit() {
  BasePanel::OnInit();
  Core::ViewExtension::BindEvent(btnClose.get(), [this] { OnBtnCloseClick(); });
  if (auto* t = toggleEffect.get()) t->onValueChanged.Add([this](bool on) { OnToggleEffect(on); });
  if (auto* t = toggleBGM.get()) t->onValueChanged.Add([this](bool on) { OnToggleBGM(on); });
  if (auto* t = toggleVibrator.get()) t->onValueChanged.Add([this](bool on) { OnToggleVibrator(on); });
}

void SetPanel::OnToggleEffect(bool on) { ZefGL::AudioMgr().SetEffectVolume(on ? 1.f : 0.f); }
void SetPanel::OnToggleBGM(bool on) { ZefGL::AudioMgr().SetBGMVolume(on ? 1.f : 0.f); }
void SetPanel::OnToggleVibrator(bool on) { ZefGL::GameSettingMgr().SetIsVibrator(on); }
void SetPanel::OnBtnCloseClick() { OnClose(); }

}  // namespace Hall::Scripts
