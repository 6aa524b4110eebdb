// The copier of plain interface elements used for simple templates (toasts, separators).
#include "lobby/View/Templates.h"

#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace Hall::Scripts {

// Copies a template depth first: each call makes an object under the given parent, carries over
// the rectangle, then the picture and the text where the source has them, and calls itself for the
// children with the new object as their parent. The result shares no objects with the source, so
// either may be changed or destroyed alone.
engine::GameObject* CopyElement(const engine::GameObject& src, engine::GameObject* parent) {
  auto* dst = engine::GameObject::Create(src.name(), parent);
  const engine::Transform& s = src.transform();
  engine::Transform& d = dst->transform();
  d.SetAnchors(s.anchorMin(), s.anchorMax());
  d.SetPivot(s.pivot());
  d.SetSizeDelta(s.sizeDelta());
  d.SetLocalPosition(s.localPosition());
  d.SetLocalEulerAngles(s.localEulerAngles());
  d.SetLocalScale(s.localScale());
  if (auto* img = src.GetComponent<engine::Image>()) {
    auto* c = dst->AddComponent<engine::Image>();
    c->SetSprite(img->sprite());
    c->SetType(img->type());
    c->SetFillAmount(img->fillAmount());
    c->SetPreserveAspect(img->preserveAspect());
    c->SetColor(img->color());
    c->SetRaycastTarget(img->raycastTarget());
  }
  if (auto* txt = src.GetComponent<engine::Text>()) {
    auto* c = dst->AddComponent<engine::Text>();
    c->SetText(txt->text());
    c->SetFontSize(txt->fontSize());
    c->SetAlignment(txt->alignment());
    c->SetWrap(txt->wrap());
    c->SetBold(txt->bold());
    c->SetColor(txt->color());
    c->SetRaycastTarget(txt->raycastTarget());
  }
  // A child already on its way out is left behind, so the copy can have fewer children than this
  // list.
  for (auto& child : src.children())
    if (!child->IsDestroying()) CopyElement(*child, dst);
  // The object's own flag is copied, so a hidden template gives a hidden copy that the caller has
  // to activate.
  dst->SetActive(src.activeSelf());
  return dst;
}

}  // namespace Hall::Scripts
