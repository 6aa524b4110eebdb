// Interface roots, group alpha, clipping and layouts.
#pragma once
#include <string>

#include "engine/component.h"
#include "engine/math.h"

namespace engine {

// Root of an interface tree in the 1080 x 1920 reference space; canvases draw in sortingOrder.
class Canvas : public Component {
 public:
  static constexpr float kWidth = 1080, kHeight = 1920;
  int sortingOrder = 0;
  std::string TypeName() const override { return "Canvas"; }

 protected:
  void Awake() override;
};

// Opacity and input switch for a whole subtree.
class CanvasGroup : public Component {
 public:
  float alpha() const { return alpha_; }
  void SetAlpha(float a) { alpha_ = Clamp01(a); }
  bool interactable = true;
  bool blocksRaycasts = true;
  std::string TypeName() const override { return "CanvasGroup"; }

 private:
  float alpha_ = 1;
};

// Clips its subtree to its own (axis-aligned) rectangle: the viewport of a scroll list.
class RectMask2D : public Component {
 public:
  std::string TypeName() const override { return "RectMask2D"; }
};

enum class LayoutAlign { UpperLeft, UpperCenter, MiddleCenter, MiddleLeft };

struct Padding {
  float left = 0, right = 0, top = 0, bottom = 0;
};

// Lays out active children in cells of a fixed size, row by row from the top-left.
class GridLayoutGroup : public Component {
 public:
  Vec2 cellSize{100, 100};
  Vec2 spacing{0, 0};
  int constraintCount = 0;  // fixed column count; 0 fits as many as the width allows
  LayoutAlign childAlignment = LayoutAlign::UpperLeft;
  Padding padding;
  void SetLayout();
  std::string TypeName() const override { return "GridLayoutGroup"; }
};

// Lays out active children left to right at their own sizes.
class HorizontalLayoutGroup : public Component {
 public:
  float spacing = 0;
  LayoutAlign childAlignment = LayoutAlign::MiddleCenter;
  Padding padding;
  void SetLayout();
  std::string TypeName() const override { return "HorizontalLayoutGroup"; }
};

// Lays out active children top to bottom at their own sizes.
class VerticalLayoutGroup : public Component {
 public:
  float spacing = 0;
  LayoutAlign childAlignment = LayoutAlign::UpperCenter;
  Padding padding;
  void SetLayout();
  std::string TypeName() const override { return "VerticalLayoutGroup"; }
};

}  // namespace engine
