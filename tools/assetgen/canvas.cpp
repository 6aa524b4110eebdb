// Drawing helpers on top of Cairo: pictures, rounded shapes, gradients, blurred soft shadows.
#include "canvas.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace assetgen {

// Builds shapes from small path functions that append to a Cairo path; the fill and stroke helpers
// clear the old path, run such a builder, set a source and paint. Shadows and glows run the same
// builder on an alpha-only mask as large as the picture, blur that mask and pour one colour
// through it. Raised shapes stack these steps from back to front: shadow, lip, face, gloss. The
// random source shares no state with the drawing.
Picture::Picture(int w, int h)
    : w_(w), h_(h), surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h)),
      cr_(cairo_create(surface_)) {
  cairo_set_antialias(cr_, CAIRO_ANTIALIAS_BEST);
}

Picture::~Picture() {
  cairo_destroy(cr_);
  cairo_surface_destroy(surface_);
}

void SetColor(cairo_t* cr, Rgb c, double alpha) { cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha); }

void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
  // Keeps the radius between 0 and half the shorter side: a 100 x 40 box asked for 30 gets 20,
  // which makes both ends half circles.
  r = std::max(0.0, std::min(r, std::min(w, h) / 2));
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
  cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
  cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
  cairo_close_path(cr);
}

void Circle(cairo_t* cr, double cx, double cy, double r) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
  cairo_close_path(cr);
}

void CircleHole(cairo_t* cr, double cx, double cy, double r) {
  cairo_new_sub_path(cr);
  // Falling angles reverse the winding, so under Cairo's default fill rule the counts cancel to 0
  // inside and that area stays unpainted.
  cairo_arc_negative(cr, cx, cy, r, 2 * kPi, 0);
  cairo_close_path(cr);
}

void RoundedRectHole(cairo_t* cr, double x, double y, double w, double h, double r) {
  r = std::max(0.0, std::min(r, std::min(w, h) / 2));
  cairo_new_sub_path(cr);
  cairo_arc_negative(cr, x + r, y + r, r, 3 * kPi / 2, kPi);
  cairo_arc_negative(cr, x + r, y + h - r, r, kPi, kPi / 2);
  cairo_arc_negative(cr, x + w - r, y + h - r, r, kPi / 2, 0);
  cairo_arc_negative(cr, x + w - r, y + r, r, 0, -kPi / 2);
  cairo_close_path(cr);
}

void Polygon(cairo_t* cr, const double* xy, int points) {
  cairo_new_sub_path(cr);
  for (int i = 0; i < points; ++i) cairo_line_to(cr, xy[2 * i], xy[2 * i + 1]);
  cairo_close_path(cr);
}

// Cuts each corner back along both edges and bridges the gap with an arc. Neighbouring points must
// differ and each corner must bend, because the edge vectors and the bisector are divided by their
// own lengths.
void RoundedPolygon(cairo_t* cr, const double* xy, int points, double r) {
  cairo_new_sub_path(cr);
  for (int i = 0; i < points; ++i) {
    const double* p0 = xy + 2 * ((i + points - 1) % points);
    const double* p1 = xy + 2 * i;
    const double* p2 = xy + 2 * ((i + 1) % points);
    double ax = p0[0] - p1[0], ay = p0[1] - p1[1];
    double bx = p2[0] - p1[0], by = p2[1] - p1[1];
    double la = std::hypot(ax, ay), lb = std::hypot(bx, by);
    ax /= la, ay /= la, bx /= lb, by /= lb;
    // Rounding can push the dot product just past 1, where acos would return NaN.
    double cosang = std::clamp(ax * bx + ay * by, -1.0, 1.0);
    double ang = std::acos(cosang);
    // Distance from the corner to where the arc touches each edge.
    double t = r / std::tan(ang / 2);
    // Two arcs share each edge, so one may take at most 45% of it. A square of side 10 with r = 8
    // wants t = 8 but gets 4.5, and the radius shrinks to 4.5 to keep the arc tangent.
    double tmax = std::min(la, lb) * 0.45;
    double rr = r;
    if (t > tmax) {
      t = tmax;
      rr = t * std::tan(ang / 2);
    }
    double sx = p1[0] + ax * t, sy = p1[1] + ay * t;
    double ex = p1[0] + bx * t, ey = p1[1] + by * t;
    // Centre of the arc along the bisector.
    double mx = ax + bx, my = ay + by;
    double ml = std::hypot(mx, my);
    double d = rr / std::sin(ang / 2);
    double cx = p1[0] + mx / ml * d, cy = p1[1] + my / ml * d;
    double a0 = std::atan2(sy - cy, sx - cx), a1 = std::atan2(ey - cy, ex - cx);
    // The sign tells which way the corner turns. At the top right of a clockwise square the edges
    // point along (-1, 0) and (0, 1), the cross product is -1 and the arc runs forwards from -90
    // to 0 degrees; the other direction would sweep the long way round.
    double cross = ax * by - ay * bx;
    cairo_line_to(cr, sx, sy);
    if (cross < 0)
      cairo_arc(cr, cx, cy, rr, a0, a1);
    else
      cairo_arc_negative(cr, cx, cy, rr, a0, a1);
  }
  cairo_close_path(cr);
}

