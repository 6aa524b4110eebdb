// The interface root every game's scene has: the one live instance, and the order its panels start in.
#pragma once
#include <initializer_list>

#include "core/BasePanel.h"
#include "core/Ports.h"
#include "engine/component.h"

namespace Core {

template <class T>
class GameUIMgr : public engine::Component {
 public:
  // The interface root of the scene in play; cleared when it goes with its scene.
  static inline T* Ins = nullptr;

 protected:
  // Becomes the live instance; every panel is set up, the lobby's button bar is laid over the level
  // when `withBar`, and the board panel opens last, above it all.
  void StartPanels(std::initializer_list<BasePanel*> panels, BasePanel* board, bool withBar) {
    Ins = static_cast<T*>(this);
    for (BasePanel* p : panels)
      if (p) p->OnInit();
    if (withBar) Lobby::OpenBar();
    if (board) board->OnOpen();
  }
  void OnDestroy() override {
    if (Ins == static_cast<T*>(this)) Ins = nullptr;
  }
};

}  // namespace Core
