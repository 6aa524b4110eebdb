// The toast panel: pooled toasts rising from half a screen below the centre to a quarter below it.
#include "lobby/Panel/TipsPanel.h"

#include <algorithm>

#include "core/ObjectPool.h"
#include "engine/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "lobby/View/Templates.h"

namespace Hall::Scripts {

void TipsPanel::TipsOpen(const std::string& TipsText) {
  engine::GameObject* tmpl = TipsPanelObj.get();
  if (!tmpl) return;
  const int H = static_cast<int>(engine::Canvas::kHeight);
  engine::Ref<engine::GameObject> tmplRef(tmpl);
  auto* toast = Core::ObjectPool::Ins().CreateObject(
      tmpl->name(),
      [tmplRef](engine::GameObject* parent) -> engine::GameObject* {
        auto* copy = CopyElement(*tmplRef.get(), parent);
        copy->SetActive(true);
        return copy;
      },
      gameObject(), engine::Vec3(0, static_cast<float>(-(H / 2)), 0));
  toast->SetAsLastSibling();
  engine::Ref<engine::GameObject> ref(toast);
  auto back = [ref] { Core::ObjectPool::Ins().CollectObject(ref.get()); };
  engine::DOLocalMove(toast, engine::Vec3(0, static_cast<float>(-(H / 4)), 0), kRiseDuration)->OnComplete(back).OnKill(back);
  engine::Vec2 size = tmpl->transform().sizeDelta();
  if (auto* go = toast->Find("Text"))
    if (auto* t = go->GetComponent<engine::Text>()) {
      t->SetText(TipsText);
      const engine::Vec2 need = t->PreferredSize(kMaxWidth - 2 * kPadX);
      size.x = std::clamp(need.x + 2 * kPadX, size.x, kMaxWidth);
      size.y = std::max(size.y, need.y + 2 * kPadY);
    }
  // A pooled toast may have grown for an earlier tip.
  toast->transform().SetSizeDelta(size);
}

}  // namespace Hall::Scripts