void FillPath(cairo_t* cr, const PathFn& path, Rgb c, double alpha) {
  cairo_new_path(cr);
  path(cr);
  SetColor(cr, c, alpha);
  cairo_fill(cr);
}

void StrokePath(cairo_t* cr, const PathFn& path, Rgb c, double width, double alpha) {
  cairo_new_path(cr);
  path(cr);
  SetColor(cr, c, alpha);
  // The width is in user units at stroke time, so a scaled context scales the line too. Width,
  // join and cap stay set on the context afterwards.
  cairo_set_line_width(cr, width);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_stroke(cr);
}

void FillVertical(cairo_t* cr, const PathFn& path, Rgb top, Rgb bottom, double y0, double y1,
                  double alpha) {
  cairo_pattern_t* g = cairo_pattern_create_linear(0, y0, 0, y1);
  cairo_pattern_add_color_stop_rgba(g, 0, top.r, top.g, top.b, alpha);
  cairo_pattern_add_color_stop_rgba(g, 1, bottom.r, bottom.g, bottom.b, alpha);
  cairo_new_path(cr);
  path(cr);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
}

void FillRadial(cairo_t* cr, const PathFn& path, Rgb inner, Rgb outer, double cx, double cy,
                double r) {
  cairo_pattern_t* g = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
  cairo_pattern_add_color_stop_rgb(g, 0, inner.r, inner.g, inner.b);
  cairo_pattern_add_color_stop_rgb(g, 1, outer.r, outer.g, outer.b);
  cairo_new_path(cr);
  path(cr);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
}

namespace {

// One box pass along rows (horizontal) or columns, reading from src into dst.
void BoxPass(const uint8_t* src, uint8_t* dst, int w, int h, int stride, int channels, int r,
             bool horizontal) {
  int len = horizontal ? w : h;
  int lines = horizontal ? h : w;
  int window = 2 * r + 1;
  for (int line = 0; line < lines; ++line) {
    for (int c = 0; c < channels; ++c) {
      auto at = [&](int i) -> int {
        if (i < 0 || i >= len) return 0;  // outside the picture is transparent
        return horizontal ? src[line * stride + i * channels + c]
                          : src[i * stride + line * channels + c];
      };
      int sum = 0;
      for (int i = -r; i <= r; ++i) sum += at(i);
      for (int i = 0; i < len; ++i) {
        // Adding half the window rounds to nearest: a lone 200 with r = 1 gives (200 + 1) / 3 =
        // 67. The divisor stays the full window at the borders, so shapes fade out there.
        uint8_t v = static_cast<uint8_t>((sum + window / 2) / window);
        if (horizontal)
          dst[line * stride + i * channels + c] = v;
        else
          dst[i * stride + line * channels + c] = v;
        // Slides the window by one entry instead of summing it again, so the cost per pixel does
        // not grow with r. Entries behind i are still read here, which is why src and dst must be
        // separate buffers.
        sum += at(i + r + 1) - at(i - r);
      }
    }
  }
}

}  // namespace

void BlurSurface(cairo_surface_t* s, double radius) {
  if (radius < 0.5) return;
  // Cairo must finish pending drawing before the bytes are touched directly, and must be told
  // afterwards that they changed.
  cairo_surface_flush(s);
  int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  int stride = cairo_image_surface_get_stride(s);
  int channels = cairo_image_surface_get_format(s) == CAIRO_FORMAT_A8 ? 1 : 4;
  uint8_t* data = cairo_image_surface_get_data(s);
  // Three box passes approximate a Gaussian whose sigma is about `radius`.
  int box = std::max(1, static_cast<int>(std::lround((std::sqrt(4 * radius * radius + 1) - 1) / 2)));
  // A radius of 10 gives a box of 10, so each window is 21 wide and the three passes can spread a
  // pixel 30 pixels each way.
  std::vector<uint8_t> tmp(static_cast<size_t>(stride) * h);
  for (int pass = 0; pass < 3; ++pass) {
    BoxPass(data, tmp.data(), w, h, stride, channels, box, true);
    BoxPass(tmp.data(), data, w, h, stride, channels, box, false);
  }
  cairo_surface_mark_dirty(s);
}

