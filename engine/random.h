// The one seedable source of randomness; every random pick in the game goes through it.
#pragma once
#include <cstdint>
#include <random>

namespace engine {

class Random {
 public:
  static void Seed(uint64_t seed) { Gen().seed(seed); }
  // min <= result < max (max <= min gives min).
  static int Range(int min, int max) {
    if (max <= min) return min;
    return std::uniform_int_distribution<int>(min, max - 1)(Gen());
  }
  // min <= result <= max.
  static float Range(float min, float max) {
    if (max <= min) return min;
    return std::uniform_real_distribution<float>(min, std::nextafter(max, max + 1.f))(Gen());
  }
  static std::mt19937_64& Gen() {
    static std::mt19937_64 gen(20261222);
    return gen;
  }
};

}  // namespace engine
