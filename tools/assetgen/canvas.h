// Drawing helpers on top of Cairo: pictures, rounded shapes, gradients, blurred soft shadows.
#pragma once
#include <cairo.h>

#include <cstdint>
#include <functional>
#include <string>

#include "palette.h"

namespace assetgen {

constexpr double kPi = 3.14159265358979323846;

// One RGBA picture being drawn; owns its Cairo surface and context.
class Picture {
 public:
  Picture(int w, int h);
  ~Picture();
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;

  cairo_t* cr() const { return cr_; }
  cairo_surface_t* surface() const { return surface_; }
  int w() const { return w_; }
  int h() const { return h_; }

 private:
  int w_, h_;
  cairo_surface_t* surface_;
  cairo_t* cr_;
};

// A path builder: called with a context, it adds a path (no fill, no stroke).
using PathFn = std::function<void(cairo_t*)>;

void SetColor(cairo_t* cr, Rgb c, double alpha = 1.0);
void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r);
void Circle(cairo_t* cr, double cx, double cy, double r);
void Polygon(cairo_t* cr, const double* xy, int points);
// A polygon whose corners are rounded with radius r (r is clamped to fit each corner).
void RoundedPolygon(cairo_t* cr, const double* xy, int points, double r);

void FillPath(cairo_t* cr, const PathFn& path, Rgb c, double alpha = 1.0);
void StrokePath(cairo_t* cr, const PathFn& path, Rgb c, double width, double alpha = 1.0);
// Fills with a vertical gradient from `top` at y0 to `bottom` at y1.
void FillVertical(cairo_t* cr, const PathFn& path, Rgb top, Rgb bottom, double y0, double y1,
                  double alpha = 1.0);
// Fills with a radial gradient: `inner` at (cx, cy) fading to `outer` at radius r.
void FillRadial(cairo_t* cr, const PathFn& path, Rgb inner, Rgb outer, double cx, double cy,
                double r);

// Soft drop shadow of `path`, offset and blurred, drawn below whatever is drawn next.
void DropShadow(Picture& pic, const PathFn& path, double dx, double dy, double blur,
                double alpha = pal::ShadowAlpha, Rgb color = pal::Shadow);
// Soft glow: like a shadow but without offset, in a light colour.
void Glow(Picture& pic, const PathFn& path, double blur, Rgb color, double alpha);
// Paints `layer` onto `dst` at (x, y) with a soft shadow cast by the layer's own alpha.
void PaintWithShadow(Picture& dst, Picture& layer, double x, double y, double dx, double dy,
                     double blur, double alpha = pal::ShadowAlpha);
// A circle traced the other way round: inside a shape traced forwards it cuts a hole.
void CircleHole(cairo_t* cr, double cx, double cy, double r);
void RoundedRectHole(cairo_t* cr, double x, double y, double w, double h, double r);
// Gaussian-like blur (three box passes) of an A8 or ARGB32 surface, in place.
void BlurSurface(cairo_surface_t* s, double radius);

// The house style of a raised shape: shadow, darker lip below, face, soft top highlight.
struct Raised {
  Rgb face;
  Rgb lip;              // colour of the visible lower edge
  double lipDepth = 8;  // pixels of lip below the face
  double shadowBlur = 10;
  double shadowDy = 8;
  double highlight = 0.28;  // strength of the top gloss
};
void DrawRaisedRoundRect(Picture& pic, double x, double y, double w, double h, double r,
                         const Raised& style);
void DrawRaisedCircle(Picture& pic, double cx, double cy, double r, const Raised& style);

// Small deterministic random source (SplitMix64), so art never depends on the run.
class Rng {
 public:
  explicit Rng(uint64_t seed) : state_(seed) {}
  uint64_t Next();
  double Uniform(double lo, double hi);
  int Int(int lo, int hi);  // lo..hi inclusive

 private:
  uint64_t state_;
};

}  // namespace assetgen
