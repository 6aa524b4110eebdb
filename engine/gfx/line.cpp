// Polyline triangulation: segment quads, join fans from the inner mitre point, cap fans.
#include "engine/gfx/line.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine::gfx {

namespace {

float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
float Cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }
Vec2 Rotated(Vec2 v, float angle) {
  const float c = std::cos(angle), s = std::sin(angle);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}

// Steps for an arc so that the chord strays at most a quarter pixel from the circle.
int ArcSteps(float radius, float sweep) {
  // A chord spanning the angle step strays r * (1 - cos(step / 2)) from its circle; setting that
  // to 0.25 gives the formula. Radius 8 gives a step of about 0.50 radians, so a half turn takes 7
  // steps.
  const float r = std::max(radius, 0.5f);
  const float step = 2.f * std::acos(std::max(-1.f, 1.f - 0.25f / r));
  return std::clamp(static_cast<int>(std::ceil(std::fabs(sweep) / std::max(step, 1e-3f))), 2, 64);
}

class MeshBuilder {
 public:
  MeshBuilder(LineMesh& mesh, Color color) : mesh_(mesh), color_(color) {}
  // Returns the index of the new vertex for use in Triangle. The texture coordinates stay zero
  // because DrawLine draws without a texture.
  int Add(Vec2 p) {
    mesh_.vertices.push_back({p, color_, {0, 0}});
    return static_cast<int>(mesh_.vertices.size()) - 1;
  }
  void Triangle(int a, int b, int c) { mesh_.indices.insert(mesh_.indices.end(), {a, b, c}); }
  void Quad(Vec2 a, Vec2 b, Vec2 c, Vec2 d) {
    const int i = Add(a), j = Add(b), k = Add(c), l = Add(d);
    Triangle(i, j, k);
    Triangle(i, k, l);
  }
  // Fan from hub over the arc around centre that starts exactly at from and ends exactly at to.
  void ArcFan(Vec2 hub, Vec2 centre, Vec2 from, Vec2 to, float sweep, float radius) {
    const int steps = ArcSteps(radius, sweep);
    const int h = Add(hub);
    int prev = Add(from);
    const Vec2 r0 = from - centre;
    for (int k = 1; k <= steps; ++k) {
      // The last point is the given corner itself, not a rotated copy, so rounding cannot open a
      // crack against the adjoining segment.
      const int cur = k == steps ? Add(to) : Add(centre + Rotated(r0, sweep * static_cast<float>(k) / steps));
      Triangle(h, prev, cur);
      prev = cur;
    }
  }
  void Disc(Vec2 centre, float radius) {
    const Vec2 start = centre + Vec2{radius, 0};
    ArcFan(centre, centre, start, start, 2.f * std::numbers::pi_v<float>, radius);
  }

 private:
  LineMesh& mesh_;
  Color color_;
};

enum class Joint { Straight, Mitred, Overlap };

}  // namespace

