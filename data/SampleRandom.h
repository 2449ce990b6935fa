// Deterministic pseudo-random numbers for the sample environment. Every
// company, fund and series draws from its own stream derived from the seed and
// a tag, so one entity's data never depends on how many others were made.
#pragma once

#include <cmath>
#include <cstdint>
#include <string_view>

namespace kestrin::sample {

class TSampleRandom {
 public:
  explicit TSampleRandom(uint64_t seed) : state_(seed) {}
  // A stream named by a tag and an index, independent of every other stream.
  TSampleRandom(uint64_t seed, std::string_view tag, uint64_t index = 0)
      : state_(Mix(seed ^ Mix(Hash(tag) + index * 0x9E3779B97F4A7C15ull))) {}

  uint64_t Next() {  // splitmix64
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    return Mix(z);
  }
  // Uniform in [0, 1).
  double Uniform() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }
  // Uniform whole number in [lo, hi].
  int64_t Range(int64_t lo, int64_t hi) {
    return lo + static_cast<int64_t>(Next() % static_cast<uint64_t>(hi - lo + 1));
  }
  bool Chance(double p) { return Uniform() < p; }
  // Standard normal (Box-Muller; the second value is dropped to keep streams simple).
  double Normal() {
    double u1 = Uniform();
    double u2 = Uniform();
    if (u1 < 1e-300) u1 = 1e-300;
    return std::sqrt(-2.0 * std::log(u1)) * std::cos(6.283185307179586 * u2);
  }
  template <class C>
  const auto& Pick(const C& c) {
    return c[static_cast<size_t>(Range(0, static_cast<int64_t>(std::size(c)) - 1))];
  }

 private:
  static uint64_t Mix(uint64_t z) {
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  static uint64_t Hash(std::string_view s) {  // FNV-1a
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
    return h;
  }
  uint64_t state_;
};

}  // namespace kestrin::sample
