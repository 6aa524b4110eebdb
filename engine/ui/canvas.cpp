/*
 * Sets the canvas rectangle and arranges children inside padded parent rectangles. Each SetLayout
 * collects the active children, works out a start corner from the alignment, then walks along
 * handing centres to Place. The grid imposes its cell size, while the two linear layouts keep the
 * children's own sizes. Positions are computed once per call, so a later change to a child or the
 * parent needs another SetLayout.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/game_object.h"

namespace engine {

void Canvas::Awake() {
  auto& t = gameObject()->transform();
  t.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  t.SetSizeDelta({kWidth, kHeight});
}

namespace {
std::vector<GameObject*> ActiveChildren(GameObject* go) {
  std::vector<GameObject*> out;
  for (auto& c : go->children())
    if (c->activeSelf() && !c->IsDestroying()) out.push_back(c.get());
  return out;
}

// Places a child's centre at `center` (local space of the parent) and gives it `size`.
void Place(GameObject* child, Vec2 center, Vec2 size, bool setSize) {
  auto& t = child->transform();
  if (setSize) {
    t.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    t.SetSizeDelta(size);
  }
  Vec2 piv = t.pivot();
  Vec2 s = t.size();
  Vec3 p = t.localPosition();
  // The local position is that of the pivot, so it is shifted off the centre: pivot x 0 on a
  // 100-wide child lands 50 to the left.
  t.SetLocalPosition({center.x + (piv.x - 0.5f) * s.x, center.y + (piv.y - 0.5f) * s.y, p.z});
}
}  // namespace

void GridLayoutGroup::SetLayout() {
  auto kids = ActiveChildren(gameObject());
  if (kids.empty()) return;
  Rect r = gameObject()->transform().rect();
  float innerW = r.w - padding.left - padding.right;
  // Adding one spacing to the width offsets the gap the last column lacks: width 320, cells 100,
  // spacing 10 gives 330 / 110 = 3.
  int cols = constraintCount > 0
                 ? constraintCount
                 : std::max(1, static_cast<int>(std::floor((innerW + spacing.x) / (cellSize.x + spacing.x))));
  int n = static_cast<int>(kids.size());
  int rows = (n + cols - 1) / cols;
  // A lone short row is centred by the cells it really fills, not by the full column count.
  int usedCols = std::min(cols, n);
  float gridW = usedCols * cellSize.x + (usedCols - 1) * spacing.x;
  float gridH = rows * cellSize.y + (rows - 1) * spacing.y;
  float x0 = r.x + padding.left;
  float yTop = r.y + r.h - padding.top;
  if (childAlignment == LayoutAlign::UpperCenter || childAlignment == LayoutAlign::MiddleCenter)
    x0 = r.x + padding.left + (innerW - gridW) / 2;
  if (childAlignment == LayoutAlign::MiddleCenter || childAlignment == LayoutAlign::MiddleLeft)
    yTop = r.y + padding.bottom + (r.h - padding.top - padding.bottom + gridH) / 2;
  for (int i = 0; i < n; ++i) {
    int row = i / cols, col = i % cols;
    Vec2 c{x0 + col * (cellSize.x + spacing.x) + cellSize.x / 2,
           yTop - row * (cellSize.y + spacing.y) - cellSize.y / 2};
    Place(kids[i], c, cellSize, true);
  }
}

void HorizontalLayoutGroup::SetLayout() {
  auto kids = ActiveChildren(gameObject());
  if (kids.empty()) return;
  Rect r = gameObject()->transform().rect();
  // Starting at minus one spacing cancels the extra gap: three 100-wide children with spacing 10
  // total 320.
  float total = -spacing;
  for (auto* k : kids) total += k->transform().size().x + spacing;
  float x = r.x + padding.left;
  if (childAlignment == LayoutAlign::MiddleCenter || childAlignment == LayoutAlign::UpperCenter)
    x = r.x + padding.left + (r.w - padding.left - padding.right - total) / 2;
  float cy = r.y + padding.bottom + (r.h - padding.top - padding.bottom) / 2;
  for (auto* k : kids) {
    Vec2 s = k->transform().size();
    float y = childAlignment == LayoutAlign::UpperCenter || childAlignment == LayoutAlign::UpperLeft
                  ? r.y + r.h - padding.top - s.y / 2
                  : cy;
    Place(k, {x + s.x / 2, y}, s, false);
    x += s.x + spacing;
  }
}

void VerticalLayoutGroup::SetLayout() {
  auto kids = ActiveChildren(gameObject());
  if (kids.empty()) return;
  Rect r = gameObject()->transform().rect();
  float y = r.y + r.h - padding.top;
  float cx = r.x + padding.left + (r.w - padding.left - padding.right) / 2;
  for (auto* k : kids) {
    Vec2 s = k->transform().size();
    float x = childAlignment == LayoutAlign::UpperLeft || childAlignment == LayoutAlign::MiddleLeft
                  ? r.x + padding.left + s.x / 2
                  : cx;
    // `y` is the running top edge, and it moves down because y points up.
    Place(k, {x, y - s.y / 2}, s, false);
    y -= s.y + spacing;
  }
}

}  // namespace engine