LineMesh BuildPolyline(std::span<const Vec2> input, float width, Color color, bool rounded) {
  LineMesh mesh;
  const float h = width / 2;
  // Written as a negation so that a NaN width is rejected along with zero and negative ones.
  if (!(h > 0) || input.empty()) return mesh;
  std::vector<Vec2> p;
  for (const Vec2 q : input) {
    // Near-duplicates are dropped because the direction below divides by the segment length. The
    // distance is measured from the last kept point, so many tiny steps still count once they add
    // up.
    if (p.empty() || (q - p.back()).Length() > 1e-4f) p.push_back(q);
  }
  MeshBuilder out(mesh, color);
  // A single remaining point has no direction: round caps turn it into a dot, butt caps into
  // nothing.
  if (p.size() == 1) {
    if (rounded) out.Disc(p[0], h);
    return mesh;
  }
  const size_t segs = p.size() - 1;
  std::vector<Vec2> dir(segs), nrm(segs);
  std::vector<float> len(segs);
  for (size_t i = 0; i < segs; ++i) {
    const Vec2 v = p[i + 1] - p[i];
    len[i] = v.Length();
    dir[i] = v / len[i];
    nrm[i] = {-dir[i].y, dir[i].x};
  }
  // Corner points per segment: left = +normal side, right = -normal side.
  std::vector<Vec2> sL(segs), sR(segs), eL(segs), eR(segs);
  for (size_t i = 0; i < segs; ++i) {
    sL[i] = p[i] + nrm[i] * h;
    sR[i] = p[i] - nrm[i] * h;
    eL[i] = p[i + 1] + nrm[i] * h;
    eR[i] = p[i + 1] - nrm[i] * h;
  }
  struct JointInfo {
    Joint kind = Joint::Straight;
    float turn = 0;  // signed turn angle
  };
  std::vector<JointInfo> joints(p.size());
  // Joint j sits between segments j - 1 and j. The two end points have no joint and keep their
  // plain corners for the caps.
  for (size_t j = 1; j + 1 < p.size(); ++j) {
    const Vec2 a = dir[j - 1], b = dir[j];
    const float cr = Cross(a, b), dt = Dot(a, b);
    const float turn = std::atan2(cr, dt);
    JointInfo& J = joints[j];
    J.turn = turn;
    // Nearly straight: the next segment reuses the previous end corners, which closes the hairline
    // gap without extra triangles.
    if (std::fabs(turn) < 1e-4f) {
      J.kind = Joint::Straight;
      sL[j] = eL[j - 1];
      sR[j] = eR[j - 1];
      continue;
    }
    // How far the inner edges are cut back along both segments. At width 10 and a right-angle
    // turn, t = 5 * tan(45°) = 5, so both segments must be at least 10 long. The half-length limit
    // keeps the cuts at a segment's two ends from crossing.
    const float t = h * std::tan(std::fabs(turn) / 2);
    const bool cuttable = std::fabs(turn) < 2.9f && t <= len[j - 1] / 2 && t <= len[j] / 2;
    if (!cuttable) {
      J.kind = Joint::Overlap;
      continue;
    }
    J.kind = Joint::Mitred;
    // The inner side is the side the line turns towards (+normal when the turn is positive).
    const bool innerLeft = turn > 0;
    // Where the two inner edges meet; going forward by t from the next segment's inner start
    // corner reaches the same point.
    const Vec2 m = innerLeft ? eL[j - 1] - a * t : eR[j - 1] - a * t;
    if (innerLeft) {
      eL[j - 1] = m;
      sL[j] = m;
    } else {
      eR[j - 1] = m;
      sR[j] = m;
    }
  }
  // Quads wait until every joint has been visited, since a joint moves corners of the segments on
  // both its sides.
  for (size_t i = 0; i < segs; ++i) out.Quad(sL[i], eL[i], eR[i], sR[i]);
  for (size_t j = 1; j + 1 < p.size(); ++j) {
    const JointInfo& J = joints[j];
    if (J.kind == Joint::Straight) continue;
    const bool innerLeft = J.turn > 0;
    // Only inner corners were moved, so the outer ones still bound the open wedge to be filled.
    const Vec2 o1 = innerLeft ? eR[j - 1] : eL[j - 1];
    const Vec2 o2 = innerLeft ? sR[j] : sL[j];
    if (J.kind == Joint::Overlap) {
      if (rounded) {
        out.Disc(p[j], h);
      } else {
        // A bevel: the segments already overlap on the inner side, so only the outer triangle is
        // missing.
        const int c = out.Add(p[j]), x = out.Add(o1), y = out.Add(o2);
        out.Triangle(c, x, y);
      }
      continue;
    }
    const Vec2 m = innerLeft ? sL[j] : sR[j];
    if (rounded) {
      // The signed turn sweeps o1 onto o2 around the joint. Using the inner point as hub fills the
      // whole gap between the two cut quads without covering them again.
      out.ArcFan(m, p[j], o1, o2, J.turn, h);
    } else {
      const float half = std::fabs(J.turn) / 2;
      const int hub = out.Add(m), x = out.Add(o1), y = out.Add(o2);
      // The tip lies h / cos(half) from the joint: about 7.07 for h = 5 and a right angle. Past
      // four half-widths, a turn of about 151 degrees, the corner is bevelled instead.
      if (1.f / std::cos(half) <= 4.f) {
        // Mitre tip on the outer side, along the bisector of the two outer normals.
        Vec2 bis = (o1 - p[j]) + (o2 - p[j]);
        bis = bis / bis.Length();
        const int tip = out.Add(p[j] + bis * (h / std::cos(half)));
        out.Triangle(hub, x, tip);
        out.Triangle(hub, tip, y);
      } else {
        out.Triangle(hub, x, y);
      }
    }
  }
  if (rounded) {
    const float pi = std::numbers::pi_v<float>;
    // A positive half turn from the left corner passes behind the start. The end cap starts from
    // the right corner so that the same sweep passes ahead of the line.
    out.ArcFan(p.front(), p.front(), sL.front(), sR.front(), pi, h);
    out.ArcFan(p.back(), p.back(), eR.back(), eL.back(), pi, h);
  }
  return mesh;
}

void DrawLine(Renderer& renderer, std::span<const Vec2> points, float width, Color color, bool rounded) {
  if (color.a <= 0) return;
  const LineMesh mesh = BuildPolyline(points, width, color, rounded);
  if (mesh.indices.empty()) return;
  renderer.DrawGeometry(nullptr, mesh.vertices.data(), static_cast<int>(mesh.vertices.size()), mesh.indices.data(),
                        static_cast<int>(mesh.indices.size()));
}

}  // namespace engine::gfx
