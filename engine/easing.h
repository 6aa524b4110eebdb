// The standard Penner easing curves, by name.
#pragma once

namespace engine {

enum class Ease {
  Unset,  // the library default, out-quad
  Linear,
  InSine, OutSine, InOutSine,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart,
  InQuint, OutQuint, InOutQuint,
  InExpo, OutExpo, InOutExpo,
  InCirc, OutCirc, InOutCirc,
  InElastic, OutElastic, InOutElastic,
  InBack, OutBack, InOutBack,
  InBounce, OutBounce, InOutBounce,
};

constexpr Ease kDefaultEase = Ease::OutQuad;

// t in 0..1 to the eased fraction (back and elastic overshoot outside 0..1).
float Evaluate(Ease ease, float t);

}  // namespace engine
