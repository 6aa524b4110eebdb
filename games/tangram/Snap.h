// The correction of a released tangram card: the closest pair of marker points, one on the card and
// one on any other card, and the move that makes them coincide.
#pragma once
#include <limits>
#include <vector>

#include "engine/math.h"

namespace TangramDemo::Scripts {

struct SnapResult {
  float best = std::numeric_limits<float>::max();  // stays the largest float when there is no pair
  engine::Vec3 offset{};                           // other point minus own point; zero without a pair
};

// Own points in order, and within each the other points in order; a strictly smaller distance wins,
// so ties keep the earlier pair. There is no distance limit.
SnapResult NearestPair(const std::vector<engine::Vec3>& own, const std::vector<engine::Vec3>& others);

}  // namespace TangramDemo::Scripts
