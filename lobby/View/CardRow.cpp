// Fitting a stage card's row of games to the card's width.
#include "lobby/View/CardRow.h"

#include <algorithm>
#include <vector>

#include "engine/game_object.h"
#include "engine/ui/canvas.h"

namespace Hall::Scripts {

void FitCardRow(engine::GameObject* row, float gap) {
  if (!row) return;
  auto* layout = row->GetComponent<engine::HorizontalLayoutGroup>();
  std::vector<engine::GameObject*> kids;
  for (auto& c : row->children())
    if (c->activeSelf() && !c->IsDestroying()) kids.push_back(c.get());
  if (!layout || kids.empty()) return;
  const int n = static_cast<int>(kids.size());
  const float w = kids.front()->transform().size().x;
  const float natural = n * w + (n - 1) * kCardRowSpacing;
  const float s = std::min(1.f, kCardRowMaxWidth / natural);
  for (auto* k : kids) k->transform().SetLocalScale({s, s, 1});
  // Centre to centre: the scaled width and the scaled gap.
  layout->spacing = (w + gap) * s - w;
}

}  // namespace Hall::Scripts
