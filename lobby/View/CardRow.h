// The row of game cards on a stage card (and of teaser icons on its cover): up to five fit the card.
#pragma once

namespace engine {
class GameObject;
}

namespace Hall::Scripts {

inline constexpr float kCardRowSpacing = 28;
inline constexpr float kCardRowMaxWidth = 860;

// Scales the row's children alike, so that all of them fit the row at the usual spacing, and sets the
// row's spacing to `gap` at that scale (the layout spaces children by their unscaled width).
void FitCardRow(engine::GameObject* row, float gap = kCardRowSpacing);

}  // namespace Hall::Scripts