namespace {

void BlurredMask(Picture& pic, const PathFn& path, double dx, double dy, double blur, Rgb color,
                 double alpha) {
  cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, pic.w(), pic.h());
  cairo_t* m = cairo_create(mask);
  cairo_matrix_t mat;
  cairo_get_matrix(pic.cr(), &mat);
  // The shift is set before the picture's matrix, so points are transformed first and moved last:
  // dx and dy stay in picture pixels even when the picture is scaled or rotated.
  cairo_translate(m, dx, dy);
  cairo_transform(m, &mat);
  cairo_new_path(m);
  path(m);
  cairo_set_source_rgba(m, 0, 0, 0, 1);
  cairo_fill(m);
  cairo_destroy(m);
  BlurSurface(mask, blur);
  cairo_t* cr = pic.cr();
  cairo_save(cr);
  // The mask is already in picture pixels, so the current matrix must not be applied a second
  // time.
  cairo_identity_matrix(cr);
  SetColor(cr, color, alpha);
  cairo_mask_surface(cr, mask, 0, 0);
  cairo_restore(cr);
  cairo_surface_destroy(mask);
}

}  // namespace

void DropShadow(Picture& pic, const PathFn& path, double dx, double dy, double blur, double alpha,
                Rgb color) {
  BlurredMask(pic, path, dx, dy, blur, color, alpha);
}

void Glow(Picture& pic, const PathFn& path, double blur, Rgb color, double alpha) {
  BlurredMask(pic, path, 0, 0, blur, color, alpha);
}

void PaintWithShadow(Picture& dst, Picture& layer, double x, double y, double dx, double dy,
                     double blur, double alpha) {
  cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, dst.w(), dst.h());
  cairo_t* m = cairo_create(mask);
  cairo_set_source_surface(m, layer.surface(), x + dx, y + dy);
  cairo_paint(m);
  cairo_destroy(m);
  BlurSurface(mask, blur);
  cairo_t* cr = dst.cr();
  cairo_save(cr);
  cairo_identity_matrix(cr);
  SetColor(cr, pal::Shadow, alpha);
  cairo_mask_surface(cr, mask, 0, 0);
  cairo_set_source_surface(cr, layer.surface(), x, y);
  cairo_paint(cr);
  cairo_restore(cr);
  cairo_surface_destroy(mask);
}

namespace {

void Gloss(cairo_t* cr, const PathFn& face, double y0, double y1, double strength) {
  cairo_save(cr);
  cairo_new_path(cr);
  face(cr);
  cairo_clip(cr);
  cairo_pattern_t* g = cairo_pattern_create_linear(0, y0, 0, y1);
  cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, strength);
  // With a strength of 0.28 the white has dropped to 0.07 here and reaches 0 at y1; below that the
  // last stop carries on, so the lower face keeps its colour.
  cairo_pattern_add_color_stop_rgba(g, 0.55, 1, 1, 1, strength * 0.25);
  cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 1, 0);
  cairo_set_source(cr, g);
  cairo_paint(cr);
  cairo_pattern_destroy(g);
  cairo_restore(cr);
}

}  // namespace

void DrawRaisedRoundRect(Picture& pic, double x, double y, double w, double h, double r,
                         const Raised& s) {
  cairo_t* cr = pic.cr();
  // The face is shorter than the whole shape, so the lip shows under it: h = 100 with a lip of 8
  // leaves a face 92 high.
  double fh = h - s.lipDepth;
  auto whole = [&](cairo_t* c) { RoundedRect(c, x, y, w, h, r); };
  auto face = [&](cairo_t* c) { RoundedRect(c, x, y, w, fh, r); };
  if (s.shadowBlur > 0) DropShadow(pic, whole, 0, s.shadowDy, s.shadowBlur);
  FillPath(cr, whole, s.lip);
  FillPath(cr, face, s.face);
  Gloss(cr, face, y, y + fh * 0.6, s.highlight);
}

void DrawRaisedCircle(Picture& pic, double cx, double cy, double r, const Raised& s) {
  cairo_t* cr = pic.cr();
  auto lip = [&](cairo_t* c) { Circle(c, cx, cy + s.lipDepth / 2, r); };
  auto face = [&](cairo_t* c) { Circle(c, cx, cy - s.lipDepth / 2, r); };
  if (s.shadowBlur > 0) DropShadow(pic, lip, 0, s.shadowDy, s.shadowBlur);
  FillPath(cr, lip, s.lip);
  FillPath(cr, face, s.face);
  Gloss(cr, face, cy - r - s.lipDepth / 2, cy + r * 0.2, s.highlight);
}

uint64_t Rng::Next() {
  uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

double Rng::Uniform(double lo, double hi) {
  // Dropping 11 bits leaves 53, as many as a double holds exactly, so the fraction is at least 0
  // and below 1.
  return lo + (hi - lo) * static_cast<double>(Next() >> 11) / static_cast<double>(1ull << 53);
}

int Rng::Int(int lo, int hi) {
  // The + 1 includes hi: Int(1, 6) takes the remainder by 6. hi must not be below lo.
  return lo + static_cast<int>(Next() % static_cast<uint64_t>(hi - lo + 1));
}

}  // namespace assetgen
