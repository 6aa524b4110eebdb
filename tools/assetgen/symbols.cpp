// Simple marks (star, heart, ...) as fillable paths, and the button glyphs (gear, home, ...).
#include "symbols.h"

#include <cmath>
#include <vector>

namespace assetgen {

namespace {

// Path building in a unit box [-1, 1]^2 mapped to the caller's centre and size.
struct Unit {
  cairo_t* cr;
  // k is half the caller's size, so unit coordinates -1 and 1 are the edges of the box: with size
  // 100 and cx 200, X(1) is 250. As in Cairo, v grows downwards.
  double cx, cy, k;
  double X(double u) const { return cx + u * k; }
  double Y(double v) const { return cy + v * k; }
  // pts holds x, y pairs in unit coordinates and is taken by value because it is reversed and
  // mapped in place. The corner radius is in unit coordinates too.
  void Poly(std::vector<double> pts, double round) const {
    // Every outline is traced clockwise on screen so that overlapping parts join.
    double area = 0;
    size_t n = pts.size() / 2;
    for (size_t i = 0; i < n; ++i) {
      size_t j = (i + 1) % n;
      // The shoelace sum, twice the signed area. With y pointing down, a positive sum means
      // clockwise on screen.
      area += pts[2 * i] * pts[2 * j + 1] - pts[2 * j] * pts[2 * i + 1];
    }
    if (area < 0) {
      std::vector<double> rev;
      // Walks the points backwards but keeps x before y within each pair. Under Cairo's default
      // winding rule, overlapping parts traced in opposite directions would cancel and leave a
      // hole.
      for (size_t i = n; i-- > 0;) rev.insert(rev.end(), {pts[2 * i], pts[2 * i + 1]});
      pts = rev;
    }
    for (size_t i = 0; i < n; ++i) pts[2 * i] = X(pts[2 * i]), pts[2 * i + 1] = Y(pts[2 * i + 1]);
    if (round > 0)
      RoundedPolygon(cr, pts.data(), static_cast<int>(n), round * k);
    else
      Polygon(cr, pts.data(), static_cast<int>(n));
  }
  void Disc(double u, double v, double r) const { Circle(cr, X(u), Y(v), r * k); }
  void Box(double u, double v, double w, double h, double r) const {
    RoundedRect(cr, X(u), Y(v), w * k, h * k, r * k);
  }
  // A rounded box turned by `deg` about the unit point (pu, pv).
  void TurnedBox(double pu, double pv, double deg, double u, double v, double w, double h,
                 double r) const {
    // The box position is relative to the pivot, not to the centre of the unit box. Restoring the
    // matrix keeps the path already built, so later coordinates and line widths are unaffected by
    // the turn.
    cairo_save(cr);
    cairo_translate(cr, X(pu), Y(pv));
    cairo_rotate(cr, deg * kPi / 180);
    RoundedRect(cr, u * k, v * k, w * k, h * k, r * k);
    cairo_restore(cr);
  }
  void Ellipse(double u, double v, double rx, double ry, double deg) const {
    cairo_save(cr);
    cairo_translate(cr, X(u), Y(v));
    cairo_rotate(cr, deg * kPi / 180);
    // A unit circle drawn under a stretched matrix becomes the ellipse. The matrix is restored
    // before any drawing, since a stroke made under it would have uneven width.
    cairo_scale(cr, rx * k, ry * k);
    // Starts a separate outline, so no line is drawn from the end of the previous shape to this
    // one.
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_close_path(cr);
    cairo_restore(cr);
  }
};

// The shape is the outer circle, radius r1 at the origin, minus a circle of radius r2 around (c2x,
// c2y). It finds the two crossing points, follows the outer circle between them and returns along
// the biting circle.
void Crescent(const Unit& u) {
  const double r1 = 0.95, r2 = 0.78, c2x = 0.42, c2y = -0.36;
  double d = std::hypot(c2x, c2y);
  // a is the distance from the origin to the line through both crossings and h is half the
  // distance between them. Here d is about 0.553, a 0.542 and h 0.780, giving crossings near
  // (0.92, 0.24) and (-0.10, -0.95).
  double a = (r1 * r1 - r2 * r2 + d * d) / (2 * d);
  double h = std::sqrt(r1 * r1 - a * a);
  double ux = c2x / d, uy = c2y / d, nx = -uy, ny = ux;
  double p1x = a * ux + h * nx, p1y = a * uy + h * ny;
  double p2x = a * ux - h * nx, p2y = a * uy - h * ny;
  double t1 = std::atan2(p1y, p1x), t2 = std::atan2(p2y, p2x);
  // The long way round the outer circle, away from the biting circle.
  double phi = std::atan2(uy, ux);
  auto norm = [](double v) { while (v < 0) v += 2 * kPi; while (v >= 2 * kPi) v -= 2 * kPi; return v; };
  // Angles are measured from phi, the direction of the bite, so running from the smaller to the
  // larger never passes the bite. The crossings lie at about 55 and 305 degrees, which leaves an
  // outer arc of about 250 degrees.
  double s1 = norm(t1 - phi), s2 = norm(t2 - phi);
  double from = s1 < s2 ? t1 : t2, to = s1 < s2 ? t2 : t1;
  while (to < from) to += 2 * kPi;
  cairo_new_sub_path(u.cr);
  cairo_arc(u.cr, u.X(0), u.Y(0), r1 * u.k, from, to);
  // Back along the biting circle, on the side that faces the outer centre.
  double q0 = std::atan2((s1 < s2 ? p2y : p1y) - c2y, (s1 < s2 ? p2x : p1x) - c2x);
  // The outer arc ended at the crossing q0 belongs to, so the way back must run from q0 to q1;
  // swapping them would draw a line across the moon.
  double q1 = std::atan2((s1 < s2 ? p1y : p2y) - c2y, (s1 < s2 ? p1x : p2x) - c2x);
  double towardCentre = std::atan2(-c2y, -c2x);
  double sweepPos = norm(q1 - q0);
  // Tests whether the increasing sweep from q0 passes the side facing the outer centre. Here that
  // side is about 271 degrees on and q1 only about 182, so the decreasing arc of about 178 degrees
  // is taken.
  bool positiveHitsCentre = norm(towardCentre - q0) < sweepPos;
  if (positiveHitsCentre) {
    double e = q0 + sweepPos;
    cairo_arc(u.cr, u.X(c2x), u.Y(c2y), r2 * u.k, q0, e);
  } else {
    double e = q0 - (2 * kPi - sweepPos);
    cairo_arc_negative(u.cr, u.X(c2x), u.Y(c2y), r2 * u.k, q0, e);
  }
  cairo_close_path(u.cr);
}

}  // namespace

// Only adds outlines to the current path; the caller sets the colour and fills. Symbols made of
// several overlapping parts must be filled in one go with the winding rule.
void SymbolPath(cairo_t* cr, Symbol s, double cx, double cy, double size) {
  Unit u{cr, cx, cy, size / 2};
  switch (s) {
    case Symbol::Star: {
      std::vector<double> p;
      for (int i = 0; i < 10; ++i) {
        // Ten points, 36 degrees apart starting at the top, alternate between tips at 1.0 and
        // notches at 0.45. The 0.06 centres the star: its tips reach 1.0 up but only about 0.81
        // down.
        double r = i % 2 == 0 ? 1.0 : 0.45;
        double a = -kPi / 2 + i * kPi / 5;
        p.push_back(r * std::cos(a));
        p.push_back(r * std::sin(a) + 0.06);
      }
      u.Poly(p, 0.1);
      break;
    }
    case Symbol::Heart:
      cairo_new_sub_path(cr);
      // Runs from the bottom point up the left side to the dip at (0, -0.55), then mirrors the
      // same control points down the right.
      cairo_move_to(cr, u.X(0), u.Y(0.88));
      cairo_curve_to(cr, u.X(-0.25), u.Y(0.65), u.X(-1.0), u.Y(0.2), u.X(-1.0), u.Y(-0.3));
      cairo_curve_to(cr, u.X(-1.0), u.Y(-0.85), u.X(-0.3), u.Y(-1.05), u.X(0), u.Y(-0.55));
      cairo_curve_to(cr, u.X(0.3), u.Y(-1.05), u.X(1.0), u.Y(-0.85), u.X(1.0), u.Y(-0.3));
      cairo_curve_to(cr, u.X(1.0), u.Y(0.2), u.X(0.25), u.Y(0.65), u.X(0), u.Y(0.88));
      cairo_close_path(cr);
      break;
    case Symbol::Dot:
      u.Disc(0, 0, 0.78);
      break;
    case Symbol::Triangle:
      u.Poly({0, -0.92, 0.98, 0.8, -0.98, 0.8}, 0.18);
      break;
    case Symbol::Square:
      u.Box(-0.78, -0.78, 1.56, 1.56, 0.26);
      break;
    case Symbol::Diamond:
      u.Poly({0, -1, 0.78, 0, 0, 1, -0.78, 0}, 0.14);
      break;
    case Symbol::Moon:
      Crescent(u);
      break;
    case Symbol::Bolt:
      // Listed anticlockwise: the area sum is about -1.43, so Poly reverses these points.
      u.Poly({0.3, -1, -0.62, 0.14, -0.06, 0.14, -0.3, 1, 0.66, -0.2, 0.1, -0.2}, 0.06);
      break;
    case Symbol::Drop:
      cairo_new_sub_path(cr);
      cairo_move_to(cr, u.X(0), u.Y(-1));
      cairo_curve_to(cr, u.X(0.2), u.Y(-0.6), u.X(0.72), u.Y(-0.15), u.X(0.72), u.Y(0.3));
      // With y pointing down, 0 to pi runs through the bottom. The arc starts exactly where the
      // curve ended, at (0.72, 0.3), so no extra line appears.
      cairo_arc(cr, u.X(0), u.Y(0.3), 0.72 * u.k, 0, kPi);
      cairo_curve_to(cr, u.X(-0.72), u.Y(-0.15), u.X(-0.2), u.Y(-0.6), u.X(0), u.Y(-1));
      cairo_close_path(cr);
      break;
    case Symbol::Flower:
      for (int i = 0; i < 5; ++i) {
        double a = -kPi / 2 + i * 2 * kPi / 5;
        u.Disc(0.52 * std::cos(a), 0.52 * std::sin(a) + 0.04, 0.42);
      }
      // The petals reach only to 0.1 from the middle, so this disc closes the gap between them.
      u.Disc(0, 0.04, 0.42);
      break;
    case Symbol::Plus:
      u.Poly({-0.32, -0.95, 0.32, -0.95, 0.32, -0.32, 0.95, -0.32, 0.95, 0.32, 0.32, 0.32,
              0.32, 0.95, -0.32, 0.95, -0.32, 0.32, -0.95, 0.32, -0.95, -0.32, -0.32, -0.32},
             0.12);
      break;
    case Symbol::Clover:
      u.Disc(0, -0.48, 0.4);
      u.Disc(-0.46, 0.08, 0.4);
      u.Disc(0.46, 0.08, 0.4);
      // The two lower leaves are 0.92 apart with radii of 0.4 and do not touch; this disc fills
      // the space between the three.
      u.Disc(0, -0.05, 0.3);
      u.Poly({-0.09, 0.1, 0.09, 0.1, 0.32, 0.98, 0.12, 0.98}, 0.05);
      break;
    case Symbol::Sun:
      u.Disc(0, 0, 0.5);
      // Each ray is the same upright box turned about the centre in 45 degree steps. It spans
      // radii 0.68 to 0.98, which leaves a gap of 0.18 around the disc.
      for (int i = 0; i < 8; ++i) u.TurnedBox(0, 0, i * 45.0, -0.1, -0.98, 0.2, 0.3, 0.1);
      break;
    case Symbol::Cloud:
      u.Disc(-0.48, 0.12, 0.4);
      u.Disc(0.02, -0.2, 0.52);
      u.Disc(0.5, 0.14, 0.38);
      // Gives the cloud a flat base: its lower edge at 0.52 and its ends at -0.88 and 0.88 match
      // the extremes of the two side discs.
      u.Box(-0.88, 0.1, 1.76, 0.42, 0.21);
      break;
    case Symbol::Leaf:
      cairo_new_sub_path(cr);
      cairo_move_to(cr, u.X(-0.8), u.Y(0.8));
      cairo_curve_to(cr, u.X(-0.95), u.Y(-0.3), u.X(-0.1), u.Y(-0.95), u.X(0.9), u.Y(-0.9));
      cairo_curve_to(cr, u.X(0.95), u.Y(0.1), u.X(0.3), u.Y(0.95), u.X(-0.8), u.Y(0.8));
      cairo_close_path(cr);
      break;
    case Symbol::Note:
      u.Ellipse(-0.42, 0.62, 0.34, 0.25, -20);
      u.Ellipse(0.52, 0.42, 0.34, 0.25, -20);
      u.Box(-0.2, -0.68, 0.14, 1.3, 0.05);
      u.Box(0.74, -0.9, 0.14, 1.3, 0.05);
      // The beam spans the outer edges of both stems and rises by 0.24 to the right, covering
      // their upper ends.
      u.Poly({-0.2, -0.68, 0.88, -0.92, 0.88, -0.62, -0.2, -0.38}, 0.03);
      break;
  }
}

void DrawGlyph(cairo_t* cr, Glyph g, double cx, double cy, double size, Rgb color) {
  // Clears any path left by the caller, which the first fill would otherwise include. Colour, line
  // cap and join, and in some glyphs the line width, stay set on the context afterwards.
  Unit u{cr, cx, cy, size / 2};
  SetColor(cr, color);
  cairo_new_path(cr);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  switch (g) {
    case Glyph::Gear:
      u.Disc(0, 0, 0.7);
      // The teeth start at radius 0.5, well inside the disc of 0.7, so they join it without a
      // seam. The hole has to be added before the fill it is meant to cut.
      for (int i = 0; i < 8; ++i) u.TurnedBox(0, 0, i * 45.0, -0.19, -1.0, 0.38, 0.5, 0.1);
      CircleHole(cr, u.X(0), u.Y(0), 0.3 * u.k);
      cairo_fill(cr);
      break;
    case Glyph::Home:
      u.Poly({-1.0, 0.02, 0, -0.9, 1.0, 0.02, 0.78, 0.2, 0, -0.5, -0.78, 0.2}, 0.1);
      // Filling also clears the path, so the roof is finished here and the door is cut from the
      // walls alone.
      cairo_fill(cr);
      u.Box(-0.62, -0.12, 1.24, 1.0, 0.14);
      RoundedRectHole(cr, u.X(-0.2), u.Y(0.3), 0.4 * u.k, 0.58 * u.k, 0.12 * u.k);
      cairo_fill(cr);
      break;
    case Glyph::Restart: {
      // The ring runs from -63 to 225 degrees, leaving a gap of 72 degrees across the top. The
      // outer arc goes forward and the inner one back, so together they enclose a band.
      const double a0 = -kPi * 0.35, a1 = kPi * 1.25, ro = 0.78, ri = 0.46;
      cairo_new_sub_path(cr);
      cairo_arc(cr, u.X(0), u.Y(0.05), ro * u.k, a0, a1);
      cairo_arc_negative(cr, u.X(0), u.Y(0.05), ri * u.k, a1, a0);
      cairo_close_path(cr);
      cairo_fill(cr);
      // Arrow head at the start of the ring, pointing back along it.
      double mx = 0.62 * std::cos(a0), my = 0.05 + 0.62 * std::sin(a0);
      double tx = std::sin(a0), ty = -std::cos(a0);  // tangent against the sweep
      double nx = std::cos(a0), ny = std::sin(a0);
      // The head's base is centred at 0.62, midway between radii 0.46 and 0.78, and is 0.84 wide
      // against the band's 0.32. Its tip lies 0.5 into the gap.
      u.Poly({mx + nx * 0.42, my + ny * 0.42, mx - nx * 0.42, my - ny * 0.42,
              mx + tx * 0.5, my + ty * 0.5},
             0.08);
      cairo_fill(cr);
      break;
    }
    case Glyph::Bulb:
      u.Disc(0, -0.28, 0.62);
      u.Poly({-0.36, 0.1, 0.36, 0.1, 0.3, 0.52, -0.3, 0.52}, 0.06);
      cairo_fill(cr);
      u.Box(-0.3, 0.6, 0.6, 0.16, 0.08);
      u.Box(-0.22, 0.82, 0.44, 0.16, 0.08);
      cairo_fill(cr);
      break;
    case Glyph::Music:
      // SymbolPath adds only the outline, so the note takes the colour set at the top.
      SymbolPath(cr, Symbol::Note, cx, cy, size * 0.92);
      cairo_fill(cr);
      break;
    case Glyph::Speaker:
      u.Poly({-0.95, -0.3, -0.5, -0.3, 0.05, -0.8, 0.05, 0.8, -0.5, 0.3, -0.95, 0.3}, 0.1);
      cairo_fill(cr);
      cairo_set_line_width(cr, 0.16 * u.k);
      // The fill above left no current point, so the arc starts without a connecting line; the
      // stroke between the two waves does the same for the second.
      cairo_arc(cr, u.X(0.05), u.Y(0), 0.42 * u.k, -kPi / 4, kPi / 4);
      cairo_stroke(cr);
      cairo_arc(cr, u.X(0.05), u.Y(0), 0.78 * u.k, -kPi / 4, kPi / 4);
      cairo_stroke(cr);
      break;
    case Glyph::Vibrate:
      cairo_set_line_width(cr, 0.15 * u.k);
      RoundedRect(cr, u.X(-0.36), u.Y(-0.8), 0.72 * u.k, 1.6 * u.k, 0.16 * u.k);
      cairo_stroke(cr);
      u.Disc(0, 0.56, 0.08);
      cairo_fill(cr);
      // side is -1 or 1 and mirrors the zigzag, which swings outwards from 0.7 to 0.88 on both
      // sides of the phone.
      for (int side = -1; side <= 1; side += 2) {
        double x = side * 0.7;
        cairo_move_to(cr, u.X(x), u.Y(-0.45));
        cairo_line_to(cr, u.X(x + side * 0.18), u.Y(-0.22));
        cairo_line_to(cr, u.X(x), u.Y(0.0));
        cairo_line_to(cr, u.X(x + side * 0.18), u.Y(0.22));
        cairo_line_to(cr, u.X(x), u.Y(0.45));
        cairo_stroke(cr);
      }
      break;
    case Glyph::Close:
      // The box is centred on its own pivot, so the two bars cross exactly at their middles.
      u.TurnedBox(0, 0, 45, -0.17, -0.9, 0.34, 1.8, 0.17);
      u.TurnedBox(0, 0, -45, -0.17, -0.9, 0.34, 1.8, 0.17);
      cairo_fill(cr);
      break;
    case Glyph::Check:
      cairo_set_line_width(cr, 0.32 * u.k);
      cairo_move_to(cr, u.X(-0.62), u.Y(0.02));
      cairo_line_to(cr, u.X(-0.18), u.Y(0.48));
      cairo_line_to(cr, u.X(0.66), u.Y(-0.46));
      cairo_stroke(cr);
      break;
    case Glyph::Lock:
      cairo_set_line_width(cr, 0.2 * u.k);
      // From pi to 2 pi the arc passes over the top and ends on the right, where the line
      // continues down. The left leg is a separate piece, and both legs end at 0.1, behind the
      // body that starts at -0.05 and is painted later.
      cairo_arc(cr, u.X(0), u.Y(-0.2), 0.42 * u.k, kPi, 2 * kPi);
      cairo_line_to(cr, u.X(0.42), u.Y(0.1));
      cairo_move_to(cr, u.X(-0.42), u.Y(0.1));
      cairo_line_to(cr, u.X(-0.42), u.Y(-0.2));
      cairo_stroke(cr);
      u.Box(-0.7, -0.05, 1.4, 1.0, 0.2);
      CircleHole(cr, u.X(0), u.Y(0.38), 0.14 * u.k);
      cairo_fill(cr);
      break;
    case Glyph::Play:
      u.Poly({-0.55, -0.8, 0.85, 0, -0.55, 0.8}, 0.16);
      cairo_fill(cr);
      break;
  }
}

void Sparkle(cairo_t* cr, double cx, double cy, double r, Rgb c, double alpha) {
  cairo_new_path(cr);
  cairo_move_to(cr, cx, cy - r);
  // Both control points coincide close to the centre, which pulls each side inwards: halfway
  // between two tips the curve is only 0.215 r from the centre on each axis.
  cairo_curve_to(cr, cx + r * 0.12, cy - r * 0.12, cx + r * 0.12, cy - r * 0.12, cx + r, cy);
  cairo_curve_to(cr, cx + r * 0.12, cy + r * 0.12, cx + r * 0.12, cy + r * 0.12, cx, cy + r);
  cairo_curve_to(cr, cx - r * 0.12, cy + r * 0.12, cx - r * 0.12, cy + r * 0.12, cx - r, cy);
  cairo_curve_to(cr, cx - r * 0.12, cy - r * 0.12, cx - r * 0.12, cy - r * 0.12, cx, cy - r);
  cairo_close_path(cr);
  SetColor(cr, c, alpha);
  cairo_fill(cr);
}

void DrawHand(Picture& pic, double tipX, double tipY, double size, double angleDeg) {
  // The layer has the picture's size, so tip coordinates hold unchanged and one shadow can be cast
  // from the finished hand. With the origin moved to the fingertip, the hand turns about the point
  // it indicates.
  Picture layer(pic.w(), pic.h());
  cairo_t* cr = layer.cr();
  cairo_translate(cr, tipX, tipY);
  cairo_rotate(cr, angleDeg * kPi / 180);
  const double H = size;
  // One outline serves both the ink stroke and the white fill, so they cannot drift apart.
  auto parts = [&](cairo_t* c) {
    RoundedRect(c, -0.1 * H, 0, 0.2 * H, 0.56 * H, 0.1 * H);               // index finger
    RoundedRect(c, -0.14 * H, 0.34 * H, 0.52 * H, 0.44 * H, 0.15 * H);      // fist
    cairo_save(c);
    cairo_translate(c, -0.12 * H, 0.5 * H);
    cairo_rotate(c, -0.5);
    RoundedRect(c, -0.16 * H, -0.07 * H, 0.3 * H, 0.15 * H, 0.075 * H);     // thumb
    cairo_restore(c);
  };
  // A stroke is centred on its path and the fill then covers the inner half, hence twice the
  // width: at size 100, a stroke of 7 leaves 3.5 visible outside.
  const double line = 0.035 * H;
  // Outline of the union first, then the white fill over it.
  StrokePath(cr, parts, pal::Ink, line * 2);
  StrokePath(cr, [&](cairo_t* c) { RoundedRect(c, -0.12 * H, 0.74 * H, 0.48 * H, 0.2 * H, 0.06 * H); },
             pal::Ink, line * 2);
  FillPath(cr, parts, pal::White);
  // Folded fingers and the nail, in soft ink.
  cairo_set_line_width(cr, line * 0.8);
  SetColor(cr, pal::InkSoft);
  for (double x : {0.1, 0.22}) {
    cairo_move_to(cr, x * H, 0.4 * H);
    cairo_line_to(cr, x * H, 0.54 * H);
  }
  cairo_stroke(cr);
  FillPath(cr, [&](cairo_t* c) { RoundedRect(c, -0.055 * H, 0.035 * H, 0.11 * H, 0.1 * H, 0.05 * H); },
           pal::Pink, 0.8);
  // Sleeve cuff in the primary colour.
  FillPath(cr, [&](cairo_t* c) { RoundedRect(c, -0.12 * H, 0.74 * H, 0.48 * H, 0.2 * H, 0.06 * H); },
           pal::Coral);
  FillPath(cr, [&](cairo_t* c) { RoundedRect(c, -0.1 * H, 0.75 * H, 0.44 * H, 0.06 * H, 0.03 * H); },
           pal::White, 0.35);
  PaintWithShadow(pic, layer, 0, 0, 0.03 * H, 0.05 * H, 0.04 * H, 0.25);
}

void DrawArrow(Picture& pic, double x0, double y0, double x1, double y1, double bend, double width,
               Rgb color) {
  Picture layer(pic.w(), pic.h());
  cairo_t* cr = layer.cr();
  double mx = (x0 + x1) / 2, my = (y0 + y1) / 2;
  double dx = x1 - x0, dy = y1 - y0, len = std::hypot(dx, dy);
  // The unit normal to the straight line; bend is a fraction of its length. From (0, 0) to (100,
  // 0) with bend 0.2 the control point is (50, -20), so the arrow arches upwards on screen. The
  // end points must differ, since len is a divisor.
  double nx = dy / len, ny = -dx / len;
  double cx = mx + nx * bend * len, cy = my + ny * bend * len;
  // Stop the shaft short of the head; the head sits along the end tangent.
  double tx = x1 - cx, ty = y1 - cy, tl = std::hypot(tx, ty);
  tx /= tl, ty /= tl;
  double head = width * 1.9;
  // With width 10 the head measures 19 and the shaft stops 15.2 before the end point.
  double sx = x1 - tx * head * 0.8, sy = y1 - ty * head * 0.8;
  auto shaft = [&](cairo_t* c) {
    cairo_move_to(c, x0, y0);
    // Both control points are the same, so the curve arrives along the line from there to the end
    // point, the very direction the head uses.
    cairo_curve_to(c, cx, cy, cx, cy, sx, sy);
  };
  auto headPath = [&](cairo_t* c) {
    double px = -ty, py = tx;
    // For width 10 the tip goes 3 beyond the end point, while the base lies 3.8 behind the shaft's
    // end, so shaft and head overlap without a seam.
    double pts[] = {x1 + tx * width * 0.3, y1 + ty * width * 0.3,
                    sx - tx * head * 0.2 + px * head * 0.75, sy - ty * head * 0.2 + py * head * 0.75,
                    sx - tx * head * 0.2 - px * head * 0.75, sy - ty * head * 0.2 - py * head * 0.75};
    RoundedPolygon(c, pts, 3, width * 0.3);
  };
  // All white goes down before any colour, so the head's rim cannot cut across the coloured shaft.
  // The rim is a quarter of the width on each side of both parts.
  StrokePath(cr, shaft, pal::White, width + width * 0.5);
  StrokePath(cr, headPath, pal::White, width * 0.5);
  FillPath(cr, headPath, pal::White);
  StrokePath(cr, shaft, color, width);
  FillPath(cr, headPath, color);
  PaintWithShadow(pic, layer, 0, 0, 0, width * 0.3, width * 0.35, 0.25);
}

}  // namespace assetgen
