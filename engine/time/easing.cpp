/*
 * Maps normalised time to progress with closed formulas: polynomials for the quadratic and back
 * curves, powers of two for the exponential and elastic ones. The functions keep no state, so one
 * of them can serve many transitions at once.
 */
#include "engine/time/easing.h"

#include <cmath>

namespace engine::easing {

namespace {
constexpr double kBack = 1.70158;       // overshoot of the back easings (about 10 %)
constexpr double kBackInOut = kBack * 1.525;
}  // namespace

double linear(double t) { return t; }
double inQuad(double t) { return t * t; }
double outQuad(double t) { return t * (2 - t); }
double inOutQuad(double t) { return t < 0.5 ? 2 * t * t : -1 + (4 - 2 * t) * t; }

// The power alone would give 2^-10, about 0.001, at t = 0; the guard makes the start exactly 0.
double inExpo(double t) { return t <= 0 ? 0 : std::pow(2, 10 * (t - 1)); }
double outExpo(double t) { return t >= 1 ? 1 : 1 - std::pow(2, -10 * t); }
double inOutExpo(double t) {
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  return t < 0.5 ? std::pow(2, 20 * t - 10) / 2 : (2 - std::pow(2, -20 * t + 10)) / 2;
}

double inBack(double t) { return t * t * ((kBack + 1) * t - kBack); }
double outBack(double t) {
  double u = t - 1;
  return u * u * ((kBack + 1) * u + kBack) + 1;
}
double inOutBack(double t) {
  if (t < 0.5) {
    double u = 2 * t;
    return u * u * ((kBackInOut + 1) * u - kBackInOut) / 2;
  }
  double u = 2 * t - 2;
  return (u * u * ((kBackInOut + 1) * u + kBackInOut) + 2) / 2;
}

// Period 0.3 of the whole time, amplitude 1.
double outElastic(double t) {
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  constexpr double p = 0.3;
  // Shifting by a quarter period makes the sine -1 at t = 0, so the curve rises from 0 without a
  // jump.
  constexpr double s = p / 4;
  return std::pow(2, -10 * t) * std::sin((t - s) * (2 * M_PI) / p) + 1;
}

}  // namespace engine::easing
