/*
 * Choosing to leave sets a flag, staying closes the panel, and Ins holds the most recently
 * initialised panel until its destruction.
 */
#include "lobby/Panel/QuitPanel.h"

namespace Hall::Scripts {

QuitPanel* QuitPanel::Ins = nullptr;

void QuitPanel::OnInit() {
  Ins = this;
  BasePanel::OnInit();
  Core::ViewExtension::BindEvent(btnQuit.get(), [this] { quitRequested_ = true; });
  Core::ViewExtension::BindEvent(btnStay.get(), [this] { OnClose(); });
}

void QuitPanel::OnDestroy() {
  if (Ins == this) Ins = nullptr;
}

}  // namespace Hall::Scripts
