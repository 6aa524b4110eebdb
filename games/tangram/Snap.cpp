/*
 * Compares each own point with each other point by straight-line distance and returns the shortest
 * gap with the offset that closes it, or the untouched defaults when either list is empty.
 */
#include "games/tangram/Snap.h"

#include <cmath>

namespace TangramDemo::Scripts {

SnapResult NearestPair(const std::vector<engine::Vec3>& own, const std::vector<engine::Vec3>& others) {
  SnapResult r;
  for (const engine::Vec3& p : own) {
    for (const engine::Vec3& q : others) {
      const engine::Vec3 d = q - p;
      const float dist = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
      if (dist < r.best) {
        r.best = dist;
        r.offset = d;
      }
    }
  }
  return r;
}

}  // namespace TangramDemo::Scripts
